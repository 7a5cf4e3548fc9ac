#include <curl/curl.h>

#include <cstring>
#include <mutex>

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

struct Exchange {
    const HttpTransfer* transfer;
    HttpResult result;
    bool tooLarge = false;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* exchange = static_cast<Exchange*>(user);
    const size_t bytes = size * count;
    if (exchange->result.body.size() + bytes > kMaxResponseBytes) {
        exchange->tooLarge = true;
        return 0;  // makes curl stop with a write error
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

// Runs the transfer through a multi handle so that a cancel ends it within kCancelCheckMillis, also
// while it waits for a connection or for a silent server.
CURLcode perform(CURL* curl, const HttpTransfer& transfer) {
    CURLM* multi = curl_multi_init();
    if (!multi) return CURLE_OUT_OF_MEMORY;
    curl_multi_add_handle(multi, curl);
    CURLcode code = CURLE_ABORTED_BY_CALLBACK;
    int running = 1;
    while (running > 0) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0) break;
        if (transfer.cancelled && transfer.cancelled->load()) break;
        curl_multi_poll(multi, nullptr, 0, kCancelCheckMillis, nullptr);
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE) code = message->data.result;
    }
    curl_multi_remove_handle(multi, curl);
    curl_multi_cleanup(multi);
    return code;
}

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
        CURL* curl = curl_easy_init();
        if (!curl) {
            exchange.result.error = "cannot create a transfer";
            done(std::move(exchange.result));
            return;
        }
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
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(transfer.readTimeoutSeconds) * kSecondsToMillis);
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

        const CURLcode code = perform(curl, transfer);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        exchange.result.status = status > 0 ? status : -1;
        exchange.result.completed = code == CURLE_OK;
        if (code != CURLE_OK) {
            exchange.result.error = exchange.tooLarge ? "response body too large"
                                    : errorBuffer[0]  ? errorBuffer
                                                      : curl_easy_strerror(code);
        }
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
        done(std::move(exchange.result));
    }

private:
    static bool isAllowed(const std::string& url) {
        std::string scheme, host;
        if (!parse(url, scheme, host)) return false;
        return scheme == "https" || (scheme == "http" && isLoopbackHost(host));
    }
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
