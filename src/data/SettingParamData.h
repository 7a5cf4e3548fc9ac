// The game server's tuning table: one row per numeric setting id (PID) with an integer, a key name and a
// text. Every tunable number is read from it by PID; the table owns its records (API 1230).
#pragma once

#include "data/iceBaseData.h"

class ReceiveData;

// The settings the game reads.
enum SettingParamID {
    SETTING_NOW_COMPLETE_TICKETS = 38,
    SETTING_FRIEND_MAX_DIVISOR = 126,
    SETTING_FRIEND_MAX_BASE = 127,
    SETTING_FRIEND_MAX_FACTOR = 128,
    SETTING_ITEM_HOLD_MAX = 129,
    SETTING_EAT_SECONDS = 134,
    SETTING_FLAVOR_MAKE_MAX_FACTOR = 182,
    SETTING_FLAVOR_MAKE_MAX_DIVISOR = 183,
    SETTING_FLAVOR_MAKE_MAX_BASE = 184,
    SETTING_ICE_MAKE_MAX_FACTOR = 185,
    SETTING_ICE_MAKE_MAX_DIVISOR = 186,
    SETTING_ICE_MAKE_MAX_BASE = 187,
    SETTING_TIME_SAVE_COOLDOWN = 210,
    SETTING_STIR_SECONDS = 211,
    SETTING_STORE_MAX_TOPPING = 213,
    SETTING_STORE_MAX_CUP = 214,
    SETTING_FLAVOR_MAKE_BATCH_MAX = 217,
    SETTING_ICE_MAKE_BATCH_MAX = 218,
    SETTING_REQUEST_NORMAL_NUM = 219,
    SETTING_REQUEST_SPECIAL_NUM = 220,
    SETTING_DOUBLE_CREATE_SECONDS = 222,
    SETTING_DOUBLE_POPULARITY_SECONDS = 223,
    SETTING_CUSTOMER_ARRIVAL_BASE = 224,
    SETTING_DAILY_AVATAR_GOOD_MAX = 225,
    SETTING_DAILY_ICE_GOOD_MAX = 226,
    SETTING_OFFLINE_SALE_SECONDS = 227,
    SETTING_OFFLINE_SALE_SECONDS_DOUBLE = 228,
    SETTING_CLEANING_INTERVAL = 229,
    SETTING_CLEAN_HIGH = 230,
    SETTING_CLEAN_LOW = 231,
    SETTING_CLEANING_GOLD_RATE = 234,
    SETTING_CLEANING_GOLD_THRESHOLD = 235,
    SETTING_CLEANING_GOLD_BASE = 236,
    SETTING_WANTED_FLAVOR_PERCENT = 237,
    SETTING_WANTED_FLAVOR_BONUS = 238,
    SETTING_SALE_DISCOUNT_PERCENT = 239,
    SETTING_DIRTY_THRESHOLD = 240,
    SETTING_NOTIFY_SOLD_OUT_TEXT = 241,
    SETTING_NOTIFY_FLAVOR_TEXT = 242,
    SETTING_STIR_COUNT_MAX = 243,
    SETTING_SHARE_TEXT = 245,
    SETTING_NEW_ARRIVALS_URL = 246,
    SETTING_SHARE_FAILED_TEXT = 247,
    SETTING_SHARE_DONE_TEXT = 248,
    SETTING_TUTORIAL_CUSTOMER_TICKS = 249,
    SETTING_TUTORIAL_SLOT_FULL_TEXT = 250,
    SETTING_GOOD_COUNT_REFRESH_SECONDS = 251,
};

// Defaults that depend on the reader rather than on the setting.
constexpr int SETTING_FLAVOR_MAKE_BATCH_MAX_DIALOG_DEFAULT = 20;  // the create-up dialog's text
constexpr int SETTING_CLEAN_HIGH_SIGN_DEFAULT = 80;               // the value-up sign
constexpr int SETTING_CLEAN_LOW_SIGN_DEFAULT = 20;                // the value-up sign

constexpr int SETTING_TEXT_SIZE = 2048;

struct _SETTING_PARAM_DATA_PARAM {
    int INT_VALUE;
    int PID;
    char KEYNAME[SETTING_TEXT_SIZE];
    char TXT_VALUE[SETTING_TEXT_SIZE];
};

class SettingParamData : public iceBaseData<SettingParamData, _SETTING_PARAM_DATA_PARAM> {
public:
    // Replaces the table with the reply's records in reply order; a null reply only clears it.
    void loadData(ReceiveData* reply);
    // The first row of that PID in table order, or null.
    _SETTING_PARAM_DATA_PARAM* getDataFromID(int pid) const;

    // The readers below never hand out null, whether or not the table exists.

    // The value of a setting with a built-in default: the row's value, or the default when the row is
    // missing (and, for the settings that need a positive value, when it is below 1). Any other PID gives
    // its row's value, or 0 without a row (reported once in debug builds when the row is required).
    static int getValue(int pid);
    // The row's value, or `missing` without a row.
    static int getIntValue(int pid, int missing);
    // The row's text, or "" without a row (reported once in debug builds when the row is required).
    static const char* getTextValue(int pid);
    static bool hasData(int pid);

    // The built-in default of a setting and whether it also replaces values below 1; false for the
    // settings without one.
    static bool getDefault(int pid, int* value, bool* positiveOnly);

private:
    friend class iceBaseData<SettingParamData, _SETTING_PARAM_DATA_PARAM>;
    SettingParamData() = default;

    static const _SETTING_PARAM_DATA_PARAM* find(int pid);
    static void reportMissing(int pid);
};
