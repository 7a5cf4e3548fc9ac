/*
 * Loads the clear conditions through a column map and searches one list by two keys: the
 * condition's own id, or the mission it belongs to.
 */
#include "data/MissionClearProvMasterData.h"

#include "data/RecordMap.h"

namespace {

using P = _MISSION_CLEAR_PROV_MASTER_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 22;

const M& recordMap() {
    static const M map(
        KEY_LIST,
        {M::field<&P::CLEAR_ID>("CLEAR_ID"), M::field<&P::MISSION_ID>("MISSION_ID"),
         M::field<&P::ORDER_NUM>("ORDER_NUM"), M::field<&P::CLEAR_PROVISION>("CLEAR_PROVISION"),
         M::field<&P::COUNT_CATEGORY>("COUNT_CATEGORY"), M::field<&P::SPECIFIC_ITEM_ID>("SPECIFIC_ITEM_ID"),
         M::field<&P::CLEAR_COUNT>("CLEAR_COUNT")});
    return map;
}

}  // namespace

void MissionClearProvMasterData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
}

// Use this one to reach a given condition of a mission that has several.
_MISSION_CLEAR_PROV_MASTER_DATA_PARAM* MissionClearProvMasterData::getDataFromClearID(int clearId) const {
    return findRecordBy<&P::CLEAR_ID>(m_list, clearId);
}

// The first is meant in reply order; ORDER_NUM is loaded but plays no part in the choice.
_MISSION_CLEAR_PROV_MASTER_DATA_PARAM* MissionClearProvMasterData::getDataFromID(int missionId) const {
    return findRecordBy<&P::MISSION_ID>(m_list, missionId);
}
