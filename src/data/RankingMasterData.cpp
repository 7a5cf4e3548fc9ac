/*
 * Loads the ranking definitions and tells by name whether a ranking is open.
 */
#include "data/RankingMasterData.h"

#include "data/RecordMap.h"

namespace {

using P = _RANKING_MASTER_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 78;

const M& recordMap() {
    static const M map(KEY_LIST,
                       {M::field<&P::ID>("ID"), M::field<&P::DESCRIPTION>("DESCRIPTION"),
                        M::field<&P::RANKING_TYPE>("RANKING_TYPE"), M::field<&P::OPEN_FLG>("OPEN_FLG")});
    return map;
}

}  // namespace

void RankingMasterData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
}

bool RankingMasterData::isOpenEvent(std::string name) const {
    // The text is compared whole and case-sensitively, and the first match decides: a closed row
    // hides a later open one of the same name.
    const P* ranking = findRecord(m_list, [&](const P& r) { return name == r.DESCRIPTION; });
    return ranking && ranking->OPEN_FLG == OPEN;
}
