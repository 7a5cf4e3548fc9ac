// The slot-level catalogue (API 1280): per slot type the rows that unlock slots at a level and price
// further ones, and the factor and ticket price of the create-up and popularity-up boosts. Owns one
// list per slot type.
#pragma once

#include "data/Singleton.h"
#include "data/iceBaseData.h"

class ReceiveData;
struct _RECEIVE_DATA_PARAM;

struct _SLOTNUM_LEVEL_MASTER_DATA_PARAM {
    int LEVEL;
    int TYPE;
    int SLOT_NUM;
    int REQUIRE_GOLD;
    int REQUIRE_COIN;
};

// The rows of one slot type, in reply order.
class SlotNumLevelMasterDataParam
    : public iceBaseData<SlotNumLevelMasterDataParam, _SLOTNUM_LEVEL_MASTER_DATA_PARAM> {
public:
    SlotNumLevelMasterDataParam() = default;
    virtual ~SlotNumLevelMasterDataParam() = default;

    void addData(const _SLOTNUM_LEVEL_MASTER_DATA_PARAM& row);
    _SLOTNUM_LEVEL_MASTER_DATA_PARAM* getDataFromLevel(int level) const;
    _SLOTNUM_LEVEL_MASTER_DATA_PARAM* getDataFromSlotNo(int n) const;
};

class SlotNumLevelMasterData : public Singleton<SlotNumLevelMasterData> {
public:
    static constexpr int TYPE_FLAVOR_SLOT = 1;
    static constexpr int TYPE_ICE_SLOT = 2;
    static constexpr int TYPE_TOPPING_SLOT = 3;
    static constexpr int TYPE_ICE_FLAVOR_SLOT = 4;
    static constexpr int TYPE_CREATE_UP = 5;
    static constexpr int TYPE_POPULARITY_UP = 6;
    static constexpr int SLOT_TYPES = 4;

    SlotNumLevelMasterData();
    virtual ~SlotNumLevelMasterData();

    // Replaces the four lists; boost rows change the boost values, which otherwise stay.
    void loadData(ReceiveData* reply);
    void clear();

    // The first row of the type whose LEVEL is exactly the level, or null.
    _SLOTNUM_LEVEL_MASTER_DATA_PARAM* getFlavarSlotData(int level) const;
    _SLOTNUM_LEVEL_MASTER_DATA_PARAM* getIceSlotData(int level) const;
    _SLOTNUM_LEVEL_MASTER_DATA_PARAM* getToppingSlotData(int level) const;
    _SLOTNUM_LEVEL_MASTER_DATA_PARAM* getIceFlavorSlotData(int level) const;
    // The first row of the type whose SLOT_NUM is n, or null.
    _SLOTNUM_LEVEL_MASTER_DATA_PARAM* getFlavarSlotDataFromSlotNo(int n) const;
    _SLOTNUM_LEVEL_MASTER_DATA_PARAM* getIceSlotDataFromSlotNo(int n) const;
    _SLOTNUM_LEVEL_MASTER_DATA_PARAM* getToppingSlotDataFromSlotNo(int n) const;
    _SLOTNUM_LEVEL_MASTER_DATA_PARAM* getIceFlavorSlotDataFromSlotNo(int n) const;
    // Null until a row of the type has arrived.
    SlotNumLevelMasterDataParam* getFlavarSlotInfo() const { return m_lists[0]; }
    SlotNumLevelMasterDataParam* getIceSlotInfo() const { return m_lists[1]; }
    SlotNumLevelMasterDataParam* getToppingSlotInfo() const { return m_lists[2]; }
    SlotNumLevelMasterDataParam* getIceFlavorSlotInfo() const { return m_lists[3]; }

    float getCreateIncreasePercent() const { return m_createIncreasePercent; }
    float getPopularityIncreasePercent() const { return m_popularityIncreasePercent; }
    int getCreateIncreaseTicket() const { return m_createIncreaseTicket; }
    int getPopularityIncreaseTicket() const { return m_popularityIncreaseTicket; }

private:
    static constexpr float DEFAULT_INCREASE_PERCENT = 2.0f;
    static constexpr int DEFAULT_INCREASE_TICKET = 10;

    _SLOTNUM_LEVEL_MASTER_DATA_PARAM* fromLevel(int type, int level) const;
    _SLOTNUM_LEVEL_MASTER_DATA_PARAM* fromSlotNo(int type, int n) const;

    SlotNumLevelMasterDataParam* m_lists[SLOT_TYPES] = {};
    float m_createIncreasePercent = DEFAULT_INCREASE_PERCENT;
    float m_popularityIncreasePercent = DEFAULT_INCREASE_PERCENT;
    int m_createIncreaseTicket = DEFAULT_INCREASE_TICKET;
    int m_popularityIncreaseTicket = DEFAULT_INCREASE_TICKET;
};
