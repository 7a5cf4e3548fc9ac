/*
 * Shows one recipe for sale and books a single copy for the screen that opened it. The layout's
 * root node receives the touches and passes them to the dialog above it, which keeps its own copy
 * of the record. The dialog must be filled before a purchase and must already be a child of its
 * opener, because buyItem picks the booking path from the parent's type. StoreLayer does the
 * paying, after which the opener is told to refresh itself.
 */
#include "production/StoreRecipeDialog.h"

#include <new>

#include "data/IceRecipeMasterData.h"
#include "data/UserData.h"
#include "data/UserItemData.h"
#include "engine/render/Factory.h"
#include "engine/sprite/Sprite.h"
#include "engine/studio/LayoutLoader.h"
#include "manager/GameManager.h"
#include "manager/Utility.h"
#include "production/FlavorMakeRecipe.h"
#include "production/FlavorRecipeList.h"
#include "production/StoreDialogParts.h"
#include "progression/StoreLayer.h"
#include "ui/ModalDialog.h"
#include "ui/WidgetUtil.h"

using StoreDialogParts::setButtonStatus;
using StoreDialogParts::showNode;

engine::ui::Widget::ccWidgetTouchCallback StoreRecipeDialogNode::onLocateTouchCallback(
    const std::string& name) {
    // The names must match the callback names stored in the layout file, since the lookup goes by
    // text.
    static const TouchCallbackName<StoreRecipeDialogNode> handlers[] = {
        {"onTouchBuy", &StoreRecipeDialogNode::onTouchBuy},
        {"onTouchTicketBuy", &StoreRecipeDialogNode::onTouchTicketBuy},
        {"onTouchClose", &StoreRecipeDialogNode::onTouchClose},
    };
    return locateTouchCallback(this, name, handlers);
}

engine::ui::Widget::ccWidgetClickCallback StoreRecipeDialogNode::onLocateClickCallback(const std::string&) {
    return nullptr;
}

engine::ui::Widget::ccWidgetEventCallback StoreRecipeDialogNode::onLocateEventCallback(const std::string&) {
    return nullptr;
}

// The dialog is the layout root's direct parent. With another node between them the cast gives
// null, and the handlers then do nothing.
StoreRecipeDialog* StoreRecipeDialogNode::getDialog() const {
    return dynamic_cast<StoreRecipeDialog*>(getParent());
}

void StoreRecipeDialogNode::onTouchBuy(engine::Ref* sender, TouchEventType type) {
    StoreRecipeDialog* dialog = getDialog();
    if (!WidgetUtil::isTouchEnded(sender, type) || !dialog) return;
    GameManager* manager = GameManager::getInstance();
    // The tutorial step is read before the purchase, and only locals are used after the removal,
    // because removing the dialog can destroy it together with this node. The purchase has to come
    // before the removal too, as buyItem needs the dialog's parent.
    const bool tutorial =
        manager->isTutorial() && manager->getTutorialStep() == StoreRecipeDialog::TUTORIAL_BUY_STEP;
    dialog->buyItem();
    dialog->removeFromParentAndCleanup(true);
    if (!tutorial) return;
    manager->recordTutorial(StoreRecipeDialog::TUTORIAL_BOUGHT_STEP);
    manager->setTutorial(StoreRecipeDialog::TUTORIAL_BOUGHT_STEP);
}

void StoreRecipeDialogNode::onTouchTicketBuy(engine::Ref* sender, TouchEventType type) {
    StoreRecipeDialog* dialog = getDialog();
    // The ticket shop opens here once it is built.
    if (WidgetUtil::isTouchEnded(sender, type) && dialog) ModalDialog::close(dialog, ModalDialog::SE_OK);
}

void StoreRecipeDialogNode::onTouchClose(engine::Ref* sender, TouchEventType type) {
    StoreRecipeDialog* dialog = getDialog();
    if (WidgetUtil::isTouchEnded(sender, type) && dialog) ModalDialog::close(dialog, ModalDialog::SE_CANCEL);
}

StoreRecipeDialog* StoreRecipeDialog::create() {
    return engine::finishCreate(new (std::nothrow) StoreRecipeDialog,
                                [](StoreRecipeDialog* dialog) { return dialog->init(); });
}

bool StoreRecipeDialog::init() {
    if (!engine::Layer::init()) return false;
    if (!ModalDialog::addDim(this)) return false;
    // Registration comes before the load, so that the loader can find the reader that makes this
    // layout's root node.
    engine::studio::ReaderRegistry::registerType(READER_NAME, &StoreRecipeDialogNodeReader::getInstance);
    m_layout = engine::studio::LayoutLoader::createNode(LAYOUT_FILE);
    if (m_layout) ModalDialog::attachLayout(this, m_layout);
    GameManager::getInstance()->setTutorial(TUTORIAL_OPEN_STEP);
    return true;
}

void StoreRecipeDialog::setItemParam(const _STORE_ITEM_PARAM* record) {
    if (!record) return;
    m_item = *record;
    if (!m_layout) return;
    StoreDialogParts::fillItem(m_layout, m_item);
    const bool tickets = m_item.POINT_TYPE == COST_TYPE_TICKET;
    const int price = StoreDialogParts::unitPrice(m_item);
    showNode(m_layout, "Sprite_gold", !tickets);
    showNode(m_layout, "Sprite_ticket", tickets);
    StoreDialogParts::setNumber(m_layout, "Text_price", price);
    StoreDialogParts::placeButtons(m_layout, m_item.POINT_TYPE);

    // Without a master row for the recipe, the stock, making time and category icon stay as the
    // layout file has them, while the rest is still filled.
    if (const auto* recipe = IceRecipeMasterData::getInstance()->getDataFromID(m_item.ITEM_ID)) {
        StoreDialogParts::setNumber(m_layout, "Text_stock", recipe->STOCK);
        if (engine::Node* timer = WidgetUtil::seekNodeByName(m_layout, "Text_timer")) {
            // The shift is added to the current position, so fill a dialog only once: a second
            // call would move the time by another -10 and 4.
            timer->setPosition(timer->getPosition() + engine::Vec2(TIMER_SHIFT_X, TIMER_SHIFT_Y));
            char time[Utility::TIMER_STRING_SIZE];
            StoreDialogParts::setText(m_layout, "Text_timer",
                                      Utility::converTimerToString(recipe->TIME, time));
        }
        ItemHelper::showRecipeTypeIcon(
            WidgetUtil::seekWidget<engine::Sprite>(m_layout, "Sprite_ice_category"), recipe->ICE_RECIPE_ID);
    }

    // Holding a recipe outweighs the balance here. With NUM 1 the button is disabled however rich
    // the player is, with NUM 0 it stays as it was, and only a recipe with no entry at all is
    // judged by whether the price can be paid.
    const UserItemDataParams* list = UserItemData::getInstance()->getDataFromCategory(m_item.KIND);
    const _USER_ITEM_DATA_PARAM* owned = list ? list->getDataFromID(m_item.ITEM_ID) : nullptr;
    // A recipe held with none left can be bought again.
    if (owned ? owned->NUM > 0 : !UserData::getInstance()->checkEnoughMoney(m_item.POINT_TYPE, price))
        setButtonStatus(m_layout, "Button_buy", false);
}

void StoreRecipeDialog::buyItem() {
    const int price = StoreDialogParts::unitPrice(m_item);
    // A held recipe with none left keeps its button whatever the balance; the balance decides here.
    if (!UserData::getInstance()->checkEnoughMoney(m_item.POINT_TYPE, price)) return;
    if (dynamic_cast<FlavorMakeRecipe*>(getParent()))
        buyItemFromeFlavorRecipe();
    else if (dynamic_cast<FlavorRecipeList*>(getParent()))
        buyItemFromeRecipeList();
}

// The booking comes before the refresh so that the screen rebuilds from the updated item data.
// StoreLayer also raises NUM in the dialog's own m_item.
void StoreRecipeDialog::buyItemFromeFlavorRecipe() {
    auto* screen = dynamic_cast<FlavorMakeRecipe*>(getParent());
    if (!screen) return;
    StoreLayer::buyItemProcess(screen, &m_item, 1);
    screen->reInitSelectItem();
}

// Works like the recipe screen's path, but the list is also given the id of the recipe just
// bought.
void StoreRecipeDialog::buyItemFromeRecipeList() {
    auto* list = dynamic_cast<FlavorRecipeList*>(getParent());
    if (!list) return;
    StoreLayer::buyItemProcess(list, &m_item, 1);
    list->reInitSelectItem(m_item.ITEM_ID);
}

// The record is a local, which is enough because setItemParam copies it. The dialog is filled and
// loses its buy button before it joins the parent, so it never appears there with the button
// showing.
void StoreRecipeDialog::addPreview(engine::Node* parent, int recipeId) {
    _STORE_ITEM_PARAM record = {};
    if (!parent || !ItemHelper::convertToStoreItem(ITEM_KIND_RECIPE, recipeId, &record)) return;
    StoreRecipeDialog* dialog = create();
    if (!dialog) return;
    dialog->setItemParam(&record);
    dialog->hideBuyButton();
    parent->addChild(dialog);
}

// The button is disabled as well as hidden, so its state agrees with what the player sees.
void StoreRecipeDialog::hideBuyButton() {
    setButtonStatus(m_layout, "Button_buy", false);
    showNode(m_layout, "Button_buy", false);
}

void StoreRecipeDialog::hideTicketButton() {
    setButtonStatus(m_layout, "Button_ticket_buy", false);
    showNode(m_layout, "Button_ticket_buy", false);
}
