// The social-share plug-in: posts a message with a picture to a numbered service and reports a result
// code (0 posted) to a completion on a later frame.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Answers.h"

namespace platform {

class SocialShare {
public:
    virtual ~SocialShare() = default;
    virtual bool isAvailable(int service) = 0;
    virtual void post(int service, const std::string& message, const std::string& imagePath,
                      std::function<void(int result)> done) = 0;
};

// Desktop: records each post (and whether the picture existed then) and answers the configured code.
class DesktopSocialShare : public SocialShare {
public:
    struct Post {
        int service;
        std::string message;
        std::string imagePath;
        bool imageExisted;
    };

    bool isAvailable(int service) override;
    void post(int service, const std::string& message, const std::string& imagePath,
              std::function<void(int result)> done) override;

    void setAvailable(int service, bool available) { _available[service] = available; }
    // The code every later post answers (0 posted; anything else failure or cancellation).
    void setResult(int code) { _result = code; }
    const std::vector<Post>& posts() const { return _posts; }

    AnswerQueue& answers() { return _answers; }
    void setAnswerDelayFrames(int frames) { _answers.setDelayFrames(frames); }
    void setManual(bool manual) { _answers.setManual(manual); }
    const std::vector<Call>& calls() const { return _log.calls(); }

private:
    std::map<int, bool> _available;
    int _result = 0;
    std::vector<Post> _posts;
    CallLog _log;
    AnswerQueue _answers;
};

}  // namespace platform
