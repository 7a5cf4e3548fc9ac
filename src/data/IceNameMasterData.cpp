/*
 * Loads the names through a column map and offers two lookups over the same list, one by the
 * name's own id and one by its category.
 */
#include "data/IceNameMasterData.h"

#include "data/RecordMap.h"

namespace {

using P = _ICE_NAME_MASTER_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 13;

const M& recordMap() {
    static const M map(KEY_LIST,
                       {M::field<&P::RNID>("RNID"), M::field<&P::ICE_CATEGORY_ID>("ICE_CATEGORY_ID"),
                        M::field<&P::NAME_TYPE>("NAME_TYPE"), M::field<&P::NAME_TXT>("NAME_TXT")});
    return map;
}

}  // namespace

void IceNameMasterData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
}

_ICE_NAME_MASTER_DATA_PARAM* IceNameMasterData::getDataFromID(int id) const {
    return findRecordBy<&P::RNID>(m_list, id);
}

// Several names can share a category; this gives the first in reply order, so a caller that wants
// the others must go through the list.
_ICE_NAME_MASTER_DATA_PARAM* IceNameMasterData::getDataFromCategory(int category) const {
    return findRecordBy<&P::ICE_CATEGORY_ID>(m_list, category);
}
