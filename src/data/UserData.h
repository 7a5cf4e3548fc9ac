// The player's own record: status counters, owner and shop names, worn avatar parts, the shop layout,
// slot counts, level-derived caps, seconds to midnight and the login-bonus rows (which it owns).
#pragma once

#include "data/Singleton.h"

class ReceiveData;
class UserLoginBonusData;
struct _USER_LOGIN_BONUS_DATA_PARAM;

constexpr int USER_OWNER_NAME_SIZE = 240;
constexpr int USER_SHOP_NAME_SIZE = 256;
constexpr int USER_AVATAR_PARTS = 7;

// Cost types of checkEnoughMoney: tickets; any other type is gold.
constexpr int COST_TYPE_GOLD = 0;
constexpr int COST_TYPE_TICKET = 1;

// Tutorial steps at which the boost is the tutorial's variant.
constexpr int TUTORIAL_STEP_BOOST_FIRST = 8;
constexpr int TUTORIAL_STEP_BOOST_SECOND = 43;

// Boost types of the slot-level table.
constexpr int USER_BOOST_CREATE_UP = 5;
constexpr int USER_BOOST_POPULARITY_UP = 6;

struct _USER_STATUS_DATA_PARAM {
    int reserved0;
    int LEVEL;
    int EXP;
    int MAKE_HELP;
    int HELP_POINT;
    int FRIEND_PRESENT;
    int RANDOM_PRESENT;
    int FRIEND_NUM;
    int GOLD;
    int COIN;
    int reserved10;
    int reserved11[15];
    int DATE_WEEK;
};

// Part ids by avatar slot, stored in the order hair, face, accessory, glasses, other, tops, bottoms.
struct _USER_AVATAR_DATA_PARAM {
    int part[USER_AVATAR_PARTS];
};

struct _USER_SHOP_DATA_PARAM {
    int LAYOUT_ID;
    int WALL;
    int FLOOR;
    int CHAIR;
    int REGISTER;
    int OBJECT;
    char NAME[USER_SHOP_NAME_SIZE];
};

// Counts of slot types 1 to 4 (flavour slots, showcase slots, topping and flavour positions per ice),
// then their maxima in the same order.
struct _USER_SLOT_INFO {
    int FLAVOR_SLOT;
    int ICE_SLOT;
    int TOPPING_SLOT;
    int ICE_FLAVOR_SLOT;
    int FLAVOR_SLOT_MAX;
    int ICE_SLOT_MAX;
    int TOPPING_SLOT_MAX;
    int ICE_FLAVOR_SLOT_MAX;
};

class UserData : public Singleton<UserData> {
public:
    UserData();
    virtual ~UserData();

    _USER_STATUS_DATA_PARAM* getUserData() { return &m_status; }
    _USER_AVATAR_DATA_PARAM* getAvatarData() { return &m_avatar; }
    _USER_SHOP_DATA_PARAM* getShopData() { return &m_shop; }
    _USER_SLOT_INFO* getSlotInfo() { return &m_slotInfo; }
    const char* getOwnerName() const { return m_ownerName; }
    const char* getShopName() const { return m_shop.NAME; }
    int getMaxFriend() const { return m_maxFriend; }
    int getMaxFlavorMake() const { return m_maxFlavorMake; }
    int getMaxIceMake() const { return m_maxIceMake; }
    void setOtherUserID(int id) { m_otherUserId = id; }
    int getOtherUserID() const { return m_otherUserId; }
    int getSecondsToMidnight() const { return m_secondsToMidnight; }
    void setSecondsToMidnight(int seconds) { m_secondsToMidnight = seconds; }
    // Null until the first login reply.
    UserLoginBonusData* getLoginBonusData() const { return m_loginBonus; }
    // The login's row (the first), or null.
    const _USER_LOGIN_BONUS_DATA_PARAM* getLoginBonusRow() const;

    // A null name or one of 240 bytes or more leaves the name as it was.
    void setOwnerName(const char* name);
    void setShopName(const char* name);
    // Avatar slots 1 to 7 (1 accessory, 2 hair, 3 glasses, 4 other, 5 face, 6 tops, 7 bottoms).
    void avatarEquip(int slot, int partId);
    // The worn part of avatar slot 1 to 7, 0 for any other slot.
    int getAvatarPart(int slot) const;
    void addTicket(int n) { m_status.COIN += n; }
    bool checkEnoughMoney(int costType, int amount) const;
    // The default slot counts of the game-state manager, after the slot-level catalogue has loaded.
    void initSlotInfo();
    void initDataFromRank();
    void addLoginBonus(const _USER_LOGIN_BONUS_DATA_PARAM* record);

    // Loaders.
    void setLogin(ReceiveData* reply);
    void loadUserStatus(ReceiveData* reply);
    void loadUserShopData(ReceiveData* reply);
    void loadLoginTime(ReceiveData* reply);

    // Requests; they change nothing here.
    void saveUserStatus();
    // Both names URL-encoded, with the starting avatar (1 to 5; 0 from the status screen). Nothing for a
    // null name or one that cannot be encoded; the stored names stay as they are.
    void setName(const char* ownerName, const char* shopName, int avatar);
    void saveShop();
    void saveDeco();
    void updateSlotInfo(int slotType, int count, int ticketChange);
    void updateUserBoost(int boostType);

    // The index of an avatar slot's word in _USER_AVATAR_DATA_PARAM, -1 for a slot outside 1 to 7.
    static int avatarWordOfSlot(int slot);

private:
    char m_ownerName[USER_OWNER_NAME_SIZE] = {};
    _USER_STATUS_DATA_PARAM m_status = {};
    _USER_AVATAR_DATA_PARAM m_avatar = {};
    _USER_SHOP_DATA_PARAM m_shop = {};
    _USER_SLOT_INFO m_slotInfo = {};
    UserLoginBonusData* m_loginBonus = nullptr;
    int m_otherUserId = 0;
    int m_maxFlavorMake = 0;
    int m_maxIceMake = 0;
    int m_maxFriend = 0;
    int m_secondsToMidnight = 0;
};
