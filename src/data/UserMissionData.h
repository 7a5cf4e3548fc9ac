// The state of each standing mission of the player (API 3180) with its derived unlocked flag, and the
// checks the challenge screen and the counters ask of it. A record table.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;

// CLEAR_FLAG: running, cleared and not yet claimed; above that, claimed.
constexpr int MISSION_RUNNING = 0;
constexpr int MISSION_CLEARED = 1;

struct _USER_MISSION_DATA_PARAM {
    int MISSION_ID;
    int CLEAR_FLAG;
    bool unlocked;
};

class UserMissionData : public iceBaseData<UserMissionData, _USER_MISSION_DATA_PARAM> {
public:
    UserMissionData() = default;

    void loadData(ReceiveData* reply);
    _USER_MISSION_DATA_PARAM* getDataFromId(int id) const;
    bool checkSwitchFlag(const _USER_MISSION_DATA_PARAM* mission) const;
    void checkMissionSwitchs();
    bool isMissionRelease(int id) const;
    bool hasReleaseMission(int id) const;
    // The badge count of claimable missions.
    int countMissionClearNum() const;
    // Whether a running mission's first condition of that counter is reached at `count`.
    bool checkMissionClear(int category, int count, int specific) const;
    void getUserMissionData();
};
