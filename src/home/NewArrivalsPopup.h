// The new-arrivals page over the home screen, at the address the server's settings give; without it
// the popup opens with no page. Swallows the touches below it.
#pragma once

#include "engine/ui/Widget.h"
#include "home/HomePopup.h"

class NewArrivalsPopup : public HomePopup {
public:
    static constexpr const char* LAYOUT_FILE = "new_arrivals.csb";

    // Null when the popup cannot be made.
    static NewArrivalsPopup* createLayer();
    bool init() override;

    // Replaces what the back button does.
    void setBackEvent(const engine::ui::Widget::ccWidgetTouchCallback& listener);
    void buttonBackEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    engine::Node* getViewPanel() const { return m_panel; }

protected:
    NewArrivalsPopup() = default;

private:
    engine::Node* m_panel = nullptr;
    engine::ui::Widget* m_backButton = nullptr;
};
