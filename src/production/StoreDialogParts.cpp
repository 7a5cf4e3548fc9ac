/*
 * Fills a purchase dialog's layout from one store record, finding each node by its name at the
 * time of the call. Because no node is kept between calls, the helpers hold no state, and a layout
 * may lack a label that another dialog has. The price and the buttons follow the record's
 * currency, with tickets as the one special case and any other value treated as gold.
 */
#include "production/StoreDialogParts.h"

#include "data/UserData.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/ItemHelper.h"
#include "ui/WidgetUtil.h"

namespace StoreDialogParts {

void fillItem(engine::Node* layout, const _STORE_ITEM_PARAM& record) {
    if (!layout) return;
    setText(layout, "Text_name", record.NAME);
    ItemHelper::addItemIconToPanel(WidgetUtil::seekNodeByName(layout, "Panel_item"), record.KIND,
                                   record.ITEM_ID);
    ItemHelper::addItemRareToPanel(WidgetUtil::seekNodeByName(layout, "Panel_rare"), record.RARE);
    setNumber(layout, "Text_taste", record.TASTE);
    setNumber(layout, "Text_value", record.SELL_PRICE);
    setText(layout, "Text_caption", ItemHelper::getItemCaption(record.KIND, record.ITEM_ID));
    const _USER_STATUS_DATA_PARAM* status = UserData::getInstance()->getUserData();
    WidgetUtil::setTextNumber(WidgetUtil::seekWidget<engine::ui::Text>(layout, "Text_gold"),
                              long(status->GOLD));
    WidgetUtil::setTextNumber(WidgetUtil::seekWidget<engine::ui::Text>(layout, "Text_ticket"),
                              long(status->COIN));
}

// This is the price of one purchase, not of a chosen quantity. With COIN_PRICE 5 and GOLD_PRICE
// 300, a ticket item gives 5 and any other gives 300.
int unitPrice(const _STORE_ITEM_PARAM& record) {
    return record.POINT_TYPE == COST_TYPE_TICKET ? record.COIN_PRICE : record.GOLD_PRICE;
}

void placeButtons(engine::Node* layout, int currency) {
    if (currency == COST_TYPE_TICKET) {
        setButtonStatus(layout, "Button_ticket_buy", true);
        return;
    }
    // The buy button moves to x 0 only to fill the gap the ticket button leaves. A layout without
    // a ticket button therefore keeps its own placing.
    auto* ticket = WidgetUtil::seekWidget<engine::ui::Button>(layout, "Button_ticket_buy");
    if (!ticket) return;
    if (engine::Node* buy = WidgetUtil::seekNodeByName(layout, "Button_buy")) buy->setPositionX(0);
    WidgetUtil::setButtonStatus(ticket, false);
    ticket->setVisible(false);
}

void setText(engine::Node* layout, const char* name, const std::string& text) {
    if (auto* label = WidgetUtil::seekWidget<engine::ui::Text>(layout, name)) label->setString(text);
}

void setNumber(engine::Node* layout, const char* name, int number) {
    WidgetUtil::setTextNumber(WidgetUtil::seekWidget<engine::ui::Text>(layout, name), number);
}

void showNode(engine::Node* layout, const char* name, bool visible) {
    if (engine::Node* node = WidgetUtil::seekNodeByName(layout, name)) node->setVisible(visible);
}

void setButtonStatus(engine::Node* layout, const char* name, bool enabled) {
    WidgetUtil::setButtonStatus(WidgetUtil::seekWidget<engine::ui::Widget>(layout, name), enabled);
}

}  // namespace StoreDialogParts
