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
    // What a page given by the server may open: a path becomes the web host's page; otherwise only an
    // http or https address, and https alone for the game's own hosts. Empty for anything else.
    static std::string getOpenableUrl(const std::string& url);
};
