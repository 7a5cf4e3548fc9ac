/*
 * Asks for the ranks near the player and appends the replied rows to the table. An empty "where"
 * text sends no request.
 */
#include "data/RankingAroundMeData.h"

#include "data/PlayerRequest.h"
#include "data/UserRankingData.h"
#include "network/ReceiveData.h"
#include "network/ServerAPI.h"

void RankingAroundMeData::requestRankingAroundMe(int period, int kind) {
    const std::string where = rankingWhereValue(period, kind);
    if (!where.empty()) sendPlayerWhere(API_REQUEST_RANKING_AROUND_ME, where);
}

void RankingAroundMeData::loadData(ReceiveData* reply) {
    // A null reply adds nothing, and a record that cannot be made skips only its own row.
    for (int i = 0; reply && i < reply->size(); ++i) {
        _RANKING_DATA_PARAM* record = createParam();
        if (!record) continue;
        fillRankingRecord(*record, *reply->getParam(i));
        push(record);
    }
}
