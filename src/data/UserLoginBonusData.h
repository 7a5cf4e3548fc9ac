// The login-bonus rows of the player: one row per login reply, in arrival order, with the bonus item
// and the gold and experience earned while away. Owned by the player record (UserData).
#pragma once

#include "data/iceBaseData.h"

struct _USER_LOGIN_BONUS_DATA_PARAM {
    int ITEM_ID;
    int CATEGORY_ID;  // item kind
    int SUBCATEGORY_ID;
    int NUM;
    int reserved;
    int SALES;  // gold earned while away
    int EXP;    // experience earned while away
};

class UserLoginBonusData : public iceBaseData<UserLoginBonusData, _USER_LOGIN_BONUS_DATA_PARAM> {
public:
    UserLoginBonusData() = default;
    // Appends a copy; null is ignored.
    void addData(const _USER_LOGIN_BONUS_DATA_PARAM* record);
};
