// The challenges the player has opened on the challenge screen, kept on the device in
// "challenge_log.plist" in the writable folder. A record table of ids in the order they were opened.
#pragma once

#include "data/iceBaseData.h"

struct _USER_MISSION_SAVE_DATA_PARAM {
    int MISSION_ID;
    bool opened;
};

class UserMissionSaveData : public iceBaseData<UserMissionSaveData, _USER_MISSION_SAVE_DATA_PARAM> {
public:
    static constexpr const char* LOG_FILE = "challenge_log.plist";
    static constexpr const char* LOG_KEY_OPENED = "opened";

    UserMissionSaveData() = default;

    bool checkOpenMission(int id) const;
    // Appends the id unless present; the file is written by saveData.
    void addNewOpen(int id);
    bool saveData() const;
    // Replaces the table with the file's ids; a missing or unreadable file leaves it empty.
    void loadData();
};
