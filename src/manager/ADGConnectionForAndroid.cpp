/*
 * Passes ad calls on to the platform's plug-in, which is looked up at every call and not stored,
 * so one installed later serves the next call. A call without a plug-in is dropped, not queued,
 * and nothing is returned, so the caller cannot tell whether it arrived.
 */
#include "manager/ADGConnectionForAndroid.h"

#include "platform/Services.h"

namespace {

// Null while no plug-in is installed: every operation then does nothing.
platform::AdSdk* plugin() {
    return platform::services().ads();
}

}  // namespace

void ADGConnectionForAndroid::initADG(const std::string& placementId, const std::string& size,
                                      const std::string& horizontal, const std::string& vertical) {
    if (platform::AdSdk* sdk = plugin()) sdk->initADG(placementId, size, horizontal, vertical);
}

void ADGConnectionForAndroid::changeMarginADG(int left, int top, int right, int bottom) {
    if (platform::AdSdk* sdk = plugin()) sdk->changeMarginADG(left, top, right, bottom);
}

// The values a to e are handed on unchecked and in this order.
void ADGConnectionForAndroid::initInterADG(const std::string& placementId, int a, int b, int c, bool d,
                                           bool e) {
    if (platform::AdSdk* sdk = plugin()) sdk->initInterADG(placementId, a, b, c, d, e);
}

void ADGConnectionForAndroid::showADG() {
    if (platform::AdSdk* sdk = plugin()) sdk->showADG();
}

void ADGConnectionForAndroid::hideADG() {
    if (platform::AdSdk* sdk = plugin()) sdk->hideADG();
}

void ADGConnectionForAndroid::showInterADG() {
    if (platform::AdSdk* sdk = plugin()) sdk->showInterADG();
}
