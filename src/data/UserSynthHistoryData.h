// The blends the player has made before (API 3260), by blend id. A record table; owns its records.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;

constexpr int SYNTH_HISTORY_PAD_SIZE = 256;

struct _USER_SYNTH_HISTORY_DATA_PARAM {
    int SYNTH_ID;
    char pad[SYNTH_HISTORY_PAD_SIZE];  // never filled
};

class UserSynthHistoryData : public iceBaseData<UserSynthHistoryData, _USER_SYNTH_HISTORY_DATA_PARAM> {
public:
    void loadData(ReceiveData* reply);
};
