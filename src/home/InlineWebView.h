// The event page over the home screen: the framed web page with buttons that switch between the event
// and the campaign pages (their addresses are event banner rows) or go to the challenges.
#pragma once

#include "home/BulletinView.h"

class InlineWebView : public BulletinView {
public:
    static constexpr const char* LAYOUT_FILE = "webview.csb";
    // The banner rows of the two pages.
    static constexpr int EVENT_BANNER_EVENT = 2;
    static constexpr int EVENT_BANNER_CAMPAIGN = 3;

    // Null when the view cannot be made.
    static InlineWebView* create();
    bool init() override;

    // Binds the three buttons; the event page is the one shown first, so its button starts hidden.
    void setEventButtonEvent();

    void buttonChallengeEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void buttonCampaginEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void buttonEventEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

protected:
    InlineWebView() = default;

private:
    // To the event or the campaign page (their banner row ids).
    void switchPage(int bannerId);

    engine::ui::Widget* m_challengeButton = nullptr;
    engine::ui::Widget* m_campaignButton = nullptr;
    engine::ui::Widget* m_eventButton = nullptr;
};
