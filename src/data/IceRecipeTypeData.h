// The taste type of each recipe (API 1440), which the customers' wanted flavour is matched against.
// Kept in reply order; owns its records.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;

struct _ICE_RECIPE_TYPE_DATA_PARAM {
    int ICE_ID;
    int SPECIFIC_ID;
    int DATE_WEEK;
};

class IceRecipeTypeData : public iceBaseData<IceRecipeTypeData, _ICE_RECIPE_TYPE_DATA_PARAM> {
public:
    void loadData(ReceiveData* reply);
    _ICE_RECIPE_TYPE_DATA_PARAM* getDataFromID(int id) const;
};
