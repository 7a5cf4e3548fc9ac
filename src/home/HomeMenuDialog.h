// The home screen's menu: a grid of buttons that open the home's screens, the ticket shop and the offer
// wall, over a dim. Choosing a screen opens it on the home and closes the menu; closing the menu starts
// no rank-up check, and only its close button brings the banner ad back.
#pragma once

#include "engine/ui/Widget.h"
#include "home/HomePopup.h"

class HomeMenuDialog : public HomePopup {
public:
    static constexpr const char* LAYOUT_FILE = "home_menu_3x4.csb";

    static HomeMenuDialog* create();
    bool init() override;
    void onExit() override;

    void buttonCloseEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void buttonTicketGetEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

protected:
    HomeMenuDialog() = default;

private:
    // A button that runs the home's show operation and closes the menu.
    void bindShowButton(engine::Node* layout, const char* name, void (HomeLayer::*show)());
};
