// The event ranking (API 3340): groups, ranks, points and players, and its request. A record table; owns
// its records.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;

constexpr int EVENT_BATTLE_NAME_SIZE = 256;

struct _USER_EVENT_BATTLE_DATA_PARAM {
    int GROUP_ID;
    int RANK;
    int POINT;
    int RID;
    char NAME[EVENT_BATTLE_NAME_SIZE];
};

class UserEventBattleData : public iceBaseData<UserEventBattleData, _USER_EVENT_BATTLE_DATA_PARAM> {
public:
    void loadData(ReceiveData* reply);
    void getEventRank();
};
