/*
 * Shows a recipe's details in a modal dialog and can start making it in a flavour slot. The
 * initRecipeInfo that takes a slot and an index keeps both the slot number and the owned item for
 * buttonCreateEvent; the one that takes a catalogue record just displays it. Creating checks slot,
 * recipe and gold, then writes the slot, takes the cost and updates the popup and the header. Both
 * button handlers end by removing the layer.
 */
#include "production/FlavorCreateCheckLayer.h"

#include <ctime>
#include <new>

#include "data/IceRecipeMasterData.h"
#include "data/UserData.h"
#include "data/UserFlavorData.h"
#include "data/UserItemData.h"
#include "engine/base/Clock.h"
#include "engine/render/Factory.h"
#include "engine/sprite/Sprite.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "home/HomeLayer.h"
#include "manager/Utility.h"
#include "production/SelectFlavorCreate.h"
#include "production/SelectFlavorItem.h"
#include "ui/DefaultMessageBox.h"
#include "ui/HeaderLayer.h"
#include "ui/ItemHelper.h"
#include "ui/ModalDialog.h"
#include "ui/WidgetUtil.h"

FlavorCreateCheckLayer* FlavorCreateCheckLayer::create() {
    return engine::finishCreate(new (std::nothrow) FlavorCreateCheckLayer(),
                                [](FlavorCreateCheckLayer* layer) { return layer->init(); });
}

bool FlavorCreateCheckLayer::init() {
    if (!Layer::init()) return false;
    // Without its layout the layer could not be closed.
    m_root = engine::studio::LayoutLoader::createNode(LAYOUT_FILE);
    if (!m_root) return false;
    // The layout is the recipe purchase dialog's; its purchase buttons are not offered here.
    for (const char* name : {"Button_buy", "Button_ticket_buy"}) {
        // Hidden rather than removed, and skipped where the layout lacks the button.
        if (engine::Node* button = WidgetUtil::seekNodeByName(m_root, name)) button->setVisible(false);
    }
    ModalDialog::setButtonEvent(m_root, "Button_close",
                                ModalDialog::handlerOf(this, &FlavorCreateCheckLayer::buttonCloseEvent));
    ModalDialog::attachLayout(this, m_root);
    return true;
}

void FlavorCreateCheckLayer::setText(const char* name, const std::string& text) {
    if (auto* label = WidgetUtil::seekWidget<engine::ui::Text>(m_root, name)) label->setString(text);
}

void FlavorCreateCheckLayer::setNumber(const char* name, int number) {
    WidgetUtil::setTextNumber(WidgetUtil::seekWidget<engine::ui::Text>(m_root, name), number);
}

void FlavorCreateCheckLayer::setTimer(const char* name, int seconds) {
    char time[Utility::TIMER_STRING_SIZE];
    // The buffer lives only for this call. That is enough, because setText receives the time as a
    // string built from it.
    setText(name, Utility::converTimerToString(seconds, time));
}

void FlavorCreateCheckLayer::showStars(const char* name, int rare) {
    ItemHelper::addItemRareToPanel(WidgetUtil::seekNodeByName(m_root, name), rare);
}

void FlavorCreateCheckLayer::initRecipeInfo(int slot, int index) {
    const UserItemDataParams* recipes = UserItemData::getInstance()->getRecipeData();
    // The index is a position in the list of owned recipes, not a recipe id: with three records 0
    // to 2 are valid. Anything else returns before the slot and item are set, leaving the earlier
    // choice in place.
    if (!recipes || index < 0 || index >= static_cast<int>(recipes->records().size())) return;
    _USER_ITEM_DATA_PARAM* item = recipes->records()[static_cast<std::size_t>(index)];
    // Slot and item are kept before the catalogue is asked. If it lacks the recipe, the texts stay
    // as laid out, and buttonCreateEvent repeats the lookup and closes without creating.
    m_slotNo = slot;
    m_recipeItem = item;
    const _ICE_RECIPE_MASTER_DATA_PARAM* recipe =
        IceRecipeMasterData::getInstance()->getDataFromID(item->ITEM_ID);
    if (!recipe) return;
    setText("Text_flavor_name", recipe->NAME);
    ItemHelper::addItemIconToPanel(WidgetUtil::seekNodeByName(m_root, "Panel_image"), item);
    showStars("Panel_rare", recipe->RARE);
    setNumber("Text_flavor_taste_level", recipe->DELICIOUS);
    setNumber("Text_flavor_value_level", recipe->SELL_PRICE);
    setText("Text_flavor_caption", recipe->CAPTION);
    setTimer("Text_flavor_timer", recipe->TIME);
    setNumber("Text_flavor_stock", recipe->STOCK);
    ItemHelper::showRecipeTypeIcon(WidgetUtil::seekWidget<engine::Sprite>(m_root, "Sprite_ice_category"),
                                   recipe->ICE_RECIPE_ID);
}

// Leaves m_slotNo and m_recipeItem as they are, so it does not choose anything to create. Several
// node names differ from those in the slot version, so a renamed node has to be checked in both.
void FlavorCreateCheckLayer::initRecipeInfo(const _ICE_RECIPE_MASTER_DATA_PARAM* recipe) {
    if (!recipe) return;
    setText("Text_flavor_name", recipe->NAME);
    ItemHelper::addItemIconToPanel(WidgetUtil::seekNodeByName(m_root, "Panel_item"), recipe->ICE_RECIPE_ID);
    showStars("Panel_rare", recipe->RARE);
    setNumber("Text_taste", recipe->DELICIOUS);
    setNumber("Text_value", recipe->SELL_PRICE);
    setText("Text_caption", recipe->CAPTION);
    const bool tickets = recipe->POINT_TYPE == COST_TYPE_TICKET;
    if (engine::Node* gold = WidgetUtil::seekNodeByName(m_root, "Sprite_gold")) gold->setVisible(!tickets);
    if (engine::Node* ticket = WidgetUtil::seekNodeByName(m_root, "Sprite_ticket"))
        ticket->setVisible(tickets);
    // This is the price of buying the recipe, in the currency its POINT_TYPE names. Making a batch
    // costs COST instead, which buttonCreateEvent takes in gold.
    setNumber("Text_price", tickets ? recipe->COIN_PRICE : recipe->GOLD_PRICE);
    setTimer("Text_timer", recipe->TIME);
    setNumber("Text_stock", recipe->STOCK);
}

void FlavorCreateCheckLayer::buttonCloseEvent(engine::Ref* sender, TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    removeFromParent();
}

void FlavorCreateCheckLayer::buttonCreateEvent(engine::Ref* sender, TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    // A negative number means no slot is chosen, so the table is not asked.
    _USER_FLAVOR_DATA_PARAM* slot =
        m_slotNo >= 0 ? UserFlavorData::getInstance()->getDataFromSlotNum(m_slotNo) : nullptr;
    const _ICE_RECIPE_MASTER_DATA_PARAM* recipe =
        m_recipeItem ? IceRecipeMasterData::getInstance()->getDataFromID(m_recipeItem->ITEM_ID) : nullptr;
    // Has to be found while the layer is still attached, because the search goes up through its
    // parents.
    auto* home = WidgetUtil::seekAncestor<HomeLayer>(this);
    UserData* user = UserData::getInstance();
    // The null checks come first because the cost is read from the recipe. The amount tested here
    // is the same COST that is subtracted below.
    if (slot && recipe && user->checkEnoughMoney(COST_TYPE_GOLD, recipe->COST)) {
        // The clock is read once for both dates, so they lie exactly TIME apart: a start at 1000
        // with a TIME of 300 completes at 1300.
        const std::time_t now = engine::Clock::seconds();
        slot->ICE_RECIPE_ID = recipe->ICE_RECIPE_ID;
        slot->NUM = recipe->STOCK;
        setFlavorName(slot, recipe->NAME);
        slot->RECIPE_NO = 0;
        slot->CREATE_DATE = static_cast<int>(now);
        slot->COMPLETION_DATE = static_cast<int>(now + recipe->TIME);
        // Gets just the slot number and the stock, so the record's other fields are filled in
        // before it is called.
        UserFlavorData::getInstance()->saveFlavor(m_slotNo, recipe->STOCK);
        // The gold goes down before the header is redrawn and the status saved, so both work with
        // the new balance.
        user->getUserData()->GOLD -= recipe->COST;
        // The row is switched to its creating state only when the slot popup is the direct parent;
        // under another parent this step is skipped.
        if (auto* popup = dynamic_cast<SelectFlavorCreate*>(getParent()))
            popup->changeSlotType(m_slotNo, FLAVOR_ROW_CREATING);
        if (HeaderLayer* header = home ? home->getHeaderLayer() : nullptr) header->setShowGold();
        user->saveUserStatus();
    } else if (slot && recipe && home) {
        // The message is added to the home and not to this layer, which is removed right below and
        // would take the message with it. A missing slot or recipe closes the layer without a
        // message.
        if (DefaultMessageBox* box = DefaultMessageBox::createNotEnoughGoldDialog()) home->addChild(box);
    }
    // Stays last: removal may free the layer, so no member may be used after it.
    removeFromParent();
}
