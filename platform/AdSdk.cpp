/*
 * Each call is logged before any state is looked at, so the log also keeps calls that change
 * nothing. Creating the banner or interstitial sets its flag, and showing or hiding takes effect
 * only once that flag is set.
 */
#include "platform/AdSdk.h"

namespace platform {

namespace {
std::string flag(bool value) {
    return value ? "true" : "false";
}
}  // namespace

// A second call replaces the id and shows the banner again, even if it was hidden.
void DesktopAdSdk::initADG(const std::string& placementId, const std::string& size,
                           const std::string& horizontal, const std::string& vertical) {
    _log.add("initADG", {placementId, size, horizontal, vertical});
    _bannerId = placementId;
    _bannerExists = true;
    _bannerVisible = true;
}

// Margins are only logged; no state holds them.
void DesktopAdSdk::changeMarginADG(int left, int top, int right, int bottom) {
    _log.add("changeMarginADG",
             {std::to_string(left), std::to_string(top), std::to_string(right), std::to_string(bottom)});
}

void DesktopAdSdk::initInterADG(const std::string& placementId, int a, int b, int c, bool d, bool e) {
    _log.add("initInterADG",
             {placementId, std::to_string(a), std::to_string(b), std::to_string(c), flag(d), flag(e)});
    _interstitialId = placementId;
    _interstitialExists = true;
}

void DesktopAdSdk::showADG() {
    _log.add("showADG");
    if (_bannerExists) _bannerVisible = true;
}

void DesktopAdSdk::hideADG() {
    _log.add("hideADG");
    if (_bannerExists) _bannerVisible = false;
}

// The count survives another initInterADG, which does not reset it.
void DesktopAdSdk::showInterADG() {
    _log.add("showInterADG");
    if (_interstitialExists) ++_interstitialShown;
}

}  // namespace platform
