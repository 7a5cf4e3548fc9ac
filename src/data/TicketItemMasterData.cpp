/*
 * Loads the ticket items on sale through a column map and finds one by its text code.
 */
#include "data/TicketItemMasterData.h"

#include "data/RecordMap.h"

namespace {

using P = _TICKET_ITEM_MASTER_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 3;

const M& recordMap() {
    static const M map(KEY_LIST,
                       {M::field<&P::ITEM_CORD>("ITEM_CORD"), M::field<&P::ITEM_NAME>("ITEM_NAME"),
                        M::field<&P::DESCRIPTION>("DESCRIPTION"), M::field<&P::ADD_COIN>("ADD_COIN"),
                        M::field<&P::PRICE>("PRICE"), M::field<&P::DISP_NO>("DISP_NO")});
    return map;
}

}  // namespace

void TicketItemMasterData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
}

_TICKET_ITEM_MASTER_DATA_PARAM* TicketItemMasterData::getDataFromItemCord(std::string code) const {
    // With a std::string on one side, == compares the characters and not addresses. The whole code
    // must match, including upper and lower case; otherwise the result is null.
    return findRecord(m_list, [&](const P& r) { return code == r.ITEM_CORD; });
}
