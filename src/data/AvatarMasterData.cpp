/*
 * Fills the avatar-part catalogue from a reply and answers lookups by part id. A static field map,
 * built on first use, pairs the struct members with their key names; loading runs the map and then
 * sorts the list.
 */
#include "data/AvatarMasterData.h"

#include "data/RecordMap.h"

namespace {

using P = _AVATAR_MASTER_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 1;

const M& recordMap() {
    static const M map(
        KEY_LIST,
        {M::field<&P::AVATAR_ID>("AVATAR_ID"), M::field<&P::ORDER_NUM>("ORDER_NUM"),
         M::field<&P::CATEGORY_ID>("CATEGORY_ID"), M::field<&P::GOLD_PRICE>("GOLD_PRICE"),
         M::field<&P::COIN_PRICE>("COIN_PRICE"), M::field<&P::POINT_TYPE>("POINT_TYPE"),
         M::field<&P::RARE>("RARE"), M::field<&P::LEVEL>("LEVEL"),
         M::field<&P::PRESENT_LEVEL>("PRESENT_LEVEL"), M::field<&P::PRESENT_FLAG>("PRESENT_FLAG"),
         M::field<&P::SHOP_FLAG>("SHOP_FLAG"), M::field<&P::AVATAR_GUEST_POINT>("AVATAR_GUEST_POINT"),
         M::field<&P::NEW_FLAG>("NEW_FLAG"), M::field<&P::NAME>("NAME"), M::field<&P::CAPTION>("CAPTION")});
    return map;
}

}  // namespace

void AvatarMasterData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
    // The sort has to follow the load, because it must also place the records that have just
    // arrived.
    sortByLevel(m_list);
}

_AVATAR_MASTER_DATA_PARAM* AvatarMasterData::getDataFromID(int id) const {
    return findRecordBy<&P::AVATAR_ID>(m_list, id);
}

int AvatarMasterData::getAvatarGuestPointFromId(int id) const {
    const P* part = getDataFromID(id);
    // The lookup can find nothing and give null, so the check has to come before the member is
    // read.
    return part ? part->AVATAR_GUEST_POINT : 0;
}
