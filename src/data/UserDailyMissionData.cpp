/*
 * Requests the daily missions, loads the reply into records and sends the claim of a mission.
 * Lookups and the count work on the loaded records, so they follow the server's state only as far
 * as it was loaded.
 */
#include "data/UserDailyMissionData.h"

#include "data/PlayerRequest.h"
#include "data/RecordMap.h"
#include "engine/base/PrintfText.h"
#include "network/ServerAPI.h"

namespace {
using P = _USER_DAILY_MISSION_DATA_PARAM;
using M = RecordMap<P>;
constexpr int KEY_LIST = 81;
constexpr int DAILY_CLEARED = 1;
}  // namespace

void UserDailyMissionData::loadData(ReceiveData* reply) {
    static const M map(KEY_LIST,
                       {M::field<&P::DAILY_MISSION_ID>("DAILY_MISSION_ID"), M::field<&P::TITLE>("TITLE"),
                        M::field<&P::CAPTION>("CAPTION"), M::field<&P::CLEAR_TEXT>("CLEAR_TEXT"),
                        M::field<&P::ITEM_ID>("ITEM_ID"), M::field<&P::CATEGORY_ID>("CATEGORY_ID"),
                        M::field<&P::NUM>("NUM"), M::field<&P::CLEAR_COUNT>("CLEAR_COUNT"),
                        M::field<&P::COUNT>("COUNT"), M::field<&P::CLEAR_FLAG>("CLEAR_FLAG")});
    map.load(*this, reply);
}

P* UserDailyMissionData::getDataFromId(int id) const {
    return findRecordBy<&P::DAILY_MISSION_ID>(m_list, id);
}

// Only the flag value 1 counts; COUNT and CLEAR_COUNT are not compared here.
int UserDailyMissionData::countMissionClearNum() const {
    int count = 0;
    for (const P* mission : m_list)
        if (mission->CLEAR_FLAG == DAILY_CLEARED) ++count;
    return count;
}

void UserDailyMissionData::getUserMissionData() {
    sendPlayerRequest(API_GET_DAILY_MISSION, nullptr, nullptr);
}

// The record's CLEAR_FLAG is left as it is, so countMissionClearNum still includes the mission
// until its flag changes.
void UserDailyMissionData::missionClear(int id) {
    sendPlayerWhere(API_DAILY_MISSION_CLEAR, engine::printfText("%d", id));
}
