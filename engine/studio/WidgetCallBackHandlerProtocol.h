// What a layout's root (or any ancestor) implements to hand widgets their callbacks by the names the
// file gives; an empty function installs nothing. An interface; owns nothing.
#pragma once

#include <functional>
#include <string>

#include "engine/ui/Widget.h"

namespace engine::studio {

class WidgetCallBackHandlerProtocol {
public:
    virtual ~WidgetCallBackHandlerProtocol() = default;
    virtual ui::Widget::ccWidgetTouchCallback onLocateTouchCallback(const std::string& callBackName) = 0;
    virtual ui::Widget::ccWidgetClickCallback onLocateClickCallback(const std::string& callBackName) = 0;
    virtual ui::Widget::ccWidgetEventCallback onLocateEventCallback(const std::string& callBackName) = 0;
};

}  // namespace engine::studio
