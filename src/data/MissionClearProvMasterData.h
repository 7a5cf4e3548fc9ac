// The clear conditions of the challenges (API 1150): which counter, of which item, must reach which
// count. Kept in reply order; owns its records.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;

struct _MISSION_CLEAR_PROV_MASTER_DATA_PARAM {
    int CLEAR_ID;
    int MISSION_ID;
    int ORDER_NUM;
    int COUNT_CATEGORY;
    int SPECIFIC_ITEM_ID;
    int CLEAR_COUNT;
    char CLEAR_PROVISION[1024];
};

class MissionClearProvMasterData
    : public iceBaseData<MissionClearProvMasterData, _MISSION_CLEAR_PROV_MASTER_DATA_PARAM> {
public:
    void loadData(ReceiveData* reply);
    _MISSION_CLEAR_PROV_MASTER_DATA_PARAM* getDataFromClearID(int clearId) const;
    // The mission's first condition.
    _MISSION_CLEAR_PROV_MASTER_DATA_PARAM* getDataFromID(int missionId) const;
};
