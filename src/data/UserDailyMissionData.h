// The player's daily missions (API 3520) with their texts, reward and progress, and their claim. A record
// table.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;

constexpr int DAILY_MISSION_TEXT_SIZE = 256;

struct _USER_DAILY_MISSION_DATA_PARAM {
    int DAILY_MISSION_ID;
    int ITEM_ID;
    int CATEGORY_ID;
    int NUM;
    int CLEAR_COUNT;
    int COUNT;
    int CLEAR_FLAG;  // 1: cleared and not yet claimed
    char TITLE[DAILY_MISSION_TEXT_SIZE];
    char CAPTION[DAILY_MISSION_TEXT_SIZE];
    char CLEAR_TEXT[DAILY_MISSION_TEXT_SIZE];
};

class UserDailyMissionData : public iceBaseData<UserDailyMissionData, _USER_DAILY_MISSION_DATA_PARAM> {
public:
    UserDailyMissionData() = default;

    void loadData(ReceiveData* reply);
    _USER_DAILY_MISSION_DATA_PARAM* getDataFromId(int id) const;
    int countMissionClearNum() const;
    void getUserMissionData();
    void missionClear(int id);
};
