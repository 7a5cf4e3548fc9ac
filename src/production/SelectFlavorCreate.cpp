/*
 * Shows the player's flavour slots as rows of a list and carries out what their buttons ask: open
 * a slot, start a batch, finish or drop it, or collect it. A row's index in the list doubles as
 * its slot number in UserFlavorData, so handlers go from the tapped button to the row, to the
 * index, to the record. Changes to a slot go to UserFlavorData first, and the row is then given
 * the fresh record and its new kind. The popup opens and closes with an animation and tells the
 * home layer when it goes.
 */
#include "production/SelectFlavorCreate.h"

#include <new>

#include "data/IceRecipeMasterData.h"
#include "data/UserData.h"
#include "data/UserFlavorData.h"
#include "data/UserItemData.h"
#include "engine/render/Factory.h"
#include "engine/scene/Director.h"
#include "engine/studio/ActionTimeline.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "home/HomeLayer.h"
#include "production/FlavorBlendLayer.h"
#include "production/FlavorCreateLayer.h"
#include "production/SelectFlavorItem.h"
#include "ui/DefaultCheckDialog.h"
#include "ui/ItemHelper.h"
#include "ui/ModalDialog.h"
#include "ui/ScreenLayer.h"
#include "ui/WidgetUtil.h"

SelectFlavorCreate* SelectFlavorCreate::createLayer() {
    return engine::finishCreate(new (std::nothrow) SelectFlavorCreate(),
                                [](SelectFlavorCreate* popup) { return popup->init(); });
}

bool SelectFlavorCreate::init() {
    if (!Layer::init()) return false;
    // Without its layout the popup has no way to close.
    m_root = ScreenLayer::addFullScreenLayout(this, LAYOUT_FILE);
    if (!m_root) return false;
    m_list = WidgetUtil::seekWidget<engine::ui::ListView>(m_root, "ListView_flavor_make_select");
    m_closeButton = WidgetUtil::seekWidget<engine::ui::Widget>(m_root, "Button_close");
    m_blendButton = WidgetUtil::seekWidget<engine::ui::Widget>(m_root, "Button_blend");
    initFlavorSlot();
    bindButton(m_root, "Button_close", &SelectFlavorCreate::buttonCloseEvent);
    bindButton(m_root, "Button_blend", &SelectFlavorCreate::buttonBlendEvent);
    // Closing while the popup still opens would cut its animation short.
    if (m_closeButton) m_closeButton->setEnabled(false);
    // This must follow the disabling of the close button: if the animation is missing, the end
    // handler runs inside this call and enables the button again.
    playAnimation(OPEN_ANIMATION, &SelectFlavorCreate::onOpenAnimationEnd);
    return true;
}

// A missing timeline or animation counts as one that has already ended, so the popup can still be
// used and closed. Otherwise a new timeline replaces whatever m_root is running, with its end
// callback set before it plays.
void SelectFlavorCreate::playAnimation(const char* name, void (SelectFlavorCreate::*atEnd)()) {
    engine::studio::ActionTimeline* timeline = engine::studio::LayoutLoader::createTimeline(LAYOUT_FILE);
    if (!timeline || !timeline->IsAnimationInfoExists(name)) {
        (this->*atEnd)();
        return;
    }
    m_root->stopAllActions();
    m_root->runAction(timeline);
    timeline->setLastFrameCallFunc([this, atEnd] { (this->*atEnd)(); });
    timeline->play(name, false);
}

void SelectFlavorCreate::onOpenAnimationEnd() {
    if (m_closeButton) m_closeButton->setEnabled(true);
}

void SelectFlavorCreate::onCloseAnimationEnd() {
    closePopup();
}

void SelectFlavorCreate::bindButton(engine::Node* row, const char* name,
                                    void (SelectFlavorCreate::*handler)(engine::Ref*, TouchEventType)) {
    ModalDialog::setButtonEvent(row, name, ModalDialog::handlerOf(this, handler));
}

// While slots remain to be opened, one row more than the player has is shown: 3 slots of at most 6
// give 4 rows, 6 of 6 give 6. Rows are added by ascending slot because the handlers read the list
// index as the slot number.
void SelectFlavorCreate::initFlavorSlot() {
    const _USER_SLOT_INFO* slots = UserData::getInstance()->getSlotInfo();
    if (!m_list || !slots) return;
    const int rows =
        slots->FLAVOR_SLOT < slots->FLAVOR_SLOT_MAX ? slots->FLAVOR_SLOT + 1 : slots->FLAVOR_SLOT;
    UserFlavorData* flavors = UserFlavorData::getInstance();
    for (int i = 0; i < rows; ++i) {
        SelectFlavorItem* row = SelectFlavorItem::create();
        if (!row) continue;
        row->initFlavorSlot(flavors->getDataFromSlotNum(i), i);
        m_list->pushBackCustomItem(row);
        // The kind is known only after initFlavorSlot, so the buttons are bound after it.
        initFlavorSlotButton(row, row->getKind());
    }
}

// Binds just the buttons that belong to the kind; an unknown kind gets none. The names are looked
// up under the row's slot node.
void SelectFlavorCreate::initFlavorSlotButton(SelectFlavorItem* row, int kind) {
    engine::Node* node = row ? row->getSlotNode() : nullptr;
    if (!node) return;
    switch (kind) {
        case FLAVOR_ROW_LOCKED:
            bindButton(node, "Button_open", &SelectFlavorCreate::buttonOpenEvent);
            break;
        case FLAVOR_ROW_COMPLETE:
            bindButton(node, "Button_get", &SelectFlavorCreate::buttonGetEvent);
            break;
        case FLAVOR_ROW_CREATING:
            bindButton(node, "Button_nowcomplete", &SelectFlavorCreate::buttonNowCompleteEvent);
            bindButton(node, "Button_drop", &SelectFlavorCreate::buttonDropEvent);
            break;
        case FLAVOR_ROW_EMPTY:
            bindButton(node, "Button_create", &SelectFlavorCreate::buttonCreateEvent);
            break;
        default:
            break;
    }
}

// Null without a list or when the entry is not a flavour row; callers then leave the display
// alone.
SelectFlavorItem* SelectFlavorCreate::getRow(int index) const {
    return m_list ? dynamic_cast<SelectFlavorItem*>(m_list->getItem(index)) : nullptr;
}

void SelectFlavorCreate::changeSlotType(int index, int kind) {
    if (SelectFlavorItem* row = getRow(index)) row->changeSlotType(kind);
}

// The slot is cleaned before its record is read, so the row receives the emptied state. The data
// changes even when no row shows the slot.
void SelectFlavorCreate::unlockSlot(int index) {
    UserFlavorData* flavors = UserFlavorData::getInstance();
    flavors->cleanFlavorSlot(index);
    SelectFlavorItem* row = getRow(index);
    if (!row) return;
    row->setFlavorParam(flavors->getDataFromSlotNum(index));
    row->changeSlotType(FLAVOR_ROW_EMPTY);
}

// The row always goes to the end of the list, so `index` must equal the current number of rows for
// index and slot to agree. With a maximum of 6, index 5 is the last one accepted.
void SelectFlavorCreate::addLockSlot(int index) {
    UserFlavorData* flavors = UserFlavorData::getInstance();
    if (!m_list || index >= flavors->getSlotNumMax()) return;
    SelectFlavorItem* row = SelectFlavorItem::create();
    if (!row) return;
    row->initFlavorSlot(flavors->getDataFromSlotNum(index), index);
    m_list->pushBackCustomItem(row);
    initFlavorSlotButton(row, row->getKind());
}

// Relies on the layout's nesting: the button's parent is the slot content, and that node's parent
// is the row. A button placed one level deeper would give null.
SelectFlavorItem* SelectFlavorCreate::getItemFromButton(engine::Ref* button) const {
    auto* node = dynamic_cast<engine::Node*>(button);
    engine::Node* content = node ? node->getParent() : nullptr;
    return content ? dynamic_cast<SelectFlavorItem*>(content->getParent()) : nullptr;
}

// Gives -1 when the button has no row, which the handlers take as a reason to stop.
int SelectFlavorCreate::getItemIndexFromButton(engine::Ref* button) const {
    SelectFlavorItem* row = getItemFromButton(button);
    return row && m_list ? m_list->getIndex(row) : -1;
}

void SelectFlavorCreate::closePopup() {
    // The flavour button is enabled again only when the parent is the home layer. This comes
    // before the removal, which clears the parent and can destroy the popup.
    if (HomeLayer* home = dynamic_cast<HomeLayer*>(getParent())) home->enableFlavorButton(true);
    // Emptied, the popup would stay on the home for good.
    removeFromParent();
}

// --- Handlers.

void SelectFlavorCreate::buttonOpenEvent(engine::Ref* sender, TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    const int index = getItemIndexFromButton(sender);
    if (index < 0) return;
    // Only the question is asked here and no slot changes yet. The dialog takes the index plus
    // one, so the row at index 3 passes 4.
    if (AddSlotCheckDialog* dialog = DefaultCheckDialog::createAddSlotDialog(SLOT_TYPE_FLAVOR, index + 1))
        addChild(dialog);
}

void SelectFlavorCreate::buttonGetEvent(engine::Ref* sender, TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    SelectFlavorItem* row = getItemFromButton(sender);
    const int index = getItemIndexFromButton(sender);
    _USER_FLAVOR_DATA_PARAM* record = row ? row->getFlavorParam() : nullptr;
    // A row without a record has nothing to collect, so a tap on it changes nothing.
    if (index < 0 || !record) return;
    // The batch's own count: a batch of the recipe screen need not be the recipe's stock.
    if (IceRecipeMasterData::getInstance()->getDataFromID(record->ICE_RECIPE_ID))
        UserItemData::getInstance()->addItem(ITEM_KIND_FLAVOR, record->ICE_RECIPE_ID, record->NUM);
    // The record's recipe and count have been used by now, since cleaning the slot may overwrite
    // them. Saving comes before cleaning, while the slot still holds the batch.
    UserFlavorData* flavors = UserFlavorData::getInstance();
    flavors->saveFlavorGet(index);
    flavors->cleanFlavorSlot(index);
    row->setFlavorParam(flavors->getDataFromSlotNum(index));
    row->changeSlotType(FLAVOR_ROW_EMPTY);
}

void SelectFlavorCreate::buttonNowCompleteEvent(engine::Ref* sender, TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    SelectFlavorItem* row = getItemFromButton(sender);
    const int index = getItemIndexFromButton(sender);
    // An index of 0 or more means the row was found, so it needs no null check of its own.
    if (index < 0 || !row->getFlavorParam()) return;
    if (DefaultCheckDialog* dialog = DefaultCheckDialog::createNowCompleteDialog(index)) addChild(dialog);
}

void SelectFlavorCreate::buttonDropEvent(engine::Ref* sender, TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    const int index = getItemIndexFromButton(sender);
    if (index < 0) return;
    DefaultCheckDialog* dialog = DefaultCheckDialog::create();
    if (!dialog) return;
    dialog->setTitleImage(DROP_TITLE_FRAME, DROP_TITLE_SHEET);
    dialog->setMessageFromKey("FlavorDropCheck");
    // Nothing is deleted until this handler sees a finished tap on OK. It keeps the slot index and
    // not the row, and looks the row up again when it runs.
    dialog->setOkEvent([this, dialog, index](engine::Ref* okSender, TouchEventType okType) {
        if (!WidgetUtil::isTouchEnded(okSender, okType)) return;
        dialog->removeFromParent();
        UserFlavorData* flavors = UserFlavorData::getInstance();
        // The same order as when collecting: save, clean, then read the record anew for the row.
        flavors->saveFlavorDelete(index);
        flavors->cleanFlavorSlot(index);
        if (SelectFlavorItem* row = getRow(index)) {
            row->setFlavorParam(flavors->getDataFromSlotNum(index));
            row->changeSlotType(FLAVOR_ROW_EMPTY);
        }
    });
    addChild(dialog);
}

void SelectFlavorCreate::buttonCreateEvent(engine::Ref* sender, TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    const int index = getItemIndexFromButton(sender);
    if (index < 0) return;
    FlavorCreateLayer* picker = FlavorCreateLayer::createLayer();
    if (!picker) return;
    // The picker is told its slot before it joins the scene.
    picker->setSlotNo(index);
    addChild(picker);
}

void SelectFlavorCreate::buttonBlendEvent(engine::Ref* sender, TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    // The home is fetched first because closePopup takes this layer off it. The blend screen is
    // added to the home, as a child of this popup would go away with it. The popup closes at once,
    // without its closing animation, even if the blend screen could not be created.
    auto* home = dynamic_cast<HomeLayer*>(getParent());
    if (!home) return;
    if (FlavorBlendLayer* blend = FlavorBlendLayer::createLayer()) home->addChild(blend);
    closePopup();
}

void SelectFlavorCreate::buttonCloseEvent(engine::Ref* sender, TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    // The popup stays in place until the animation's last frame, when onCloseAnimationEnd removes
    // it.
    playAnimation(CLOSE_ANIMATION, &SelectFlavorCreate::onCloseAnimationEnd);
}
