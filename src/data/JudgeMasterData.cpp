/*
 * Loads the judges and their four battle messages through a column map, and finds a judge by
 * JUDGE_ID.
 */
#include "data/JudgeMasterData.h"

#include "data/RecordMap.h"

namespace {

using P = _JUDGE_MASTER_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 49;

const M& recordMap() {
    // WEIGHT is last here but second in the record; the member pointers make the match, so the two
    // orders may differ.
    static const M map(
        KEY_LIST,
        {M::field<&P::JUDGE_ID>("JUDGE_ID"), M::field<&P::NAME>("NAME"), M::field<&P::TASTE>("TASTE"),
         M::field<&P::MSG_UNMATCH>("MSG_UNMATCH"), M::field<&P::MSG_MATCH_OWN>("MSG_MATCH_OWN"),
         M::field<&P::MSG_MATCH_FRIEND>("MSG_MATCH_FRIEND"), M::field<&P::MSG_MATCH_BOTH>("MSG_MATCH_BOTH"),
         M::field<&P::WEIGHT>("WEIGHT")});
    return map;
}

}  // namespace

void JudgeMasterData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
}

_JUDGE_MASTER_DATA_PARAM* JudgeMasterData::getDataFromID(int id) const {
    return findRecordBy<&P::JUDGE_ID>(m_list, id);
}
