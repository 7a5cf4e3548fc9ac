// The random ice-cream names (API 1220) the naming screen offers, by name category. Kept in reply order;
// owns its records.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;

struct _ICE_NAME_MASTER_DATA_PARAM {
    int RNID;
    int ICE_CATEGORY_ID;
    char NAME_TYPE[1024];
    char NAME_TXT[1024];
};

class IceNameMasterData : public iceBaseData<IceNameMasterData, _ICE_NAME_MASTER_DATA_PARAM> {
public:
    void loadData(ReceiveData* reply);
    _ICE_NAME_MASTER_DATA_PARAM* getDataFromID(int id) const;
    _ICE_NAME_MASTER_DATA_PARAM* getDataFromCategory(int category) const;
};
