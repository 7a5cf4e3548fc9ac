// The topping catalogue (API 1340): prices, taste and availability of each topping. Sorted by level
// after each load; owns its records.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;

struct _TOPPING_MASTER_DATA_PARAM {
    int TOPPING_ID;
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
    int PRESENT_LEVEL;
    int PRESENT_FLAG;
    int SHOP_FLAG;
    int SYNTH_IN;
    int SYNTH_OUT;
    int DICT_NO;
    int NEW_FLAG;
    int DATE_WEEK;
    int SALE_LIMIT;
    int UNUSED[2];
    char NAME[1024];
    char CAPTION[1024];
};

class ToppingMasterData : public iceBaseData<ToppingMasterData, _TOPPING_MASTER_DATA_PARAM> {
public:
    // Toppings of this category are listed on the store's material tab.
    static constexpr int CATEGORY_MATERIAL = 3;

    void loadData(ReceiveData* reply);
    _TOPPING_MASTER_DATA_PARAM* getDataFromID(int id) const;
};
