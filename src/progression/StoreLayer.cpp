/*
 * Pays for one purchase, adds the units to the player's items and hands the same change to
 * saveData, with costs as negative amounts. The caller's record is changed too, as its NUM grows
 * by the units bought.
 */
#include "progression/StoreLayer.h"

#include <cassert>

#include "data/UserData.h"
#include "data/UserItemData.h"
#include "manager/SoundManager.h"
#include "ui/ItemHelper.h"

void StoreLayer::buyItemProcess(engine::Node* opener, _STORE_ITEM_PARAM* record, int count) {
    if (!record || !opener) return;
    _USER_STATUS_DATA_PARAM* status = UserData::getInstance()->getUserData();
    const bool tickets = record->POINT_TYPE == COST_TYPE_TICKET;
    // With count 3 and GOLD_PRICE 50, gold falls by 150 and 3 units are added. A ticket item with
    // COIN_PRICE 5 and COIN_NUM 10 costs 5 tickets and adds 10 units, even with count 3.
    const int goldCost = count * record->GOLD_PRICE;
    const int ticketCost = record->COIN_PRICE;
    SoundManager::PlaySE(SE_MONEY, false);
    // A ticket purchase is one pack whatever the count.
    const int units = tickets ? record->COIN_NUM : count;
    record->NUM += units;
    if (status) {
        if (tickets)
            status->COIN -= ticketCost;
        else
            status->GOLD -= goldCost;
        assert(status->COIN >= 0 && status->GOLD >= 0 &&
               "the purchase dialogs let only what can be paid through");
        UserItemData::getInstance()->addItem(record->KIND, record->ITEM_ID, units);
    }
    UserItemData::getInstance()->saveData(record->ITEM_ID, record->KIND, 0, record->SUBCATEGORY, units,
                                          tickets ? -ticketCost : 0, tickets ? 0 : -goldCost,
                                          record->SHOP_FLAG == SHOP_FLAG_SALE ? 1 : 0);
}
