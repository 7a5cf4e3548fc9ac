// The avatar-part catalogue (API 1000): the parts the mascot can wear, their prices and attraction
// points. Sorted by level after each load; owns its records.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;

struct _AVATAR_MASTER_DATA_PARAM {
    int AVATAR_ID;
    int ORDER_NUM;
    int CATEGORY_ID;
    int GOLD_PRICE;
    int COIN_PRICE;
    int POINT_TYPE;
    int RARE;
    int LEVEL;
    int PRESENT_LEVEL;
    int PRESENT_FLAG;
    int SHOP_FLAG;
    int AVATAR_GUEST_POINT;
    int NEW_FLAG;
    char NAME[1024];
    char CAPTION[1024];
};

class AvatarMasterData : public iceBaseData<AvatarMasterData, _AVATAR_MASTER_DATA_PARAM> {
public:
    void loadData(ReceiveData* reply);
    _AVATAR_MASTER_DATA_PARAM* getDataFromID(int id) const;
    // 0 for an unknown part.
    int getAvatarGuestPointFromId(int id) const;
};
