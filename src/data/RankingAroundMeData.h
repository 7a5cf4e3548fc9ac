// The ranks around the player's own (API 3500); each reply adds its records to the ones before. A record
// table; owns its records.
#pragma once

#include "data/TopRankingData.h"
#include "data/iceBaseData.h"

class ReceiveData;

class RankingAroundMeData : public iceBaseData<RankingAroundMeData, _RANKING_DATA_PARAM> {
public:
    void requestRankingAroundMe(int period, int kind);
    // Appends; the earlier records stay.
    void loadData(ReceiveData* reply);
};
