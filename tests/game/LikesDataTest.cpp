// Likes: the given, received, today and total tables loaded over loopback from the fake server, the
// bodies of every likes request read back from its log, the daily counts and the periodic refresh.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/SettingParamData.h"
#include "data/UserGiveGoodData.h"
#include "data/UserGoodCountAllData.h"
#include "data/UserGoodCountData.h"
#include "data/UserReciveGoodData.h"
#include "network/ServerAPI.h"
#include "tests/game/support/TableRoadFixture.h"

namespace {

using tableroad::Records;
using tableroad::WORLD_FRIEND;
using tableroad::WORLD_PLAYER;

// The numbers of the reply key lists under which the scripted answers below are sent.
constexpr int LIST_RECEIVED = 72;
constexpr int LIST_TOTAL = 74;
constexpr int HAIR_PART = 110004;  // ids 11xxxx are hair, 12xxxx faces
constexpr int FACE_PART = 120007;
constexpr int WORD_HAIR = 0;  // avatar words in the order hair, face, accessory, ...
constexpr int WORD_FACE = 1;

// The tables under test are singletons that outlive a single test, so the fixture empties them
// before and after each one. Otherwise counts or records loaded by one test would be found by the
// next.
class LikesDataTest : public tableroad::TableRoadTest {
protected:
    void SetUp() override {
        TableRoadTest::SetUp();
        srand48(1143);
        purgeTables();
    }
    void TearDown() override {
        purgeTables();
        TableRoadTest::TearDown();
    }
    static void purgeTables() {
        UserGoodCountData::purge();
        UserGiveGoodData::purge();
        UserReciveGoodData::purge();
        UserGoodCountAllData::purge();
        SettingParamData::purge();
    }
};

TEST_F(LikesDataTest, LoadersFillTheirFieldsFromTheWorldAndFromShiftedRecords) {
    // Each case runs in three steps: `script` may prepare an answer, `send` starts the request,
    // and `check` reads the table once the reply is in. An empty `script` leaves the answer to the
    // fake server's own world.
    struct Case {
        const char* name;
        std::function<void()> script;  // may leave the world's answer
        std::function<void()> send;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"received likes from the world", [] {}, [] { UserReciveGoodData::getInstance()->getReceiveGood(); },
         [] {
             UserReciveGoodData* table = UserReciveGoodData::getInstance();
             ASSERT_EQ(table->size(), 1) << "the dev player holds one received like";
             const auto* like = table->getDataFromRID(WORLD_FRIEND);
             ASSERT_NE(like, nullptr);
             EXPECT_STREQ(like->FRIEND_NAME, "Mika");
             EXPECT_EQ(like->GOOD_TYPE, 1);
             EXPECT_EQ(like->GOOD_FLAG, 1);
             EXPECT_EQ(like->GOOD_NEW, 1) << "the like is still new";
             EXPECT_FALSE(table->canGiveFromRID(WORLD_FRIEND, 1)) << "its flag is set";
             EXPECT_EQ(table->getDataFromRID(99), nullptr);
         }},
        {"a received like without GOOD_FLAG moves GOOD_NEW up; parts go to the slot their id names",
         [this] {
             // GOOD_FLAG is left out of this record on purpose. The two part ids are also crossed,
             // with a face under HEAR and a hair under EYEBLOW, to show that the id's range and
             // not the key picks the avatar word.
             scriptRecords(API_GET_RECEIVE_GOOD, LIST_RECEIVED,
                           Records{{{"FRIEND_RID", "777"},
                                    {"FRIEND_NAME", "Nao"},
                                    {"HEAR", std::to_string(FACE_PART)},
                                    {"EYEBLOW", std::to_string(HAIR_PART)},
                                    {"EYE", "0"},
                                    {"NOSE", "0"},
                                    {"MOUTH", "0"},
                                    {"ETC", "0"},
                                    {"TOPS", "0"},
                                    {"BOTTOM", "0"},
                                    {"GOOD_TYPE", "2"},
                                    {"GOOD_NEW", "1"}}});
         },
         [] { UserReciveGoodData::getInstance()->getReceiveGood(); },
         [] {
             // Record 0 has to be the scripted friend 777, although the case before loaded another
             // friend into the same table.
             const auto* like = UserReciveGoodData::getInstance()->getData(0);
             ASSERT_NE(like, nullptr);
             EXPECT_EQ(like->FRIEND_RID, 777);
             EXPECT_EQ(like->GOOD_TYPE, 2);
             EXPECT_EQ(like->GOOD_FLAG, 1) << "the missing key takes no slot, so GOOD_NEW fills GOOD_FLAG";
             // The record ran out of values one slot early, so the last field keeps 0 even though
             // GOOD_NEW was sent as "1".
             EXPECT_EQ(like->GOOD_NEW, 0);
             EXPECT_EQ(like->avatar[WORD_FACE], FACE_PART) << "a face id under HEAR is worn as the face";
             EXPECT_EQ(like->avatar[WORD_HAIR], HAIR_PART);
         }},
        {"today's likes from the world", [] {}, [] { UserGoodCountData::getInstance()->requestTodayGood(); },
         [] {
             EXPECT_EQ(UserGoodCountData::getInstance()->getTodayGood(GOOD_TYPE_ICE), 1);
             EXPECT_EQ(UserGoodCountData::getInstance()->getTodayGood(GOOD_TYPE_AVATAR), 0);
         }},
        {"the total from the world", [] {},
         [] { UserGoodCountAllData::getInstance()->requestGoodCountAll(); },
         [] {
             ASSERT_NE(UserGoodCountAllData::getInstance()->getData(), nullptr);
             EXPECT_EQ(UserGoodCountAllData::getInstance()->getData()->GOOD_ALL_COUNT, 12);
         }},
        {"a like not yet given", [] {}, [] { UserGiveGoodData::getInstance()->getGiveGood(WORLD_FRIEND, 2); },
         [] {
             // The request asked about kind 2, the avatar. The record answers for that kind alone,
             // so asking about ice gives false even for the same friend.
             UserGiveGoodData* table = UserGiveGoodData::getInstance();
             ASSERT_NE(table->getDataFromRID(WORLD_FRIEND), nullptr);
             EXPECT_TRUE(table->canGiveFromRID(WORLD_FRIEND, GOOD_TYPE_AVATAR));
             EXPECT_FALSE(table->canGiveFromRID(WORLD_FRIEND, GOOD_TYPE_ICE))
                 << "the record is of the avatar kind";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.script();
        ASSERT_TRUE(roundTrip(c.send)) << "the reply should arrive";
        // A failed ASSERT inside the lambda leaves only the lambda, so the cases after it still
        // run.
        c.check();
    }
}

TEST_F(LikesDataTest, RequestBodiesReachTheServerAsSent) {
    GameManager* manager = GameManager::getInstance();
    ASSERT_TRUE(roundTrip([] { UserGiveGoodData::getInstance()->giveGood(WORLD_FRIEND, GOOD_TYPE_AVATAR); }));
    auto give = server->last(API_GIVE_GOOD);
    ASSERT_TRUE(give.has_value()) << "a like of the avatar should be sent";
    // The body holds the friend's id and the word for the kind, joined by a comma. Giving a like
    // puts them in `update`, while the look-ups further down use `where`.
    EXPECT_EQ(give->update, "20001,AVATAR");
    EXPECT_EQ(give->where, "");
    EXPECT_EQ(give->userId, WORLD_PLAYER);

    // A like given in the friend's shop comes from the player, not from the friend being visited.
    manager->backupRID(WORLD_FRIEND);
    ASSERT_EQ(manager->getRID(), WORLD_FRIEND) << "the visit makes the friend's id current";
    ASSERT_TRUE(roundTrip([] { UserGiveGoodData::getInstance()->giveGood(WORLD_FRIEND, GOOD_TYPE_ICE); }));
    give = server->last(API_GIVE_GOOD);
    EXPECT_EQ(give->update, "20001,ICE");
    EXPECT_EQ(give->userId, WORLD_PLAYER)
        << "a like sent with the visited id would be the friend liking itself";
    EXPECT_FALSE(give->ownExpected) << give->reason;
    // The requests that follow are the player's own again, so the visit has to end first.
    manager->restoreRID();

    const int before = server->count(API_GIVE_GOOD);
    // The values lie on both sides of the two valid kinds, 1 and 2. No frame runs between these
    // calls and the check, so a request made by one of them would still be pending and would be
    // counted.
    for (const int kind : {0, 3, -1}) {
        UserGiveGoodData::getInstance()->giveGood(WORLD_FRIEND, kind);
        UserGiveGoodData::getInstance()->getGiveGood(WORLD_FRIEND, kind);
    }
    EXPECT_EQ(GameConnect::getInstance()->getPendingCount(), 0) << "a kind without a word sends nothing";

    // The order matters: the clear of the "new" mark goes out before the list is read again, and
    // the last check of this test relies on the list showing its effect.
    ASSERT_TRUE(roundTrip([] {
        UserGiveGoodData::getInstance()->getGiveGood(WORLD_FRIEND, GOOD_TYPE_ICE);
        UserReciveGoodData::getInstance()->updateReceiveGoodNewClear(WORLD_FRIEND);
        UserReciveGoodData::getInstance()->getReceiveGood();
        UserGoodCountData::getInstance()->requestTodayGood();
        UserGoodCountAllData::getInstance()->requestGoodCountAll();
    }));
    // Neither the kinds without a word nor the look-ups may have added a like to the log.
    EXPECT_EQ(server->count(API_GIVE_GOOD), before);
    struct Body {
        int api;
        const char* update;
        const char* where;
    };
    const Body bodies[] = {{API_GET_GIVE_GOOD, "", "20001,ICE"},
                           {API_RECEIVE_GOOD_NEW_CLEAR, "", "20001"},
                           {API_GET_RECEIVE_GOOD, "", ""},
                           {API_REQUEST_TODAY_GOOD, "", ""},
                           {API_REQUEST_GOOD_COUNT_ALL, "", ""}};
    for (const Body& body : bodies) {
        const auto entry = server->last(body.api);
        // Stops before `entry` is dereferenced when the request was not logged.
        ASSERT_TRUE(entry.has_value()) << "API " << body.api << " should have been sent";
        EXPECT_EQ(entry->update, body.update) << "API " << body.api;
        EXPECT_EQ(entry->where, body.where) << "API " << body.api;
        EXPECT_FALSE(entry->rejected) << "API " << body.api << ": " << entry->reason;
    }
    EXPECT_FALSE(UserReciveGoodData::getInstance()->getDataFromRID(WORLD_FRIEND)->GOOD_NEW)
        << "the server applied the clear before the list was read again";
}

TEST_F(LikesDataTest, DailyCountsFollowTheLikesGivenUpToTheLimit) {
    UserGoodCountData* today = UserGoodCountData::getInstance();
    ASSERT_TRUE(roundTrip([today] { today->requestTodayGood(); }));
    ASSERT_EQ(today->getTodayGood(GOOD_TYPE_ICE), 1) << "the dev player has given one ice like today";

    // The screens give a like only below the day's maximum and count it themselves.
    const int iceLimit = SettingParamData::getValue(SETTING_DAILY_ICE_GOOD_MAX);
    const int avatarLimit = SettingParamData::getValue(SETTING_DAILY_AVATAR_GOOD_MAX);
    ASSERT_EQ(iceLimit, 10) << "without the catalogue the limit is its default";
    int given = 0;
    // The bound of twice the limit, 20 attempts, ends the loop even if the count stands still; the
    // check on `given` then fails instead of the test hanging.
    for (int attempt = 0; attempt < 2 * iceLimit; ++attempt) {
        if (today->getTodayGood(GOOD_TYPE_ICE) >= iceLimit) break;
        UserGiveGoodData::getInstance()->giveGood(WORLD_FRIEND, GOOD_TYPE_ICE);
        // giveGood() does not count the like itself. From 1, the loop adds one per like and stops
        // at 10 after nine likes; if giveGood() counted as well, `given` would come out lower.
        today->addTodayGood(GOOD_TYPE_ICE);
        ++given;
    }
    EXPECT_EQ(given, iceLimit - 1) << "one like was already given today";
    EXPECT_EQ(today->getTodayGood(GOOD_TYPE_AVATAR), 0) << "ice likes leave the avatar count alone";
    EXPECT_LT(today->getTodayGood(GOOD_TYPE_AVATAR), avatarLimit);
    // Kinds 3 and 0 have no daily count. Adding to them must change nothing, and above all must
    // not spill into the ice count, which stays at the limit.
    today->addTodayGood(3);
    today->addTodayGood(0);
    EXPECT_EQ(today->getTodayGood(3), 0);
    EXPECT_EQ(today->getTodayGood(GOOD_TYPE_ICE), iceLimit);

    // The nine likes were queued without waiting for replies. They must all be through before the
    // count is asked for, or the server could answer with a number that lacks some of them. Its 1
    // plus these 9 gives the 10 expected below.
    ASSERT_TRUE(runUntil([] { return GameConnect::getInstance()->isConnectFinished(); }));
    ASSERT_TRUE(roundTrip([today] { today->requestTodayGood(); }));
    EXPECT_EQ(today->getTodayGood(GOOD_TYPE_ICE), iceLimit)
        << "the server counted the same likes: the next day's reset starts from its count";
}

TEST_F(LikesDataTest, TheHistoryHidesTheTotalUntilTheNextReplyAndTheRefreshWaitsItsInterval) {
    UserGoodCountAllData* total = UserGoodCountAllData::getInstance();
    EXPECT_EQ(total->getData(), nullptr) << "no count before the first reply";
    ASSERT_TRUE(roundTrip([total] { total->requestGoodCountAll(); }));
    // setCount() lays a value over the loaded count: getData() now reports 0 although the server's
    // answer was not 0.
    total->setCount(0);  // the likes history closes
    ASSERT_NE(total->getData(), nullptr);
    EXPECT_EQ(total->getData()->GOOD_ALL_COUNT, 0) << "the history hides the home's balloon";

    // The scripted 3 differs from both the world's 12 and the 0 laid over it, so seeing 3 proves
    // that the new reply was taken and the override dropped.
    scriptRecords(API_REQUEST_GOOD_COUNT_ALL, LIST_TOTAL, Records{{{"GOOD_ALL_COUNT", "3"}}});
    ASSERT_TRUE(roundTrip([total] { total->requestGoodCountAll(); }));
    EXPECT_EQ(total->getData()->GOOD_ALL_COUNT, 3)
        << "a fresh count must show again, or the balloon never returns after the history was opened";

    const int before = server->count(API_REQUEST_GOOD_COUNT_ALL);
    // Ten steps of 60 add up to 600, which reaches the interval. The pending count is read before
    // any frame runs, so it shows exactly what these calls have queued.
    for (int call = 0; call < 10; ++call)
        total->setDelta(60);
    EXPECT_EQ(GameConnect::getInstance()->getPendingCount(), 1) << "600 s of ticks ask once";
    ASSERT_TRUE(runUntil([] { return GameConnect::getInstance()->isConnectFinished(); }));
    EXPECT_EQ(server->count(API_REQUEST_GOOD_COUNT_ALL), before + 1);
    // Nine steps make 540, which is still short of the interval. Had the sum not gone back to 0
    // with the request, the first of these steps would already have asked again.
    for (int call = 0; call < 9; ++call)
        total->setDelta(60);
    EXPECT_EQ(GameConnect::getInstance()->getPendingCount(), 0) << "the sum restarted at 0 after the request";
    // The sum stands at 540 here, so one more step of 60 would reach 600 and send a request.
    // Because setCount() sets the sum back, that step brings it only to 60.
    total->setCount(UserGoodCountAllData::NO_OVERRIDE);
    total->setDelta(60);
    EXPECT_EQ(GameConnect::getInstance()->getPendingCount(), 0) << "setCount restarts the wait";
}

}  // namespace
