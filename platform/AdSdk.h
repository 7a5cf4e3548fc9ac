// The ad SDK's plug-in as the game calls it: one banner and one interstitial, created at launch and
// only shown and hidden. No answers come back.
#pragma once

#include <string>
#include <vector>

#include "platform/Answers.h"

namespace platform {

class AdSdk {
public:
    virtual ~AdSdk() = default;
    // Size, horizontal and vertical layout words ("SP", "CENTER", "BOTTOM").
    virtual void initADG(const std::string& placementId, const std::string& size,
                         const std::string& horizontal, const std::string& vertical) = 0;
    virtual void changeMarginADG(int left, int top, int right, int bottom) = 0;
    virtual void initInterADG(const std::string& placementId, int a, int b, int c, bool d, bool e) = 0;
    virtual void showADG() = 0;
    virtual void hideADG() = 0;
    virtual void showInterADG() = 0;
};

// Desktop: the call log and the state of the banner and interstitial; calls before creation are
// logged and change nothing.
class DesktopAdSdk : public AdSdk {
public:
    void initADG(const std::string& placementId, const std::string& size, const std::string& horizontal,
                 const std::string& vertical) override;
    void changeMarginADG(int left, int top, int right, int bottom) override;
    void initInterADG(const std::string& placementId, int a, int b, int c, bool d, bool e) override;
    void showADG() override;
    void hideADG() override;
    void showInterADG() override;

    bool bannerExists() const { return _bannerExists; }
    bool isBannerVisible() const { return _bannerVisible; }
    bool interstitialExists() const { return _interstitialExists; }
    int interstitialShownCount() const { return _interstitialShown; }
    const std::string& bannerPlacementId() const { return _bannerId; }
    const std::string& interstitialPlacementId() const { return _interstitialId; }
    const std::vector<Call>& calls() const { return _log.calls(); }
    std::vector<std::string> callNames() const { return _log.names(); }

private:
    std::string _bannerId;
    std::string _interstitialId;
    bool _bannerExists = false;
    bool _bannerVisible = false;
    bool _interstitialExists = false;
    int _interstitialShown = 0;
    CallLog _log;
};

}  // namespace platform
