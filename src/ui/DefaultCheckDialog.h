// The game's modal OK/cancel dialog over a dimmed screen that swallows every touch below it: a title
// picture, a message and two buttons from a studio layout. The cancel button closes it; the OK button
// does what the opener installs, or what one of the shared factories installs (the ticket shortage, adding
// a slot, finishing a flavour at once). Variants show the ticket or the gold balance. The dialog owns its
// layout; its parent owns the dialog.
#pragma once

#include <string>

#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"

namespace engine::ui {
class Button;
class ImageView;
class Text;
}  // namespace engine::ui

class AddSlotCheckDialog;

// The slot kinds of the add-slot dialog and of the player's slot counts.
enum SlotType {
    SLOT_TYPE_FLAVOR = 1,
    SLOT_TYPE_ICE = 2,
    SLOT_TYPE_TOPPING = 3,
    SLOT_TYPE_ICE_FLAVOR = 4,
};

class DefaultCheckDialog : public engine::Layer {
public:
    using TouchEventType = engine::ui::Widget::TouchEventType;
    using TouchHandler = engine::ui::Widget::ccWidgetTouchCallback;

    static constexpr const char* LAYOUT_FILE = "default_check_dialog.csb";

    // Each null when the set-up fails; handed back unparented.
    static DefaultCheckDialog* create();
    // OK leads to the ticket shop.
    static DefaultCheckDialog* createNotEnoughTicketDialog();
    // Null for a kind outside 1 to 4 or a slot the slot-level catalogue does not price.
    static AddSlotCheckDialog* createAddSlotDialog(int kind, int slotNo);
    // Finishing the flavour of tank `slotNo` at once; free at that tutorial step, which it moves on.
    static DefaultCheckDialog* createNowCompleteDialog(int slotNo);

    bool init() override;

    // Each does nothing when the layout lacks the widget it touches.
    void setTitleImage(const std::string& frameName, const std::string& plist);
    void setMessage(const std::string& text);
    void setMessageFromKey(const std::string& key);
    void setMessageFontSize(int size);
    // One frame of the frame cache for every look of the OK button.
    void setOkButtonTexture(const std::string& frameName);
    // A handler that closes must remove the dialog itself; the cancel handler replaces the default close.
    void setOkEvent(TouchHandler handler);
    void setCancelEvent(TouchHandler handler);

    void buttonCancelEvent(engine::Ref* sender, TouchEventType type);
    void buttonBuyTicketEvent(engine::Ref* sender, TouchEventType type);
    void buttonAddSlotEvent(engine::Ref* sender, TouchEventType type);
    void buttonNowCompleteEvent(engine::Ref* sender, TouchEventType type);

protected:
    DefaultCheckDialog() = default;

    // The set-up up to binding: the dim, zeroed members and the common widgets bound from the layout,
    // which is handed back for the variant's own widgets (null when it does not load: the dialog is then
    // only the dim, neither centred nor blocking). False when the layer cannot be made.
    bool beginSetUp(const char* layoutFile, engine::Node** layout);
    // Adds the layout; from then on the dialog blocks the touches below and sits centred.
    void finishSetUp(engine::Node* layout);

    int m_slotNo = 0;
    int m_slotType = 0;
    int m_price = 0;
    engine::ui::Button* m_okButton = nullptr;
    engine::ui::Button* m_cancelButton = nullptr;
    engine::ui::ImageView* m_titleImage = nullptr;
    engine::ui::Text* m_message = nullptr;
};

// Shows the player's tickets.
class DefaultCheckDialogWithTicket : public DefaultCheckDialog {
public:
    static constexpr const char* LAYOUT_FILE = "default_check_dialog_with_ticket.csb";

    static DefaultCheckDialogWithTicket* create();
    bool init() override;

protected:
    DefaultCheckDialogWithTicket() = default;

    engine::ui::Text* m_ticketText = nullptr;
};

// Shows the player's gold with the sales not saved yet, as the header does.
class DefaultCheckDialogWithGold : public DefaultCheckDialog {
public:
    static constexpr const char* LAYOUT_FILE = "default_check_dialog_with_gold.csb";

    static DefaultCheckDialogWithGold* create();
    bool init() override;

protected:
    DefaultCheckDialogWithGold() = default;

    engine::ui::Text* m_goldText = nullptr;
};

// Adding a slot: the ticket balance and the rank at which the slot opens.
class AddSlotCheckDialog : public DefaultCheckDialog {
public:
    static constexpr const char* LAYOUT_FILE = "add_slot_check_dialog.csb";

    static AddSlotCheckDialog* create();
    bool init() override;

    // With a rank other than 0 the layout's text becomes its own format filled with the rank, shown.
    void setReleaseRank(int rank);

protected:
    AddSlotCheckDialog() = default;

private:
    friend class DefaultCheckDialog;

    engine::ui::Text* m_ticketText = nullptr;
    engine::ui::Text* m_releaseRankText = nullptr;
};
