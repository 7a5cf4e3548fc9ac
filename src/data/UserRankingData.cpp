/*
 * Asks for the player's place in one ranking and keeps the last answer. loadData overwrites
 * m_ranking in place, so a pointer from getMyRanking stays valid but shows the new values. The
 * period and kind asked for are not stored with the result.
 */
#include "data/UserRankingData.h"

#include <cstdlib>

#include "data/PlayerRequest.h"
#include "data/RecordMap.h"
#include "manager/Utility.h"
#include "network/ServerAPI.h"

const char RANKING_PERIOD_WORDS[RANKING_WORDS][RANKING_WORD_SIZE] = {"weekly", "total", "event"};
const char RANKING_KIND_WORDS[RANKING_WORDS][RANKING_WORD_SIZE] = {"sales", "konekone", "good"};

namespace {

using P = _USER_RANKING_DATA_PARAM;
using M = RecordMap<P>;

// The server answers with list 76 or 77; both are VALUE, RANK.
constexpr int KEY_LIST = 76;

const M& recordMap() {
    static const M map(KEY_LIST, {M::field<&P::VALUE>("VALUE"), M::field<&P::RANK>("RANK")});
    return map;
}

// The buffer from urlEncode is released here with free, which accepts null; a null result becomes
// an empty string.
std::string encoded(const char* word) {
    char* text = Utility::urlEncode(word);
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

}  // namespace

std::string rankingWhereValue(int period, int kind) {
    if (period < 0 || period >= RANKING_WORDS || kind < 0 || kind >= RANKING_WORDS) return std::string();
    // The comma is added after the encoding so that it stays a plain separator: period 0 and kind
    // 2 give "weekly,good".
    return encoded(RANKING_PERIOD_WORDS[period]) + "," + encoded(RANKING_KIND_WORDS[kind]);
}

void UserRankingData::requestMyRanking(int period, int kind) {
    const std::string where = rankingWhereValue(period, kind);
    if (!where.empty()) sendPlayerWhere(API_REQUEST_MY_RANKING, where);
}

void UserRankingData::loadData(ReceiveData* reply) {
    const _RECEIVE_DATA_PARAM* first = reply ? reply->getParam(0) : nullptr;
    if (!first) return;
    // Starts from zeros, so a field the record does not fill cannot keep the value of an earlier
    // ranking.
    P loaded = {};
    recordMap().fill(loaded, *first);
    m_ranking = loaded;
}
