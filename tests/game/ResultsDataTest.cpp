// Presents, gacha draws and blends over loopback: what the replies load, what the server applies, and
// the bodies of every request read back from the fake server's log.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "data/DataManager.h"
#include "data/PlayerRequest.h"
#include "data/RequestBoardMasterData.h"
#include "data/TopRankingData.h"
#include "data/UserData.h"
#include "data/UserGachaResultData.h"
#include "data/UserPresentGetData.h"
#include "data/UserReciveGoodData.h"
#include "data/UserRequestBoardData.h"
#include "data/UserSynthHistoryData.h"
#include "data/UserSynthResultData.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "network/ServerAPI.h"
#include "tests/game/support/SceneSwitchProbe.h"
#include "tests/game/support/TableRoadFixture.h"

namespace {

using tableroad::Records;
using tableroad::WORLD_FRIEND;
using tableroad::WORLD_PLAYER;

// Runs the present, gacha and blend tables against a fake server and checks both ends of the
// exchange. A call inside roundTrip sends the request and loads its reply. The test then reads the
// body from the server's log, the effect from the server's world and the loaded records from the
// table's singleton. Replies that the world would not give by itself are scripted beforehand with
// scriptRecords. The tables outlive a single test, so the fixture purges them before and after.
constexpr int LIST_PRESENTS = 43;
constexpr int LIST_TAKE_ALL = 44;
constexpr int LIST_SYNTH_HISTORY = 46;
constexpr int WORLD_PRESENT = 1;          // five tickets from "Management"
constexpr int WORLD_PRESENT_TICKETS = 5;  // what it grants
constexpr int WORLD_TICKETS = 30;         // the dev player's tickets
constexpr int FLAVOR_KIND = 3;
constexpr int GACHA_ID = 1;

class ResultsDataTest : public tableroad::TableRoadTest {
protected:
    void SetUp() override {
        TableRoadTest::SetUp();
        srand48(1145);
        // Clears what an earlier test may have left in the singletons, so that the sizes checked
        // below count this test's records.
        purgeTables();
    }
    void TearDown() override {
        purgeTables();
        TableRoadTest::TearDown();
    }
    // Covers the tables that most tests here fill. The likes and the request board are not among
    // them, so the test that loads those purges them itself.
    static void purgeTables() {
        UserPresentGetData::purge();
        UserGachaResultData::purge();
        UserSynthResultData::purge();
        UserSynthHistoryData::purge();
        UserData::purge();
    }
    // Reads the server's own count instead of the client's, which shows that a grant was really
    // applied there. The tickets are kept under COIN in the player's status.
    std::int64_t serverTickets() {
        return server->withWorld([](devserver::World& world) {
            return world.player(WORLD_PLAYER)->single("status").integer("COIN");
        });
    }
    // The present list is asked for by the screens; the table only loads it.
    bool readPresents() {
        return roundTrip([] { sendPlayerRequest(API_GET_PRESENT_LIST, nullptr, nullptr); });
    }
};

TEST_F(ResultsDataTest, PresentBoxLoadsTakesOneAndKnowsAnEmptyBox) {
    UserPresentGetData* box = UserPresentGetData::getInstance();
    ASSERT_TRUE(readPresents());
    ASSERT_EQ(box->size(), 1) << "the dev player's box holds one present";
    const auto* present = box->getData(0);
    EXPECT_EQ(present->PRESENT_ID, WORLD_PRESENT);
    EXPECT_EQ(present->CATEGORY_ID, 10) << "a ticket present";
    EXPECT_EQ(present->NUM, WORLD_PRESENT_TICKETS);
    EXPECT_STREQ(present->NAME, "Management");

    ASSERT_TRUE(roundTrip([box] { box->getPresent(WORLD_PRESENT); }));
    const auto take = server->last(API_GET_PRESENT);
    ASSERT_TRUE(take.has_value());
    EXPECT_EQ(take->where, "1");
    EXPECT_EQ(take->update, "");
    // The box held one present of 5 tickets, so 30 becomes 35.
    EXPECT_EQ(serverTickets(), WORLD_TICKETS + WORLD_PRESENT_TICKETS) << "the server granted the present";

    // Taking a present does not show the new state of the box by itself here, so the list is read
    // again.
    ASSERT_TRUE(readPresents());
    EXPECT_EQ(box->size(), 0) << "the server's one record with present id 0 is an empty box, not a present";

    // Two records, one of them without an id; the other lacks RID, so its later integers move up.
    scriptRecords(API_GET_PRESENT_LIST, LIST_PRESENTS,
                  Records{{{"PRESENT_ID", "0"}, {"NAME", "nobody"}},
                          {{"PRESENT_ID", "9"},
                           {"PRESENT_TYPE", "2"},
                           {"NAME", "Mika"},
                           {"TYPE_ID", "4"},
                           {"CATEGORY_ID", "4"},
                           {"ITEM_ID", "6"},
                           {"NUM", "2"},
                           {"GOLD", "50"},
                           {"SEND_DATE", "2026-01-01 00:00:00"}}});
    ASSERT_TRUE(readPresents());
    ASSERT_EQ(box->size(), 1) << "only the record with an id is a present";
    // The record is fetched again because the reads in between have reloaded the table, and the
    // pointer from the first read may no longer be valid.
    present = box->getData(0);
    EXPECT_EQ(present->PRESENT_ID, 9);
    EXPECT_EQ(present->RID, 4) << "without RID the next integer, TYPE_ID, fills its slot";
    // Integers fill the slots by position, not by key. With RID missing, 9, 2, 4, 4, 6, 2, 50 move
    // up by one from the third slot on, so the 50 sent as GOLD lands in NUM and nothing is left
    // for GOLD, which reads 0. The name is a text and is not affected.
    EXPECT_EQ(present->NUM, 50);
    EXPECT_EQ(present->GOLD, 0);
    EXPECT_STREQ(present->NAME, "Mika");
}

TEST_F(ResultsDataTest, TakingAllKeepsTheFirstIntegerAsTheCheck) {
    UserPresentGetData* box = UserPresentGetData::getInstance();
    ASSERT_TRUE(roundTrip([box] { box->getPresentAll(); }));
    const auto takeAll = server->last(API_GET_PRESENT_ALL);
    ASSERT_TRUE(takeAll.has_value());
    // Joining the two texts checks with one comparison that both are empty.
    EXPECT_EQ(takeAll->update + takeAll->where, "") << "taking all carries no values";
    EXPECT_EQ(box->getCheck(), 1) << "the check is the first integer, the first grant's PRESENT_TYPE";
    EXPECT_EQ(serverTickets(), WORLD_TICKETS + WORLD_PRESENT_TICKETS);

    // A different type, 4 instead of 1, shows that the check follows the latest reply and is
    // neither a fixed value nor left over from the first call.
    scriptRecords(API_GET_PRESENT_ALL, LIST_TAKE_ALL, Records{{{"PRESENT_TYPE", "4"}, {"NUM", "1"}}});
    ASSERT_TRUE(roundTrip([box] { box->getPresentAll(); }));
    EXPECT_EQ(box->getCheck(), 4);
    EXPECT_EQ(box->size(), 0) << "the take-all reply is no present list";
}

TEST_F(ResultsDataTest, PresentsToOthersSendTheOwnerNameAsItStands) {
    // The comma, the spaces and the ampersand would reveal quoting or escaping added on the way to
    // the server.
    UserData::getInstance()->setOwnerName("Ko,tori & co");
    UserPresentGetData* box = UserPresentGetData::getInstance();
    // Both presents go out in one round trip. They can be told apart afterwards because the log is
    // asked by API.
    ASSERT_TRUE(roundTrip([box] {
        box->sendFriendPresent(WORLD_FRIEND, 4, 6, 2, 0);
        box->sendRandomPresent(3, 7, 1, 10);
    }));
    const auto friendPresent = server->last(API_SEND_FRIEND_PRESENT);
    const auto randomPresent = server->last(API_SEND_RANDOM_PRESENT);
    ASSERT_TRUE(friendPresent.has_value() && randomPresent.has_value());
    EXPECT_EQ(friendPresent->update, "20001,Ko,tori & co,4,6,2,0")
        << "the name is neither encoded nor escaped";
    // There is no receiver id in this one, so the text starts with the owner's name, followed by
    // the four numbers in the order of the call.
    EXPECT_EQ(randomPresent->update, "Ko,tori & co,3,7,1,10");
    EXPECT_EQ(friendPresent->where + randomPresent->where, "");
}

TEST_F(ResultsDataTest, GachaAndBlendLoadWhatTheServerGranted) {
    ASSERT_TRUE(roundTrip([] { UserGachaResultData::getInstance()->update(GACHA_ID); }));
    const auto draw = server->last(API_UPDATE_GACHA_RESULT);
    ASSERT_TRUE(draw.has_value()) << "outside the tutorial the draw is 3120";
    EXPECT_EQ(draw->where, "1");
    // Checking that the tutorial request was not sent as well rules out a draw that goes out under
    // both APIs.
    EXPECT_EQ(server->count(API_UPDATE_GACHA_RESULT_TUTORIAL), 0);
    UserGachaResultData* won = UserGachaResultData::getInstance();
    ASSERT_EQ(won->size(), 1) << "gacha 1 draws once";
    EXPECT_EQ(won->getData(0)->WIN_FLAG, 1);
    // The weight is checked only for being positive, so the test does not depend on the weight of
    // the item drawn.
    EXPECT_GT(won->getData(0)->WEIGHT, 0);
    EXPECT_EQ(won->getData(0)->CATEGORY_ID, 4);

    // Blend recipe 1 of the dev world: flavours 1 and 2 make flavour 7.
    ASSERT_TRUE(roundTrip(
        [] { UserSynthResultData::getInstance()->update(1, FLAVOR_KIND, 11, 2, FLAVOR_KIND, 12, -1); }));
    const auto blend = server->last(API_UPDATE_SYNTH_RESULT);
    ASSERT_TRUE(blend.has_value());
    EXPECT_EQ(blend->where, "1,3,11,2,3,12,-1")
        << "item, kind and category of each ingredient, minus the count";
    UserSynthResultData* made = UserSynthResultData::getInstance();
    ASSERT_EQ(made->size(), 1);
    EXPECT_EQ(made->getData(0)->ITEM_ID, 7);
    EXPECT_EQ(made->getData(0)->CATEGORY_ID, FLAVOR_KIND);
    EXPECT_EQ(made->getData(0)->NUM, 1);

    // The ids come in descending order, 4 before 1, so the checks below also show that the history
    // keeps the order of the reply and does not sort it.
    scriptRecords(API_GET_SYNTH_HISTORY, LIST_SYNTH_HISTORY,
                  Records{{{"SYNTH_ID", "4"}}, {{"SYNTH_ID", "1"}}});
    ASSERT_TRUE(roundTrip([] { sendPlayerRequest(API_GET_SYNTH_HISTORY, nullptr, nullptr); }));
    UserSynthHistoryData* history = UserSynthHistoryData::getInstance();
    ASSERT_EQ(history->size(), 2);
    EXPECT_EQ(history->getData(0)->SYNTH_ID, 4);
    EXPECT_EQ(history->getData(1)->SYNTH_ID, 1);
}

TEST_F(ResultsDataTest, TheTitleDeletesTheResultTablesAndTheBoardButKeepsLikesAndRankings) {
    // Fills the tables of both groups, those that must go and the likes that must stay, before
    // anything is deleted.
    ASSERT_TRUE(roundTrip([] {
        UserGachaResultData::getInstance()->update(GACHA_ID);
        sendPlayerRequest(API_GET_PRESENT_LIST, nullptr, nullptr);
        UserReciveGoodData::getInstance()->getReceiveGood();
        GameConnect::getInstance()->requestMasterSelect(API_MASTER_REQUEST_BOARD);
    }));
    // The board receives the pointer to the catalogue's own record, so it depends on the catalogue
    // staying alive. This is the link that the deletion below has to respect.
    UserRequestBoardData::getInstance()->push(RequestBoardMasterData::getInstance()->getData(0));
    ASSERT_EQ(UserGachaResultData::getInstance()->size(), 1);
    ASSERT_EQ(UserPresentGetData::getInstance()->size(), 1);
    ASSERT_EQ(UserRequestBoardData::getInstance()->size(), 1);

    // From here on, pointers into the deleted tables must not be used, so the checks ask
    // hasInstance or fetch the instance again.
    DataManager::DestoryData();
    EXPECT_FALSE(UserGachaResultData::hasInstance());
    EXPECT_FALSE(UserPresentGetData::hasInstance());
    EXPECT_FALSE(RequestBoardMasterData::hasInstance());
    // The size is asked instead of hasInstance, so the check holds whether the board was emptied
    // or deleted and created anew by getInstance.
    EXPECT_EQ(UserRequestBoardData::getInstance()->size(), 0)
        << "the board points into the deleted catalogue and must go with it";
    ASSERT_TRUE(UserReciveGoodData::hasInstance()) << "likes stay until their next load";
    EXPECT_EQ(UserReciveGoodData::getInstance()->size(), 1);
    // These two are not covered by purgeTables, so they are removed here to keep their contents
    // out of later tests.
    UserReciveGoodData::purge();
    UserRequestBoardData::purge();
}

TEST_F(ResultsDataTest, TheTutorialsDrawIsItsOwnRequest) {
    sceneprobe::reset();
    // The tutorial step is held by the main scene, so a running scene is set up first and then
    // switched to SCENE_MAIN. The frame that follows lets the switch take effect before a step is
    // set.
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::Layer::create());
    runScene(scene);
    GameManager::getInstance()->ChangeScene(nullptr, SCENE_MAIN, 0);
    tickFrames(1);
    // The steps just before and just after the tutorial's draw guard against a comparison by
    // range: only the exact step may choose the tutorial request.
    const struct {
        int step;
        int api;
    } cases[] = {{GACHA_TUTORIAL_STEP, API_UPDATE_GACHA_RESULT_TUTORIAL},
                 {GACHA_TUTORIAL_STEP + 1, API_UPDATE_GACHA_RESULT},
                 {GACHA_TUTORIAL_STEP - 1, API_UPDATE_GACHA_RESULT}};
    for (const auto& c : cases) {
        GameManager::getInstance()->setTutorial(c.step);
        ASSERT_EQ(GameManager::getInstance()->getTutorialStep(), c.step) << "the main scene holds the step";
        // Two of the cases expect the same API, so the count is compared with its value before the
        // draw and not with a fixed number.
        const int before = server->count(c.api);
        ASSERT_TRUE(roundTrip([] { UserGachaResultData::getInstance()->update(GACHA_ID); }));
        EXPECT_EQ(server->count(c.api), before + 1)
            << "a draw at step " << c.step << " should send " << c.api;
        EXPECT_EQ(server->last(c.api)->where, "1");
        // The size stays 1 over three draws in a row, so a new result replaces the previous one
        // and is not added to it.
        EXPECT_EQ(UserGachaResultData::getInstance()->size(), 1) << "both variants load the won item";
    }
    // Resets the probe again, so the scene switches seen here do not carry over into a later test.
    sceneprobe::reset();
}

}  // namespace
