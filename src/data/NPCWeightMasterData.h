// How often each NPC appears (API 1190). Kept in reply order; owns its records.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;

struct _NPC_WEIGHT_MASTER_DATA_PARAM {
    int NPC_ID;
    int WEIGHT;
};

class NPCWeightMasterData : public iceBaseData<NPCWeightMasterData, _NPC_WEIGHT_MASTER_DATA_PARAM> {
public:
    void loadData(ReceiveData* reply);
    _NPC_WEIGHT_MASTER_DATA_PARAM* getDataFromID(int id) const;
};
