/*
 * Loads the items tied to missions, with their rate and number, through a column map and finds
 * them by mission.
 */
#include "data/MissionItemMasterData.h"

#include "data/RecordMap.h"

namespace {

using P = _MISSION_ITEM_MASTER_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 23;

const M& recordMap() {
    static const M map(KEY_LIST, {M::field<&P::MISSION_ID>("MISSION_ID"), M::field<&P::ITEM_ID>("ITEM_ID"),
                                  M::field<&P::CATEGORY_ID>("CATEGORY_ID"), M::field<&P::RATE>("RATE"),
                                  M::field<&P::NUM>("NUM")});
    return map;
}

}  // namespace

void MissionItemMasterData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
}

// The key is the mission and not the item, so of several items under one mission this gives only
// the first loaded.
_MISSION_ITEM_MASTER_DATA_PARAM* MissionItemMasterData::getDataFromID(int missionId) const {
    return findRecordBy<&P::MISSION_ID>(m_list, missionId);
}
