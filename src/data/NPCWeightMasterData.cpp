/*
 * Loads each NPC's weight from a decoded reply and finds it by NPC id, the first row winning; an
 * id without a row gives null, so callers must check before reading the weight.
 */
#include "data/NPCWeightMasterData.h"

#include "data/RecordMap.h"

namespace {

using P = _NPC_WEIGHT_MASTER_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 11;

const M& recordMap() {
    static const M map(KEY_LIST, {M::field<&P::NPC_ID>("NPC_ID"), M::field<&P::WEIGHT>("WEIGHT")});
    return map;
}

}  // namespace

void NPCWeightMasterData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
}

_NPC_WEIGHT_MASTER_DATA_PARAM* NPCWeightMasterData::getDataFromID(int id) const {
    return findRecordBy<&P::NPC_ID>(m_list, id);
}
