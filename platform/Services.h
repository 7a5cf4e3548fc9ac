// Where the game finds the platform: the Java side, the offer wall, attribution, ads and sharing.
// It owns the current implementations (desktop ones unless a test installs its own).
#pragma once

#include <memory>

#include "platform/AdSdk.h"
#include "platform/AttributionSdk.h"
#include "platform/JavaBridge.h"
#include "platform/RewardsSdk.h"
#include "platform/SocialShare.h"

namespace platform {

class DesktopJavaBridge;
class DesktopRewardsSdk;

class Services {
public:
    JavaBridge* java() { return _java.get(); }
    RewardsSdk* rewards() { return _rewards.get(); }
    AttributionSdk* attribution() { return _attribution.get(); }
    AdSdk* ads() { return _ads.get(); }
    SocialShare* share() { return _share.get(); }

    void setJava(std::unique_ptr<JavaBridge> java) { _java = std::move(java); }
    void setRewards(std::unique_ptr<RewardsSdk> rewards) { _rewards = std::move(rewards); }
    void setAttribution(std::unique_ptr<AttributionSdk> attribution) {
        _attribution = std::move(attribution);
    }
    void setAds(std::unique_ptr<AdSdk> ads) { _ads = std::move(ads); }
    void setShare(std::unique_ptr<SocialShare> share) { _share = std::move(share); }

    // Fresh desktop implementations of everything (tests between cases); answers still queued for the
    // old ones are dropped.
    void reset();

    // The desktop implementations while installed, else null.
    DesktopJavaBridge* desktopJava();
    DesktopRewardsSdk* desktopRewards();
    DesktopAttributionSdk* desktopAttribution();
    DesktopAdSdk* desktopAds();
    DesktopSocialShare* desktopShare();

private:
    friend Services& services();
    Services();

    std::unique_ptr<JavaBridge> _java;
    std::unique_ptr<RewardsSdk> _rewards;
    std::unique_ptr<AttributionSdk> _attribution;
    std::unique_ptr<AdSdk> _ads;
    std::unique_ptr<SocialShare> _share;
};

Services& services();

// One line of the device's system log under a tag; desktop: standard error and a record.
void systemLog(const char* tag, const char* text);
struct SystemLogLine {
    std::string tag;
    std::string text;
};
const std::vector<SystemLogLine>& systemLogLines();
void clearSystemLog();

}  // namespace platform
