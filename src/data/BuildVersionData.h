// The two per-build switches (API 1410): the item-code page and friend invitations. Kept in reply
// order; owns its records.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;

struct _BUILD_VERSION_DATA_PARAM {
    int PIN;
    int FRIEND;
};

class BuildVersionData : public iceBaseData<BuildVersionData, _BUILD_VERSION_DATA_PARAM> {
public:
    void loadData(ReceiveData* reply);
    // The first record's switch, 0 without one.
    int getPinFlag() const;
    int getFriendFlag() const;
};
