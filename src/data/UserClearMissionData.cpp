/*
 * Requests the player's cleared missions and loads the reply into records of one mission id each,
 * through a column map that is built on the first load and then reused.
 */
#include "data/UserClearMissionData.h"

#include "data/PlayerRequest.h"
#include "data/RecordMap.h"
#include "network/ServerAPI.h"

namespace {
using P = _USER_CLEAR_MISSION_DATA_PARAM;
using M = RecordMap<P>;
constexpr int KEY_LIST = 57;
}  // namespace

void UserClearMissionData::loadData(ReceiveData* reply) {
    static const M map(KEY_LIST, {M::field<&P::MISSION_ID>("MISSION_ID")});
    map.load(*this, reply);
}

void UserClearMissionData::getUserClearMissionData() {
    sendPlayerRequest(API_GET_USER_CLEAR_MISSION, nullptr, nullptr);
}
