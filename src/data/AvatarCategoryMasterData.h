// The avatar-part categories (API 1010) with their names. Kept in reply order; owns its records.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;

struct _AVATAR_CATEGORY_MASTER_DATA_PARAM {
    int CATEGORY_ID;
    char NAME[1024];
};

class AvatarCategoryMasterData
    : public iceBaseData<AvatarCategoryMasterData, _AVATAR_CATEGORY_MASTER_DATA_PARAM> {
public:
    void loadData(ReceiveData* reply);
    _AVATAR_CATEGORY_MASTER_DATA_PARAM* getDataFromID(int id) const;
};
