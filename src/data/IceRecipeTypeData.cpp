/*
 * Loads three columns per recipe through a column map and finds a record by its ICE_ID.
 */
#include "data/IceRecipeTypeData.h"

#include "data/RecordMap.h"

namespace {

using P = _ICE_RECIPE_TYPE_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 82;

const M& recordMap() {
    static const M map(KEY_LIST, {M::field<&P::ICE_ID>("ICE_ID"), M::field<&P::SPECIFIC_ID>("SPECIFIC_ID"),
                                  M::field<&P::DATE_WEEK>("DATE_WEEK")});
    return map;
}

}  // namespace

void IceRecipeTypeData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
}

// The search key is the recipe's ICE_ID; SPECIFIC_ID is the value to read from the result, not one
// to search by.
_ICE_RECIPE_TYPE_DATA_PARAM* IceRecipeTypeData::getDataFromID(int id) const {
    return findRecordBy<&P::ICE_ID>(m_list, id);
}
