// The back-end that moves one HTTP exchange: libcurl by default, or an in-process stand-in that tests
// install. It owns nothing of the client; results go back through the `done` callback.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::network {

// Bodies above this size fail the transfer, unless the transfer names its own bound.
inline constexpr std::size_t kMaxResponseBytes = std::size_t(32) << 20;

// One exchange as the client asks for it: plain values, safe to read on any thread.
struct HttpTransfer {
    enum class Method { GET, POST };

    std::string url;
    Method method = Method::GET;
    std::vector<char> body;
    std::string tag;
    int connectTimeoutSeconds = 30;
    int readTimeoutSeconds = 60;
    // Called during the exchange on the transport's thread with the body bytes received so far and
    // the expected total (0 when unknown). May be empty.
    std::function<void(std::int64_t received, std::int64_t expected)> onProgress;
    // When set, the body goes here as it comes, on the transport's thread, instead of into the result;
    // false stops the exchange. A transport that cannot stream hands the body over in the result.
    std::function<bool(const char* data, std::size_t size)> onBody;
    // The most body bytes the exchange may bring; more fail it.
    std::uint64_t maxBodyBytes = kMaxResponseBytes;
    // The read time-out counts from the last body byte received, not from the start: a long download
    // that keeps coming goes on, one that stalls for that long fails.
    bool readTimeoutIsStall = false;
    // Set when the client gives up on the exchange; a transport should stop soon after.
    std::shared_ptr<const std::atomic<bool>> cancelled;
};

struct HttpResult {
    bool completed = false;  // the exchange ran to its end (whatever the status)
    long status = -1;        // the HTTP status, -1 when no response came
    std::vector<char> body;
    std::string error;
};

class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    // Runs or starts the exchange; `done` is called exactly once, on any thread, also after a cancel.
    virtual void start(const HttpTransfer& transfer, std::function<void(HttpResult)> done) = 0;
};

// The libcurl back-end: HTTPS with certificate and host checks, plain http only to loopback hosts,
// no redirects. Synchronous: `start` returns after `done` ran.
std::shared_ptr<HttpTransport> makeCurlTransport();

// True for http(s) URLs whose host is a loopback address (127.0.0.0/8, ::1, "localhost").
bool isLoopbackHttpUrl(const std::string& url);

}  // namespace engine::network
