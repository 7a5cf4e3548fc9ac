// A showcase: one ice record per slot with the slot and position counts it was built with, its loaders
// and the load flags of the start-up check. Owns the slot array and every placement array in it.
#pragma once

#include "data/UserIceDataParam.h"

class ReceiveData;
struct _USER_SLOT_INFO;

class UserIceDataBase {
public:
    // Load flags: built, then the three replies; complete, and checked.
    static constexpr int LOAD_INIT = 1;
    static constexpr int LOAD_ICES = 2;
    static constexpr int LOAD_FLAVORS = 4;
    static constexpr int LOAD_TOPPINGS = 8;
    static constexpr int LOAD_COMPLETE = LOAD_INIT + LOAD_ICES + LOAD_FLAVORS + LOAD_TOPPINGS;
    static constexpr int LOAD_CHECKED = 16;

    UserIceDataBase() = default;
    ~UserIceDataBase();
    UserIceDataBase(const UserIceDataBase&) = delete;
    UserIceDataBase& operator=(const UserIceDataBase&) = delete;

    // From the visited friend's slot info while a visit is under way, else from the player's.
    void init();

    int getSlotNum() const { return m_slotNum; }
    int getSlotNumMax() const { return m_slotNumMax; }
    int getFlavorSlotNum() const { return m_flavorSlotNum; }
    int getFlavorSlotNumMax() const { return m_flavorSlotNumMax; }
    int getToppingSlotNum() const { return m_toppingSlotNum; }
    int getToppingSlotNumMax() const { return m_toppingSlotNumMax; }
    int getLoadFlags() const { return m_loadFlags; }
    // A count above its maximum is not taken.
    void setIceSlotNum(int n);
    void setFlavorSlotNum(int n);
    void setToppingSlotNum(int n);

    // Null outside the slot array.
    _USER_ICE_DATA_PARAM* getDataFromSlot(int n) const;
    // Among the slots in use; null when none.
    _USER_ICE_DATA_PARAM* getDataFromIceId(int id) const;
    int getTotalIceNumber() const;
    void initIceParam();
    void clear();

    void loadIceData(ReceiveData* reply);
    void loadIceFlavorData(ReceiveData* reply);
    void loadIceToppingData(ReceiveData* reply);
    // The start-up repair check; an incomplete load returns the game to the title (false).
    bool checkLoadIceData();

    void cancelIceData(int id);
    void saveIceFlavorData(int id);
    void saveIceToppingData(int id);

protected:
    // The six counts of a slot info (showcase slots, flavour and topping positions, with maxima).
    void takeSlotCounts(const _USER_SLOT_INFO& info);
    bool allocSlots(int count);
    // Slots in use that lie inside the array.
    int slotsInUse() const { return m_slotNum < m_slotCount ? m_slotNum : m_slotCount; }

    int m_slotNum = 0;
    int m_slotNumMax = 0;
    int m_flavorSlotNum = 0;
    int m_flavorSlotNumMax = 0;
    int m_toppingSlotNum = 0;
    int m_toppingSlotNumMax = 0;
    _USER_ICE_DATA_PARAM* m_slots = nullptr;
    int m_slotCount = 0;  // the slot array's length
    int m_loadFlags = 0;
};
