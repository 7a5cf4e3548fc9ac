// The player whose shop is being visited: one profile record (API 3300) and that player's slot counts,
// with the visit's requests. A record table over _FRIEND_DETAIL_DATA_PARAM.
#pragma once

#include "data/FriendDetailDataParam.h"
#include "data/UserData.h"
#include "data/iceBaseData.h"

class ReceiveData;

class FriendDetailData : public iceBaseData<FriendDetailData, _FRIEND_DETAIL_DATA_PARAM> {
public:
    FriendDetailData() = default;

    // Keeps the first record only.
    void loadData(ReceiveData* reply);
    void GetFriendDetail(int id);
    void updateUserFriendCleaningData(int gold, int id);
    // Cleaning a friend's shop is free.
    int getCleaningGold() const { return 0; }
    // Scaled by the visited shop's cleanliness for a percent of -1; unchanged without a record.
    int getPopularity(int value, int percent) const;
    // The game-state manager's default slot counts; the bought-slot reply raises them.
    void initSlotInfo();
    _USER_SLOT_INFO* getSlotInfo() { return &m_slotInfo; }
    // The attraction points of the visited player's parts and decorations; 0 before the profile arrives.
    int calcAvatarPoint() const;
    int calcDecoPoint() const;

private:
    _USER_SLOT_INFO m_slotInfo = {};
};
