/*
 * Loads the cups through a column map, sorts them by level and finds them by id. The order in the
 * list is therefore by level, and a cup's index can change with a new reply while its id still
 * finds it.
 */
#include "data/IcecupMasterData.h"

#include "data/RecordMap.h"

namespace {

using P = _ICECUP_MASTER_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 9;

const M& recordMap() {
    // Each entry ties a column to its field by member pointer, so this order need not follow the
    // struct's. The UNUSED words have no column here.
    static const M map(
        KEY_LIST, {M::field<&P::ICE_CUP_ID>("ICE_CUP_ID"), M::field<&P::ORDER_NUM>("ORDER_NUM"),
                   M::field<&P::CATEGORY_ID>("CATEGORY_ID"), M::field<&P::GOLD_PRICE>("GOLD_PRICE"),
                   M::field<&P::COIN_PRICE>("COIN_PRICE"), M::field<&P::COIN_NUM>("COIN_NUM"),
                   M::field<&P::SELL_PRICE>("SELL_PRICE"), M::field<&P::POINT_TYPE>("POINT_TYPE"),
                   M::field<&P::RARE>("RARE"), M::field<&P::LEVEL>("LEVEL"), M::field<&P::BEAUTY>("BEAUTY"),
                   M::field<&P::PRESENT_LEVEL>("PRESENT_LEVEL"), M::field<&P::PRESENT_FLAG>("PRESENT_FLAG"),
                   M::field<&P::SHOP_FLAG>("SHOP_FLAG"), M::field<&P::NEW_FLAG>("NEW_FLAG"),
                   M::field<&P::DATE_WEEK>("DATE_WEEK"), M::field<&P::SALE_LIMIT>("SALE_LIMIT"),
                   M::field<&P::NAME>("NAME"), M::field<&P::CAPTION>("CAPTION")});
    return map;
}

}  // namespace

void IcecupMasterData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
    // Sorting is repeated at each load because the records arrive in the reply's order.
    sortByLevel(m_list);
}

_ICECUP_MASTER_DATA_PARAM* IcecupMasterData::getDataFromID(int id) const {
    return findRecordBy<&P::ICE_CUP_ID>(m_list, id);
}
