/*
 * Joins page paths to the data server's host and decides which addresses may be opened. Addresses
 * and build settings go through the same host extraction, so they compare by scheme, host and port
 * alone. getOpenableUrl and isSecureUrl are separate tests: a plain http address can pass the
 * first and fail the second.
 */
#include "network/WebPage.h"

#include <cstring>

#include "engine/network/HttpTransport.h"
#include "platform/BuildSettings.h"

namespace {

constexpr char SCHEME_END[] = "://";
constexpr char HTTPS[] = "https://";
constexpr char HTTP[] = "http://";

bool startsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// "scheme://host[:port]" of an address, without its path.
std::string hostOf(const std::string& base) {
    const std::size_t scheme = base.find(SCHEME_END);
    // The search for the path starts behind "://", whose own slashes would otherwise end the host;
    // sizeof counts the NUL, hence the minus 1.
    const std::size_t hostStart = scheme == std::string::npos ? 0 : scheme + sizeof(SCHEME_END) - 1;
    const std::size_t pathStart = base.find('/', hostStart);
    return pathStart == std::string::npos ? base : base.substr(0, pathStart);
}

}  // namespace

std::string WebPage::getHost() {
    return hostOf(platform::settings::kDataServerUrl);
}

std::string WebPage::getUrl(const std::string& path) {
    return getHost() + path;
}

std::string WebPage::getOpenableUrl(const std::string& url) {
    // Two leading slashes introduce a host, not a path, so only a single one is joined to the web
    // host.
    if (startsWith(url, "/")) return startsWith(url, "//") ? std::string() : getUrl(url);
    if (startsWith(url, HTTPS)) return url;
    if (!startsWith(url, HTTP)) return std::string();
    // A plain address of one of the game's hosts would send its pages in the clear.
    const std::string host = HTTPS + hostOf(url).substr(std::strlen(HTTP));
    if (host == hostOf(platform::settings::kDataServerUrl) || host == hostOf(platform::settings::kServerUrl))
        return std::string();
    return url;
}

bool WebPage::isSecureUrl(const std::string& url) {
    return startsWith(url, HTTPS) || engine::network::isLoopbackHttpUrl(url);
}
