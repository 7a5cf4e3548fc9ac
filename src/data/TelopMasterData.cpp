/*
 * Loads the ticker's hints through a map with a single column, the text. TELOP_ID is not mapped,
 * so hints are told apart by their position in the list.
 */
#include "data/TelopMasterData.h"

#include "data/RecordMap.h"

namespace {

using P = _TELOP_MASTER_DATA_PARAM;
using M = RecordMap<P>;

// Lists 87 and 88 hold the same single key.
constexpr int KEY_LIST = 87;

const M& recordMap() {
    static const M map(KEY_LIST, {M::field<&P::HINT>("HINT")});
    return map;
}

}  // namespace

void TelopMasterData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
}

_TELOP_MASTER_DATA_PARAM* TelopMasterData::getDataFromID(int id) const {
    return findRecordBy<&P::TELOP_ID>(m_list, id);
}
