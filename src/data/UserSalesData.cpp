#include "data/UserSalesData.h"

#include <string>

#include "data/PlayerRequest.h"
#include "data/UserIceData.h"
#include "network/ServerAPI.h"

void UserSalesData::update(int amount) {
    if (amount < 0 || amount > SALES_UPDATE_MAX) return;
    std::string slots, counts, ids;
    UserIceData* showcase = UserIceData::getInstance();
    for (int slot = 0; slot < showcase->getSlotNum(); ++slot) {
        const _USER_ICE_DATA_PARAM* ice = showcase->getDataFromSlot(slot);
        if (!ice || ice->ID == 0 || !ice->flavor || !ice->topping) continue;
        appendListElement(slots, slot);
        appendListElement(counts, ice->NUM);
        appendListElement(ids, ice->ID);
    }
    // The lists hold digits, '-' and '_' only, which URL-encoding leaves as they are.
    sendPlayerUpdate(API_UPDATE_SALES,
                     formatValue("%d,%s,%s,%s", amount, slots.c_str(), counts.c_str(), ids.c_str()));
}
