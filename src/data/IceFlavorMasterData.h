// The flavour taste names by taste id (key list 19). No request fills it; it is deleted with the other
// catalogues. Kept in reply order; owns its records.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;

struct _ICE_FLAVOR_MASTER_DATA_PARAM {
    int TASTE_ID;
    char NAME[1024];
};

class IceFlavorMasterData : public iceBaseData<IceFlavorMasterData, _ICE_FLAVOR_MASTER_DATA_PARAM> {
public:
    void loadData(ReceiveData* reply);
    _ICE_FLAVOR_MASTER_DATA_PARAM* getDataFromID(int id) const;
};
