// The event page over the home screen: a framed web page with buttons between the event and campaign
// pages. Only what the shop floor calls is here yet, and weak, so that the floor links and runs before
// the web popups exist; without them the event banner opens nothing in the game.
#pragma once

#include <string>

#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"

class InlineWebView : public engine::Layer {
public:
    __attribute__((weak)) static InlineWebView* create();
    __attribute__((weak)) void setTitleImage(const std::string& frame, const std::string& sheet);
    __attribute__((weak)) void setEventButtonEvent();
    __attribute__((weak)) void setBackEvent(const engine::ui::Widget::ccWidgetTouchCallback& listener);
    __attribute__((weak)) void addWebView(const std::string& url);
};
