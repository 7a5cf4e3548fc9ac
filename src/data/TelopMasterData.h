// The hint texts of the home screen's ticker (API 1460), read by index. Kept in reply order; owns its
// records.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;

struct _TELOP_MASTER_DATA_PARAM {
    int TELOP_ID;  // no key fills it: always 0
    char HINT[2048];
};

class TelopMasterData : public iceBaseData<TelopMasterData, _TELOP_MASTER_DATA_PARAM> {
public:
    void loadData(ReceiveData* reply);
    _TELOP_MASTER_DATA_PARAM* getDataFromID(int id) const;
};
