/*
 * Holds the single process-wide set of platform services and an in-memory copy of the system log.
 * The set is built on the first services() call with desktop implementations, which the setters
 * can replace one at a time. The desktop accessors check the real type of the installed object, so
 * they give null once another kind is installed.
 */
#include "platform/Services.h"

#include <cstdio>

#include "platform/DesktopJavaBridge.h"
#include "platform/DesktopRewardsSdk.h"

namespace platform {

namespace {
std::vector<SystemLogLine>& logLines() {
    static std::vector<SystemLogLine> lines;
    return lines;
}
}  // namespace

Services& services() {
    static Services instance;
    return instance;
}

Services::Services() {
    reset();
}

void Services::reset() {
    // Each assignment deletes the previous implementation, so a pointer taken earlier from a
    // getter must not be used after a reset.
    _java = std::make_unique<DesktopJavaBridge>();
    _rewards = std::make_unique<DesktopRewardsSdk>();
    _attribution = std::make_unique<DesktopAttributionSdk>();
    _ads = std::make_unique<DesktopAdSdk>();
    _share = std::make_unique<DesktopSocialShare>();
}

DesktopJavaBridge* Services::desktopJava() {
    return dynamic_cast<DesktopJavaBridge*>(_java.get());
}
DesktopRewardsSdk* Services::desktopRewards() {
    return dynamic_cast<DesktopRewardsSdk*>(_rewards.get());
}
DesktopAttributionSdk* Services::desktopAttribution() {
    return dynamic_cast<DesktopAttributionSdk*>(_attribution.get());
}
DesktopAdSdk* Services::desktopAds() {
    return dynamic_cast<DesktopAdSdk*>(_ads.get());
}
DesktopSocialShare* Services::desktopShare() {
    return dynamic_cast<DesktopSocialShare*>(_share.get());
}

void systemLog(const char* tag, const char* text) {
    // A null tag or text is logged as an empty string, because std::string can't be built from a
    // null pointer.
    const std::string t = tag ? tag : "";
    const std::string line = text ? text : "";
    std::fprintf(stderr, "%s: %s\n", t.c_str(), line.c_str());
    logLines().push_back({t, line});
}

const std::vector<SystemLogLine>& systemLogLines() {
    return logLines();
}

void clearSystemLog() {
    logLines().clear();
}

}  // namespace platform
