// Addresses of the game's web pages, shown in the in-app web view or opened in the browser: the web
// host followed by the page's path. The web host is the data server's, so its scheme and host come
// from the data server's build setting.
#pragma once

#include <string>

class WebPage {
public:
    static constexpr const char* LEGAL = "/Glaston/data/html/game/legal.html";

    // "scheme://host[:port]" of the data server's address, without its path.
    static std::string getHost();
    // `path` starts with "/".
    static std::string getUrl(const std::string& path);
};
