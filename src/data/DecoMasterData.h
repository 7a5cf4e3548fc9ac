// The decorations of one shop layout (API 3400, asked for one layout at a time): walls, floors, chairs,
// register and objects with their prices and attraction points. Kept in reply order; owns its records.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;

struct _DECO_MASTER_DATA_PARAM {
    int DECO_ID;
    int DECO_GROUP_ID;
    int GROUP_ID;
    int CATEGORY_ID;
    int ORDER_NUM;
    int GOLD_PRICE;
    int COIN_PRICE;
    int COIN_NUM;
    int POINT_TYPE;
    int RARE;
    int LEVEL;
    int SHOP_FLAG;
    int SHOP_GUEST_POINT;
    int MORVEL_POINT;
    int NEW_FLAG;
    char NAME[256];
    char CAPTION[256];
};

class DecoMasterData : public iceBaseData<DecoMasterData, _DECO_MASTER_DATA_PARAM> {
public:
    void loadData(ReceiveData* reply);
    _DECO_MASTER_DATA_PARAM* getDataFromDecoID(int id) const;
    // 0 for an unknown decoration.
    int getShopGuestPointFromID(int id) const;
    int getMorvelPointFromID(int id) const;

    // Asks for the decorations of the layout.
    void decoMasterSelect(int layout);
};
