// The roulette (gacha) entries (API 1060) with the file name of each entry's banner picture. Kept in
// reply order; owns its records.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;

struct _GACHA_MASTER_DATA_PARAM {
    int GACHA_ID;
    int GACHA_TYPE;
    int LEVEL;
    int DISP_ORDER;
    int POINT_TYPE;
    int PRICE;
    int GACHA_CATEGORY;
    char NAME[1024];
    char DESCRIPTION[1024];
    char BANNER_FILE[1024];
};

class GachaMasterData : public iceBaseData<GachaMasterData, _GACHA_MASTER_DATA_PARAM> {
public:
    void loadData(ReceiveData* reply);
    _GACHA_MASTER_DATA_PARAM* getDataFromID(int id) const;
};
