// The server settings table: loading from replies (decoded and routed, and over loopback from the fake
// server), lookups by PID, and the built-in defaults of every setting that has one.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/DataManager.h"
#include "data/SettingParamData.h"
#include "devserver/GameServer.h"
#include "devserver/LoopbackServer.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/scene/Director.h"
#include "manager/GameManager.h"
#include "network/GameConnect.h"
#include "network/ReceiveData.h"
#include "network/ServerAPI.h"
#include "tests/game/support/LoopbackWorld.h"
#include "tests/game/support/ReplyTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace {

constexpr int SETTING_LIST = 14;

struct Row {
    int pid;
    int value;
    std::string text = "";
};

// Every field, the numbers included, goes through replytest::b64 on its own and is then quoted.
// Before the first row the text holds only "[", so a length above 1 means that a comma is due; no
// rows at all give "[]".
std::string settingsParam(const std::vector<Row>& rows) {
    std::string param = "[";
    for (const Row& row : rows) {
        if (param.size() > 1) param += ",";
        param += "{\"KEYNAME\":\"" + replytest::b64("KEY_" + std::to_string(row.pid)) +
                 "\",\"INT_VALUE\":\"" + replytest::b64(std::to_string(row.value)) + "\",\"TXT_VALUE\":\"" +
                 replytest::b64(row.text) + "\",\"PID\":\"" + replytest::b64(std::to_string(row.pid)) + "\"}";
    }
    return param + "]";
}

// Decodes a settings reply; the decoder routes it to the table as a real reply is.
void loadSettings(const std::vector<Row>& rows) {
    // A failed ASSERT leaves only this helper, not the test that called it, so the calling test
    // runs on with whatever the table then holds.
    ReceiveData reply;
    const std::string text = replytest::reply(API_MASTER_SETTING_PARAM, SETTING_LIST, settingsParam(rows));
    ASSERT_TRUE(reply.parseData(text.c_str())) << "a well-formed settings reply should decode";
}

// Every setting with a built-in default, as the game's readers rely on it.
struct DefaultCase {
    int pid;
    int value;
    bool positiveOnly;  // values below 1 read as the default too
};
// Just the two offline sale times carry the flag; for the others a sent 0 or negative number is
// taken as it is.
const DefaultCase kDefaults[] = {
    {SETTING_NOW_COMPLETE_TICKETS, 100, false},      {SETTING_EAT_SECONDS, 20, false},
    {SETTING_TIME_SAVE_COOLDOWN, 180, false},        {SETTING_STIR_SECONDS, 3, false},
    {SETTING_STORE_MAX_TOPPING, 1, false},           {SETTING_STORE_MAX_CUP, 1, false},
    {SETTING_REQUEST_NORMAL_NUM, 1, false},          {SETTING_REQUEST_SPECIAL_NUM, 1, false},
    {SETTING_DOUBLE_CREATE_SECONDS, 7200, false},    {SETTING_DOUBLE_POPULARITY_SECONDS, 7200, false},
    {SETTING_CUSTOMER_ARRIVAL_BASE, 10, false},      {SETTING_DAILY_AVATAR_GOOD_MAX, 10, false},
    {SETTING_DAILY_ICE_GOOD_MAX, 10, false},         {SETTING_OFFLINE_SALE_SECONDS, 20, true},
    {SETTING_OFFLINE_SALE_SECONDS_DOUBLE, 10, true}, {SETTING_GOOD_COUNT_REFRESH_SECONDS, 600, false},
};

class SettingParamDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The table is shared by the whole process. It is purged before and after each test, so
        // that neither an earlier test's rows nor these reach a test that counts on the defaults.
        srand48(1130);
        SettingParamData::purge();
    }
    void TearDown() override { SettingParamData::purge(); }
};

TEST_F(SettingParamDataTest, EverySettingWithADefaultReadsItWithoutItsRow) {
    // Two different ways to have no row: no table at all, and a table in which the PID is not
    // found. Both have to end at the same default.
    for (const bool tableExists : {false, true}) {
        SettingParamData::purge();
        // A table holding only unrelated rows must not lend them to the missing ones.
        if (tableExists) loadSettings({{1, 77}, {999, 55}});
        for (const DefaultCase& entry : kDefaults) {
            EXPECT_EQ(SettingParamData::getValue(entry.pid), entry.value)
                << "setting " << entry.pid << " without its row should read its default " << entry.value
                << (tableExists ? " (table loaded)" : " (no table yet)")
                << "; a wrong value mistunes the feature that reads it";
            // Both start at values that differ from the expected ones, 0 and the opposite flag, so
            // a getDefault that returned true without writing them would fail below.
            int value = 0;
            bool positiveOnly = !entry.positiveOnly;
            ASSERT_TRUE(SettingParamData::getDefault(entry.pid, &value, &positiveOnly));
            EXPECT_EQ(value, entry.value);
            EXPECT_EQ(positiveOnly, entry.positiveOnly) << "setting " << entry.pid;
        }
    }
}

TEST_F(SettingParamDataTest, PresentRowsWinAndOnlySaleSecondsFallBackBelowOne) {
    // 0 and -3 lie below the threshold, 1 is the first value accepted for the sale times, and 5 is
    // an ordinary one.
    for (const int sent : {0, -3, 1, 5}) {
        std::vector<Row> rows;
        for (const DefaultCase& entry : kDefaults)
            rows.push_back({entry.pid, sent});
        SettingParamData::purge();
        loadSettings(rows);
        for (const DefaultCase& entry : kDefaults) {
            // For example, SETTING_OFFLINE_SALE_SECONDS sent as 0 or -3 reads 20 but sent as 1
            // reads 1, while SETTING_EAT_SECONDS sent as 0 reads 0.
            const int expected = entry.positiveOnly && sent < 1 ? entry.value : sent;
            EXPECT_EQ(SettingParamData::getValue(entry.pid), expected)
                << "setting " << entry.pid << " sent as " << sent << " should read " << expected
                << (entry.positiveOnly ? " (a sale time below 1 s would sell without end)" : "");
        }
    }
}

TEST_F(SettingParamDataTest, RequestBoardWithoutItsRowsHasTwoEntries) {
    // The one row sent belongs to neither request setting, so the table exists and both lookups
    // still have to fall back, to 1 + 1.
    loadSettings({{SETTING_DOUBLE_CREATE_SECONDS, 3600}});
    EXPECT_EQ(SettingParamData::getValue(SETTING_REQUEST_NORMAL_NUM) +
                  SettingParamData::getValue(SETTING_REQUEST_SPECIAL_NUM),
              2)
        << "one normal and one special request when the server sends neither row";
    EXPECT_EQ(SettingParamData::getValue(SETTING_DOUBLE_CREATE_SECONDS), 3600);
}

TEST_F(SettingParamDataTest, LookupsByPidFindTheFirstRowAndNeverAnother) {
    // One PID appears twice with different values, 30 and 99, and another row stands between them,
    // so both the first match and the reply order can be told apart.
    loadSettings({{SETTING_EAT_SECONDS, 30}, {SETTING_CLEAN_HIGH, 90}, {SETTING_EAT_SECONDS, 99}});
    SettingParamData* table = SettingParamData::getInstance();
    ASSERT_EQ(table->size(), 3) << "every reply row is kept, in reply order, duplicates included";
    ASSERT_NE(table->getDataFromID(SETTING_EAT_SECONDS), nullptr);
    EXPECT_EQ(table->getDataFromID(SETTING_EAT_SECONDS)->INT_VALUE, 30) << "the first row of a PID wins";
    // The key text is built from the PID in settingsParam, so "KEY_230" shows that the whole
    // record belongs to this PID and not just its number.
    EXPECT_STREQ(table->getDataFromID(SETTING_CLEAN_HIGH)->KEYNAME, "KEY_230");
    EXPECT_EQ(table->getDataFromID(SETTING_CLEAN_LOW), nullptr) << "an absent PID gives no record at all";
    EXPECT_EQ(table->getDataFromID(0), nullptr) << "PID 0 must not match a zero-filled field";

    // Required rows without a fallback of their own read as 0 or "", never through a null record.
    EXPECT_EQ(SettingParamData::getValue(SETTING_SALE_DISCOUNT_PERCENT), 0);
    EXPECT_EQ(SettingParamData::getValue(SETTING_CLEAN_HIGH), 90);
    // getIntValue takes the fallback from its caller: SETTING_CLEAN_LOW has no row, so the
    // caller's value is returned.
    EXPECT_EQ(SettingParamData::getIntValue(SETTING_CLEAN_LOW, SETTING_CLEAN_LOW_SIGN_DEFAULT), 20);
    EXPECT_EQ(SettingParamData::getIntValue(SETTING_CLEAN_HIGH, SETTING_CLEAN_HIGH_SIGN_DEFAULT), 90);
    ASSERT_NE(SettingParamData::getTextValue(SETTING_SHARE_DONE_TEXT), nullptr);
    EXPECT_STREQ(SettingParamData::getTextValue(SETTING_SHARE_DONE_TEXT), "");
    EXPECT_FALSE(SettingParamData::hasData(SETTING_NEW_ARRIVALS_URL));
    // With no default to report, getDefault answers false, and null is accepted for both outputs.
    EXPECT_FALSE(SettingParamData::getDefault(SETTING_CLEAN_HIGH, nullptr, nullptr))
        << "a required setting has no built-in default";
}

TEST_F(SettingParamDataTest, TextsAreCutToTheirFieldAndANewReplyReplacesTheTable) {
    const std::string url = "https://example.invalid/new";
    // Longer than the receive text size, so the text has to pass the cut on its way into the
    // record without damaging the row beside it.
    const std::string longText(RECEIVE_TEXT_SIZE + 100, 'x');
    loadSettings({{SETTING_NEW_ARRIVALS_URL, 0, url}, {SETTING_SHARE_TEXT, 0, longText}});
    EXPECT_STREQ(SettingParamData::getTextValue(SETTING_NEW_ARRIVALS_URL), url.c_str());
    EXPECT_EQ(std::strlen(SettingParamData::getTextValue(SETTING_SHARE_TEXT)), size_t{SETTING_TEXT_SIZE - 1})
        << "a text longer than the field keeps its first 2047 bytes and its end";

    // The new reply has no row for the address. If rows were merged instead of replaced, the old
    // address would still be found below.
    loadSettings({{SETTING_EAT_SECONDS, 45}});
    EXPECT_EQ(SettingParamData::getInstance()->size(), 1) << "a later reply replaces the whole table";
    EXPECT_FALSE(SettingParamData::hasData(SETTING_NEW_ARRIVALS_URL));

    // The table object stays after a null reply and only its rows go; DestoryData below deletes
    // the object itself.
    SettingParamData::getInstance()->loadData(nullptr);
    EXPECT_EQ(SettingParamData::getInstance()->size(), 0) << "a null reply only clears the table";

    // Loaded again so that there is something to delete: 45 must be gone afterwards and the
    // default 20 must come back.
    loadSettings({{SETTING_EAT_SECONDS, 45}});
    DataManager::DestoryData();
    EXPECT_FALSE(SettingParamData::hasInstance()) << "returning to the title deletes the table";
    EXPECT_EQ(SettingParamData::getValue(SETTING_EAT_SECONDS), 20) << "a deleted table reads the defaults";
}

// The whole road: request, loopback HTTP to the fake server, decoding, routing into the table.
class SettingParamLoopbackTest : public loopbackworld::LoopbackWorld<> {
protected:
    void SetUp() override {
        // The engine comes up first, since the listener below is registered with its director. The
        // singletons are purged before the world starts, so no state of an earlier test takes part
        // in the first request.
        EngineFixture::SetUp();
        srand48(1131);
        SettingParamData::purge();
        GameManager::purge();
        GameConnect::purge();
        startWorld();
        // A failed ASSERT inside startWorld() returns only from that call, so the failure is
        // checked here before anything is built on the world.
        if (HasFatalFailure()) return;
        // Each completed reply is handed to takeReply before it is counted, so a test that sees
        // the count change can already read the table.
        engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            EVENT_PHP_COMPLETED, [this](engine::EventCustom* event) {
                takeReply(event);
                ++replies;
            });
    }
    void TearDown() override {
        // The reverse of the set-up: the connection goes while its server is still there, and the
        // engine comes down last.
        GameConnect::purge();
        GameManager::purge();
        SettingParamData::purge();
        stopWorld();
        EngineFixture::TearDown();
    }

    // Waits for the count to leave 0, so a test must zero it before a second request; otherwise
    // the wait ends at once on the earlier reply.
    bool requestSettings() {
        GameConnect::getInstance()->requestMasterSelect(API_MASTER_SETTING_PARAM);
        return runUntil([this] { return replies != 0; });
    }

    int replies = 0;
};

TEST_F(SettingParamLoopbackTest, TheWorldsCatalogueFillsTheTableAndAShortOneFallsBack) {
    ASSERT_TRUE(requestSettings()) << "the settings reply should arrive";
    SettingParamData* table = SettingParamData::getInstance();
    EXPECT_GT(table->size(), 40) << "the dev world's settings catalogue should be loaded whole";
    EXPECT_TRUE(SettingParamData::hasData(SETTING_CLEANING_INTERVAL));
    EXPECT_EQ(SettingParamData::getValue(SETTING_NOW_COMPLETE_TICKETS), 100);

    // Replaces the server's answer for this one request with two rows: a sale time below 1, which
    // must fall back, and an ordinary value, which must not.
    devserver::Script script;
    script.records = std::vector<std::map<std::string, std::string>>{
        {{"KEYNAME", "SETTING_OFFLINE_SALE_SECONDS"}, {"INT_VALUE", "0"}, {"TXT_VALUE", ""}, {"PID", "227"}},
        {{"KEYNAME", "SETTING_EAT_SECONDS"}, {"INT_VALUE", "7"}, {"TXT_VALUE", ""}, {"PID", "134"}}};
    server->script(API_MASTER_SETTING_PARAM, script);
    replies = 0;
    ASSERT_TRUE(requestSettings()) << "the scripted settings reply should arrive";
    // The pointer was taken before the second request, so this also shows that a reply refills the
    // same table object rather than making a new one.
    EXPECT_EQ(table->size(), 2) << "the short reply replaces the catalogue";
    EXPECT_EQ(SettingParamData::getValue(SETTING_OFFLINE_SALE_SECONDS), 20) << "227 sent as 0 reads as 20";
    EXPECT_EQ(SettingParamData::getValue(SETTING_EAT_SECONDS), 7);
    EXPECT_EQ(SettingParamData::getValue(SETTING_CUSTOMER_ARRIVAL_BASE), 10)
        << "a missing row reads its default";
}

}  // namespace
