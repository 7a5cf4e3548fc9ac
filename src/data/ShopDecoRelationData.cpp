/*
 * Asks the server for one layout's decoration rows, loads the reply through a column map and finds
 * rows by category. The layout matters only in the request: the lookup does not compare LAYOUT_ID,
 * so it relies on the table holding a single layout's rows.
 */
#include "data/ShopDecoRelationData.h"

#include "data/RecordMap.h"
#include "data/TableRequest.h"
#include "network/ServerAPI.h"

namespace {

using P = _SHOP_DECO_RELATION_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 62;

const M& recordMap() {
    static const M map(
        KEY_LIST,
        {M::field<&P::LAYOUT_ID>("LAYOUT_ID"), M::field<&P::CATEGORY_ID>("CATEGORY_ID"),
         M::field<&P::DECO_GROUP_ID>("DECO_GROUP_ID"), M::field<&P::DEFAULT_DECO_ID>("DEFAULT_DECO_ID")});
    return map;
}

}  // namespace

void ShopDecoRelationData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
}

_SHOP_DECO_RELATION_DATA_PARAM* ShopDecoRelationData::getDataFromCategoryID(int category) const {
    return findRecordBy<&P::CATEGORY_ID>(m_list, category);
}

void ShopDecoRelationData::getShopDeco(int layout) {
    TableRequest::sendWhere(API_GET_SHOP_DECO, layout);
}
