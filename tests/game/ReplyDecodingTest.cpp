// Reply decoding: header numbers, slot filling by key list, the byte-sum rule, error ids and routing.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "devserver/KeyLists.h"
#include "manager/GameManager.h"
#include "network/ReceiveData.h"
#include "network/ReceiveDatas.h"
#include "network/ReceiveKeyLists.h"
#include "tests/game/support/ReplyTestSupport.h"

using replytest::b64;
using replytest::reply;

namespace {

// Tests here feed reply texts to the decoder and then look at its records or at the flags it
// raised in GameManager. Those flags live in a process-wide singleton, so it is purged before and
// after each test; a flag left up would decide the checks of the next one.
class ReplyDecodingTest : public ::testing::Test {
protected:
    void SetUp() override {
        srand48(1104);
        GameManager::purge();
    }
    void TearDown() override { GameManager::purge(); }

    // The parse result is checked with EXPECT and the object is returned either way, so a caller
    // can still read the error id or the record count after a decode that is meant to fail. The
    // caller owns the object.
    std::unique_ptr<ReceiveData> decode(const std::string& text, bool expectOk = true) {
        auto data = std::make_unique<ReceiveData>();
        EXPECT_EQ(data->parseData(text.data(), text.size()), expectOk) << "parseData result for: " << text;
        return data;
    }
};

TEST_F(ReplyDecodingTest, StatusRecordFillsSlotsByItsKeyList) {
    const std::string param = "{\"NAME\":\"" + b64("Kotori") + "\",\"LEVEL\":\"" + b64("2") +
                              "\",\"EXP\":\"" + b64("150") + "\",\"MAKE_HELP\":\"" + b64("7") +
                              "\",\"GOLD\":\"" + b64("99500") + "\"}";
    auto data = decode(reply(3030, 26, param));
    // Header numbers travel as bitwise complements: -3031 on the wire is ~3030, and -1 is ~0.
    EXPECT_EQ(data->getPhpId(), 3030);
    EXPECT_EQ(data->getErrorId(), 0) << "err_no -1 means no error";
    EXPECT_EQ(data->getStatus(), 0) << "status -1 complements to 0";
    ASSERT_EQ(data->size(), 1) << "an object param is one record";
    // Integers and texts have separate slots, each filled from 0 in key-list order, so NAME in
    // text[0] does not push LEVEL out of value[0].
    const _RECEIVE_DATA_PARAM* record = data->getParam(0);
    EXPECT_STREQ(record->text[0], "Kotori") << "NAME is the first text key of list 26";
    EXPECT_EQ(record->value[0], 2) << "LEVEL is the first integer key of list 26";
    EXPECT_EQ(record->value[1], 150);
    EXPECT_EQ(record->value[2], 7);
    EXPECT_EQ(record->value[3], 99500) << "missing keys take no slot, so GOLD moves up";
    EXPECT_EQ(record->value[4], 0) << "slots past the decoded values read as zero";
    EXPECT_EQ(data->getParam(1), nullptr);
    EXPECT_EQ(data->getParam(-1), nullptr);
}

// Slots are numbered by the values that decode, not by the key's position in the list. With LEVEL
// 2, MAKE_HELP 7 and HELP_POINT 8, a skipped EXP gives 2, 7, 8, while an EXP of 150 gives 2, 150,
// 7, 8. An empty string still decodes and reads as 0, so it gives 2, 0, 7, 8.
TEST_F(ReplyDecodingTest, KeysThatTakeNoSlotShiftTheLaterValues) {
    const struct {
        const char* name;
        std::string exp;  // raw JSON member for "EXP", or empty for none
        int slot1;        // integer slot 1: EXP, or MAKE_HELP moved up
        int slot2;
    } cases[] = {
        {"missing", "", 7, 8},
        {"not a string", "\"EXP\":150,", 7, 8},
        {"rejected by base64", "\"EXP\":\"M===\",", 7, 8},
        {"empty string takes its slot", "\"EXP\":\"\",", 0, 7},
        {"present", "\"EXP\":\"" + b64("150") + "\",", 150, 7},
    };
    for (const auto& c : cases) {
        const std::string param = "{\"LEVEL\":\"" + b64("2") + "\"," + c.exp + "\"MAKE_HELP\":\"" + b64("7") +
                                  "\",\"HELP_POINT\":\"" + b64("8") + "\"}";
        auto data = decode(reply(3030, 26, param));
        ASSERT_EQ(data->size(), 1) << c.name;
        EXPECT_EQ(data->getParam(0)->value[1], c.slot1) << c.name << ": the slot where EXP belongs";
        EXPECT_EQ(data->getParam(0)->value[2], c.slot2) << c.name << ": the slot after it";
    }
}

// Leading space, sign and trailing junk are handled as atoi does: "12ab" stops at the a and gives
// 12, and a text without digits gives 0. Past the int range, where atoi is undefined, the value
// must stop at the nearest limit. The exact limits are in the table to catch an off-by-one in the
// range check.
TEST_F(ReplyDecodingTest, IntegerValuesReadLikeAtoiWithoutOverflow) {
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"12ab", 12},
        {"", 0},
        {"abc", 0},
        {" -42", -42},
        {"+7", 7},
    };
    for (const auto& c : cases) {
        auto data = decode(reply(3470, 74, "{\"GOOD_ALL_COUNT\":\"" + b64(c.text) + "\"}"));
        ASSERT_EQ(data->size(), 1);
        EXPECT_EQ(data->getParam(0)->value[0], c.value)
            << "\"" << c.text << "\" should saturate, never overflow";
    }
}

TEST_F(ReplyDecodingTest, TextsAreCutToTheSlotAndKeepTheirBytes) {
    const std::string longName(3000, 'x');
    auto data = decode(reply(3030, 26, "{\"NAME\":\"" + b64(longName) + "\"}"));
    ASSERT_EQ(data->size(), 1);
    EXPECT_EQ(std::string(data->getParam(0)->text[0]), longName.substr(0, RECEIVE_TEXT_SIZE - 1))
        << "a long text is cut to 2047 bytes and stays NUL-terminated";

    auto japanese = decode(reply(3030, 26, "{\"NAME\":\"" + b64("\xE3\x81\x82") + "\"}"));
    EXPECT_STREQ(japanese->getParam(0)->text[0], "\xE3\x81\x82") << "UTF-8 bytes pass through unchanged";
    // 2046 bytes of x leave room for one more byte before the terminator, but the character needs
    // three. Using that byte would end the text in a broken sequence, so the expected text stops
    // at 2046.
    const std::string split = std::string(RECEIVE_TEXT_SIZE - 2, 'x') + "\xE3\x81\x82";
    auto cut = decode(reply(3030, 26, "{\"NAME\":\"" + b64(split) + "\"}"));
    EXPECT_EQ(std::string(cut->getParam(0)->text[0]), split.substr(0, RECEIVE_TEXT_SIZE - 2))
        << "a character that does not fit whole is left out, not cut in half";
}

TEST_F(ReplyDecodingTest, HeaderNumbersCountOnlyAs32BitIntegers) {
    const struct {
        const char* member;
        int phpId;
    } cases[] = {
        {"\"php_id\":-3031,", 3030},
        {"\"php_id\":2.5,", 0},
        {"\"php_id\":1e12,", 0},
        {"\"php_id\":\"x\",", 0},
        {"", 0},
        {"\"php_id\":-3031.0,", 3030},
        {"\"php_id\":-2147483649,", 0},
    };
    for (const auto& c : cases) {
        auto data = decode(std::string("{") + c.member + "\"err_no\":-1}");
        EXPECT_EQ(data->getPhpId(), c.phpId) << "php_id member " << c.member;
    }
}

// Success and record count are separate results. Valid JSON of the wrong shape, such as a number
// for param, succeeds with no records, while broken JSON fails. In a param array only objects
// become records, so 3, "x" and [] are passed over. An object without members still counts as one.
TEST_F(ReplyDecodingTest, DocumentShapes) {
    // The nesting rows go 100000 and 300 levels deep. A reader that recursed once for each level
    // could run out of stack on the first, and the second checks that a deep entry does not cost
    // the record before it.
    const struct {
        const char* name;
        std::string text;
        bool ok;
        int records;
    } cases[] = {
        {"empty array param", reply(3170, 36, "[]"), true, 0},
        {"array: objects only", reply(3170, 36, "[{\"RID\":\"MQ==\"},3,\"x\",[],{\"RID\":\"Mg==\"}]"), true,
         2},
        {"param a number", reply(3170, 36, "5"), true, 0},
        {"top-level array", "[{\"php_id\":-3031}]", true, 0},
        {"top-level string", "\"hello\"", true, 0},
        {"not JSON", "<html>502 Bad Gateway</html>", false, 0},
        {"truncated", reply(3170, 36, "[{\"RID\":\"MQ==\"}").substr(0, 40), false, 0},
        {"no param", "{\"php_id\":-3031,\"err_no\":-1}", true, 0},
        {"list 83 acknowledgement", reply(2040, 83, "[{}]"), true, 1},
        {"deep nesting", std::string(100000, '[') + std::string(100000, ']'), true, 0},
        {"records beside deep nesting",
         reply(3170, 36, "[{\"RID\":\"MQ==\"}," + std::string(300, '[') + std::string(300, ']') + "]"), true,
         1},
        {"a byte-order mark first", "\xEF\xBB\xBF" + reply(3170, 36, "[{\"RID\":\"MQ==\"}]"), true, 1},
    };
    for (const auto& c : cases) {
        auto data = decode(c.text, c.ok);
        EXPECT_EQ(data->size(), c.records) << c.name;
    }
}

TEST_F(ReplyDecodingTest, ErrorIdsRaiseTheirFlags) {
    GameManager* manager = GameManager::getInstance();
    auto update = decode(reply(3470, 74, "{\"GOOD_ALL_COUNT\":\"" + b64("4") + "\"}", 2000));
    EXPECT_TRUE(manager->needUpdateApp()) << "error 2000 sets the app-update flag";
    EXPECT_EQ(update->size(), 1) << "an app-update reply is still decoded";
    EXPECT_FALSE(manager->isMaintain());
    EXPECT_FALSE(manager->isUserStatusError());

    decode("{\"php_id\":-2031,\"err_no\":-3}");
    EXPECT_TRUE(manager->isUserStatusError()) << "error 2 is a user-status error";
    // Flags stay up once raised, so without this purge the flag from error 2 would satisfy the
    // check for 3000. The instance is fetched again afterwards, since the pointer taken at the top
    // belongs to the purged one.
    GameManager::purge();
    decode("{\"php_id\":-2031,\"err_no\":-3001}");
    EXPECT_TRUE(GameManager::getInstance()->isUserStatusError()) << "error 3000 is a user-status error";
    decode("{\"php_id\":-2031,\"err_no\":-1}");
    EXPECT_TRUE(GameManager::getInstance()->isUserStatusError()) << "decoding never clears a flag";
}

// Error 1000 makes parseData return false although the JSON is valid. The text comes from
// mente_text in an object param and is kept by GameManager. The steps share that one text and each
// builds on what the step before left, so their order matters.
TEST_F(ReplyDecodingTest, MaintenanceFailsTheDecodeAndKeepsItsText) {
    GameManager* manager = GameManager::getInstance();
    const std::string longText(600, 'm');
    auto data = decode(reply(1000, 84, "{\"mente_text\":\"" + b64(longText) + "\"}", 1000), false);
    EXPECT_TRUE(manager->isMaintain());
    EXPECT_EQ(data->getErrorId(), 1000);
    EXPECT_EQ(std::string(manager->getMaintainText()), longText.substr(0, 511))
        << "the text is cut to 511 bytes";

    decode(reply(1000, 84, "{\"mente_text\":\"" + b64("Maintenance until 15:00") + "\"}", 1000), false);
    EXPECT_STREQ(manager->getMaintainText(), "Maintenance until 15:00");
    decode(reply(1000, 84, "[{\"mente_text\":\"" + b64("ignored") + "\"}]", 1000), false);
    EXPECT_STREQ(manager->getMaintainText(), "Maintenance until 15:00")
        << "an array param keeps the old text";
    decode("{\"php_id\":-1001,\"err_no\":-1001}", false);
    EXPECT_STREQ(manager->getMaintainText(), "Maintenance until 15:00") << "no param keeps the old text";
    // Here the object is found but its text is unusable, which empties the old text; a param of
    // the wrong shape, or none, leaves it alone.
    decode(reply(1000, 84, "{\"mente_text\":5}", 1000), false);
    EXPECT_STREQ(manager->getMaintainText(), "") << "a non-string text gives an empty maintenance text";
}

// For id 3360 with list 45, CHECK becomes the NG-string flag, but only when the decoded values
// have a byte sum above zero. The text "0" is the byte 48 and so is loaded, while an empty value
// or one that starts with NUL adds nothing and leaves the flag alone. Another id, or a list that
// is unknown or empty, changes nothing either.
TEST_F(ReplyDecodingTest, NameCheckIsRoutedOnlyWhenValuesWereDecoded) {
    GameManager* manager = GameManager::getInstance();
    // The NUL row writes its literal in two pieces because "\07" in one piece would be a single
    // octal escape, and it passes the length 2 because the string would otherwise end at the NUL.
    const struct {
        const char* name;
        std::string text;
        // In rows that carry a CHECK but expect no change, this is the opposite of what CHECK
        // would load, so a wrong load flips the flag and shows.
        bool before;
        bool after;
    } cases[] = {
        {"check 1 sets the flag", reply(3360, 45, "[{\"CHECK\":\"" + b64("1") + "\"}]"), false, true},
        {"check 0 clears it", reply(3360, 45, "[{\"CHECK\":\"" + b64("0") + "\"}]"), true, false},
        {"empty values are not loaded", reply(3360, 45, "[{\"CHECK\":\"\"}]"), true, true},
        {"no records are not loaded", reply(3360, 45, "[]"), true, true},
        {"a value's sum stops at its first NUL",
         reply(3360, 45,
               "[{\"CHECK\":\"" +
                   b64(std::string("\0"
                                   "7",
                                   2)) +
                   "\"}]"),
         true, true},
        {"unknown list is never routed", reply(3360, 0, "[{\"CHECK\":\"" + b64("0") + "\"}]"), true, true},
        {"list past 88 is never routed", reply(3360, 89, "[{\"CHECK\":\"" + b64("0") + "\"}]"), true, true},
        {"another id changes no flag", reply(2030, 45, "[{\"CHECK\":\"" + b64("1") + "\"}]"), false, false},
        {"an app-update reply is still routed", reply(3360, 45, "[{\"CHECK\":\"" + b64("1") + "\"}]", 2000),
         false, true},
        {"the empty list 83 loads nothing", reply(3360, 83, "[{\"CHECK\":\"" + b64("1") + "\"}]"), false,
         false},
        {"a maintenance reply is never routed", reply(3360, 45, "{\"CHECK\":\"" + b64("1") + "\"}", 1000),
         false, false},
    };
    for (const auto& c : cases) {
        manager->setNGString(c.before);
        ReceiveData data;
        data.parseData(c.text.c_str());
        EXPECT_EQ(manager->hasNGString(), c.after) << c.name;
    }
}

// Each param is built from the list's own keys. A text key at position 0 sends "t0" and an integer
// key at position 1 sends 2. Integers send their position plus one so that no expected value is 0,
// which is also what an unfilled slot reads as.
TEST_F(ReplyDecodingTest, EveryKeyListFillsItsSlotsInOrder) {
    for (int n = ReceiveKeyLists::FIRST_LIST; n <= ReceiveKeyLists::LAST_LIST; ++n) {
        const ReceiveKeyList* list = ReceiveKeyLists::get(n);
        ASSERT_NE(list, nullptr) << "list " << n;
        // These limits are asserted before the decode because the checking loop below indexes the
        // record's arrays up to these counts.
        ASSERT_LE(list->intCount, RECEIVE_INT_SLOTS) << "list " << n << " has more integers than a record";
        ASSERT_LE(list->textCount, RECEIVE_TEXT_SLOTS) << "list " << n << " has more texts than a record";
        std::string param = "{";
        for (std::size_t k = 0; k < list->keys.size(); ++k) {
            const std::string value = list->keys[k].isText ? "t" + std::to_string(k) : std::to_string(k + 1);
            param += (k ? ",\"" : "\"") + std::string(list->keys[k].name) + "\":\"" + b64(value) + "\"";
        }
        auto data = decode(reply(2040, n, param + "}"));
        ASSERT_EQ(data->size(), 1);
        const _RECEIVE_DATA_PARAM* record = data->getParam(0);
        int ints = 0;
        int texts = 0;
        for (std::size_t k = 0; k < list->keys.size(); ++k) {
            if (list->keys[k].isText) {
                EXPECT_EQ(std::string(record->text[texts++]), "t" + std::to_string(k))
                    << "list " << n << " key " << k;
            } else {
                EXPECT_EQ(record->value[ints++], static_cast<int>(k + 1)) << "list " << n << " key " << k;
            }
        }
    }
    EXPECT_EQ(ReceiveKeyLists::get(0), nullptr) << "entry 0 is never used";
    EXPECT_EQ(ReceiveKeyLists::get(89), nullptr);
}

// The test above builds its input from the table itself, so a wrong name there would go unnoticed.
// These spot checks pin names, sizes and counts of chosen lists to fixed values.
TEST_F(ReplyDecodingTest, KeyListsAsTheProtocolGivesThem) {
    const ReceiveKeyList* settings = ReceiveKeyLists::get(14);
    ASSERT_EQ(settings->keys.size(), 4u);
    EXPECT_EQ(settings->keys[0].name, "KEYNAME");
    EXPECT_TRUE(settings->keys[0].isText) << "the text mark is not part of the member name";
    EXPECT_EQ(settings->intCount, 2);
    EXPECT_EQ(settings->textCount, 2);
    EXPECT_EQ(ReceiveKeyLists::get(83)->keys.size(), 0u) << "list 83 is the empty acknowledgement list";
    EXPECT_EQ(ReceiveKeyLists::get(18)->keys.size(), 29u) << "the recipe list";
    EXPECT_EQ(ReceiveKeyLists::get(52)->keys.size(), 25u) << "the friend profile list";
    EXPECT_EQ(ReceiveKeyLists::get(87)->keys.size(), 1u);
    EXPECT_EQ(ReceiveKeyLists::get(88)->keys[0].name, "HINT");
    EXPECT_EQ(ReceiveKeyLists::get(86)->keys[0].name, "time");
    for (std::size_t k = 0; k < ReceiveKeyLists::get(35)->keys.size(); ++k) {
        EXPECT_EQ(ReceiveKeyLists::get(35)->keys[k].name, ReceiveKeyLists::get(48)->keys[k].name)
            << "lists 35 and 48 are the same list";
    }

    // Settings record: integers and texts fill their own slots.
    auto data = decode(reply(1230, 14,
                             "{\"KEYNAME\":\"" + b64("speed") + "\",\"INT_VALUE\":\"" + b64("12") +
                                 "\",\"TXT_VALUE\":\"" + b64("fast") + "\",\"PID\":\"" + b64("222") + "\"}"));
    const _RECEIVE_DATA_PARAM* record = data->getParam(0);
    EXPECT_EQ(record->value[0], 12);
    EXPECT_EQ(record->value[1], 222);
    EXPECT_STREQ(record->text[0], "speed");
    EXPECT_STREQ(record->text[1], "fast");
}

// The key list decides the slot, not the order on the wire: GOOD_TODAY_ICE is sent second but
// takes slot 0. GOOD_TODAY_AVATAR arrives as 5 and again as 9, and the repeat does not overwrite
// the first.
TEST_F(ReplyDecodingTest, OutOfOrderAndDuplicateMembersReadTheFirstOfTheName) {
    auto data = decode(reply(3460, 73,
                             "{\"GOOD_TODAY_AVATAR\":\"" + b64("5") + "\",\"GOOD_TODAY_ICE\":\"" + b64("3") +
                                 "\",\"GOOD_TODAY_AVATAR\":\"" + b64("9") + "\"}"));
    EXPECT_EQ(data->getParam(0)->value[0], 3);
    EXPECT_EQ(data->getParam(0)->value[1], 5) << "a repeated member reads as its first occurrence";
}

// The same status record however the server lays it out: the slots, and the values read in place
// (getInt, getText) against the built record for every slot.
TEST_F(ReplyDecodingTest, MemberOrderAndEscapesLeaveTheSlotsAlone) {
    // A name whose base64 is long and full of "/", which servers may send escaped as "\/".
    const std::string name = std::string(40, '\xFF') + "Kotori";
    // Base64 turns three 0xFF bytes into "////", so 40 of them give a run of more than 50 slashes,
    // each of which doubles in length when escaped.
    const std::string encodedName = b64(name);
    std::string escapedName;
    for (char c : encodedName)
        escapedName += c == '/' ? std::string("\\/") : std::string(1, c);
    const std::string nameMember = "\"NAME\":\"" + encodedName + "\"";
    const std::string level = "\"LEVEL\":\"" + b64("2") + "\"";
    const std::string exp = "\"EXP\":\"" + b64("150") + "\"";
    const std::string help = "\"MAKE_HELP\":\"" + b64("7") + "\"";
    const auto object = [](std::initializer_list<std::string> members) {
        std::string text = "{";
        for (const std::string& member : members)
            text += (text.size() > 1 ? "," : "") + member;
        return text + "}";
    };
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"in list order", reply(3030, 26, object({nameMember, level, exp, help}))},
        {"backwards", reply(3030, 26, object({help, exp, level, nameMember}))},
        {"with members of no key between",
         reply(3030, 26, object({nameMember, "\"X\":\"MQ==\"", level, "\"Y\":5", exp, help}))},
        {"a later repeat", reply(3030, 26, object({nameMember, level, exp, help, "\"LEVEL\":\"OQ==\""}))},
        {"the list named after the records",
         "{\"php_id\":-3031,\"param\":" + object({nameMember, level, exp, help}) +
             ",\"err_no\":-1,\"res_id\":-27}"},
        {"escaped values",
         reply(3030, 26,
               object({"\"NAME\":\"" + escapedName + "\"", "\"LEVEL\":\"\\u004Dg==\"", exp, help}))},
        {"an escaped name", reply(3030, 26, object({nameMember, "\"LEV\\u0045L\":\"Mg==\"", exp, help}))},
    };
    for (const auto& c : cases) {
        auto data = decode(c.text);
        ASSERT_EQ(data->size(), 1) << c.what;
        // These reads come before getParam(), so no built record exists yet that could supply the
        // values.
        EXPECT_EQ(std::string(data->getText(0, 0)), name) << c.what;
        EXPECT_EQ(data->getInt(0, 0), 2) << c.what << ": LEVEL";
        EXPECT_EQ(data->getInt(0, 1), 150) << c.what << ": EXP";
        EXPECT_EQ(data->getInt(0, 2), 7) << c.what << ": MAKE_HELP";
        const _RECEIVE_DATA_PARAM* record = data->getParam(0);
        for (int slot = 0; slot < RECEIVE_INT_SLOTS; ++slot)
            EXPECT_EQ(data->getInt(0, slot), record->value[slot]) << c.what << ": integer slot " << slot;
        for (int slot = 0; slot < RECEIVE_TEXT_SLOTS; ++slot)
            EXPECT_STREQ(data->getText(0, slot), record->text[slot]) << c.what << ": text slot " << slot;
    }
}

TEST_F(ReplyDecodingTest, RecordsReadAsZeroFilledAcrossManyReplies) {
    // Storage is reused between replies, past the resident limit too; nothing of an earlier record
    // may show through.
    std::string full = "[";
    // 2047 bytes fill a slot up to its terminator, with a NUL already at the second byte. Clearing
    // that went only as far as the string's end would leave 2045 bytes of n for the next record to
    // show.
    const std::string longText = b64(std::string("n\0", 2) + std::string(2045, 'n'));
    for (int i = 0; i < 1100; ++i) {
        full += std::string(i ? "," : "") + "{\"JUDGE_ID\":\"" + b64("9") + "\"";
        for (const char* key :
             {"NAME", "TASTE", "MSG_UNMATCH", "MSG_MATCH_OWN", "MSG_MATCH_FRIEND", "MSG_MATCH_BOTH"}) {
            full += std::string(",\"") + key + "\":\"" + longText + "\"";
        }
        full += ",\"WEIGHT\":\"" + b64("1") + "\"}";
    }
    // Records are built only when asked for: ask for all of them, so that they dirty their storage.
    auto written = decode(reply(1380, 49, full + "]"));
    for (int r = 0; r < written->size(); ++r)
        ASSERT_NE(written->getParam(r), nullptr);
    // The first reply must be released before the second is decoded, or its storage could not be
    // taken up again and the check would not meet any dirty memory.
    written.reset();
    std::string empty = "[{}";
    for (int i = 1; i < 1100; ++i)
        empty += ",{}";
    auto data = decode(reply(3080, 30, empty + "]"));
    ASSERT_EQ(data->size(), 1100);
    for (int r = 0; r < data->size(); ++r) {
        // Raw bytes are checked because reading the texts as strings would stop at the first NUL
        // and miss leftovers behind it.
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data->getParam(r));
        std::size_t nonZero = 0;
        for (std::size_t b = 0; b < sizeof(_RECEIVE_DATA_PARAM); ++b)
            nonZero += bytes[b] != 0;
        EXPECT_EQ(nonZero, 0u) << "record " << r << " of an empty reply must be all zeros";
    }
}

// The list takes over a record given to push(), which is why the test never frees extra.
TEST_F(ReplyDecodingTest, OwnershipOfPushedAndPoppedRecords) {
    auto data = decode(reply(3170, 36, "[{\"RID\":\"MQ==\"},{\"RID\":\"Mg==\"}]"));
    data->push(nullptr);
    EXPECT_EQ(data->size(), 2) << "a null record is ignored";
    auto* extra = static_cast<_RECEIVE_DATA_PARAM*>(std::calloc(1, sizeof(_RECEIVE_DATA_PARAM)));
    extra->value[0] = 3;
    data->push(extra);
    ASSERT_EQ(data->size(), 3);
    EXPECT_EQ(data->getParam(2)->value[0], 3);
    data->pop();
    data->pop();
    EXPECT_EQ(data->size(), 1);
    EXPECT_EQ(data->getParam(0)->value[0], 1);
    data->clear();
    data->pop();
    EXPECT_EQ(data->size(), 0);
}

}  // namespace

namespace {

// The fixture does not purge this singleton, so the test does so itself at the end. addData()
// returns the decode result but appends the reply either way, so a caller must look at the result
// and not at the size to learn of a failure.
TEST_F(ReplyDecodingTest, ReplyListKeepsDecodedReplies) {
    ReceiveDatas* list = ReceiveDatas::getInstance();
    EXPECT_TRUE(list->addData(reply(3470, 74, "{\"GOOD_ALL_COUNT\":\"" + b64("4") + "\"}").c_str()));
    EXPECT_FALSE(list->addData("not json")) << "a failed decode is still appended";
    ASSERT_EQ(list->size(), 2);
    EXPECT_EQ(list->getData(0)->getParam(0)->value[0], 4);
    EXPECT_EQ(list->getData(2), nullptr);
    EXPECT_EQ(list->getData(-1), nullptr);
    list->pop();
    EXPECT_EQ(list->size(), 1);
    ReceiveDatas::purge();
    EXPECT_EQ(ReceiveDatas::getInstance()->size(), 0);
    ReceiveDatas::purge();
}

}  // namespace

namespace {

// Keys are compared position by position because their order decides the slots: two integer keys
// swapped on one side would trade values although every name still exists on both.
TEST(ReceiveKeyListsTest, ClientAndFakeServerAgreeOnEveryKeyList) {
    // Two transcriptions of the same protocol data: a difference is a wire mismatch on one side.
    srand48(1114);
    for (int n = ReceiveKeyLists::FIRST_LIST; n <= ReceiveKeyLists::LAST_LIST; ++n) {
        const ReceiveKeyList* client = ReceiveKeyLists::get(n);
        const std::vector<std::string_view>& server = devserver::keyList(n);
        ASSERT_EQ(client->keys.size(), server.size()) << "list " << n << " has a different number of keys";
        for (std::size_t k = 0; k < server.size(); ++k) {
            // The server's entries carry the text mark inside the key, so memberName() gives the
            // bare name and isTextKey() the kind.
            EXPECT_EQ(client->keys[k].name, devserver::memberName(server[k])) << "list " << n << " key " << k;
            EXPECT_EQ(client->keys[k].isText, devserver::isTextKey(server[k]))
                << "list " << n << " key " << k;
        }
    }
}

}  // namespace
