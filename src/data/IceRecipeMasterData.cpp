/*
 * Loads the recipes through a column map and then puts them in level order, so a recipe's place in
 * the list is not its place in the reply. Plain columns go straight to their fields, while the
 * three spin columns arrive as text and are split into pairs of numbers by readSpin. Lookups go by
 * id and do not depend on the order.
 */
#include "data/IceRecipeMasterData.h"

#include "data/RecordMap.h"
#include "data/RecordText.h"

namespace {

using P = _ICE_RECIPE_MASTER_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 18;

// A spin text "a,b" gives its two numbers; a missing number stays 0.
template <int (P::*Spin)[2]>
void readSpin(P& record, const char* text) {
    const auto pieces = RecordText::split(text);
    // The second bound keeps the write inside the two-element array: "10,25,40" stores 10 and 25
    // and drops 40, while "10" sets only the first number.
    for (std::size_t i = 0; i < pieces.size() && i < 2; ++i)
        (record.*Spin)[i] = RecordText::toInt(pieces[i]);
}

const M& recordMap() {
    // Each column name is the reply's key and has to keep its spelling, EXCELENT included.
    // readSpin takes its target field as a template argument, so each of the three spin columns
    // gets a reader of its own with the same plain signature.
    static const M map(KEY_LIST, {M::field<&P::ICE_RECIPE_ID>("ICE_RECIPE_ID"),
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
                                  M::field<&P::STOCK>("STOCK"),
                                  M::field<&P::COST>("COST"),
                                  M::field<&P::TIME>("TIME"),
                                  M::field<&P::PRESENT_LEVEL>("PRESENT_LEVEL"),
                                  M::field<&P::PRESENT_FLAG>("PRESENT_FLAG"),
                                  M::field<&P::SHOP_FLAG>("SHOP_FLAG"),
                                  M::field<&P::SYNTH_IN>("SYNTH_IN"),
                                  M::field<&P::SYNTH_OUT>("SYNTH_OUT"),
                                  M::field<&P::DICT_NO>("DICT_NO"),
                                  M::field<&P::NEW_FLAG>("NEW_FLAG"),
                                  M::readText("NORMAL_SPIN", &readSpin<&P::NORMAL_SPIN>),
                                  M::field<&P::NORMAL>("NORMAL"),
                                  M::readText("GOOD_SPIN", &readSpin<&P::GOOD_SPIN>),
                                  M::field<&P::GOOD>("GOOD"),
                                  M::readText("EXCELENT_SPIN", &readSpin<&P::EXCELENT_SPIN>),
                                  M::field<&P::EXCELENT>("EXCELENT"),
                                  M::field<&P::NAME>("NAME"),
                                  M::field<&P::CAPTION>("CAPTION")});
    return map;
}

}  // namespace

void IceRecipeMasterData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
    // Has to follow the load, which brings the records in by reply order; without it the list
    // would lose its level order at the next reply.
    sortByLevel(m_list);
}

_ICE_RECIPE_MASTER_DATA_PARAM* IceRecipeMasterData::getDataFromID(int id) const {
    return findRecordBy<&P::ICE_RECIPE_ID>(m_list, id);
}
