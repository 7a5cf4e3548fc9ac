// The ice-making help of a friend (API 3390): the helper's id, name and worn avatar parts. A record table
// that keeps the reply's first record.
#pragma once

#include "data/FriendDetailDataParam.h"
#include "data/iceBaseData.h"

class ReceiveData;

struct _ICE_MAKE_HELP_DATA_PARAM {
    int RID;
    char NAME[FRIEND_NAME_SIZE];
    int avatar[FRIEND_AVATAR_PARTS];  // the order of _USER_AVATAR_DATA_PARAM
};

class IceMakeHelpData : public iceBaseData<IceMakeHelpData, _ICE_MAKE_HELP_DATA_PARAM> {
public:
    IceMakeHelpData() = default;

    void loadData(ReceiveData* reply);
    void getHelp();
};
