/*
 * Drives the key-value store through a real file in a temporary folder, with destroying and
 * re-creating the singleton standing in for an app restart. The tests set values, flush, damage or
 * replace files behind the store's back, then restart and read. They pin down that only a flush
 * reaches the disk, that an interrupted write keeps the old values, and that an unparsable file is
 * replaced by its copy. The folder has to be set on FileUtils before the store is first asked for.
 */
#include "engine/system/UserDefault.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/system/FileUtils.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::FileUtils;
using engine::UserDefault;

class UserDefaultTest : public ::testing::Test {
protected:
    // Both singletons are dropped first, so nothing loaded by an earlier test is left when the new
    // writable path takes effect.
    void SetUp() override {
        srand48(4);
        UserDefault::destroyInstance();
        FileUtils::destroyInstance();
        FileUtils::getInstance()->setWritablePath(folder);
    }
    void TearDown() override {
        UserDefault::destroyInstance();
        FileUtils::destroyInstance();
    }
    // A restart of the app: the store is forgotten and read back from its file.
    UserDefault* restart() {
        UserDefault::destroyInstance();
        return UserDefault::getInstance();
    }
    std::string file() const { return folder + UserDefault::kFileName; }

    qor::test::TempDir folderDir;
    // Built from folderDir, so it must stay declared after it: members are initialised in
    // declaration order.
    const std::string folder = folderDir.path() + "/";
};

TEST_F(UserDefaultTest, TypedValuesAndEveryByteSurviveARestart) {
    std::string allBytes;
    // The counter is an int because a char could not count to 255 and then leave the loop; byte 0
    // is left out.
    for (int b = 1; b <= 0xFF; ++b)
        allBytes += static_cast<char>(b);
    UserDefault* store = UserDefault::getInstance();
    store->setBoolForKey("Registered", true);
    store->setIntegerForKey("TutorialStep", -17);
    // 0.1 has no exact binary form and is compared with EXPECT_EQ below, so the file has to keep
    // the double to its last bit.
    store->setDoubleForKey("ratio", 0.1);
    store->setFloatForKey("volume", 0.25f);
    store->setStringForKey("DoubleCreateStartTime", allBytes);
    // Markup characters, a quote and a control byte in the key itself: keys need the same escaping
    // as values.
    store->setStringForKey("key with <&>\"% and \x01", "v");
    ASSERT_TRUE(store->flush());

    store = restart();
    EXPECT_TRUE(store->getBoolForKey("Registered"));
    EXPECT_EQ(store->getIntegerForKey("TutorialStep"), -17);
    EXPECT_EQ(store->getDoubleForKey("ratio"), 0.1);
    EXPECT_EQ(store->getFloatForKey("volume"), 0.25f);
    EXPECT_EQ(store->getStringForKey("DoubleCreateStartTime"), allBytes)
        << "bytes 0x01-0xFF (XOR-coded times) should survive the file unchanged";
    EXPECT_EQ(store->getStringForKey("key with <&>\"% and \x01"), "v");
    EXPECT_EQ(store->getIntegerForKey("missing", 5), 5);
    EXPECT_EQ(store->getStringForKey("TutorialStep"), "-17") << "another type converts like Value";
}

TEST_F(UserDefaultTest, UnflushedSetsAndDeletesStayInMemory) {
    UserDefault* store = UserDefault::getInstance();
    store->setIntegerForKey("a", 1);
    store->setIntegerForKey("b", 2);
    ASSERT_TRUE(store->flush());
    // From here memory and file differ: memory has a = 10 and no b, the file still a = 1 and b =
    // 2.
    store->setIntegerForKey("a", 10);
    store->deleteValueForKey("b");
    EXPECT_EQ(store->getIntegerForKey("a"), 10);
    // The default of -1 tells a deleted key from the flushed 2.
    EXPECT_EQ(store->getIntegerForKey("b", -1), -1);
    store = restart();
    EXPECT_EQ(store->getIntegerForKey("a"), 1) << "a set without flush must not reach the file";
    EXPECT_EQ(store->getIntegerForKey("b"), 2);
}

TEST_F(UserDefaultTest, AWriteTornBeforeTheRenameKeepsTheOldValues) {
    UserDefault* store = UserDefault::getInstance();
    store->setStringForKey("LOGIN_ID_KEY", "old");
    ASSERT_TRUE(store->flush());
    // A crash after the temporary file was (partly) written and before the rename.
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile("<userDefaultRoot><entry key=\"LOGIN_ID_KEY\" ty",
                                                            file() + ".tmp"));
    store = restart();
    EXPECT_EQ(store->getStringForKey("LOGIN_ID_KEY"), "old")
        << "the old file should survive a write torn between the temporary file and the rename";
    store->setStringForKey("LOGIN_ID_KEY", "new");
    ASSERT_TRUE(store->flush()) << "a leftover temporary file must not block the next flush";
    EXPECT_EQ(restart()->getStringForKey("LOGIN_ID_KEY"), "new");
    // The flush must use up the temporary file, as a rename does.
    EXPECT_FALSE(std::filesystem::exists(file() + ".tmp"));
}

TEST_F(UserDefaultTest, ACorruptedFileIsReadFromItsLastGoodCopy) {
    // Empty, not markup at all, cut off after a value, and well formed but with a foreign root and
    // type: each has to count as broken.
    const std::string contents[] = {"", "garbage \xff\xfe",
                                    "<userDefaultRoot><entry key=\"a\" type=\"int\">1",
                                    "<other><entry key=\"a\" type=\"weird\">1</entry></other>"};
    const std::string copy = file() + UserDefault::kCopySuffix;
    for (const std::string& content : contents) {
        UserDefault* store = restart();
        store->setIntegerForKey("a", 3);
        ASSERT_TRUE(store->flush());
        // Only the main file is damaged here, so the 3 can come from nowhere but the copy; 7 would
        // mean an empty store.
        ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(content, file()));
        EXPECT_EQ(restart()->getIntegerForKey("a", 7), 3)
            << "a file that does not parse should be read from the copy the last flush left: " << content;

        ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(content, copy));
        store = restart();
        EXPECT_EQ(store->getIntegerForKey("a", 7), 7) << "with both broken the store is empty: " << content;
        store->setIntegerForKey("a", 4);
        EXPECT_TRUE(store->flush());
        EXPECT_EQ(restart()->getIntegerForKey("a"), 4) << "and a flush replaces both";
        EXPECT_EQ(FileUtils::getInstance()->getStringFromFile(copy),
                  FileUtils::getInstance()->getStringFromFile(file()));
    }
    // The copy still holds a = 4 at this point, so the 7 shows that it stands in for a broken file
    // but not for an absent one.
    std::filesystem::remove(file());
    EXPECT_EQ(restart()->getIntegerForKey("a", 7), 7) << "a store that is not there is empty, copy or not";
}

}  // namespace
