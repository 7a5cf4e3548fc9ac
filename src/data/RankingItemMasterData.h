// The ranking rewards (API 1430): the item a rank range of a ranking earns. Kept in reply order; owns
// its records.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;

struct _RANKING_ITEM_MASTER_DATA_PARAM {
    int ID;
    int RANKING_ID;
    int ACTION_TYPE;
    int RANK_HIGH;
    int RANK_LOW;
    int TYPE_ID;
    int CATEGORY_ID;
    int ITEM_ID;
    int NUM;
};

class RankingItemMasterData : public iceBaseData<RankingItemMasterData, _RANKING_ITEM_MASTER_DATA_PARAM> {
public:
    void loadData(ReceiveData* reply);
};
