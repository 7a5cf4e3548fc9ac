/*
 * Reads the topping catalogue from a server reply and answers lookups by topping id. loadData
 * fills the records through a column map and then sorts them, so code that walks the list meets
 * the toppings in level order and not in reply order.
 */
#include "data/ToppingMasterData.h"

#include "data/RecordMap.h"

namespace {

using P = _TOPPING_MASTER_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 21;

// The map is made on the first load and kept for later ones. A new struct field stays unfilled
// until it gets its column entry here, as the two UNUSED words do.
const M& recordMap() {
    static const M map(KEY_LIST, {M::field<&P::TOPPING_ID>("TOPPING_ID"),
                                  M::field<&P::CATEGORY_ID>("CATEGORY_ID"),
                                  M::field<&P::ORDER_NUM>("ORDER_NUM"),
                                  M::field<&P::GOLD_PRICE>("GOLD_PRICE"),
                                  M::field<&P::COIN_PRICE>("COIN_PRICE"),
                                  M::field<&P::COIN_NUM>("COIN_NUM"),
                                  M::field<&P::SELL_PRICE>("SELL_PRICE"),
                                  M::field<&P::POINT_TYPE>("POINT_TYPE"),
                                  M::field<&P::RARE>("RARE"),
                                  M::field<&P::LEVEL>("LEVEL"),
                                  M::field<&P::DELICIOUS>("DELICIOUS"),
                                  M::field<&P::PRESENT_LEVEL>("PRESENT_LEVEL"),
                                  M::field<&P::PRESENT_FLAG>("PRESENT_FLAG"),
                                  M::field<&P::SHOP_FLAG>("SHOP_FLAG"),
                                  M::field<&P::SYNTH_IN>("SYNTH_IN"),
                                  M::field<&P::SYNTH_OUT>("SYNTH_OUT"),
                                  M::field<&P::DICT_NO>("DICT_NO"),
                                  M::field<&P::NEW_FLAG>("NEW_FLAG"),
                                  M::field<&P::DATE_WEEK>("DATE_WEEK"),
                                  M::field<&P::SALE_LIMIT>("SALE_LIMIT"),
                                  M::field<&P::NAME>("NAME"),
                                  M::field<&P::CAPTION>("CAPTION")});
    return map;
}

}  // namespace

void ToppingMasterData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
    // Has to come after the load, which brings the records in. Positions noted before a reload may
    // name other toppings afterwards, so keep ids instead.
    sortByLevel(m_list);
}

_TOPPING_MASTER_DATA_PARAM* ToppingMasterData::getDataFromID(int id) const {
    return findRecordBy<&P::TOPPING_ID>(m_list, id);
}
