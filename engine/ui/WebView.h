// A web view stand-in: it records every URL it is asked to load; nothing is fetched or drawn.
// Owns the list of loaded URLs.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/Widget.h"

namespace engine::ui {

class WebView : public Widget {
public:
    static WebView* create();

    void loadURL(const std::string& url);
    const std::string& getURL() const { return _url; }
    void setScalesPageToFit(bool fit) { _scalesPageToFit = fit; }
    bool getScalesPageToFit() const { return _scalesPageToFit; }
    const std::vector<std::string>& loadedUrls() const { return _loadedUrls; }

protected:
    WebView() = default;

    std::string _url;
    std::vector<std::string> _loadedUrls;
    bool _scalesPageToFit = false;
};

}  // namespace engine::ui
