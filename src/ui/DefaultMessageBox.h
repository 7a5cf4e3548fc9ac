// The one-button modal message box over a dimmed screen that swallows every touch below it: a title
// picture and a message in a header panel that grows with the message, and an OK button that closes it.
// Factories build the boxes several screens share. The box owns its layout; its parent owns the box.
#pragma once

#include <string>

#include "engine/label/Label.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"

namespace engine::ui {
class Button;
class ImageView;
class Text;
}  // namespace engine::ui

class DefaultMessageBox : public engine::Layer {
public:
    using TouchEventType = engine::ui::Widget::TouchEventType;
    using TouchHandler = engine::ui::Widget::ccWidgetTouchCallback;

    static constexpr const char* LAYOUT_FILE = "default_messagebox.csb";
    // A flavour finishes at once only with more than this many seconds left.
    static constexpr int NOW_COMPLETE_MIN_SECONDS = 10;

    // Each null when the set-up fails; handed back unparented.
    static DefaultMessageBox* create();
    // The title is hidden; its room stays.
    static DefaultMessageBox* createNoTitleDialog();
    static DefaultMessageBox* createNotEnoughGoldDialog();
    static DefaultMessageBox* createNowCompleteErrorDialog();
    // The item of that kind and id was bought.
    static DefaultMessageBox* createBuyItemDialog(int kind, int id);

    bool init() override;

    // Each does nothing when the layout lacks the widget it touches.
    void setTitleImage(const std::string& frameName, const std::string& plist);
    // A message taller than the one shown grows the header panel by the difference about its centre; a
    // shorter one leaves the panel as it is. Nothing without the message or the panel.
    void setMessage(const std::string& text);
    // Sets the key's text as it is, the panel unchanged.
    void setMessageFromKey(const std::string& key);
    void setMessageHAlignment(engine::TextHAlignment alignment);
    void setMessageVAlignment(engine::TextVAlignment alignment);
    // Replaces the close: the handler must remove the box itself.
    void setOkEvent(TouchHandler handler);

    void buttonOkEvent(engine::Ref* sender, TouchEventType type);

protected:
    DefaultMessageBox() = default;

private:
    engine::ui::Button* m_okButton = nullptr;
    engine::Node* m_headerPanel = nullptr;
    engine::ui::ImageView* m_titleImage = nullptr;
    engine::ui::Text* m_message = nullptr;
};
