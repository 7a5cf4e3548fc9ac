/*
 * Requests the decorations of a shop layout, stores the reply and looks up single decorations. A
 * call to decoMasterSelect() sends the request, DataManager passes the reply to loadData(), and
 * the static field map fills the records. The point getters build on the lookup by decoration id.
 */
#include "data/DecoMasterData.h"

#include "data/RecordMap.h"
#include "data/TableRequest.h"
#include "network/ServerAPI.h"

namespace {

using P = _DECO_MASTER_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 65;

const M& recordMap() {
    static const M map(
        KEY_LIST,
        {M::field<&P::DECO_ID>("DECO_ID"), M::field<&P::DECO_GROUP_ID>("DECO_GROUP_ID"),
         M::field<&P::GROUP_ID>("GROUP_ID"), M::field<&P::CATEGORY_ID>("CATEGORY_ID"),
         M::field<&P::ORDER_NUM>("ORDER_NUM"), M::field<&P::GOLD_PRICE>("GOLD_PRICE"),
         M::field<&P::COIN_PRICE>("COIN_PRICE"), M::field<&P::COIN_NUM>("COIN_NUM"),
         M::field<&P::POINT_TYPE>("POINT_TYPE"), M::field<&P::RARE>("RARE"), M::field<&P::LEVEL>("LEVEL"),
         M::field<&P::SHOP_FLAG>("SHOP_FLAG"), M::field<&P::SHOP_GUEST_POINT>("SHOP_GUEST_POINT"),
         M::field<&P::MORVEL_POINT>("MORVEL_POINT"), M::field<&P::NEW_FLAG>("NEW_FLAG"),
         M::field<&P::NAME>("NAME"), M::field<&P::CAPTION>("CAPTION")});
    return map;
}

}  // namespace

void DecoMasterData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
}

_DECO_MASTER_DATA_PARAM* DecoMasterData::getDataFromDecoID(int id) const {
    return findRecordBy<&P::DECO_ID>(m_list, id);
}

int DecoMasterData::getShopGuestPointFromID(int id) const {
    // The lookup can give null, for instance when the id belongs to a layout that isn't loaded, so
    // the result is checked before use.
    const P* deco = getDataFromDecoID(id);
    return deco ? deco->SHOP_GUEST_POINT : 0;
}

int DecoMasterData::getMorvelPointFromID(int id) const {
    const P* deco = getDataFromDecoID(id);
    return deco ? deco->MORVEL_POINT : 0;
}

void DecoMasterData::decoMasterSelect(int layout) {
    // The records aren't returned from here. The reply carries the same API id, which
    // DataManager::GetUserData() routes to loadData(), so lookups for the new layout have to wait
    // until then.
    TableRequest::sendWhere(API_DECO_MASTER_SELECT, layout);
}
