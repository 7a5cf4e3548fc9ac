// Missions: unlocking by prerequisite, claimable counts, counters that ask the missions whether they
// became clear (general first, then per item), the mission requests, and the opened-challenge log file.
#include <fstream>
#include <string>

#include "data/UserClearMissionData.h"
#include "data/UserDailyMissionData.h"
#include "data/UserData.h"
#include "data/UserIceData.h"
#include "data/UserMissionCheckData.h"
#include "data/UserMissionCountData.h"
#include "data/UserMissionData.h"
#include "data/UserMissionSaveData.h"
#include "engine/system/FileUtils.h"
#include "network/ServerAPI.h"
#include "tests/game/support/PlayerTablesFixture.h"

namespace {

using namespace playertables;

// Builds one counter row as the reply carries it. The named columns override what fullRecord
// supplies for the rest of the 39, the same width the counter reply is scripted with. An item id
// of 0 makes the row a general counter; a cup or flavour id ties it to that item.
std::map<std::string, std::string> counter(int category, int specific, int count, int group = 1) {
    return fullRecord(39, {{"RID", "12345"},
                           {"COUNT_CATEGORY", std::to_string(category)},
                           {"MISSION_GROUP", std::to_string(group)},
                           {"SPECIFIC_ITEM_ID", std::to_string(specific)},
                           {"COUNT", std::to_string(count)}});
}

// Gives only the two columns these tests look at. Flag 0 is a mission still running, 1 a cleared
// one waiting to be claimed, 2 a claimed one.
std::map<std::string, std::string> mission(int id, int flag) {
    return {{"MISSION_ID", std::to_string(id)}, {"CLEAR_FLAG", std::to_string(flag)}};
}

class MissionTablesTest : public PlayerTablesFixture {
protected:
    void SetUp() override {
        PlayerTablesFixture::SetUp();
        // Restarts the drand48 sequence for each test, so values drawn from it do not depend on
        // which tests ran earlier.
        srand48(1140);
    }

    // Missions 1 to 4 (2 needs 1, 3 needs 99); conditions: 2 sells 10 in general, 3 completes 2 ices
    // with cup 7, 4 completes 1 ice with flavour 5.
    void loadCatalogues() {
        // Both replies are scripted before either request goes out, so an answer is ready when
        // settle() lets them complete. The helper has to return void because ASSERT_TRUE leaves
        // the function with a bare return.
        script(API_MASTER_MISSION, 8,
               {fullRecord(8, {{"MISSION_ID", "1"}}),
                fullRecord(8, {{"MISSION_ID", "2"}, {"MISSION_RELEASE_ID", "1"}}),
                fullRecord(8, {{"MISSION_ID", "3"}, {"MISSION_RELEASE_ID", "99"}}),
                fullRecord(8, {{"MISSION_ID", "4"}})});
        // CLEAR_ID numbers the condition itself, while MISSION_ID links it to its mission. Mission
        // 1 gets no condition; it serves only as the prerequisite of mission 2.
        script(API_MASTER_MISSION_CLEAR_PROV, 22,
               {fullRecord(
                    22,
                    {{"CLEAR_ID", "1"}, {"MISSION_ID", "2"}, {"COUNT_CATEGORY", "2"}, {"CLEAR_COUNT", "10"}}),
                fullRecord(22, {{"CLEAR_ID", "2"},
                                {"MISSION_ID", "3"},
                                {"COUNT_CATEGORY", "12"},
                                {"SPECIFIC_ITEM_ID", "7"},
                                {"CLEAR_COUNT", "2"}}),
                fullRecord(22, {{"CLEAR_ID", "3"},
                                {"MISSION_ID", "4"},
                                {"COUNT_CATEGORY", "12"},
                                {"SPECIFIC_ITEM_ID", "5"},
                                {"CLEAR_COUNT", "1"}})});
        GameConnect::getInstance()->requestMasterSelect(API_MASTER_MISSION);
        GameConnect::getInstance()->requestMasterSelect(API_MASTER_MISSION_CLEAR_PROV);
        ASSERT_TRUE(settle());
    }

    UserMissionData* missions() { return UserMissionData::getInstance(); }
    UserMissionCountData* counters() { return UserMissionCountData::getInstance(); }
};

TEST_F(MissionTablesTest, MissionsUnlockByTheirPrerequisite) {
    loadCatalogues();
    // Mission 5 has a player row but no catalogue row; mission 42, asked for further down, has
    // neither.
    script(API_GET_USER_MISSION, 38,
           {mission(1, 2), mission(2, 0), mission(3, 0), mission(4, 1), mission(5, 0)});
    read(API_GET_USER_MISSION);
    EXPECT_TRUE(missions()->getDataFromId(2)->unlocked) << "mission 2's prerequisite 1 is claimed";
    EXPECT_FALSE(missions()->getDataFromId(3)->unlocked) << "a prerequisite missing from the table locks it";
    EXPECT_TRUE(missions()->isMissionRelease(3))
        << "while isMissionRelease counts a missing prerequisite as met";
    EXPECT_FALSE(missions()->getDataFromId(4)->unlocked) << "a cleared mission is no longer running";
    EXPECT_FALSE(missions()->getDataFromId(5)->unlocked) << "no catalogue row, no unlock";
    EXPECT_FALSE(missions()->isMissionRelease(5));
    EXPECT_TRUE(missions()->hasReleaseMission(2));
    EXPECT_FALSE(missions()->hasReleaseMission(4));
    // Of the flags 2, 0, 0, 1, 0 only the 1 counts: a claimed mission is no longer claimable.
    EXPECT_EQ(missions()->countMissionClearNum(), 1) << "only mission 4 waits to be claimed";
    // An unknown id gives null, so callers must test the pointer before reading a field.
    EXPECT_EQ(missions()->getDataFromId(42), nullptr);
    EXPECT_FALSE(missions()->checkSwitchFlag(nullptr));
}

TEST_F(MissionTablesTest, CountersAskTheMissionsGeneralFirst) {
    loadCatalogues();
    script(API_GET_USER_MISSION, 38, {mission(1, 2), mission(2, 0), mission(3, 0), mission(4, 0)});
    read(API_GET_USER_MISSION);
    // Same row with one key taken out, to show that the reader depends on columns by position and
    // not only by name.
    std::map<std::string, std::string> shifted = counter(4, 0, 3);
    shifted.erase("MISSION_GROUP");
    // The counters start one short of their targets: sales 9 of 10, cup 7 at 1 of 2, flavour 5 at
    // 0 of 1. One call with an amount of 1 is then enough to clear each. Category 12 has no row
    // for item 0, which matters for the completion step below.
    script(API_GET_USER_MISSION_COUNT, 39,
           {counter(2, 0, 9), counter(13, 7, 0), counter(12, 7, 1), counter(12, 5, 0), shifted});
    read(API_GET_USER_MISSION_COUNT);
    EXPECT_EQ(counters()->getCountFromCategory(4, 0), 0) << "without MISSION_GROUP the values move up a slot";
    // The 3 given as COUNT must not turn up as a count under item 0 or under item 3.
    EXPECT_EQ(counters()->getCountFromCategory(4, 3), 0);
    // Here the group comes first, then category and item: the row of 9 is in group 1, so the same
    // lookup in group 2 finds 0.
    EXPECT_EQ(counters()->getCountFromGroup(1, 2, 0), 9);
    EXPECT_EQ(counters()->getCountFromGroup(2, 2, 0), 0);

    setSlotInfo({1, 1, 1, 2, 1, 1, 1, 2});
    _USER_ICE_DATA_PARAM ice = {};
    ice.ID = 70;
    ice.CUP_ID = 7;
    UserIceData::getInstance()->setIceData(0, &ice);
    _USER_ICE_DATA_PARAM* onSale = UserIceData::getInstance()->getDataFromSlot(0);
    // The flavour is set through the pointer the table returned. The sale and completion calls are
    // not handed the ice, so its row has to be complete before them.
    onSale->flavor[0].FLAVOR_ID = 5;

    EXPECT_TRUE(counters()->addIceSellCount(1, 0)) << "the tenth sale meets mission 2's condition";
    EXPECT_EQ(counters()->getCountFromCategory(13, 7), 0)
        << "a clear by the general counter skips the per-item ones";
    EXPECT_FALSE(counters()->addShopChangeCount(1)) << "no counter of category 0: nothing changes";

    // Cup 7 goes from 1 to 2 and flavour 5 from 0 to 1, both reaching their targets. Unlike a
    // general clear, a clear by one item does not keep the other item's counter from being raised.
    EXPECT_TRUE(counters()->addIceCompleteCount(1, 0))
        << "no general counter 12: cup 7 reaches 2 for mission 3";
    EXPECT_EQ(counters()->getCountFromCategory(12, 7), 2);
    EXPECT_EQ(counters()->getCountFromCategory(12, 5), 1) << "the flavour's counter is raised too";
    EXPECT_FALSE(counters()->addIceSpecificCount(12, 1, nullptr));
    ice.CUP_ID = 0;
    EXPECT_FALSE(counters()->addIceSpecificCount(12, 1, &ice)) << "an ice without a cup counts nothing";
}

TEST_F(MissionTablesTest, MissionRequestsAndDailyMissions) {
    // No daily reply is scripted in this test, so the titles and counts checked here rest on what
    // the fixture serves.
    read(API_GET_DAILY_MISSION);
    UserDailyMissionData* daily = UserDailyMissionData::getInstance();
    ASSERT_NE(daily->getDataFromId(2), nullptr);
    EXPECT_STREQ(daily->getDataFromId(2)->TITLE, "Daily likes");
    EXPECT_EQ(daily->getDataFromId(1)->CLEAR_COUNT, 10);
    EXPECT_EQ(daily->countMissionClearNum(), 0);
    UserMissionCheckData* check = UserMissionCheckData::getInstance();
    // Must be scripted before the request table runs, because its "check" entry is what fetches
    // this row.
    script(API_MISSION_CHECK, 56,
           {{{"MISSION_ID", "4"},
             {"ITEM_ID", "1"},
             {"CATEGORY_ID", "4"},
             {"SUBCATEGORY_ID", "0"},
             {"NUM", "3"}}});
    // Each entry pairs a call with the API it must reach; for claims and updates the last string
    // is the mission id sent. The order matters: the states are read in the first entry, ahead of
    // the claim of mission 1.
    expectRequests({
        {"mission states", [&] { missions()->getUserMissionData(); }, API_GET_USER_MISSION, "", ""},
        {"counters", [&] { counters()->getUserMissionCount(); }, API_GET_USER_MISSION_COUNT, "", ""},
        {"check", [&] { check->missionCheck(); }, API_MISSION_CHECK, "", ""},
        {"claim", [&] { check->missionClear(1); }, API_MISSION_CLEAR, "", "1"},
        {"update", [&] { check->missionUpdate(2); }, API_MISSION_UPDATE, "", "2"},
        {"cleared", [] { UserClearMissionData::getInstance()->getUserClearMissionData(); },
         API_GET_USER_CLEAR_MISSION, "", ""},
        {"daily", [&] { daily->getUserMissionData(); }, API_GET_DAILY_MISSION, "", ""},
        {"daily claim", [&] { daily->missionClear(2); }, API_DAILY_MISSION_CLEAR, "", "2"},
    });
    ASSERT_EQ(check->size(), 1) << "the check's reply lists the missions found clear";
    EXPECT_EQ(check->getData(0)->NUM, 3);
    // Claiming does not touch the local table. The flag stays at 1 until the states are read
    // again.
    EXPECT_EQ(missions()->getDataFromId(1)->CLEAR_FLAG, 1) << "before the claim was sent the state was read";
    read(API_GET_USER_MISSION);
    EXPECT_GT(missions()->getDataFromId(1)->CLEAR_FLAG, 1) << "a later read finds the claimed mission";
}

TEST_F(MissionTablesTest, OpenedChallengeLogRoundTrip) {
    // Has to stay in scope to the end of the test, since every save and load below goes to this
    // folder.
    qor::test::TempDir folder;
    engine::FileUtils::getInstance()->setWritablePath(folder.path() + "/");
    UserMissionSaveData* log = UserMissionSaveData::getInstance();
    log->loadData();
    EXPECT_EQ(log->size(), 0) << "no file, no opened challenges";
    log->addNewOpen(12);
    log->addNewOpen(5);
    log->addNewOpen(12);
    EXPECT_EQ(log->size(), 2) << "opening a challenge twice keeps one entry";
    ASSERT_TRUE(log->saveData());
    // Drops the instance so that the entries checked next can only come from the saved file. The
    // old pointer must not be used after this, which is why log is fetched again.
    UserMissionSaveData::purge();
    log = UserMissionSaveData::getInstance();
    log->loadData();
    ASSERT_EQ(log->size(), 2);
    // Order of opening is kept, not numeric order: 12 was added before 5.
    EXPECT_EQ(log->getData(0)->MISSION_ID, 12) << "ids come back in table order";
    EXPECT_TRUE(log->checkOpenMission(5));
    EXPECT_FALSE(log->checkOpenMission(6));

    struct Case {
        const char* name;
        const char* text;
        int entries;
    };
    // Two entries are still loaded when the first case runs, so its expected 0 also shows that
    // loading replaces the table and does not add to it. In the mixed case 3 and 4 are kept and
    // the string between them is dropped, giving 2.
    const Case cases[] = {
        {"no opened key",
         "<plist version=\"1.0\"><dict><key>other</key><array><integer>1</integer></array></dict></plist>",
         0},
        {"not a property list", "{broken", 0},
        {"empty file", "", 0},
        {"mixed entries",
         "<plist version=\"1.0\"><dict><key>opened</key><array><integer>3</integer><string>x</string>"
         "<integer>4</integer></array></dict></plist>",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before loadData reads it. Opening it also truncates, so nothing of the previous
        // case is left.
        std::ofstream(folder.file(UserMissionSaveData::LOG_FILE)) << c.text;
        log->loadData();
        EXPECT_EQ(log->size(), c.entries) << "unreadable entries are skipped, never a crash";
    }
}

}  // namespace
