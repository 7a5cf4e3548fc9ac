/*
 * Fills the challenge table from a decoded reply and finds rows by id; the key-to-slot map is
 * built at the first load and reused by later ones.
 */
#include "data/MissionMasterData.h"

#include "data/RecordMap.h"

namespace {

using P = _MISSION_MASTER_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 8;

const M& recordMap() {
    static const M map(
        KEY_LIST,
        {M::field<&P::MISSION_ID>("MISSION_ID"), M::field<&P::MISSION_GROUP>("MISSION_GROUP"),
         M::field<&P::MISSION_RELEASE_ID>("MISSION_RELEASE_ID"), M::field<&P::ORDER_NUM>("ORDER_NUM"),
         M::field<&P::TITLE>("TITLE"), M::field<&P::CAPTION>("CAPTION"),
         M::field<&P::CLEAR_TEXT>("CLEAR_TEXT"), M::field<&P::LIMIT_FLAG>("LIMIT_FLAG")});
    return map;
}

}  // namespace

void MissionMasterData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
}

// A linear search in reply order: with duplicate ids the first row wins, and an unknown id gives
// null.
_MISSION_MASTER_DATA_PARAM* MissionMasterData::getDataFromID(int id) const {
    return findRecordBy<&P::MISSION_ID>(m_list, id);
}
