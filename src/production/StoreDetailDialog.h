// The quantity dialog: one cup, topping or material with its price, the quantity to buy (chosen with a
// stepper on the number, typed, or the most that can be bought) and the total; buying books the
// purchase for the production screen that opened it and refreshes that screen. Created, filled by
// setItemParam, then added over its opener. Owns its layout and its copy of the record; the stepper it
// opens sits on the opener while the dialog is open.
#pragma once

#include <cstddef>
#include <string>

#include "engine/scene/Layer.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Widget.h"
#include "ui/CSNodeReaderBase.h"
#include "ui/ItemHelper.h"

class NumberStepper;

namespace engine::ui {
class Text;
}

// The root of "store_item_detail.csb"; the dialog binds its buttons itself.
class StoreDetailDialogNode : public CallbackFreeNode {};

class StoreDetailDialogNodeReader
    : public CSNodeReaderBase<StoreDetailDialogNodeReader, StoreDetailDialogNode> {};

class StoreDetailDialog : public engine::Layer, public engine::ui::EditBoxDelegate {
public:
    using TouchEventType = engine::ui::Widget::TouchEventType;

    static constexpr const char* LAYOUT_FILE = "store_item_detail.csb";
    static constexpr const char* READER_NAME = "StoreDetailDialogNodeReader";
    // What a gold item offers first, and what the tutorial's purchase step shows.
    static constexpr int DEFAULT_NUMBER = 20;
    static constexpr int STEPPER_STEP = 10;
    static constexpr std::size_t TYPED_LENGTH_MAX = 19;
    static constexpr int TUTORIAL_BUY_STEP = 12;
    static constexpr int TUTORIAL_BOUGHT_STEP = 13;

    // Null when the dialog cannot be made; a dialog whose layout did not load only keeps its record.
    static StoreDetailDialog* createLayer();
    bool init() override;
    // The stepper goes with the dialog.
    void onExit() override;

    // Copies the record (at the sale prices when the item is on sale) and fills the dialog.
    void setItemParam(const _STORE_ITEM_PARAM* record);
    // The most of the kind the player may hold: cups and toppings by their settings, 1 otherwise.
    static int getSettingMaxNumber(int kind);
    // How many of n can really be bought: within the holding cap and what the balance pays for.
    int checkBuyNumber(int n) const;
    // The ticket price of a ticket item whatever n is, else n times the gold price.
    int calcPrice(int n) const;
    void showPrice(int price);
    void setBuyButtonStatus(bool enabled);
    // The most that can be bought becomes the quantity.
    void setMaxNumber();

    void onTouchBuy(engine::Ref* sender, TouchEventType type);
    void onTouchTicketBuy(engine::Ref* sender, TouchEventType type);
    void onTouchClose(engine::Ref* sender, TouchEventType type);
    void onTouchMax(engine::Ref* sender, TouchEventType type);
    void textNumberClickEvent(engine::Ref* sender);

    // Books the quantity shown, cut to what the balance pays for, for the opener; nothing at 0 or for
    // an opener that is not a production screen.
    void buyItem();
    void buyItemFromeIceMake(int count);
    void buyItemFromeFlavorMakeRecipe(int count);
    void buyItemFromeFlavorMake(int count);
    // The same purchase booked only once the server has answered, behind a wait overlay on the opener;
    // the dialog closes with the answer.
    void buyItemProcess(engine::Node* opener, _STORE_ITEM_PARAM* record, int count);

    void editBoxEditingDidBegin(engine::ui::EditBox*) override {}
    void editBoxEditingDidEnd(engine::ui::EditBox*) override {}
    // Keeps the digits of a typed quantity, within the holding cap and what can be bought.
    void editBoxTextChanged(engine::ui::EditBox* box, const std::string& text) override;
    void editBoxReturn(engine::ui::EditBox*) override {}

    const _STORE_ITEM_PARAM& getItemParam() const { return m_item; }
    // The quantity shown, 0 without its text.
    int getNumber() const;
    NumberStepper* getNumberStepper() const { return m_stepper; }

protected:
    StoreDetailDialog() = default;

private:
    int balance() const;
    int unitPrice() const;
    bool isTutorialBuyStep() const;
    // The quantity, its total and whether it can be bought.
    void showNumber(int n);
    // Books through the store for the opener (the parent) and refreshes it.
    void bookForOpener(int count);
    // Refreshes the opener after a purchase: the screen shows the new counts.
    static void refreshOpener(engine::Node* opener);

    engine::Node* m_layout = nullptr;
    engine::ui::Text* m_textNumber = nullptr;
    engine::ui::Text* m_textTotalPrice = nullptr;
    engine::ui::Widget* m_buttonBuy = nullptr;
    engine::ui::Widget* m_buttonMax = nullptr;
    NumberStepper* m_stepper = nullptr;
    _STORE_ITEM_PARAM m_item = {};
    int m_shopFlag = 0;
    int m_saleLeft = 0;
};
