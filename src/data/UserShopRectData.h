// Where each piece of a decoration texture of one shop layout is cut and placed on the floor (API 3350).
// Kept in reply order; owns its records.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;

struct _USER_SHOP_RECT_DATA_PARAM {
    int LAYOUT_ID;
    int TEX_ID;
    int SUB_ID;
    int PRIORITY;
    int SET_X;
    int SET_Y;
    int CUT_X;
    int CUT_Y;
    int WIDTH;
    int HEIGHT;
    int ANGLE;
};

class UserShopRectData : public iceBaseData<UserShopRectData, _USER_SHOP_RECT_DATA_PARAM> {
public:
    void loadData(ReceiveData* reply);
    _USER_SHOP_RECT_DATA_PARAM* getDataFromID(int tex, int sub) const;

    void getShopRect(int layout);
};
