// The extra slots the player (or the visited player) has bought (API 3290): per slot type the count
// reached by purchases. Kept in reply order; owns its records.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;
struct _USER_SLOT_INFO;

struct _USER_SLOT_ADD_DATA_PARAM {
    int RID;
    int SLOT_TYPE;
    int SLOT_NUM;
};

class UserSlotAddData : public iceBaseData<UserSlotAddData, _USER_SLOT_ADD_DATA_PARAM> {
public:
    void loadData(ReceiveData* reply);
    // Raises each slot type's count (types 1 to 4) to the count bought; never lowers one.
    void setAddSlotInfo(_USER_SLOT_INFO* info) const;
};
