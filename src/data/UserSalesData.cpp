/*
 * Builds the sales report: one pass over the showcase slots fills three parallel lists, which are
 * URL-encoded and sent after the amount.
 */
#include "data/UserSalesData.h"

#include <cstdlib>
#include <string>

#include "data/PlayerRequest.h"
#include "data/UserIceData.h"
#include "engine/base/PrintfText.h"
#include "manager/Utility.h"
#include "network/ServerAPI.h"

void UserSalesData::update(int amount) {
    if (amount < 0 || amount > SALES_UPDATE_MAX) return;
    std::string slots, counts, ids;
    UserIceData* showcase = UserIceData::getInstance();
    for (int slot = 0; slot < showcase->getSlotNum(); ++slot) {
        const _USER_ICE_DATA_PARAM* ice = showcase->getDataFromSlot(slot);
        // A skipped slot is left out of all three lists together, so the n-th slot, count and id
        // still belong to one ice.
        if (!ice || ice->ID == 0 || !ice->flavor || !ice->topping) continue;
        appendListElement(slots, slot);
        appendListElement(counts, ice->NUM);
        appendListElement(ids, ice->ID);
    }
    char* encoded[] = {Utility::urlEncode(slots.c_str()), Utility::urlEncode(counts.c_str()),
                       Utility::urlEncode(ids.c_str())};
    // One failed encoding stops the report, yet the loop below still frees the others; free
    // accepts null.
    if (encoded[0] && encoded[1] && encoded[2])
        sendPlayerUpdate(API_UPDATE_SALES,
                         engine::printfText("%d,%s,%s,%s", amount, encoded[0], encoded[1], encoded[2]));
    for (char* list : encoded)
        std::free(list);
}
