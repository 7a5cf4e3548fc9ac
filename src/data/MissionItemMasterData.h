// The reward rows of the challenges (API 1160). Kept in reply order; owns its records.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;

struct _MISSION_ITEM_MASTER_DATA_PARAM {
    int MISSION_ID;
    int ITEM_ID;
    int CATEGORY_ID;
    int RATE;
    int NUM;
};

class MissionItemMasterData : public iceBaseData<MissionItemMasterData, _MISSION_ITEM_MASTER_DATA_PARAM> {
public:
    void loadData(ReceiveData* reply);
    // The mission's first reward row.
    _MISSION_ITEM_MASTER_DATA_PARAM* getDataFromID(int missionId) const;
};
