// The few things the game remembers on the device (flags, tutorial progress, bonus-period times), kept
// in the engine's key-value store by a fixed table of keys or by free key text. Owns nothing itself.
#pragma once

#include <string>

#include "data/Singleton.h"

enum LocalSaveKey {
    LOCAL_KEY_REGISTERED = 1,
    LOCAL_KEY_TUTORIAL_HOME = 2,
    LOCAL_KEY_TUTORIAL_ICE_MAKE = 3,
    LOCAL_KEY_TUTORIAL_FLAVOR_CREATE = 4,
    LOCAL_KEY_TUTORIAL_FLAVOR_BLEND = 5,
    LOCAL_KEY_TUTORIAL_DECORATION = 6,
    LOCAL_KEY_TUTORIAL_AVATAR = 7,
    LOCAL_KEY_TUTORIAL_STORE = 8,
    LOCAL_KEY_TUTORIAL_FRIEND = 9,
    LOCAL_KEY_LICENSE = 10,
    LOCAL_KEY_ADULT_APPROVAL = 11,
    LOCAL_KEY_TUTORIAL = 12,
    LOCAL_KEY_TUTORIAL_STEP = 13,
    LOCAL_KEY_CHALLENGE_LOG = 14,
    LOCAL_KEY_UPDATE_ERROR = 15,
    LOCAL_KEY_DOUBLE_CREATE_START_TIME = 16,
    LOCAL_KEY_DOUBLE_CREATE_UPDATE_TIME = 17,
    LOCAL_KEY_DOUBLE_CREATE_END_TIME = 18,
    LOCAL_KEY_DOUBLE_POPULARITY_START_TIME = 19,
    LOCAL_KEY_DOUBLE_POPULARITY_UPDATE_TIME = 20,
    LOCAL_KEY_DOUBLE_POPULARITY_END_TIME = 21,
    LOCAL_KEY_TOTAL_GOOD_COUNT = 22,
    LOCAL_KEY_CHALLENGE_EVENT_CHECK = 23,
    LOCAL_KEY_CHALLENGE_EVENT_CHECK_RANK = 24,
    LOCAL_KEY_TUTORIAL_RANKING = 25,
    LOCAL_KEY_TUTORIAL_STATUS = 26,
    LOCAL_KEY_TUTORIAL_GOOD = 27,
    LOCAL_KEY_TUTORIAL_HELP = 28,
    LOCAL_KEY_TUTORIAL_REQUEST_BOARD = 29,
    LOCAL_KEY_TUTORIAL_CUSTOMER = 30,
    LOCAL_KEY_TUTORIAL_VERSION = 31,
};

class LocalSaveData : public Singleton<LocalSaveData> {
public:
    // By index of the key table: an index outside it reads as 0, false or "" and writes nothing. Every
    // save is flushed to storage at once.
    int getIntegerData(int index);
    void saveIntegerData(int index, int value);
    bool getBooleanData(int index);
    void saveBooleanData(int index, bool value);
    std::string getStringData(int index);
    void saveStringData(int index, std::string value);
    // Stored XOR-ed with the key text (an empty key stores the value as it is).
    std::string getStringDataWithEncode(int index, std::string key);
    void saveStringDataWithEncode(int index, std::string value, std::string key);

    // By free key text: a null key reads as 0 or "" and writes nothing.
    int getIntegerData(const char* key);
    void saveIntegerData(const char* key, int value);
    std::string getStringData(const char* key);
    void saveStringData(const char* key, std::string value);
    std::string getStringDataWithEncode(const char* key, std::string encodeKey);
    void saveStringDataWithEncode(const char* key, std::string value, std::string encodeKey);

    void init() {}

    // The key text of an index, or null outside the table.
    static const char* getKeyName(int index);

    ~LocalSaveData() override = default;

private:
    friend class Singleton<LocalSaveData>;
    LocalSaveData() = default;
};
