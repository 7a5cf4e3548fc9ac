// The missions the player has cleared (API 3330). A record table.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;

struct _USER_CLEAR_MISSION_DATA_PARAM {
    int MISSION_ID;
};

class UserClearMissionData : public iceBaseData<UserClearMissionData, _USER_CLEAR_MISSION_DATA_PARAM> {
public:
    UserClearMissionData() = default;

    void loadData(ReceiveData* reply);
    void getUserClearMissionData();
};
