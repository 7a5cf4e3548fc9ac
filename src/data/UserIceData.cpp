/*
 * Puts ices into showcase slots and tells the server about those moved in from the stock. The
 * local copy comes first and the request follows without waiting on it.
 */
#include "data/UserIceData.h"

#include "data/PlayerRequest.h"
#include "engine/base/PrintfText.h"
#include "network/ServerAPI.h"

namespace {
constexpr int ADD_FROM_STOCK_STATE = 1;
constexpr int ADD_FROM_STOCK_FROM = 0;
}  // namespace

UserIceData::UserIceData() {
    setInstance(this);
    init();
}

void UserIceData::setIceData(int slot, const _USER_ICE_DATA_PARAM* src) {
    _USER_ICE_DATA_PARAM* ice = getDataFromSlot(slot);
    if (!ice || !src) return;
    // Both the maxima and the counts in use are passed, in flavour then topping order; swapping
    // two of these ints would still compile.
    copyIceRecord(*ice, *src, true, m_flavorSlotNumMax, m_toppingSlotNumMax, m_flavorSlotNum,
                  m_toppingSlotNum);
}

void UserIceData::addFromStock(int slot, const _USER_ICE_DATA_PARAM* ice) {
    if (!ice) return;
    const int id = ice->ID;  // the ice may be the slot's own record
    setIceData(slot, ice);
    sendPlayerRequest(API_ADD_ICE_FROM_STOCK, engine::printfText("%d,%d", ADD_FROM_STOCK_STATE, slot).c_str(),
                      engine::printfText("%d,%d", ADD_FROM_STOCK_FROM, id).c_str());
}
