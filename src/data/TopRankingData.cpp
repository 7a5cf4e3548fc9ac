/*
 * Asks the server for a ranking's top list and turns the reply into records that are then looked
 * up by player id. One column map serves both loadData and fillRankingRecord, so lists that fill
 * through the latter read the same four columns.
 */
#include "data/TopRankingData.h"

#include <algorithm>

#include "data/PlayerRequest.h"
#include "data/RecordMap.h"
#include "data/UserRankingData.h"
#include "engine/base/PrintfText.h"
#include "network/ServerAPI.h"

namespace {

using P = _RANKING_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 75;

const M& recordMap() {
    static const M map(KEY_LIST, {M::field<&P::RID>("RID"), M::field<&P::VALUE>("VALUE"),
                                  M::field<&P::RANK>("RANK"), M::field<&P::USER_NAME>("USER_NAME")});
    return map;
}

}  // namespace

void fillRankingRecord(_RANKING_DATA_PARAM& record, const _RECEIVE_DATA_PARAM& in) {
    recordMap().fill(record, in);
}

void TopRankingData::requestTopRanking(int period, int kind) {
    const std::string where = rankingWhereValue(period, kind);
    // Without a value for this period and kind nothing is sent, and the present records stay.
    if (where.empty()) return;
    sendPlayerWhere(API_REQUEST_TOP_RANKING,
                    engine::printfText("%s,%d,%d", where.c_str(), TOP_RANKING_FIRST, TOP_RANKING_COUNT));
}

void TopRankingData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
}

_RANKING_DATA_PARAM* TopRankingData::getRankFromRID(int rid) const {
    return findRecordBy<&P::RID>(m_list, rid);
}

// The position holds for the list as it stands now; a later load can change it.
int TopRankingData::getIndexFromRID(int rid) const {
    const auto found =
        std::find_if(m_list.begin(), m_list.end(), [rid](const P* r) { return r->RID == rid; });
    return found == m_list.end() ? -1 : static_cast<int>(found - m_list.begin());
}
