// The player's stock of finished ices not on sale, in arrival order, with the position counts the ices
// are built with, and the saves that create ices and their placements. Owns every record's arrays.
#pragma once

#include "data/UserIceDataParam.h"
#include "data/iceBaseData.h"

class ReceiveData;

class UserIceStockData : public iceBaseData<UserIceStockData, _USER_ICE_DATA_PARAM> {
public:
    UserIceStockData();
    virtual ~UserIceStockData();

    // From the player's slot info.
    void init();
    int getFlavorSlotNum() const { return m_flavorSlotNum; }
    int getFlavorSlotNumMax() const { return m_flavorSlotNumMax; }
    int getToppingSlotNum() const { return m_toppingSlotNum; }
    int getToppingSlotNumMax() const { return m_toppingSlotNumMax; }
    void setFlavorSlotNum(int n);
    void setToppingSlotNum(int n);

    // Releases every record with its arrays.
    void clear();
    void loadIceData(ReceiveData* reply);
    void loadIceFlavorData(ReceiveData* reply);
    void loadIceToppingData(ReceiveData* reply);

    _USER_ICE_DATA_PARAM* getDataFromId(int id) const;
    int getIndexFromId(int id) const;
    int getTotalIceNumber() const;
    void addIceData(const _USER_ICE_DATA_PARAM* src);
    // Updates the record of that id; its id stays.
    void setIceData(int id, const _USER_ICE_DATA_PARAM* src);
    void removeStockFromIndex(int n);
    void removeStockFromId(int id);
    // Cancels and removes the ices saved without placements.
    void checkLoadIceData();

    void saveIceDataFromParam(const _USER_ICE_DATA_PARAM* ice, int state);
    void saveIceFlavorData(int id);
    void saveIceToppingData(int id);

private:
    int flavorPositions() const;
    int toppingPositions() const;

    int m_flavorSlotNum = 0;
    int m_flavorSlotNumMax = 0;
    int m_toppingSlotNum = 0;
    int m_toppingSlotNumMax = 0;
};
