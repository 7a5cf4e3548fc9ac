// The one-button box about giving a friend a like: a message and how many likes of that kind are left
// today out of the daily maximum, over a dimmed screen that swallows every touch below it. The box owns
// its layout; its parent owns the box.
#pragma once

#include <string>

#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"

class FriendGoodMessageBox : public engine::Layer {
public:
    using TouchEventType = engine::ui::Widget::TouchEventType;

    static constexpr const char* LAYOUT_FILE = "friend_popup.csb";

    // Null when the set-up fails; handed back unparented.
    static FriendGoodMessageBox* create();
    bool init() override;

    // Each does nothing when the layout lacks the text it sets.
    void setMessage(const std::string& text);
    // Likes left (never below 0, red when none are left) and the daily maximum.
    void setCount(int givenToday, int dailyMax);
    // The key's text, used as a format with the argument unless that is empty, and the count of the like
    // kind (1 ices, 2 outfits) against its daily maximum.
    void setMessageFromKey(const std::string& key, const std::string& argument, int kind);

    void buttonOkEvent(engine::Ref* sender, TouchEventType type);

protected:
    FriendGoodMessageBox() = default;

private:
    engine::Node* m_layout = nullptr;
};
