// The walking routes of one shop layout (API 3380): per route its type and the integers of its route
// text, closed by two end marks; the list itself ends with an end-mark record. Owns its records.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;

constexpr int SHOP_MOVE_ROOT_END = 0x8fff;
constexpr int SHOP_MOVE_ROOT_WORDS = 62;
// Room for the route's values before its two end marks.
constexpr int SHOP_MOVE_ROOT_VALUES = SHOP_MOVE_ROOT_WORDS - 2;

struct _SHOP_MOVE_ROOT_DATA_PARAM {
    int LAYOUT_ID;
    int TYPE;
    int ROOT_DATA[SHOP_MOVE_ROOT_WORDS];
};

class ShopMoveRootData : public iceBaseData<ShopMoveRootData, _SHOP_MOVE_ROOT_DATA_PARAM> {
public:
    void loadData(ReceiveData* reply);

    void getShopRoot(int layout);
};
