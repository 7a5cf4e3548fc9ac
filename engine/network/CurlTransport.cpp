#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/network/HttpTransport.h"

namespace engine::network {

namespace {

constexpr long kSecondsToMillis = 1000;
// How long a cancelled transfer may go on at most: the wait between checks of the cancel flag.
constexpr int kCancelCheckMillis = 20;

struct CurlUrl {
    CURLU* handle = curl_url();
    ~CurlUrl() { curl_url_cleanup(handle); }
    std::string part(CURLUPart which) const {
        char* text = nullptr;
        if (curl_url_get(handle, which, &text, 0) != CURLUE_OK || !text) return {};
        std::string result(text);
        curl_free(text);
        return result;
    }
};

std::string lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

bool isLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "::1" || host == "[::1]") return true;
    // 127.0.0.0/8 in dotted form only; curl normalises numeric hosts.
    if (host.rfind("127.", 0) != 0) return false;
    int dots = 0;
    for (char c : host) {
        if (c == '.') {
            ++dots;
        } else if (c < '0' || c > '9') {
            return false;
        }
    }
    return dots == 3;
}

// The URL's scheme and host in lower case; false when it does not parse.
bool parse(const std::string& url, std::string& scheme, std::string& host) {
    CurlUrl parsed;
    if (!parsed.handle || curl_url_set(parsed.handle, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return false;
    scheme = lower(parsed.part(CURLUPART_SCHEME));
    host = lower(parsed.part(CURLUPART_HOST));
    return true;
}

using SteadyClock = std::chrono::steady_clock;

struct Exchange {
    const HttpTransfer* transfer;
    HttpResult result;
    std::uint64_t received = 0;
    SteadyClock::time_point lastByte = SteadyClock::now();
    bool tooLarge = false;
    bool refused = false;  // the transfer's own body handler said stop
    bool stalled = false;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* exchange = static_cast<Exchange*>(user);
    const HttpTransfer& transfer = *exchange->transfer;
    const size_t bytes = size * count;
    exchange->lastByte = SteadyClock::now();
    if (exchange->received + bytes > transfer.maxBodyBytes) {
        exchange->tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    exchange->received += bytes;
    if (transfer.onBody) {
        if (transfer.onBody(data, bytes)) return bytes;
        exchange->refused = true;
        return 0;
    }
    exchange->result.body.insert(exchange->result.body.end(), data, data + bytes);
    return bytes;
}

int onProgress(void* user, curl_off_t expected, curl_off_t received, curl_off_t, curl_off_t) {
    auto* exchange = static_cast<Exchange*>(user);
    const HttpTransfer& transfer = *exchange->transfer;
    if (transfer.cancelled && transfer.cancelled->load()) return 1;
    if (transfer.onProgress && received > 0) transfer.onProgress(received, expected);
    return 0;
}

// One transfer at a time: an easy handle and the multi handle it runs in, whose connection cache keeps
// the connections open from one transfer to the next, so that a request to the same server goes out
// on the connection the last one used, with no new connect and no new TLS handshake.
struct Lane {
    CURLM* multi = curl_multi_init();
    CURL* easy = curl_easy_init();

    Lane() = default;
    Lane(const Lane&) = delete;
    Lane& operator=(const Lane&) = delete;
    ~Lane() {
        if (easy) curl_easy_cleanup(easy);
        if (multi) curl_multi_cleanup(multi);
    }
    bool valid() const { return multi && easy; }

    // Runs the transfer so that a cancel, or a stall past a stall limit, ends it within
    // kCancelCheckMillis, also while it waits for a connection or for a silent server.
    CURLcode perform(Exchange& exchange) {
        const HttpTransfer& transfer = *exchange.transfer;
        if (curl_multi_add_handle(multi, easy) != CURLM_OK) return CURLE_FAILED_INIT;
        CURLcode code = CURLE_ABORTED_BY_CALLBACK;
        const auto stallLimit = std::chrono::seconds(transfer.readTimeoutSeconds);
        int running = 1;
        while (running > 0) {
            if (curl_multi_perform(multi, &running) != CURLM_OK) {
                code = CURLE_FAILED_INIT;
                break;
            }
            if (running == 0) break;
            if (transfer.cancelled && transfer.cancelled->load()) break;
            if (transfer.readTimeoutIsStall && transfer.readTimeoutSeconds > 0 &&
                SteadyClock::now() - exchange.lastByte > stallLimit) {
                exchange.stalled = true;
                code = CURLE_OPERATION_TIMEDOUT;
                break;
            }
            curl_multi_poll(multi, nullptr, 0, kCancelCheckMillis, nullptr);
        }
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE && !exchange.stalled) code = message->data.result;
        }
        // A transfer taken off before its end leaves its connection closed; a finished one's stays.
        curl_multi_remove_handle(multi, easy);
        return code;
    }
};

class CurlTransport final : public HttpTransport {
public:
    CurlTransport() {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    }

    void start(const HttpTransfer& transfer, std::function<void(HttpResult)> done) override {
        Exchange exchange{&transfer, {}};
        if (!isAllowed(transfer.url)) {
            exchange.result.error = "refused URL: only https, or http to a loopback host";
            done(std::move(exchange.result));
            return;
        }
        std::unique_ptr<Lane> lane = takeLane();
        if (!lane) {
            exchange.result.error = "cannot create a transfer";
            done(std::move(exchange.result));
            return;
        }
        CURL* curl = lane->easy;
        // Every option from scratch; the connections, TLS sessions and DNS entries stay.
        curl_easy_reset(curl);
        char errorBuffer[CURL_ERROR_SIZE] = {0};
        curl_easy_setopt(curl, CURLOPT_URL, transfer.url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                         long(transfer.connectTimeoutSeconds) * kSecondsToMillis);
        // A stall limit is kept by perform; otherwise the read time-out bounds the whole exchange.
        curl_easy_setopt(
            curl, CURLOPT_TIMEOUT_MS,
            transfer.readTimeoutIsStall ? 0L : long(transfer.readTimeoutSeconds) * kSecondsToMillis);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &exchange);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &exchange);
        // curl would otherwise announce "Expect: 100-continue" for larger bodies and wait for it.
        curl_slist* headers = curl_slist_append(nullptr, "Expect:");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        if (transfer.method == HttpTransfer::Method::POST) {
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, transfer.body.data());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(transfer.body.size()));
        } else {
            curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        }

        const CURLcode code = lane->perform(exchange);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        exchange.result.status = status > 0 ? status : -1;
        exchange.result.completed = code == CURLE_OK;
        if (code != CURLE_OK) {
            exchange.result.error = exchange.tooLarge  ? "response body too large"
                                    : exchange.refused ? "the body could not be taken"
                                    : exchange.stalled
                                        ? "no data for " + std::to_string(transfer.readTimeoutSeconds) + " s"
                                    : errorBuffer[0] ? errorBuffer
                                                     : curl_easy_strerror(code);
        }
        // The handle must not point at this call's buffers once it returns.
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
        curl_slist_free_all(headers);
        returnLane(std::move(lane));
        done(std::move(exchange.result));
    }

private:
    static bool isAllowed(const std::string& url) {
        std::string scheme, host;
        if (!parse(url, scheme, host)) return false;
        return scheme == "https" || (scheme == "http" && isLoopbackHost(host));
    }

    // A lane of its own for each thread transferring at the same time (the client's and the
    // downloader's workers): the idle ones wait here with their connections.
    std::unique_ptr<Lane> takeLane() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (!_idle.empty()) {
                std::unique_ptr<Lane> lane = std::move(_idle.back());
                _idle.pop_back();
                return lane;
            }
        }
        auto lane = std::make_unique<Lane>();
        return lane->valid() ? std::move(lane) : nullptr;
    }
    void returnLane(std::unique_ptr<Lane> lane) {
        std::lock_guard<std::mutex> lock(_mutex);
        _idle.push_back(std::move(lane));
    }

    std::mutex _mutex;
    std::vector<std::unique_ptr<Lane>> _idle;
};

}  // namespace

bool isLoopbackHttpUrl(const std::string& url) {
    std::string scheme, host;
    return parse(url, scheme, host) && (scheme == "http" || scheme == "https") && isLoopbackHost(host);
}

std::shared_ptr<HttpTransport> makeCurlTransport() {
    return std::make_shared<CurlTransport>();
}

}  // namespace engine::network
