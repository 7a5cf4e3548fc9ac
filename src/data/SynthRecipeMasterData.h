// The blend recipes (API 1320): which two owned items, as kind and id, make which recipe. Kept in reply
// order; owns its records.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;

struct _SYNTH_RECIPE_MASTER_DATA_PARAM {
    int SYNTH_RECIPE_ID;
    int TYPE_ID1;
    int ITEM_ID1;
    int TYPE_ID2;
    int ITEM_ID2;
    int PROBABILITY;
    int TYPE_ID;
    int ITEM_ID;
};

class SynthRecipeMasterData : public iceBaseData<SynthRecipeMasterData, _SYNTH_RECIPE_MASTER_DATA_PARAM> {
public:
    void loadData(ReceiveData* reply);
    // The ingredients match in either order.
    _SYNTH_RECIPE_MASTER_DATA_PARAM* getDataFromBlendItem(int type1, int item1, int type2, int item2) const;
    _SYNTH_RECIPE_MASTER_DATA_PARAM* getDataFromSynthRecipeID(int id) const;
    // By the resulting item's id alone (its kind is not compared).
    _SYNTH_RECIPE_MASTER_DATA_PARAM* getDataFromResultID(int id) const;
};
