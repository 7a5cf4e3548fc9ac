/*
 * Simulates sharing on desktop: each call is logged, and a post is recorded before its result goes
 * to the answer queue.
 */
#include "platform/SocialShare.h"

#include <sys/stat.h>

namespace platform {

bool DesktopSocialShare::isAvailable(int service) {
    _log.add("isAvailable", {std::to_string(service)});
    // A service that was never configured counts as available; only an explicit false turns it
    // off.
    const auto found = _available.find(service);
    return found == _available.end() || found->second;
}

void DesktopSocialShare::post(int service, const std::string& message, const std::string& imagePath,
                              std::function<void(int result)> done) {
    _log.add("post", {std::to_string(service), message, imagePath});
    struct stat info;
    // A directory at that path doesn't count as a picture.
    const bool existed = ::stat(imagePath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    _posts.push_back({service, message, imagePath, existed});
    // The code is copied now, so a later setResult() can't change the answer of a post already
    // queued.
    const int result = _result;
    _answers.answer([done = std::move(done), result] {
        if (done) done(result);
    });
}

}  // namespace platform
