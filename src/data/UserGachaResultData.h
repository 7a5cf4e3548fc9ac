// What the last gacha draw won (API 3120, or 3125 in the tutorial), one record per item, and the draw
// request. A record table; owns its records.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;

// The tutorial step whose draw goes to the tutorial variant of the gacha.
constexpr int GACHA_TUTORIAL_STEP = 59;

struct _USER_GACHA_RESULT_DATA_PARAM {
    int ITEM_ID;
    int CATEGORY_ID;
    int SUBCATEGORY_ID;
    int NUM;
    int WEIGHT;
    int WIN_FLAG;
};

class UserGachaResultData : public iceBaseData<UserGachaResultData, _USER_GACHA_RESULT_DATA_PARAM> {
public:
    void loadData(ReceiveData* reply);
    // Draws the gacha of that id.
    void update(int gachaId);
};
