// What the last blend made (API 3110) and the blend request. A record table; owns its records.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;

constexpr int SYNTH_RESULT_NAME_SIZE = 256;

struct _USER_SYNTH_RESULT_DATA_PARAM {
    int ITEM_ID;
    int CATEGORY_ID;
    int SUBCATEGORY_ID;
    int NUM;
    char NAME[SYNTH_RESULT_NAME_SIZE];
};

class UserSynthResultData : public iceBaseData<UserSynthResultData, _USER_SYNTH_RESULT_DATA_PARAM> {
public:
    void loadData(ReceiveData* reply);
    // Blends the two ingredients (item id, item kind, recipe category each); count is minus the units used.
    void update(int item1, int type1, int category1, int item2, int type2, int category2, int count);
};
