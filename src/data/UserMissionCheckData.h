// The missions the server found clear at the last check (API 2350), with their rewards, and the mission
// claim and update requests. A record table.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;

struct _USER_MISSION_CHECK_DATA_PARAM {
    int MISSION_ID;
    int ITEM_ID;
    int CATEGORY_ID;
    int SUBCATEGORY_ID;
    int NUM;
};

class UserMissionCheckData : public iceBaseData<UserMissionCheckData, _USER_MISSION_CHECK_DATA_PARAM> {
public:
    UserMissionCheckData() = default;

    void loadData(ReceiveData* reply);
    void missionCheck();
    void missionClear(int id);
    void missionUpdate(int id);
};
