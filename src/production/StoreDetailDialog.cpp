/*
 * Lets the player choose a quantity of one store item and books it for the node that opened the
 * dialog. setItemParam copies the record, puts the sale price into the copy and fills the layout;
 * checkBuyNumber is the shared limit by holdings and balance, applied to the first number, the
 * maximum button, the stepper's bound and typed text. Buying reads the quantity back from the
 * number label and picks its route by the parent's type, so the dialog has to be a child of an
 * ice, recipe or flavor screen when the buy button is tapped.
 */
#include "production/StoreDetailDialog.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <new>

#include "data/SettingParamData.h"
#include "data/UserData.h"
#include "data/UserItemData.h"
#include "engine/render/Factory.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "manager/GameManager.h"
#include "manager/SoundManager.h"
#include "production/FlavorMakeLayer.h"
#include "production/FlavorMakeRecipe.h"
#include "production/IceMakeLayer.h"
#include "production/StoreDialogParts.h"
#include "progression/StoreLayer.h"
#include "ui/ConnectingLayer.h"
#include "ui/ModalDialog.h"
#include "ui/NumberStepper.h"
#include "ui/WidgetUtil.h"

using StoreDialogParts::showNode;

namespace {

// A run of digits as a number, saturating rather than overflowing.
int parseDigits(const std::string& digits) {
    // The sum is kept wide and cut to INT_MAX after each digit, so even a long run cannot
    // overflow: 2147483648 becomes 2147483647. The input must hold digits only, as
    // editBoxTextChanged ensures.
    long long value = 0;
    for (const char c : digits)
        value = std::min<long long>(value * 10 + (c - '0'), INT_MAX);
    return static_cast<int>(value);
}

}  // namespace

StoreDetailDialog* StoreDetailDialog::createLayer() {
    return engine::finishCreate(new (std::nothrow) StoreDetailDialog,
                                [](StoreDetailDialog* dialog) { return dialog->init(); });
}

bool StoreDetailDialog::init() {
    if (!engine::Layer::init()) return false;
    if (!ModalDialog::addDim(this)) return false;
    engine::studio::ReaderRegistry::registerType(READER_NAME, &StoreDetailDialogNodeReader::getInstance);
    m_layout = engine::studio::LayoutLoader::createNode(LAYOUT_FILE);
    if (!m_layout) return true;
    m_textNumber = WidgetUtil::seekWidget<engine::ui::Text>(m_layout, "Text_number");
    m_textTotalPrice = WidgetUtil::seekWidget<engine::ui::Text>(m_layout, "Text_total_price");
    m_buttonBuy = WidgetUtil::seekWidget<engine::ui::Widget>(m_layout, "Button_buy");
    m_buttonMax = WidgetUtil::seekWidget<engine::ui::Widget>(m_layout, "Button_max");
    ModalDialog::setButtonEvent(m_layout, "Button_buy",
                                ModalDialog::handlerOf(this, &StoreDetailDialog::onTouchBuy));
    ModalDialog::setButtonEvent(m_layout, "Button_ticket_buy",
                                ModalDialog::handlerOf(this, &StoreDetailDialog::onTouchTicketBuy));
    ModalDialog::setButtonEvent(m_layout, "Button_close",
                                ModalDialog::handlerOf(this, &StoreDetailDialog::onTouchClose));
    ModalDialog::setButtonEvent(m_layout, "Button_max",
                                ModalDialog::handlerOf(this, &StoreDetailDialog::onTouchMax));
    if (m_textNumber)
        m_textNumber->addClickEventListener([this](engine::Ref* sender) { textNumberClickEvent(sender); });
    ModalDialog::attachLayout(this, m_layout);
    return true;
}

void StoreDetailDialog::onExit() {
    // The stepper sits on the opener and calls back into this dialog.
    if (m_stepper) m_stepper->removeFromParent();
    m_stepper = nullptr;
    engine::Layer::onExit();
}

void StoreDetailDialog::setItemParam(const _STORE_ITEM_PARAM* record) {
    if (!record) return;
    // A copy, so the sale price can replace the full one here without changing the caller's
    // record, and that record need not live on.
    m_item = *record;
    m_shopFlag = record->SHOP_FLAG;
    m_saleLeft = record->SALE_LEFT;
    if (m_shopFlag == SHOP_FLAG_SALE) {
        m_item.GOLD_PRICE = ItemHelper::getSalePrice(record->GOLD_PRICE);
        m_item.COIN_PRICE = ItemHelper::getSalePrice(record->COIN_PRICE);
    }
    if (!m_layout) return;
    StoreDialogParts::fillItem(m_layout, m_item);
    const bool tickets = m_item.POINT_TYPE == COST_TYPE_TICKET;
    StoreDialogParts::setNumber(m_layout, "Text_price", unitPrice());
    showNode(m_layout, "Sprite_price_gold", m_item.POINT_TYPE == COST_TYPE_GOLD);
    showNode(m_layout, "Sprite_total_price_gold", m_item.POINT_TYPE == COST_TYPE_GOLD);
    showNode(m_layout, "Sprite_price_ticket", tickets);
    showNode(m_layout, "Sprite_total_price_ticket", tickets);

    // A ticket pack starts at its COIN_NUM units, a gold item at DEFAULT_NUMBER; either is cut to
    // what the caps and the balance allow, and 0 disables the buy button.
    const int number = checkBuyNumber(tickets ? m_item.COIN_NUM : DEFAULT_NUMBER);
    setBuyButtonStatus(number > 0);
    StoreDialogParts::placeButtons(m_layout, m_item.POINT_TYPE);
    if (isTutorialBuyStep()) {
        WidgetUtil::setTextNumber(m_textNumber, DEFAULT_NUMBER);
        setBuyButtonStatus(true);
    } else {
        WidgetUtil::setTextNumber(m_textNumber, number);
    }
    showPrice(calcPrice(number));
    if (tickets) {
        // A ticket item is one pack: no quantity to choose.
        if (m_textNumber) m_textNumber->setTouchEnabled(false);
        if (m_buttonMax) m_buttonMax->setVisible(false);
    }
    // Comes last so that a failed money test for one unit overrides the enabling above, the
    // tutorial's included.
    if (!UserData::getInstance()->checkEnoughMoney(m_item.POINT_TYPE, unitPrice())) setBuyButtonStatus(false);
}

// Cups and toppings take their limit from the settings. Every other kind is limited to 1, so
// outside a sale checkBuyNumber lets a player who holds one buy 0 more.
int StoreDetailDialog::getSettingMaxNumber(int kind) {
    if (kind == ITEM_KIND_ICECUP) return SettingParamData::getIntValue(SETTING_STORE_MAX_CUP, 1);
    if (kind == ITEM_KIND_TOPPING) return SettingParamData::getIntValue(SETTING_STORE_MAX_TOPPING, 1);
    return 1;
}

// Cuts a wanted number to what may be bought and never raises a positive one. A category without
// data gives 0. The caps are applied before the balance, so money is weighed against the number
// already reduced.
int StoreDetailDialog::checkBuyNumber(int n) const {
    const UserItemDataParams* list = UserItemData::getInstance()->getDataFromCategory(m_item.KIND);
    if (!list) return 0;
    if (const _USER_ITEM_DATA_PARAM* owned = list->getDataFromID(m_item.ITEM_ID)) {
        // The caps limit what the player holds after the purchase.
        if (m_shopFlag == SHOP_FLAG_SALE && m_saleLeft > 0) {
            const int cap = m_saleLeft + owned->SALE_NUM;
            if (cap < n + owned->NUM) n = cap - owned->NUM;
        } else {
            const int cap = getSettingMaxNumber(m_item.KIND);
            // With a cap of 10 and 8 held, a wish for 5 becomes 2; with 12 held it becomes -2,
            // which the last line turns into 0.
            if (cap < n + owned->NUM) n = cap - owned->NUM;
        }
    }
    // A balance of 250 at 100 a piece turns 3 into 2. The price test also keeps a free item from
    // dividing by zero.
    if (balance() < calcPrice(n) && unitPrice() > 0) n = balance() / unitPrice();
    return std::max(0, n);
}

int StoreDetailDialog::calcPrice(int n) const {
    return m_item.POINT_TYPE == COST_TYPE_TICKET ? m_item.COIN_PRICE : n * m_item.GOLD_PRICE;
}

void StoreDetailDialog::showPrice(int price) {
    WidgetUtil::setTextNumber(m_textTotalPrice, price);
}

void StoreDetailDialog::setBuyButtonStatus(bool enabled) {
    WidgetUtil::setButtonStatus(m_buttonBuy, enabled);
}

void StoreDetailDialog::setMaxNumber() {
    // The wish starts at the bound in force, the sale's remainder or else the settings limit, and
    // checkBuyNumber then cuts it by holdings and balance.
    const int most =
        m_shopFlag == SHOP_FLAG_SALE && m_saleLeft > 0 ? m_saleLeft : getSettingMaxNumber(m_item.KIND);
    showNumber(checkBuyNumber(most));
}

void StoreDetailDialog::showNumber(int n) {
    WidgetUtil::setTextNumber(m_textNumber, n);
    showPrice(calcPrice(n));
    setBuyButtonStatus(n > 0);
}

// atoi gives 0 for an empty or non-numeric label, and buyItem treats 0 as nothing to buy, the same
// as for a missing label.
int StoreDetailDialog::getNumber() const {
    return m_textNumber ? std::atoi(m_textNumber->getString().c_str()) : 0;
}

int StoreDetailDialog::balance() const {
    const _USER_STATUS_DATA_PARAM* status = UserData::getInstance()->getUserData();
    return m_item.POINT_TYPE == COST_TYPE_TICKET ? status->COIN : status->GOLD;
}

int StoreDetailDialog::unitPrice() const {
    return StoreDialogParts::unitPrice(m_item);
}

bool StoreDetailDialog::isTutorialBuyStep() const {
    GameManager* manager = GameManager::getInstance();
    return manager->isTutorial() && manager->getTutorialStep() == TUTORIAL_BUY_STEP;
}

void StoreDetailDialog::onTouchBuy(engine::Ref* sender, TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    // Read before buyItem and kept in a local, because the dialog may be destroyed by its removal
    // below; after that line only locals and the manager are used.
    const bool tutorial = isTutorialBuyStep();
    buyItem();
    removeFromParentAndCleanup(true);
    if (!tutorial) return;
    GameManager* manager = GameManager::getInstance();
    manager->recordTutorial(TUTORIAL_BOUGHT_STEP);
    manager->setTutorial(TUTORIAL_BOUGHT_STEP);
}

void StoreDetailDialog::onTouchTicketBuy(engine::Ref* sender, TouchEventType type) {
    // The ticket shop opens here once it is built.
    if (WidgetUtil::isTouchEnded(sender, type)) ModalDialog::close(this, ModalDialog::SE_OK);
}

void StoreDetailDialog::onTouchClose(engine::Ref* sender, TouchEventType type) {
    if (WidgetUtil::isTouchEnded(sender, type)) ModalDialog::close(this, ModalDialog::SE_CANCEL);
}

void StoreDetailDialog::onTouchMax(engine::Ref* sender, TouchEventType type) {
    if (WidgetUtil::isTouchEnded(sender, type)) setMaxNumber();
}

void StoreDetailDialog::textNumberClickEvent(engine::Ref*) {
    if (m_stepper) {
        m_stepper->on();
        return;
    }
    engine::Node* parent = getParent();
    if (!m_textNumber || !parent || !(m_stepper = NumberStepper::create())) return;
    const int most = checkBuyNumber(getSettingMaxNumber(m_item.KIND));
    m_stepper->setMaximumValue(most);
    m_stepper->setValue(getNumber());
    m_stepper->setStepValue(STEPPER_STEP);
    m_stepper->setRotation(true);
    m_stepper->initSizeWidthText(m_textNumber);
    // The bound is captured by value, so the callback keeps to the one computed when the stepper
    // was made. A value above it is written back into the label before the total is shown.
    m_stepper->setCallback([this, most](int value) {
        if (value > most) {
            WidgetUtil::setTextNumber(m_textNumber, most);
            value = most;
        }
        showPrice(calcPrice(value));
        setBuyButtonStatus(value > 0);
    });
    parent->addChild(m_stepper);
}

void StoreDetailDialog::buyItem() {
    int count = getNumber();
    // The tutorial's quantity is offered whatever the balance; what is booked is what it pays for.
    if (balance() < calcPrice(count)) count = unitPrice() > 0 ? balance() / unitPrice() : 0;
    if (count <= 0) return;
    engine::Node* parent = getParent();
    // The opener's type picks the route, and a parent of another type buys nothing. Each route
    // tests the type again, so it also holds when called by itself.
    if (dynamic_cast<IceMakeLayer*>(parent))
        buyItemFromeIceMake(count);
    else if (dynamic_cast<FlavorMakeRecipe*>(parent))
        buyItemFromeFlavorMakeRecipe(count);
    else if (dynamic_cast<FlavorMakeLayer*>(parent))
        buyItemFromeFlavorMake(count);
}

void StoreDetailDialog::buyItemFromeIceMake(int count) {
    if (dynamic_cast<IceMakeLayer*>(getParent())) bookForOpener(count);
}

void StoreDetailDialog::buyItemFromeFlavorMakeRecipe(int count) {
    if (dynamic_cast<FlavorMakeRecipe*>(getParent())) bookForOpener(count);
}

void StoreDetailDialog::buyItemFromeFlavorMake(int count) {
    if (dynamic_cast<FlavorMakeLayer*>(getParent())) bookForOpener(count);
}

void StoreDetailDialog::bookForOpener(int count) {
    engine::Node* opener = getParent();
    StoreLayer::buyItemProcess(opener, &m_item, count);
    refreshOpener(opener);
}

// A null opener fails all three casts and is ignored, which matters when an answer arrives after
// the dialog has left its parent.
void StoreDetailDialog::refreshOpener(engine::Node* opener) {
    if (auto* making = dynamic_cast<IceMakeLayer*>(opener))
        making->refreshItemSelect();
    else if (auto* recipe = dynamic_cast<FlavorMakeRecipe*>(opener))
        recipe->resetItemStock();
    else if (auto* tanks = dynamic_cast<FlavorMakeLayer*>(opener))
        tanks->refreshItemSelect();
}

// Runs in two halves: the sound, the record's NUM and saveData happen at once, while the balance
// and the owned items change only in the overlay's callback.
void StoreDetailDialog::buyItemProcess(engine::Node* opener, _STORE_ITEM_PARAM* record, int count) {
    if (!record || !opener) return;
    const bool tickets = record->POINT_TYPE == COST_TYPE_TICKET;
    const bool sale = record->SHOP_FLAG == SHOP_FLAG_SALE;
    const int goldCost = count * (sale ? ItemHelper::getSalePrice(record->GOLD_PRICE) : record->GOLD_PRICE);
    const int ticketCost = sale ? ItemHelper::getSalePrice(record->COIN_PRICE) : record->COIN_PRICE;
    SoundManager::PlaySE(SE_MONEY, false);
    // Tickets buy one pack of COIN_NUM units whatever count says; gold buys count units. Without a
    // sale, 3 units at 100 gold cost 300 and are saved as a change of -300 gold and 0 tickets.
    const int units = tickets ? record->COIN_NUM : count;
    record->NUM += units;
    const int kind = record->KIND;
    const int id = record->ITEM_ID;
    if (ConnectingLayer* overlay = ConnectingLayer::create()) {
        // The dialog stays alive for the answer as long as the overlay that brings it.
        retain();
        // The lambda's copy of self holds the retained reference, and the release is tied to the
        // last copy, so the dialog is let go even if the callback is destroyed without being
        // called.
        std::shared_ptr<StoreDetailDialog> self(this, [](StoreDetailDialog* dialog) { dialog->release(); });
        overlay->setCallback([self, tickets, sale, goldCost, ticketCost, units, kind, id](ReceiveData*) {
            _USER_STATUS_DATA_PARAM* status = UserData::getInstance()->getUserData();
            if (tickets)
                status->COIN -= ticketCost;
            else
                status->GOLD -= goldCost;
            UserItemData* items = UserItemData::getInstance();
            const UserItemDataParams* list = items->getDataFromCategory(kind);
            if (_USER_ITEM_DATA_PARAM* owned = sale && list ? list->getDataFromID(id) : nullptr)
                owned->SALE_NUM += units;
            items->addItem(kind, id, units);
            // The parent is asked for before the removal, since afterwards there is none.
            refreshOpener(self->getParent());
            self->removeFromParentAndCleanup(true);
        });
        opener->addChild(overlay);
    }
    UserItemData::getInstance()->saveData(id, kind, 0, record->SUBCATEGORY, units, tickets ? -ticketCost : 0,
                                          tickets ? 0 : -goldCost, sale ? 1 : 0);
}

void StoreDetailDialog::editBoxTextChanged(engine::ui::EditBox* box, const std::string& text) {
    if (!box) return;
    std::string digits;
    // The text is cut to length first and filtered after. Leading zeros are dropped, so 007 reads
    // as 7, and other characters are skipped, so 1a2 reads as 12.
    for (const char c : text.substr(0, TYPED_LENGTH_MAX)) {
        if (c < '0' || c > '9' || (digits.empty() && c == '0')) continue;
        digits += c;
    }
    const int typed = parseDigits(digits);
    const int value = checkBuyNumber(std::min(typed, getSettingMaxNumber(m_item.KIND)));
    std::string shown = digits.empty() ? "0" : digits;
    if (value < typed) shown = std::to_string(value);
    showPrice(calcPrice(value));
    box->setText(shown);
    setBuyButtonStatus(value > 0);
}
