/*
 * Reads and writes small values in the engine's key-value store. Calls by index turn the number
 * into a key text and, except for the booleans, hand over to the overload that takes a text. An
 * index outside the table becomes a null key, which reads as an empty value and is not written.
 * Encoded strings pass through Utility::xorEncode on their way in and out.
 */
#include "manager/LocalSaveData.h"

#include <iterator>

#include "engine/system/UserDefault.h"
#include "manager/Utility.h"

namespace {

// Index n is entry n; entry 0 stands for no key.
constexpr const char* kKeyNames[] = {
    nullptr,
    "Registered",
    "TutorialHome",
    "TutorialIceMake",
    "TutorialFlavorCreate",
    "TutorialFlavorBlend",
    "TutorialDecoration",
    "TutorialAvatar",
    "TutorialStore",
    "TutorialFriend",
    "License",
    "AdultApproval",
    "Tutorial",
    "TutorialStep",
    "ChallengeLog",
    "UpdateError",
    "DoubleCreateStartTime",
    "DoubleCreateUpdateTime",
    "DoubleCreateEndTime",
    "DoublePopularityStartTime",
    "DoublePopularityUpdateTime",
    "DoublePopularityEndTime",
    "TotalGoodCount",
    "ChallengeEventCheck",
    "ChallengeEventCheckRank",
    "TutorialRanking",
    "TutorialStatus",
    "TutorialGood",
    "TutorialHelp",
    "TutorialRequestBoard",
    "TutorialCustomer",
    "TutorialVersion",
};
// The highest index is 31, so with the unused entry 0 the table needs 32 texts. This checks the
// number of entries, not their order: a new key must take the same place in the enum and in the
// table.
static_assert(std::size(kKeyNames) == LOCAL_KEY_TUTORIAL_VERSION + 1, "one key text per index");

engine::UserDefault* store() {
    return engine::UserDefault::getInstance();
}

}  // namespace

const char* LocalSaveData::getKeyName(int index) {
    // Index 0 is refused here too, so the null entry is not read from the table.
    if (index < LOCAL_KEY_REGISTERED || index > LOCAL_KEY_TUTORIAL_VERSION) return nullptr;
    return kKeyNames[index];
}

int LocalSaveData::getIntegerData(int index) {
    return getIntegerData(getKeyName(index));
}

void LocalSaveData::saveIntegerData(int index, int value) {
    saveIntegerData(getKeyName(index), value);
}

bool LocalSaveData::getBooleanData(int index) {
    const char* key = getKeyName(index);
    // The null test comes first, so the store is not asked without a key.
    return key && store()->getBoolForKey(key);
}

void LocalSaveData::saveBooleanData(int index, bool value) {
    const char* key = getKeyName(index);
    if (!key) return;
    store()->setBoolForKey(key, value);
    // Writes the change out now instead of leaving it in memory, where a crash could lose it.
    store()->flush();
}

std::string LocalSaveData::getStringData(int index) {
    return getStringData(getKeyName(index));
}

void LocalSaveData::saveStringData(int index, std::string value) {
    saveStringData(getKeyName(index), std::move(value));
}

std::string LocalSaveData::getStringDataWithEncode(int index, std::string key) {
    return getStringDataWithEncode(getKeyName(index), std::move(key));
}

void LocalSaveData::saveStringDataWithEncode(int index, std::string value, std::string key) {
    saveStringDataWithEncode(getKeyName(index), std::move(value), std::move(key));
}

int LocalSaveData::getIntegerData(const char* key) {
    return key ? store()->getIntegerForKey(key) : 0;
}

void LocalSaveData::saveIntegerData(const char* key, int value) {
    if (!key) return;
    store()->setIntegerForKey(key, value);
    store()->flush();
}

std::string LocalSaveData::getStringData(const char* key) {
    return key ? store()->getStringForKey(key) : std::string();
}

void LocalSaveData::saveStringData(const char* key, std::string value) {
    if (!key) return;
    store()->setStringForKey(key, value);
    store()->flush();
}

// XOR with the same key undoes itself, so reading applies the same function as saving. A null key
// gives an empty text, which stays empty.
std::string LocalSaveData::getStringDataWithEncode(const char* key, std::string encodeKey) {
    return Utility::xorEncode(getStringData(key), std::move(encodeKey));
}

void LocalSaveData::saveStringDataWithEncode(const char* key, std::string value, std::string encodeKey) {
    saveStringData(key, Utility::xorEncode(std::move(value), std::move(encodeKey)));
}
