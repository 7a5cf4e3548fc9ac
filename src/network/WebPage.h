// Addresses of the game's web pages, shown in the in-app web view or opened in the browser: the web
// host followed by the page's path. The web host is the data server's, so its scheme and host come
// from the data server's build setting.
#pragma once

#include <string>

class WebPage {
public:
    static constexpr const char* LEGAL = "/Glaston/data/html/game/legal.html";
    static constexpr const char* HELP = "/Glaston/data/html/game/help.html";
    static constexpr const char* NEWS_LIST = "/Glaston/data/html/news/list.html";
    static constexpr const char* CONTACT = "/ice/html/qor.htm";
    // Followed by the URL-encoded base64 of the player's invite code.
    static constexpr const char* ITEM_CODE = "/ice/html/pin/index.php?INVITE_CODE=";

    // "scheme://host[:port]" of the data server's address, without its path.
    static std::string getHost();
    // `path` starts with "/".
    static std::string getUrl(const std::string& path);
    // What a page given by the server may open: a path becomes the web host's page; otherwise only an
    // http or https address, and https alone for the game's own hosts. Empty for anything else.
    static std::string getOpenableUrl(const std::string& url);
    // An https address, or plain http to a loopback host (the desktop's fake servers): what the game's
    // own pages may be opened as, since some of them carry the player's codes.
    static bool isSecureUrl(const std::string& url);
};
