// The local key-value store: the fixed key table and its bounds, free keys, encoded texts, and every
// save reaching the file at once (checked by a restart of the engine's store, with real files).
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/system/FileUtils.h"
#include "engine/system/UserDefault.h"
#include "manager/LocalSaveData.h"
#include "manager/Utility.h"
#include "tests/support/EngineFixture.h"

namespace {

// Three bytes long, so a ten-digit time runs over its end and the encoding has to start the key
// again.
constexpr const char* ENCODE_KEY = "qor";

// Works on a real store file in the test's own temp folder. Tests write through store(), call
// restart() to drop what is held in memory, then read through store() again or through raw() to
// see what the file really holds.
class LocalSaveDataTest : public qor::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A fixed seed makes draws from the drand48 family repeat from run to run.
        srand48(1108);
        // Must come before the first use of the engine's store, since the store file lies under
        // the writable path.
        engine::FileUtils::getInstance()->setWritablePath(tempDir());
        restart();
    }
    void TearDown() override {
        // The stores go first, while the file utilities they rely on still exist. Dropping the
        // file utilities afterwards keeps this test's folder from becoming the next test's
        // writable path.
        restart();
        engine::FileUtils::destroyInstance();
        EngineFixture::TearDown();
    }

    // As after the app was killed: nothing is flushed on the way out, the next read loads the file.
    static void restart() {
        // Both layers are dropped. With only one renewed, a value still held in memory by the
        // other could hide a save that never reached the file.
        engine::UserDefault::destroyInstance();
        LocalSaveData::purge();
    }
    static LocalSaveData* store() { return LocalSaveData::getInstance(); }
    // Goes around LocalSaveData, so a test can check the literal key text and the stored bytes
    // instead of trusting the class to undo its own mapping.
    static engine::UserDefault* raw() { return engine::UserDefault::getInstance(); }
    // Looks for the file itself rather than for a value, because a read of a missing key gives the
    // same default whether or not something was written.
    bool storeFileExists() {
        return engine::FileUtils::getInstance()->isFileExist(
            engine::FileUtils::getInstance()->getWritablePath() + engine::UserDefault::kFileName);
    }
};

TEST_F(LocalSaveDataTest, IndexesOutsideTheTableReadEmptyAndWriteNothing) {
    // The table runs from 1 to 31, so 0 and 32 are the nearest misses on either side. INT_MIN and
    // INT_MAX catch bounds checks that do arithmetic first: INT_MIN - 1 overflows.
    for (const int index : {0, -1, 32, 40, INT_MIN, INT_MAX}) {
        store()->saveIntegerData(index, 7);
        store()->saveBooleanData(index, true);
        store()->saveStringData(index, "x");
        store()->saveStringDataWithEncode(index, "1767225600", ENCODE_KEY);
        EXPECT_EQ(store()->getIntegerData(index), 0) << "index " << index;
        EXPECT_FALSE(store()->getBooleanData(index)) << "index " << index;
        EXPECT_EQ(store()->getStringData(index), "") << "index " << index;
        EXPECT_EQ(store()->getStringDataWithEncode(index, ENCODE_KEY), "") << "index " << index;
        EXPECT_EQ(LocalSaveData::getKeyName(index), nullptr) << "index " << index;
    }
    // A typed pointer selects the overloads that take a free key; a literal 0 would be taken as an
    // index.
    const char* noKey = nullptr;
    store()->saveIntegerData(noKey, 7);
    store()->saveStringData(noKey, "x");
    store()->saveStringDataWithEncode(noKey, "x", ENCODE_KEY);
    EXPECT_EQ(store()->getIntegerData(noKey), 0);
    EXPECT_EQ(store()->getStringData(noKey), "");
    EXPECT_EQ(store()->getStringDataWithEncode(noKey, ENCODE_KEY), "");
    // Checked after the refused saves and the reads above, so neither kind of call may create the
    // file.
    EXPECT_FALSE(storeFileExists())
        << "saves under no key should write nothing, but the store file was written";

    EXPECT_FALSE(store()->getBooleanData(LOCAL_KEY_REGISTERED)) << "a key never written reads false";
    EXPECT_EQ(store()->getIntegerData(LOCAL_KEY_TUTORIAL_VERSION), 0) << "a key never written reads 0";
    EXPECT_EQ(store()->getStringData(LOCAL_KEY_DOUBLE_CREATE_END_TIME), "")
        << "a key never written reads \"\"";
}

// The key texts are what earlier installs stored; a changed text loses the player's progress.
TEST_F(LocalSaveDataTest, EveryIndexWritesItsOwnKeyText) {
    // Listed in index order, with index i at position i - 1: index 13, for instance, is
    // \"TutorialStep\" at position 12. A new key belongs at the end, together with the new last
    // index in both loops.
    const char* const expected[] = {"Registered",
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
                                    "TutorialVersion"};
    // Each index gets its own value, 101 to 131. If two indexes shared a key text, the later save
    // would overwrite the earlier one and the check of the earlier would fail.
    for (int index = LOCAL_KEY_REGISTERED; index <= LOCAL_KEY_TUTORIAL_VERSION; ++index)
        store()->saveIntegerData(index, 100 + index);
    restart();
    for (int index = LOCAL_KEY_REGISTERED; index <= LOCAL_KEY_TUTORIAL_VERSION; ++index) {
        // The default of -1 lies outside the saved values, so a key missing from the file cannot
        // pass for a saved one.
        EXPECT_EQ(raw()->getIntegerForKey(expected[index - 1], -1), 100 + index)
            << "index " << index << " should be stored under \"" << expected[index - 1] << "\"";
    }
}

// Saves each kind of value the store takes, by table index and by free key, with no flush call in
// between. The restart then leaves the file as the only source for the reads.
TEST_F(LocalSaveDataTest, EverySaveIsOnDiskAtOnce) {
    store()->saveBooleanData(LOCAL_KEY_REGISTERED, true);
    store()->saveIntegerData(LOCAL_KEY_TUTORIAL_STEP, 20);
    store()->saveStringData(LOCAL_KEY_CHALLENGE_LOG, "opened");
    store()->saveStringDataWithEncode(LOCAL_KEY_DOUBLE_CREATE_END_TIME, "1767232800", ENCODE_KEY);
    // Free keys bypass the table, so their texts are stored as given. The negative number and the
    // commas in the next text check that neither is altered on the way through the file.
    store()->saveIntegerData("RequestSaveKey_3", -42);
    store()->saveStringData("RequestSaveKey_4", "3,1,0");
    store()->saveStringDataWithEncode("RequestSaveKey_5", "17", ENCODE_KEY);
    restart();
    EXPECT_TRUE(store()->getBooleanData(LOCAL_KEY_REGISTERED))
        << "the registered flag should survive a restart without an explicit flush";
    EXPECT_EQ(store()->getIntegerData(LOCAL_KEY_TUTORIAL_STEP), 20);
    EXPECT_EQ(store()->getStringData(LOCAL_KEY_CHALLENGE_LOG), "opened");
    EXPECT_EQ(store()->getStringDataWithEncode(LOCAL_KEY_DOUBLE_CREATE_END_TIME, ENCODE_KEY), "1767232800");
    EXPECT_EQ(store()->getIntegerData("RequestSaveKey_3"), -42);
    EXPECT_EQ(store()->getStringData("RequestSaveKey_4"), "3,1,0");
    EXPECT_EQ(store()->getStringDataWithEncode("RequestSaveKey_5", ENCODE_KEY), "17");

    // False is also what a missing key reads, but here true is already on disk, so skipping the
    // write of a false value would show up as true.
    store()->saveBooleanData(LOCAL_KEY_REGISTERED, false);
    restart();
    EXPECT_FALSE(store()->getBooleanData(LOCAL_KEY_REGISTERED)) << "the later write replaces the earlier one";
}

// XOR undoes itself, so the same key both encodes and decodes. The cases pick values whose encoded
// bytes are awkward for a text file or for C strings.
TEST_F(LocalSaveDataTest, EncodedTextsReadBackWithTheirKeyOnly) {
    struct Case {
        const char* name;
        std::string value;
        std::string key;
    };
    // The sixteen digits run through the two-byte key eight times. \"qorqor\" turns into six zero
    // bytes, which a C string would cut to nothing. The high bytes encode to invalid UTF-8: the
    // first, 0xE3 with 'q' (0x71), becomes 0x92, which cannot start a character.
    const Case cases[] = {
        {"ten-digit time", "1767225600", ENCODE_KEY},
        {"value longer than twice the key", "2147483647214748", "ab"},
        {"bytes equal to the key's give zero bytes", "qorqor", ENCODE_KEY},
        {"high bytes", "\xE3\x81\x82\xFF", ENCODE_KEY},
        {"empty value", "", ENCODE_KEY},
    };
    for (const Case& c : cases) {
        store()->saveStringDataWithEncode(LOCAL_KEY_DOUBLE_POPULARITY_START_TIME, c.value, c.key);
        // Forces the encoded bytes through the file, where zero bytes and invalid UTF-8 could be
        // lost; a read from memory would not show that.
        restart();
        EXPECT_EQ(store()->getStringDataWithEncode(LOCAL_KEY_DOUBLE_POPULARITY_START_TIME, c.key), c.value)
            << c.name << ": the value should read back unchanged after a restart";
        const std::string stored = raw()->getStringForKey("DoublePopularityStartTime");
        // Pins the stored form itself. The round trip alone would also pass if the encoding
        // changed, yet values saved by earlier installs would then no longer decode.
        EXPECT_EQ(stored, Utility::xorEncode(c.value, c.key)) << c.name << ": stored XOR-ed with the key";
        // A value without bytes has nothing to encode, so its stored text equals it and the check
        // below would fail.
        if (!c.value.empty()) {
            EXPECT_NE(stored, c.value) << c.name << ": the stored text should not be the value";
        }
    }

    store()->saveStringDataWithEncode(LOCAL_KEY_DOUBLE_CREATE_START_TIME, "1767225600", "");
    EXPECT_EQ(raw()->getStringForKey("DoubleCreateStartTime"), "1767225600")
        << "an empty key stores the value";
    // The keys differ only in their third byte, and 'c' with 'd' leaves 7, so every third
    // character changes: 1767225600 reads back as 1717255670. That is still a plausible number, so
    // a wrong key gives no error, only a wrong value.
    store()->saveStringDataWithEncode(LOCAL_KEY_DOUBLE_CREATE_START_TIME, "1767225600", "abc");
    EXPECT_NE(store()->getStringDataWithEncode(LOCAL_KEY_DOUBLE_CREATE_START_TIME, "abd"), "1767225600")
        << "another key should not decode the value";
}

}  // namespace
