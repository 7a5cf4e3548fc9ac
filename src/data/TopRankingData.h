// The top list of a ranking (API 3480): players with their score and rank, and its request. A record
// table; owns its records.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;
struct _RECEIVE_DATA_PARAM;

constexpr int RANKING_NAME_SIZE = 256;
// The top list asks for this many ranks from rank 1.
constexpr int TOP_RANKING_FIRST = 1;
constexpr int TOP_RANKING_COUNT = 1000;

struct _RANKING_DATA_PARAM {
    int RID;
    int VALUE;
    int RANK;
    char USER_NAME[RANKING_NAME_SIZE];
};

// The ranking lists' loader: list 75 into the records.
void fillRankingRecord(_RANKING_DATA_PARAM& record, const _RECEIVE_DATA_PARAM& in);

class TopRankingData : public iceBaseData<TopRankingData, _RANKING_DATA_PARAM> {
public:
    void requestTopRanking(int period, int kind);
    void loadData(ReceiveData* reply);
    _RANKING_DATA_PARAM* getRankFromRID(int rid) const;
    // The index of the player's record, or -1.
    int getIndexFromRID(int rid) const;
};
