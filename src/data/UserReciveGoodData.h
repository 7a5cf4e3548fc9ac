// The likes the player has received (API 3450), the likes history: sender, kind, new mark and the
// sender's outfit. A record table; owns its records.
#pragma once

#include "data/FriendDetailDataParam.h"
#include "data/iceBaseData.h"

class ReceiveData;

constexpr int RECIVE_GOOD_NAME_SIZE = 256;

struct _USER_RECIVE_GOOD_DATA_PARAM {
    int FRIEND_RID;
    int GOOD_TYPE;
    int GOOD_FLAG;
    int GOOD_NEW;
    char FRIEND_NAME[RECIVE_GOOD_NAME_SIZE];
    int avatar[FRIEND_AVATAR_PARTS];  // the order of _USER_AVATAR_DATA_PARAM
};

class UserReciveGoodData : public iceBaseData<UserReciveGoodData, _USER_RECIVE_GOOD_DATA_PARAM> {
public:
    void loadData(ReceiveData* reply);
    _USER_RECIVE_GOOD_DATA_PARAM* getDataFromRID(int rid) const;
    // A record of rid for that kind whose flag is still 0.
    bool canGiveFromRID(int rid, int kind) const;

    void getReceiveGood();
    // Clears the new mark of the like from that sender.
    void updateReceiveGoodNewClear(int id);
};
