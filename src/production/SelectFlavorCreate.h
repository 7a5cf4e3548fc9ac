// The flavour-slot popup over the home: one row per flavour slot (locked, finished, making, empty), from
// which the player collects a finished flavour, discards or finishes a batch, buys the next slot, picks
// a recipe for an empty slot or opens the blend screen. The home opens it only through
// HomeLayer::showFlavorPopup. Owns its layout and rows; the slot records belong to UserFlavorData.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"

class SelectFlavorItem;

namespace engine::ui {
class ListView;
class Widget;
}  // namespace engine::ui

class SelectFlavorCreate : public engine::Layer {
public:
    using TouchEventType = engine::ui::Widget::TouchEventType;

    static constexpr const char* LAYOUT_FILE = "flavor_select_slot_animation.csb";
    static constexpr const char* OPEN_ANIMATION = "animation_open";
    static constexpr const char* CLOSE_ANIMATION = "animation_close";
    static constexpr const char* DROP_TITLE_FRAME = "03_flavor_make/03_flavor_make_0026.png";
    static constexpr const char* DROP_TITLE_SHEET = "03_flavor_make.plist";

    static SelectFlavorCreate* createLayer();
    bool init() override;

    // The unlocked slots' rows and, while more may be bought, one locked row.
    void initFlavorSlot();
    void initFlavorSlotButton(SelectFlavorItem* row, int kind);
    void changeSlotType(int index, int kind);
    // The slot's record cleared and its row shown empty.
    void unlockSlot(int index);
    // A locked row for the slot when it is below the maximum.
    void addLockSlot(int index);
    // The row whose content holds the button, or null.
    SelectFlavorItem* getItemFromButton(engine::Ref* button) const;
    // That row's place in the list, -1 when none.
    int getItemIndexFromButton(engine::Ref* button) const;
    // Gives the home its flavour button back and removes the popup.
    void closePopup();

    void buttonOpenEvent(engine::Ref* sender, TouchEventType type);
    void buttonGetEvent(engine::Ref* sender, TouchEventType type);
    void buttonNowCompleteEvent(engine::Ref* sender, TouchEventType type);
    void buttonDropEvent(engine::Ref* sender, TouchEventType type);
    void buttonCreateEvent(engine::Ref* sender, TouchEventType type);
    void buttonBlendEvent(engine::Ref* sender, TouchEventType type);
    void buttonCloseEvent(engine::Ref* sender, TouchEventType type);
    void onOpenAnimationEnd();
    void onCloseAnimationEnd();

    engine::ui::ListView* getListView() const { return m_list; }
    // The row of the slot, or null.
    SelectFlavorItem* getRow(int index) const;

protected:
    SelectFlavorCreate() = default;

private:
    void bindButton(engine::Node* row, const char* name,
                    void (SelectFlavorCreate::*handler)(engine::Ref*, TouchEventType));
    void playAnimation(const char* name, void (SelectFlavorCreate::*atEnd)());

    engine::Node* m_root = nullptr;
    engine::ui::ListView* m_list = nullptr;
    engine::ui::Widget* m_closeButton = nullptr;
    engine::ui::Widget* m_blendButton = nullptr;
};
