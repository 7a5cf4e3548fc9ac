// The record of another player as the social tables hold it (friend list, search results, the visited
// shop), and its loader: named fields by the reply's key list, avatar parts placed by their id.
#pragma once

#include "network/ReceiveData.h"

constexpr int FRIEND_NAME_SIZE = 256;
constexpr int FRIEND_AVATAR_PARTS = 7;

// The key lists of the three replies of other players (the name search's list 48 holds 35's keys).
constexpr int LIST_FRIENDS = 36;
constexpr int LIST_SEARCH = 35;
constexpr int LIST_DETAIL = 52;

// Relations (STATUS).
constexpr int FRIEND_STATUS_NONE = 0;
constexpr int FRIEND_STATUS_FRIEND = 1;

struct _FRIEND_DETAIL_DATA_PARAM {
    int RID;
    char NAME[FRIEND_NAME_SIZE];
    int LEVEL;
    int STATUS;
    int avatar[FRIEND_AVATAR_PARTS];  // the order of _USER_AVATAR_DATA_PARAM
    int LAYOUT_ID;
    int WALL;
    int FLOOR;
    int CHAIR;
    int REGISTER;
    int OBJECT;
    char SHOP_NAME[FRIEND_NAME_SIZE];
    int AVATAR_GOOD;
    int ICE_GOOD;
    int ICE_COUNT;
    int AVATAR_COUNT;
    int GOOD_ALL_COUNT;
    int CLEANING_PERCENT;
};

// Stores each avatar part value of a record in the avatar word of the slot its id names; values with
// no slot are dropped, and a later value of a slot overwrites an earlier one.
class FriendAvatarSlots {
public:
    explicit FriendAvatarSlots(int listNo);
    void place(int (&avatar)[FRIEND_AVATAR_PARTS], const _RECEIVE_DATA_PARAM& in) const;

private:
    static constexpr int PART_KEYS = 8;
    int m_slots[PART_KEYS];
};

// Fills the fields of one of the three lists above, avatar included.
void fillFriendRecord(_FRIEND_DETAIL_DATA_PARAM& record, const _RECEIVE_DATA_PARAM& in, int listNo);
