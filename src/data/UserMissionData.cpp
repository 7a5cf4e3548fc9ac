/*
 * Works out which missions are open, claimable or newly reached by joining each record with its
 * master row and its clear condition. The unlocked flag is stored, so it is only as fresh as the
 * last checkMissionSwitchs; the other checks read the current flags on each call. The master
 * tables have to be filled first: a mission without a master row counts as locked, and one without
 * a condition never reports clear.
 */
#include "data/UserMissionData.h"

#include "data/MissionClearProvMasterData.h"
#include "data/MissionMasterData.h"
#include "data/PlayerRequest.h"
#include "data/RecordMap.h"
#include "network/ServerAPI.h"

namespace {

using P = _USER_MISSION_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 38;
constexpr int NO_RELEASE = 0;

const M& recordMap() {
    static const M map(KEY_LIST,
                       {M::field<&P::MISSION_ID>("MISSION_ID"), M::field<&P::CLEAR_FLAG>("CLEAR_FLAG")});
    return map;
}

}  // namespace

void UserMissionData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
    // Runs once the whole table is in, since a prerequisite may stand later in the reply than the
    // mission it releases.
    checkMissionSwitchs();
}

P* UserMissionData::getDataFromId(int id) const {
    return findRecordBy<&P::MISSION_ID>(m_list, id);
}

bool UserMissionData::checkSwitchFlag(const P* mission) const {
    if (!mission || mission->CLEAR_FLAG != MISSION_RUNNING) return false;
    const auto* row = MissionMasterData::getInstance()->getDataFromID(mission->MISSION_ID);
    if (!row) return false;
    if (row->MISSION_RELEASE_ID == NO_RELEASE) return true;
    // The prerequisite has to be claimed, not just cleared: flag 1 keeps this mission locked, 2
    // opens it. One that is not in the table keeps it locked too.
    const P* prerequisite = getDataFromId(row->MISSION_RELEASE_ID);
    return prerequisite && prerequisite->CLEAR_FLAG > MISSION_CLEARED;
}

void UserMissionData::checkMissionSwitchs() {
    for (P* mission : m_list)
        mission->unlocked = checkSwitchFlag(mission);
}

// Unlike checkSwitchFlag, this counts a prerequisite absent from the table as met and does not
// look at the mission's own CLEAR_FLAG.
bool UserMissionData::isMissionRelease(int id) const {
    const auto* row = MissionMasterData::getInstance()->getDataFromID(id);
    if (!row) return false;
    if (row->MISSION_RELEASE_ID == NO_RELEASE) return true;
    const P* prerequisite = getDataFromId(row->MISSION_RELEASE_ID);
    return !prerequisite || prerequisite->CLEAR_FLAG > MISSION_CLEARED;
}

bool UserMissionData::hasReleaseMission(int id) const {
    const auto* row = MissionMasterData::getInstance()->getDataFromID(id);
    return row && row->MISSION_RELEASE_ID != NO_RELEASE;
}

int UserMissionData::countMissionClearNum() const {
    int count = 0;
    for (const P* mission : m_list)
        if (mission->CLEAR_FLAG == MISSION_CLEARED && isMissionRelease(mission->MISSION_ID)) ++count;
    return count;
}

bool UserMissionData::checkMissionClear(int category, int count, int specific) const {
    const MissionClearProvMasterData* conditions = MissionClearProvMasterData::getInstance();
    for (const P* mission : m_list) {
        if (mission->CLEAR_FLAG != MISSION_RUNNING) continue;
        const auto* condition = conditions->getDataFromID(mission->MISSION_ID);
        // A count beyond the target also matches, so a running mission answers true at every later
        // raise until its flag changes.
        if (condition && condition->COUNT_CATEGORY == category && condition->SPECIFIC_ITEM_ID == specific &&
            condition->CLEAR_COUNT <= count)
            return true;
    }
    return false;
}

void UserMissionData::getUserMissionData() {
    sendPlayerRequest(API_GET_USER_MISSION, nullptr, nullptr);
}
