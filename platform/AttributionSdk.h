// The attribution SDK as the game starts it: configured with the app token and environment, started
// once, paused and resumed with the app; it reports the install's attribution through a callback.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Answers.h"

namespace platform {

using AttributionData = std::map<std::string, std::string>;

class AttributionSdk {
public:
    using Callback = std::function<void(const AttributionData&)>;

    virtual ~AttributionSdk() = default;
    virtual void configure(const std::string& appToken, const std::string& environment) = 0;
    virtual void setAttributionCallback(Callback callback) = 0;
    virtual void start() = 0;
    virtual void onPause() = 0;
    virtual void onResume() = 0;
};

// Desktop: records the calls; `fireAttribution` hands data to the callback on a later frame.
class DesktopAttributionSdk : public AttributionSdk {
public:
    void configure(const std::string& appToken, const std::string& environment) override;
    void setAttributionCallback(Callback callback) override;
    void start() override;
    void onPause() override;
    void onResume() override;

    void fireAttribution(const AttributionData& data);

    const std::string& appToken() const { return _appToken; }
    const std::string& environment() const { return _environment; }
    bool isStarted() const { return _started; }
    bool isPaused() const { return _paused; }

    AnswerQueue& answers() { return _answers; }
    void setAnswerDelayFrames(int frames) { _answers.setDelayFrames(frames); }
    void setManual(bool manual) { _answers.setManual(manual); }
    const std::vector<Call>& calls() const { return _log.calls(); }

private:
    std::string _appToken;
    std::string _environment;
    Callback _callback;
    bool _started = false;
    bool _paused = false;
    CallLog _log;
    AnswerQueue _answers;
};

}  // namespace platform
