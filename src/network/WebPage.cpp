#include "network/WebPage.h"

#include "engine/network/HttpTransport.h"
#include "platform/BuildSettings.h"

namespace {

constexpr char SCHEME_END[] = "://";

}  // namespace

std::string WebPage::getHost() {
    const std::string base = platform::settings::kDataServerUrl;
    const std::size_t scheme = base.find(SCHEME_END);
    const std::size_t hostStart = scheme == std::string::npos ? 0 : scheme + sizeof(SCHEME_END) - 1;
    const std::size_t pathStart = base.find('/', hostStart);
    return pathStart == std::string::npos ? base : base.substr(0, pathStart);
}

std::string WebPage::getUrl(const std::string& path) {
    return getHost() + path;
}

bool WebPage::isSecureUrl(const std::string& url) {
    static constexpr char HTTPS[] = "https://";
    return url.compare(0, sizeof(HTTPS) - 1, HTTPS) == 0 || engine::network::isLoopbackHttpUrl(url);
}
