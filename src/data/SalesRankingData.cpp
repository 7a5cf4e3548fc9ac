/*
 * Turns the sales ranking reply into records and answers lookups by player. The reply's key names
 * are bound once to record fields; loadData passes each reply through that binding, and both
 * getters scan the loaded list by RID. update works in the other direction and sends a number to
 * the server as decimal text.
 */
#include "data/SalesRankingData.h"

#include "data/PlayerRequest.h"
#include "data/RecordMap.h"
#include "engine/base/PrintfText.h"
#include "network/ServerAPI.h"

namespace {

using P = _SALES_RANKING_DATA_PARAM;
using M = RecordMap<P>;

constexpr int KEY_LIST = 47;

const M& recordMap() {
    static const M map(KEY_LIST, {M::field<&P::RID>("RID"), M::field<&P::NAME>("NAME"),
                                  M::field<&P::SALES>("SALES"), M::field<&P::RANK>("RANK")});
    return map;
}

}  // namespace

void SalesRankingData::loadData(ReceiveData* reply) {
    recordMap().load(*this, reply);
}

int SalesRankingData::getSalesFromRID(int rid) const {
    const P* record = findRecordBy<&P::RID>(m_list, rid);
    // A listed player whose sales are 0 gives the same answer as one who is not listed.
    return record ? record->SALES : 0;
}

int SalesRankingData::getRankFromRID(int rid) const {
    const P* record = findRecordBy<&P::RID>(m_list, rid);
    return record ? record->RANK : 0;
}

void SalesRankingData::update(int n) {
    sendPlayerWhere(API_UPDATE_SALES_RANKING, engine::printfText("%d", n));
}
