/*
 * Copies two reply columns, the taste id and the name, into records and searches them by taste id.
 */
#include "data/IceFlavorMasterData.h"

#include "data/RecordMap.h"

namespace {

using P = _ICE_FLAVOR_MASTER_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 19;

// The static map is set up by the first load and reused after that.
const M& recordMap() {
    static const M map(KEY_LIST, {M::field<&P::TASTE_ID>("TASTE_ID"), M::field<&P::NAME>("NAME")});
    return map;
}

}  // namespace

void IceFlavorMasterData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
}

_ICE_FLAVOR_MASTER_DATA_PARAM* IceFlavorMasterData::getDataFromID(int id) const {
    return findRecordBy<&P::TASTE_ID>(m_list, id);
}
