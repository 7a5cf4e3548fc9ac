// Which decoration group and default decoration each category of one shop layout uses (API 3370).
// Kept in reply order; owns its records.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;

struct _SHOP_DECO_RELATION_DATA_PARAM {
    int LAYOUT_ID;
    int CATEGORY_ID;
    int DECO_GROUP_ID;
    int DEFAULT_DECO_ID;
};

class ShopDecoRelationData : public iceBaseData<ShopDecoRelationData, _SHOP_DECO_RELATION_DATA_PARAM> {
public:
    void loadData(ReceiveData* reply);
    _SHOP_DECO_RELATION_DATA_PARAM* getDataFromCategoryID(int category) const;

    void getShopDeco(int layout);
};
