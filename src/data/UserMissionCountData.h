// The counters the mission conditions are measured against (API 3190), raised locally as the player
// plays; each raise asks the missions whether one may have become clear. A record table.
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;
struct _USER_ICE_DATA_PARAM;

// Counter categories the client raises.
enum MissionCountCategory {
    MISSION_COUNT_SHOP_CHANGE = 0,
    MISSION_COUNT_FRIEND_HELP = 1,
    MISSION_COUNT_ICE_SELL = 2,
    MISSION_COUNT_FLAVOR_COMPLETE = 4,
    MISSION_COUNT_PRESENT = 5,
    MISSION_COUNT_PAID_GOLD = 6,
    MISSION_COUNT_ICE_COMPLETE = 12,
    MISSION_COUNT_ICE_SELL_ITEM = 13,
};

struct _USER_MISSION_COUNT_DATA_PARAM {
    int RID;
    int COUNT_CATEGORY;
    int MISSION_GROUP;
    int SPECIFIC_ITEM_ID;  // 0: the category's general counter
    int COUNT;
};

class UserMissionCountData : public iceBaseData<UserMissionCountData, _USER_MISSION_COUNT_DATA_PARAM> {
public:
    UserMissionCountData() = default;

    void loadData(ReceiveData* reply);
    _USER_MISSION_COUNT_DATA_PARAM* getDataFromCategory(int category, int specific) const;
    int getCountFromCategory(int category, int specific) const;
    int getCountFromGroup(int group, int category, int specific) const;

    // Each returns whether a mission may have become clear.
    bool addCount(int category, int n);
    bool addShopChangeCount(int n) { return addCount(MISSION_COUNT_SHOP_CHANGE, n); }
    bool addFriendHelpCount(int n) { return addCount(MISSION_COUNT_FRIEND_HELP, n); }
    bool addFlavorCompleteCount(int n) { return addCount(MISSION_COUNT_FLAVOR_COMPLETE, n); }
    bool addPresentCount(int n) { return addCount(MISSION_COUNT_PRESENT, n); }
    bool addPaidGoldCount(int n) { return addCount(MISSION_COUNT_PAID_GOLD, n); }
    bool addIceSpecificCount(int category, int n, const _USER_ICE_DATA_PARAM* ice);
    // Per portion sold from a showcase slot; the per-item counters only when the general one found
    // nothing.
    bool addIceSellCount(int n, int slot);
    bool addIceCompleteCount(int n, int slot);
    void getUserMissionCount();

private:
    bool raise(int category, int specific, int n);
    bool addWithItems(int general, int specific, int n, int slot);
};
