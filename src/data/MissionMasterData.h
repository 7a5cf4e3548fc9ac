// The challenges (API 1140): texts, group, display order and the mission that must be claimed first.
// Kept in reply order; owns its records.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;

struct _MISSION_MASTER_DATA_PARAM {
    int MISSION_ID;
    int MISSION_GROUP;
    int ORDER_NUM;
    int LIMIT_FLAG;
    int MISSION_RELEASE_ID;
    char TITLE[1024];
    char CAPTION[1024];
    char CLEAR_TEXT[1024];
};

class MissionMasterData : public iceBaseData<MissionMasterData, _MISSION_MASTER_DATA_PARAM> {
public:
    void loadData(ReceiveData* reply);
    _MISSION_MASTER_DATA_PARAM* getDataFromID(int id) const;
};
