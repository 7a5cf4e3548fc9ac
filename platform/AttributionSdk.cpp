/*
 * Records each call and keeps the latest settings; an attribution is queued whether or not the SDK
 * was started or is paused.
 */
#include "platform/AttributionSdk.h"

namespace platform {

void DesktopAttributionSdk::configure(const std::string& appToken, const std::string& environment) {
    _log.add("configure", {appToken, environment});
    _appToken = appToken;
    _environment = environment;
}

void DesktopAttributionSdk::setAttributionCallback(Callback callback) {
    _log.add("setAttributionCallback");
    _callback = std::move(callback);
}

void DesktopAttributionSdk::start() {
    _log.add("start");
    _started = true;
}

void DesktopAttributionSdk::onPause() {
    _log.add("onPause");
    _paused = true;
}

void DesktopAttributionSdk::onResume() {
    _log.add("onResume");
    _paused = false;
}

void DesktopAttributionSdk::fireAttribution(const AttributionData& data) {
    _log.add("fireAttribution");
    _answers.answer([this, data] {
        // Read at delivery, so a callback set after fireAttribution still gets the data; the copy
        // lets it replace itself while running.
        if (const Callback callback = _callback) callback(data);
    });
}

}  // namespace platform
