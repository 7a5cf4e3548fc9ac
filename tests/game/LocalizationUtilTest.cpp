// The text table: texts and numbers by key from a real property-list file, missing keys, and the keys
// the game's own table must hold for the error popups.
#include <gtest/gtest.h>

#include <string>

#include "engine/system/FileUtils.h"
#include "tests/support/EngineFixture.h"
#include "ui/LocalizationUtil.h"

namespace {

// The XML declaration has to open the file, so the text starts right after the opening
// parenthesis; a line break there would make the file malformed. The integers check the conversion
// to text, and %s must come back unfilled.
constexpr const char* TABLE = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>BuyItemMessage</key><string>%sを購入しますか？</string>
    <key>Count</key><integer>42</integer>
    <key>Negative</key><integer>-7</integer>
    <key>Empty</key><string></string>
</dict>
</plist>
)";

// The table and the file utilities are both process-wide, so each test starts without a loaded
// table and leaves neither behind for the next.
class LocalizationUtilTest : public qor::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        srand48(2103);
        // Only drops an old table. The new one must not be asked for until the test has set its
        // resource root, as the first load is the one that stays.
        LocalizationUtil::purge();
    }
    void TearDown() override {
        LocalizationUtil::purge();
        // The resource root set by a test lives in this instance and goes with it.
        engine::FileUtils::destroyInstance();
        EngineFixture::TearDown();
    }

    // Points the built-in assets at a folder of the test's own holding the table file.
    void useTable(const char* text) {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        const std::string root = tempDir() + "/assets";
        // A failed ASSERT leaves only this function, not the test that called it, so the test runs
        // on and fails at its own checks.
        ASSERT_TRUE(files->createDirectory(root + "/string"));
        // A null text makes the folder but no file, which is how a test asks for a missing table.
        if (text) {
            ASSERT_TRUE(files->writeStringToFile(text, root + "/" + LocalizationUtil::TEXT_TABLE_FILE));
        }
        files->setDefaultResourceRootPath(root);
    }
};

TEST_F(LocalizationUtilTest, TextsAndNumbersByKeyAndMissingKeysEmpty) {
    useTable(TABLE);
    // Fetched after useTable, so that the load finds the test's file.
    LocalizationUtil* table = LocalizationUtil::getInstance();
    EXPECT_EQ(table->getStringForKey("BuyItemMessage"), "%sを購入しますか？");
    EXPECT_EQ(table->getStringForKey("Count"), "42") << "an integer value gives its decimal text";
    EXPECT_EQ(table->getStringForKey("Negative"), "-7");
    EXPECT_EQ(table->getStringForKey("Empty"), "");
    // Asked three times because a lookup that stores something for a missing key could answer
    // differently from the second time on.
    for (int ask = 0; ask < 3; ++ask) {
        EXPECT_EQ(table->getStringForKey("NoSuchKey"), "")
            << "a key the file lacks should give the empty text every time (ask " << ask << ")";
    }
    EXPECT_EQ(table->getStringForKey(""), "");
    // Compares the whole file, so even a rewrite that only changed the layout would be noticed.
    EXPECT_EQ(engine::FileUtils::getInstance()->getStringFromFile(LocalizationUtil::TEXT_TABLE_FILE), TABLE)
        << "asking for missing keys must not write the file";
}

TEST_F(LocalizationUtilTest, TheTableIsReadOnceForTheProcess) {
    useTable(TABLE);
    EXPECT_EQ(LocalizationUtil::getInstance()->getStringForKey("Count"), "42");
    // Replaces the file behind the loaded table. A second read would give \"1\" instead of \"42\".
    engine::FileUtils::getInstance()->writeStringToFile(
        "<plist version=\"1.0\"><dict><key>Count</key><integer>1</integer></dict></plist>",
        tempDir() + "/assets/" + LocalizationUtil::TEXT_TABLE_FILE);
    EXPECT_EQ(LocalizationUtil::getInstance()->getStringForKey("Count"), "42")
        << "the table loaded first stays for the process";
}

TEST_F(LocalizationUtilTest, AMissingOrBrokenFileGivesAnEmptyTable) {
    // The missing file has to come first: all rounds share one folder and nothing deletes a table
    // once written. The cast gives the list a single element type, which a bare nullptr beside
    // string literals would not.
    for (const char* text : {static_cast<const char*>(nullptr), "<plist><dict><key>x</key>", "not xml"}) {
        // Without this the empty table of the first round would stay loaded and the broken files
        // would never be read.
        LocalizationUtil::purge();
        useTable(text);
        EXPECT_EQ(LocalizationUtil::getInstance()->getStringForKey("ConnectErrorMessage"), "")
            << "file " << (text ? text : "(missing)");
    }
}

TEST_F(LocalizationUtilTest, TheGamesTableHoldsTheErrorPopupTexts) {
    // Uses the real assets from the source tree. A table that cannot be found or parsed fails here
    // as well, since each key then reads as empty.
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(qor::test::sourceDir() + "/assets/game");
    for (const char* key : {"ConnectErrorMessage", "UpdateAppMessage", "UpdateDownloadError"}) {
        EXPECT_NE(LocalizationUtil::getInstance()->getStringForKey(key), "")
            << "assets/game/string/string_ja.plist should hold \"" << key
            << "\", or its popup shows no message";
    }
}

}  // namespace
