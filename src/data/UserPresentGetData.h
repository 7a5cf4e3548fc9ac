// The present box (API 3230) and the requests that take presents or send them; also what the take-all
// reply (API 3250) reported. A record table; owns its records.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;

constexpr int PRESENT_NAME_SIZE = 256;

struct _USER_PRESENT_GET_DATA_PARAM {
    int PRESENT_ID;
    int PRESENT_TYPE;
    int RID;
    int TYPE_ID;
    int CATEGORY_ID;
    int ITEM_ID;
    int NUM;
    int GOLD;
    char NAME[PRESENT_NAME_SIZE];
};

class UserPresentGetData : public iceBaseData<UserPresentGetData, _USER_PRESENT_GET_DATA_PARAM> {
public:
    // Records without a present id are left out: the server marks an empty box with one.
    void loadData(ReceiveData* reply);
    // The take-all reply: keeps the first integer of its first record.
    void getResult(ReceiveData* reply);
    int getCheck() const { return m_check; }

    void getPresent(int id);
    void getPresentAll();
    // The owner name travels as it stands, commas included.
    void sendFriendPresent(int rid, int a, int b, int c, int d);
    void sendRandomPresent(int a, int b, int c, int d);

private:
    int m_check = 0;
};
