/*
 * Fills the avatar categories from a reply through a field map that pairs each struct member with
 * its key name.
 */
#include "data/AvatarCategoryMasterData.h"

#include "data/RecordMap.h"

namespace {

using P = _AVATAR_CATEGORY_MASTER_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 2;

const M& recordMap() {
    // The map is built on the first load and reused by later ones.
    static const M map(KEY_LIST, {M::field<&P::CATEGORY_ID>("CATEGORY_ID"), M::field<&P::NAME>("NAME")});
    return map;
}

}  // namespace

void AvatarCategoryMasterData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
}

_AVATAR_CATEGORY_MASTER_DATA_PARAM* AvatarCategoryMasterData::getDataFromID(int id) const {
    return findRecordBy<&P::CATEGORY_ID>(m_list, id);
}
