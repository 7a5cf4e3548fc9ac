// The decoration groups the player owns (API 3410), and buying another one. Kept in reply order; owns
// its records.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;

struct _USER_DECO_GROUP_DATA_PARAM {
    int GROUP_ID;
};

class UserDecoGroupData : public iceBaseData<UserDecoGroupData, _USER_DECO_GROUP_DATA_PARAM> {
public:
    void loadData(ReceiveData* reply);
    _USER_DECO_GROUP_DATA_PARAM* getDataFromDecoGroupID(int group) const;

    void getDecoGroup();
    void buyDecoGroup(int group);
};
