// The cup catalogue (API 1350): what each cup costs, adds to an ice and when it becomes available.
// Sorted by level after each load; owns its records.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;

struct _ICECUP_MASTER_DATA_PARAM {
    int ICE_CUP_ID;
    int ORDER_NUM;
    int CATEGORY_ID;
    int GOLD_PRICE;
    int COIN_PRICE;
    int COIN_NUM;
    int SELL_PRICE;
    int POINT_TYPE;
    int RARE;
    int LEVEL;
    int BEAUTY;
    int PRESENT_LEVEL;
    int PRESENT_FLAG;
    int SHOP_FLAG;
    int NEW_FLAG;
    int DATE_WEEK;
    int SALE_LIMIT;
    int UNUSED[2];
    char NAME[1024];
    char CAPTION[1024];
};

class IcecupMasterData : public iceBaseData<IcecupMasterData, _ICECUP_MASTER_DATA_PARAM> {
public:
    void loadData(ReceiveData* reply);
    _ICECUP_MASTER_DATA_PARAM* getDataFromID(int id) const;
};
