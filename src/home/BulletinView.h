// A web page in a frame with a title picture and a back button, over the home screen (the news list)
// or over the sub-screen that opens it (help, the item-code page, ...). The first visit to the help
// page shows its picture book first. Swallows the touches below it.
#pragma once

#include <string>

#include "engine/ui/Widget.h"
#include "home/HomePopup.h"

class BulletinView : public HomePopup {
public:
    static constexpr const char* LAYOUT_FILE = "bulletin.csb";

    // Null when the view cannot be made.
    static BulletinView* create();
    bool init() override;

    // The named frame of the sheet (added to the frame cache) as the title; nothing when either lacks.
    void setTitleImage(const std::string& frameName, const std::string& plist);
    void hideTitle();
    // Replaces what the back button does.
    void setBackEvent(const engine::ui::Widget::ccWidgetTouchCallback& listener);
    // The page over the whole view panel, in place of the one shown before; nothing without a panel.
    void addWebView(const std::string& url);
    // True when it opened the help picture book (once per installation) in place of the help page.
    bool checkTutorial(const std::string& url);

    void buttonBackEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    // The panel cleared and filled by a web view of `url`, scaled to fit; false (the panel as it was)
    // when no web view can be made.
    static bool showPage(engine::Node* panel, const std::string& url);

    engine::Node* getViewPanel() const { return m_panel; }

protected:
    BulletinView() = default;
    // The popup with the frame of that studio file.
    bool initWithLayout(const char* file);

    engine::Node* m_root = nullptr;
    engine::Node* m_panel = nullptr;
    engine::ui::Widget* m_backButton = nullptr;
};
