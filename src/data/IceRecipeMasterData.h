// The flavour recipe catalogue (API 1300): prices, making time, batch values and the stir game's grade
// values of each recipe (a flavour shares its recipe's id). Sorted by level after each load.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;

struct _ICE_RECIPE_MASTER_DATA_PARAM {
    int ICE_RECIPE_ID;
    int CATEGORY_ID;
    int ORDER_NUM;
    int GOLD_PRICE;
    int COIN_PRICE;
    int COIN_NUM;
    int SELL_PRICE;
    int POINT_TYPE;
    int RARE;
    int LEVEL;
    int DELICIOUS;
    int STOCK;
    int COST;
    int TIME;
    int PRESENT_LEVEL;
    int PRESENT_FLAG;
    int SHOP_FLAG;
    int SYNTH_IN;
    int SYNTH_OUT;
    int DICT_NO;
    int NEW_FLAG;
    int NORMAL_SPIN[2];
    int NORMAL;
    int GOOD_SPIN[2];
    int GOOD;
    int EXCELENT_SPIN[2];
    int EXCELENT;
    char NAME[1024];
    char CAPTION[1024];
};

class IceRecipeMasterData : public iceBaseData<IceRecipeMasterData, _ICE_RECIPE_MASTER_DATA_PARAM> {
public:
    void loadData(ReceiveData* reply);
    _ICE_RECIPE_MASTER_DATA_PARAM* getDataFromID(int id) const;
};
