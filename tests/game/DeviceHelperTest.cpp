// The device helpers: URL encoding, time texts, splitting, the XOR coder, file copy through the search
// paths, the stored UUID identity and local notifications through the desktop Java side.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "desktop/Printable.h"
#include "engine/system/FileUtils.h"
#include "engine/system/UserDefault.h"
#include "manager/LocalNotification.h"
#include "manager/UUIDUtility.h"
#include "manager/Utility.h"
#include "platform/DesktopJavaBridge.h"
#include "platform/Services.h"
#include "tests/support/EngineFixture.h"

namespace {

// A well-formed sample, 36 characters long with hyphens at indexes 8, 13, 18 and 23; several bad
// texts below are this one with a small change.
constexpr const char* VALID_UUID = "0f8fad5b-d9cb-469f-a165-70867728950e";

// Copies the C buffer from urlEncode into a string and frees it, so the cases can compare values
// without owning memory. A null result turns into the text "(null)", and free accepts null.
std::string encoded(const char* text) {
    char* out = Utility::urlEncode(text);
    std::string result = out ? out : "(null)";
    std::free(out);
    return result;
}

class DeviceHelperTest : public qor::test::EngineFixture {
protected:
    // The writable path is set before any test touches UserDefault, and the old instance is
    // dropped, so the first use in a test builds a new one while the path points at the test's own
    // folder.
    void SetUp() override {
        EngineFixture::SetUp();
        srand48(1110);
        platform::services().reset();
        engine::FileUtils::getInstance()->setWritablePath(tempDir());
        engine::UserDefault::destroyInstance();
    }
    // Drops the singletons and the bridge's changed state before the base tears down, so a stored
    // UUID or a removed Java method does not carry over into the next test.
    void TearDown() override {
        engine::UserDefault::destroyInstance();
        engine::FileUtils::destroyInstance();
        platform::services().reset();
        EngineFixture::TearDown();
    }
    static platform::DesktopJavaBridge* java() { return platform::services().desktopJava(); }
};

TEST_F(DeviceHelperTest, UrlEncodingKeepsTheSafeSetAndEscapesTheRest) {
    // A space becomes a plus, so a real plus must become %2B to stay distinct. Bytes are escaped
    // one at a time with two upper-case digits: the three-byte UTF-8 character gives three
    // escapes, and 0x01 needs its leading zero.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"a b~", "a+b%7E"},
        {"AZaz09'()*-._", "AZaz09'()*-._"},
        {"&=%+/?", "%26%3D%25%2B%2F%3F"},
        {"\xE3\x81\x82", "%E3%81%82"},
        {"\x01\x7F", "%01%7F"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(encoded(c.text), c.expected) << "encoding \"" << c.text << "\"";
    EXPECT_EQ(Utility::urlEncode(nullptr), nullptr) << "a null text gives null";
}

TEST_F(DeviceHelperTest, TimerTextsShowHoursUncappedAndNegativeTimesAsZero) {
    // 3725 is 1 * 3600 + 2 * 60 + 5. LONG_MIN has no positive counterpart in a long, so it has to
    // be clamped and not negated. The LONG_MAX row assumes a 64-bit long: 2562047788015215 full
    // hours leave 1807 seconds, which is 30:07.
    const struct {
        long seconds;
        const char* expected;
    } cases[] = {
        {-5, "00:00:00"},
        {LONG_MIN, "00:00:00"},
        {0, "00:00:00"},
        {59, "00:00:59"},
        {3725, "01:02:05"},
        {360000, "100:00:00"},
        {LONG_MAX, "2562047788015215:30:07"},
    };
    for (const auto& c : cases) {
        // The longest text here has 16 hour digits and ":30:07", 22 characters plus the
        // terminator, so the constant must be at least 23.
        char buffer[Utility::TIMER_STRING_SIZE];
        EXPECT_EQ(Utility::converTimerToString(c.seconds, buffer), buffer);
        EXPECT_STREQ(buffer, c.expected) << c.seconds << " seconds";
    }
    EXPECT_EQ(Utility::converTimerToString(10, nullptr), nullptr) << "a null buffer is left alone";
}

TEST_F(DeviceHelperTest, SplittingKeepsEmptyPiecesButNoTrailingOne) {
    // Each comma closes a piece, even an empty one, while the text after the last comma counts
    // only if it is not empty. So "a,b," gives two pieces, a lone comma gives one empty piece and
    // an empty text gives none.
    const struct {
        std::string text;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a,,b", {"a", "", "b"}}, {"", {}},         {"a,", {"a"}},    {",a", {"", "a"}}, {",", {""}},
        {"a,b,", {"a", "b"}},     {"abc", {"abc"}}, {",,", {"", ""}},
    };
    // Each case is copied, so c.text is a non-const string and the table stays as it is whatever
    // the call does to its argument.
    for (auto c : cases)
        EXPECT_EQ(Utility::str_split(c.text, ','), c.pieces) << "splitting \"" << c.text << "\"";
}

TEST_F(DeviceHelperTest, XorCoderIsItsOwnInverseAndAnEmptyKeyChangesNothing) {
    const std::string text = "1767225600";
    const std::string once = Utility::xorEncode(text, "key");
    EXPECT_NE(once, text);
    // The key has three bytes, so index 3 wraps to key index 0. The text's byte there is '7'
    // (0x37), and 0x37 ^ 0x6B gives 0x5C.
    EXPECT_EQ(once[3], static_cast<char>('7' ^ 'k')) << "byte 3 takes key byte 0 again";
    EXPECT_EQ(Utility::xorEncode(once, "key"), text) << "encoding twice gives the text back";
    // An empty key has no byte to take, and a modulo by its length would divide by zero.
    EXPECT_EQ(Utility::xorEncode(text, ""), text);
    EXPECT_EQ(Utility::xorEncode("", "key"), "");
}

// The test creates none of these files and no data folder, so the answer is a fixed list and not a
// directory scan. Comparing vectors also fixes the order.
TEST_F(DeviceHelperTest, ManifestNamesAreTheSameForAnyPath) {
    const std::vector<std::string> names = {"project.manifest", "project.manifest.temp", "version.manifest",
                                            "version.manifest.temp"};
    EXPECT_EQ(Utility::getDirContents(""), names);
    EXPECT_EQ(Utility::getDirContents(tempDir() + "/data/"), names);
}

TEST_F(DeviceHelperTest, CopyFileReadsThroughTheSearchPaths) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string assets = tempDir() + "/assets";
    ASSERT_TRUE(files->createDirectory(assets));
    ASSERT_TRUE(files->writeStringToFile("{\"version\":\"1.0.3\"}", assets + "/project.manifest"));
    files->setSearchPaths({assets});

    const std::string target = tempDir() + "/backup.manifest";
    // The target comes first and is a full path; the source is a bare name that can only be found
    // through the search path set above.
    Utility::copyFile(target.c_str(), "project.manifest");
    EXPECT_EQ(files->getStringFromFile(target), "{\"version\":\"1.0.3\"}")
        << "the file found on the search path should have been copied";

    const std::string missing = tempDir() + "/missing.manifest";
    Utility::copyFile(missing.c_str(), "nowhere.manifest");
    EXPECT_FALSE(files->isFileExist(missing)) << "an unreadable source writes nothing";
    // The source is readable this time, so only the absent folder can stop the copy, which must
    // not create it.
    const std::string noFolder = tempDir() + "/no/such/folder/x";
    Utility::copyFile(noFolder.c_str(), "project.manifest");
    EXPECT_FALSE(files->isFileExist(noFolder));
    // Nothing is checked after the two null calls: they only have to return without crashing.
    Utility::copyFile(nullptr, "project.manifest");
    Utility::copyFile(target.c_str(), nullptr);
}

TEST_F(DeviceHelperTest, UuidFormIsCheckedWhole) {
    // Apart from the length, the form needs hyphens in exact places: the sixth text still has 36
    // characters, but its first hyphen sits at index 9 instead of 8.
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {VALID_UUID, true},
        {"0F8FAD5B-D9CB-469F-A165-70867728950E", true},
        {"0f8fad5b-d9cb-469f-a165-70867728950g", false},
        {"0f8fad5b-d9cb-469f-a165-70867728950", false},
        {"0f8fad5b-d9cb-469f-a165-70867728950e0", false},
        {"0f8fad5bd-9cb-469f-a165-70867728950e", false},
        {"0f8fad5b_d9cb_469f_a165_70867728950e", false},
        {"", false},
        {nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UUIDUtility::checkUUID(c.text), c.valid) << (c.text ? c.text : "(null)");
}

TEST_F(DeviceHelperTest, RegisterStoresOnlyAWellFormedUuidAndItSurvivesARestart) {
    java()->setUuid(std::string(VALID_UUID));
    ASSERT_TRUE(UUIDUtility::registerUUID());
    // Dropping the instance throws away the values in memory, so the next read passes only if
    // registerUUID has already saved the UUID.
    engine::UserDefault::destroyInstance();
    EXPECT_EQ(UUIDUtility::getUUID(), VALID_UUID) << "the identity should be on disk once registered";
    EXPECT_TRUE(UUIDUtility::checkUUID());

    // The last text has the right length and one wrong digit, so a length check alone would let it
    // through. Reading the identity after each refusal catches a register that overwrites before
    // it checks.
    for (const char* bad : {"not-a-uuid", "", "0f8fad5b-d9cb-469f-a165-70867728950g"}) {
        java()->setUuid(std::string(bad));
        EXPECT_FALSE(UUIDUtility::registerUUID()) << "\"" << bad << "\" is no UUID";
        EXPECT_EQ(UUIDUtility::getUUID(), VALID_UUID) << "a refused UUID must not replace the stored one";
    }

    UUIDUtility::deleteUUID();
    engine::UserDefault::destroyInstance();
    EXPECT_EQ(UUIDUtility::getUUID(), "") << "a deleted identity is gone after a restart";
    EXPECT_FALSE(UUIDUtility::checkUUID());

    // Writes under the key directly, past the check in registerUUID, so getUUID has to check the
    // form when it reads as well.
    engine::UserDefault::getInstance()->setStringForKey(UUIDUtility::LOGIN_ID_KEY, "garbage");
    EXPECT_EQ(UUIDUtility::getUUID(), "") << "a stored text that is no UUID reads as none";
}

TEST_F(DeviceHelperTest, CreatedUuidIsCutTo36AndEmptyWithoutTheJavaMethod) {
    // The caller owns the returned buffer and frees it, also when the text is empty: a missing
    // Java method gives an empty string and not null.
    java()->setUuid(std::string(VALID_UUID) + "-and-more");
    char* uuid = UUIDUtility::createUUID();
    ASSERT_NE(uuid, nullptr);
    EXPECT_STREQ(uuid, VALID_UUID) << "a longer text from the Java side is cut to 36 characters";
    std::free(uuid);

    // Takes away the fixed text, after which the bridge supplies a UUID of its own.
    java()->setUuid(std::nullopt);
    uuid = UUIDUtility::createUUID();
    ASSERT_NE(uuid, nullptr);
    EXPECT_TRUE(UUIDUtility::checkUUID(uuid)) << "the Java side's own UUID: " << desktop::printable(uuid);
    std::free(uuid);

    java()->removeMethod(platform::DesktopJavaBridge::kUuidClass, "getUUID", "()Ljava/lang/String;");
    uuid = UUIDUtility::createUUID();
    ASSERT_NE(uuid, nullptr);
    EXPECT_STREQ(uuid, "") << "without the Java method the UUID is empty";
    std::free(uuid);
    // Registration fails here because the empty text it gets is no UUID.
    EXPECT_FALSE(UUIDUtility::registerUUID());
}

TEST_F(DeviceHelperTest, NotificationsAreShownAndCancelledById) {
    // The arguments are text, delay and id, so the first and third calls share id 3.
    LocalNotification::show("ready", 600, 3);
    LocalNotification::show("sold out", 0, 10);
    LocalNotification::show("ready again", -1, 3);
    // The checks after each later call read through this one reference, so it must be the bridge's
    // live map and not a copy.
    const auto& pending = java()->pendingNotifications();
    ASSERT_EQ(pending.size(), 2u) << "a second show under one id replaces the first";
    EXPECT_EQ(pending.at(3).text, "ready again");
    EXPECT_EQ(pending.at(3).delay, -1) << "the delay is passed through as given";
    EXPECT_EQ(pending.at(10).text, "sold out");

    LocalNotification::cancel(3);
    LocalNotification::cancel(99);
    EXPECT_EQ(pending.count(3), 0u);
    EXPECT_EQ(pending.size(), 1u) << "cancelling an unknown id changes nothing";

    java()->removeMethod(platform::DesktopJavaBridge::kActivityClass, "showLocalNotification",
                         "(Ljava/lang/String;II)V");
    java()->removeMethod(platform::DesktopJavaBridge::kActivityClass, "cancelLocalNotification", "(I)V");
    LocalNotification::show("lost", 5, 4);
    // Id 10 is still pending from above, so a cancel that got through would show as a missing
    // entry.
    LocalNotification::cancel(10);
    EXPECT_EQ(pending.count(4), 0u) << "without the Java method nothing is scheduled";
    EXPECT_EQ(pending.count(10), 1u) << "without the Java method nothing is cancelled";
}

}  // namespace
