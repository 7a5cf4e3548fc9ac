// The shop layouts (API 1260): size, background, brand character, price and the floor map text of each
// layout, with the chair count taken from that text. Kept in reply order; owns its records.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;

struct _SHOP_TEMPLATE_MASTER_DATA_PARAM {
    int LAYOUT_ID;
    int SIZE_ID;
    int BG_ID;
    int MORVEL_ID;   // the brand character's id
    int MORVEL_NUM;  // how many brand characters come, 0 for a plain id
    int ORDER_NUM;
    int LEVEL;
    int LABOR_NUM;
    int EDIT_FLAG;
    int GOLD_PRICE;
    int COIN_PRICE;
    int POINT_TYPE;
    int CHAIR_NUM;
    int NEW_FLAG;
    char NAME[1024];
    char LAYOUT_DATA[2048];
};

class ShopTemplateMasterData : public iceBaseData<ShopTemplateMasterData, _SHOP_TEMPLATE_MASTER_DATA_PARAM> {
public:
    // A MORVEL_ID from this value on packs the brand character id (/ 100) and their count (% 100).
    static constexpr int MORVEL_PACKED_FROM = 10000;
    static constexpr int MORVEL_PACK = 100;

    void loadData(ReceiveData* reply);
    _SHOP_TEMPLATE_MASTER_DATA_PARAM* getDataFromID(int id) const;

    // The chairs of a floor map text: every piece after the first that is longer than a plain tile code
    // and holds a "C".
    static int parseChairNum(const char* text);
};
