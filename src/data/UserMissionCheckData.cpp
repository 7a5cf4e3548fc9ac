/*
 * Turns a mission check reply into table records and sends the three requests that go with it.
 * Sending a request changes nothing in the table; that happens when a reply is passed to loadData.
 */
#include "data/UserMissionCheckData.h"

#include "data/PlayerRequest.h"
#include "data/RecordMap.h"
#include "engine/base/PrintfText.h"
#include "network/ServerAPI.h"

namespace {
using P = _USER_MISSION_CHECK_DATA_PARAM;
using M = RecordMap<P>;
constexpr int KEY_LIST = 56;
}  // namespace

void UserMissionCheckData::loadData(ReceiveData* reply) {
    // Built once, on the first call, and shared by all later loads.
    static const M map(KEY_LIST, {M::field<&P::MISSION_ID>("MISSION_ID"), M::field<&P::ITEM_ID>("ITEM_ID"),
                                  M::field<&P::CATEGORY_ID>("CATEGORY_ID"),
                                  M::field<&P::SUBCATEGORY_ID>("SUBCATEGORY_ID"), M::field<&P::NUM>("NUM")});
    map.load(*this, reply);
}

void UserMissionCheckData::missionCheck() {
    sendPlayerRequest(API_MISSION_CHECK, nullptr, nullptr);
}

void UserMissionCheckData::missionClear(int id) {
    sendPlayerWhere(API_MISSION_CLEAR, engine::printfText("%d", id));
}

void UserMissionCheckData::missionUpdate(int id) {
    sendPlayerWhere(API_MISSION_UPDATE, engine::printfText("%d", id));
}
