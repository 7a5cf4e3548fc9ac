// The sales ranking (API 3270): players with their sales and rank, and its request. A record table; owns
// its records.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;

constexpr int SALES_RANKING_NAME_SIZE = 256;

struct _SALES_RANKING_DATA_PARAM {
    int RID;
    int SALES;
    int RANK;
    char NAME[SALES_RANKING_NAME_SIZE];
};

class SalesRankingData : public iceBaseData<SalesRankingData, _SALES_RANKING_DATA_PARAM> {
public:
    void loadData(ReceiveData* reply);
    // Of the player's first record; 0 when the player is not listed.
    int getSalesFromRID(int rid) const;
    int getRankFromRID(int rid) const;
    void update(int n);
};
