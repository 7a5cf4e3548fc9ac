// The home's "other" screen: help, the official site, contact, the legal terms and, when the server's
// build switch allows it, the item-code page. Saves the status when it opens and when it closes.
#pragma once

#include <string>

#include "engine/ui/Widget.h"
#include "home/HomeSubLayer.h"

class OtherLayer : public HomeSubLayer {
public:
    static constexpr const char* LAYOUT_FILE = "other.csb";

    static OtherLayer* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // The item-code page's address for an invite code; empty without a code.
    static std::string getItemCodeUrl(const char* inviteCode);

    void buttonHomeEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void buttonHelpEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void buttonOfficialWebsiteEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void buttonContactEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void buttonPolicyEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void buttonItemCodeEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

protected:
    OtherLayer() = default;

private:
    // A page of the game in a framed view without a title over this screen.
    void showPage(const std::string& url);
};
