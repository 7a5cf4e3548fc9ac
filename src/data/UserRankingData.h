// The player's own place in a ranking (API 3490), chosen by period and kind, and the words those are
// sent as. One instance; it owns only the one ranking.
#pragma once

#include <string>

#include "data/Singleton.h"

class ReceiveData;

// Periods: 0 "weekly", 1 "total", 2 "event". Kinds: 0 "sales", 1 "konekone", 2 "good".
constexpr int RANKING_WORDS = 3;
constexpr int RANKING_WORD_SIZE = 32;
extern const char RANKING_PERIOD_WORDS[RANKING_WORDS][RANKING_WORD_SIZE];
extern const char RANKING_KIND_WORDS[RANKING_WORDS][RANKING_WORD_SIZE];

// "period,kind" in words, each URL-encoded; "" when either index lies outside 0..2.
std::string rankingWhereValue(int period, int kind);

struct _USER_RANKING_DATA_PARAM {
    int VALUE;
    int RANK;
};

class UserRankingData : public Singleton<UserRankingData> {
public:
    void requestMyRanking(int period, int kind);
    // From the first record; nothing without one.
    void loadData(ReceiveData* reply);
    const _USER_RANKING_DATA_PARAM* getMyRanking() const { return &m_ranking; }

private:
    friend class Singleton<UserRankingData>;
    UserRankingData() = default;

    _USER_RANKING_DATA_PARAM m_ranking = {};
};
