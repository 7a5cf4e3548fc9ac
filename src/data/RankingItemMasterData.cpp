/*
 * Fills the ranking reward table from a decoded reply, replacing the rows of the load before.
 */
#include "data/RankingItemMasterData.h"

#include "data/RecordMap.h"

namespace {

using P = _RANKING_ITEM_MASTER_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 79;

const M& recordMap() {
    // The order here is free, since slots follow the key list; a key must match that list's
    // spelling and kind, or its field stays 0.
    static const M map(KEY_LIST, {M::field<&P::ID>("ID"), M::field<&P::RANKING_ID>("RANKING_ID"),
                                  M::field<&P::ACTION_TYPE>("ACTION_TYPE"),
                                  M::field<&P::RANK_HIGH>("RANK_HIGH"), M::field<&P::RANK_LOW>("RANK_LOW"),
                                  M::field<&P::TYPE_ID>("TYPE_ID"), M::field<&P::CATEGORY_ID>("CATEGORY_ID"),
                                  M::field<&P::ITEM_ID>("ITEM_ID"), M::field<&P::NUM>("NUM")});
    return map;
}

}  // namespace

void RankingItemMasterData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
}
