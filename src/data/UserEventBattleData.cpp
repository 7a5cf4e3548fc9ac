/*
 * Fills the ranking table from a reply through a static map that pairs five keys of list 58 with
 * the record's fields, and sends the ranking request, which carries no values or condition of its
 * own.
 */
#include "data/UserEventBattleData.h"

#include "data/PlayerRequest.h"
#include "data/RecordMap.h"
#include "network/ServerAPI.h"

namespace {

using P = _USER_EVENT_BATTLE_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 58;

const M& recordMap() {
    static const M map(KEY_LIST,
                       {M::field<&P::GROUP_ID>("GROUP_ID"), M::field<&P::RANK>("RANK"),
                        M::field<&P::POINT>("POINT"), M::field<&P::RID>("RID"), M::field<&P::NAME>("NAME")});
    return map;
}

}  // namespace

void UserEventBattleData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
}

void UserEventBattleData::getEventRank() {
    sendPlayerRequest(API_GET_EVENT_RANK, nullptr, nullptr);
}
