/*
 * Loading replaces the current URL and appends to the list, which keeps repeats in call order.
 */
#include "engine/ui/WebView.h"

#include <new>

#include "engine/render/Factory.h"

namespace engine::ui {

WebView* WebView::create() {
    return finishCreate(new (std::nothrow) WebView(), [](WebView* w) { return w->init(); });
}

void WebView::loadURL(const std::string& url) {
    _url = url;
    _loadedUrls.push_back(url);
}

}  // namespace engine::ui
