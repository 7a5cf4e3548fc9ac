// The player's flavour-making slots (tanks): one record per slot with the recipe being made and its
// times, and the requests that start, speed up, finish, collect and discard a batch. Owns the slot array.
#pragma once

#include "data/Singleton.h"

class ReceiveData;

constexpr int FLAVOR_NAME_SIZE = 256;

struct _USER_FLAVOR_DATA_PARAM {
    int ICE_RECIPE_ID;  // 0: an empty slot
    int NUM;
    int RECIPE_NO;
    int CREATE_DATE;
    int COMPLETION_DATE;
    bool complete;  // the clock had reached COMPLETION_DATE when the slot was loaded
    int TIME_SAVE_NUM;
    int TIME_SAVE_TIME;
    int TIME_SAVE_UPDATE_DATE;
    bool stir;  // kept by the tank screen
    char NAME[FLAVOR_NAME_SIZE];
};

// At most 255 bytes of the name into the record, not splitting a character.
void setFlavorName(_USER_FLAVOR_DATA_PARAM* record, const char* name);

class UserFlavorData : public Singleton<UserFlavorData> {
public:
    // The tutorial step at which finishing at once is the tutorial's variant.
    static constexpr int TUTORIAL_STEP_FLAVOR_COMP = 19;

    UserFlavorData();
    virtual ~UserFlavorData();

    // From the player's slot info.
    void init();
    int getSlotNum() const { return m_slotNum; }
    int getSlotNumMax() const { return m_slotNumMax; }
    void setSlotNum(int n);
    // Null for n outside the slots in use or the array.
    _USER_FLAVOR_DATA_PARAM* getDataFromSlotNum(int n) const;
    void cleanFlavorSlot(int n);
    void clear();
    void loadData(ReceiveData* reply);

    // The callers set the record's fields first; a slot without a record sends nothing.
    void saveFlavor(int slot, int count);
    void saveTimeSaving(int slot, int seconds, int stirCount);
    void saveFlavorComp(int slot, int tickets);
    void saveFlavorGet(int slot);
    void saveFlavorDelete(int slot);

private:
    bool allocSlots(int count);

    int m_slotNum = 0;
    int m_slotNumMax = 0;
    _USER_FLAVOR_DATA_PARAM* m_slots = nullptr;
    int m_slotCount = 0;  // the array's length
};
