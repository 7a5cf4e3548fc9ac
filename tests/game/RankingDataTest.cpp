// Rankings and the event log over loopback: the own place, the top list and the ranks around the
// player from the fake server's world; sales, event-battle and event-log tables from scripted replies;
// every where value read back from the server's log.
#include <gtest/gtest.h>

#include <string>

#include "data/EventLogData.h"
#include "data/RankingAroundMeData.h"
#include "data/SalesRankingData.h"
#include "data/TopRankingData.h"
#include "data/UserEventBattleData.h"
#include "data/UserRankingData.h"
#include "network/ServerAPI.h"
#include "tests/game/support/TableRoadFixture.h"

namespace {

using tableroad::Records;
using tableroad::WORLD_FRIEND;
using tableroad::WORLD_PLAYER;

// These numbers index the word tables from which the where value is built: period 0 goes out as
// "weekly" and 1 as "total", kind 0 as "sales" and 2 as "good".
constexpr int PERIOD_WEEKLY = 0;
constexpr int PERIOD_TOTAL = 1;
constexpr int KIND_SALES = 0;
constexpr int KIND_GOOD = 2;
// The list numbers under which the scripted replies carry their records; in scriptRecords each is
// paired with the request it answers.
constexpr int LIST_EVENT_LOG = 42;
constexpr int LIST_SALES_RANKING = 47;
constexpr int LIST_EVENT_BATTLE = 58;

// The data tables are singletons that outlive a test, so this fixture empties them on both sides
// of it; otherwise the size and count checks would see rows loaded by a neighbour.
class RankingDataTest : public tableroad::TableRoadTest {
protected:
    void SetUp() override {
        TableRoadTest::SetUp();
        // A fixed seed makes whatever draws from the drand48 family repeatable from run to run.
        srand48(1144);
        purgeTables();
    }
    void TearDown() override {
        purgeTables();
        TableRoadTest::TearDown();
    }
    // A test that loads a further table needs that table's purge here as well, because the next
    // test starts from what this one leaves.
    static void purgeTables() {
        UserRankingData::purge();
        TopRankingData::purge();
        RankingAroundMeData::purge();
        SalesRankingData::purge();
        UserEventBattleData::purge();
        EventLogData::purge();
    }
};

TEST_F(RankingDataTest, OwnPlaceTopListAndRanksAroundComeFromTheWorld) {
    // Both requests travel in one round trip, and the assertion stops the test before it reads
    // tables that were not filled.
    ASSERT_TRUE(roundTrip([] {
        UserRankingData::getInstance()->requestMyRanking(PERIOD_WEEKLY, KIND_SALES);
        TopRankingData::getInstance()->requestTopRanking(PERIOD_WEEKLY, KIND_SALES);
    }));
    const auto* mine = UserRankingData::getInstance()->getMyRanking();
    EXPECT_EQ(mine->VALUE, 5000);
    EXPECT_EQ(mine->RANK, 2) << "the dev player is second in the weekly sales";
    TopRankingData* top = TopRankingData::getInstance();
    ASSERT_EQ(top->size(), 4);
    // The index counts from 0 while RANK counts from 1, so the player at rank 2 is found at index
    // 1.
    EXPECT_EQ(top->getIndexFromRID(WORLD_PLAYER), 1);
    ASSERT_NE(top->getRankFromRID(WORLD_FRIEND), nullptr);
    EXPECT_EQ(top->getRankFromRID(WORLD_FRIEND)->RANK, 1);
    EXPECT_EQ(top->getRankFromRID(WORLD_FRIEND)->VALUE, 8200);
    EXPECT_STRNE(top->getRankFromRID(WORLD_FRIEND)->USER_NAME, "") << "the ranked player's name is loaded";

    // The where value has to be read before the next top-ranking request, because last() gives the
    // most recent log entry for that request.
    ASSERT_TRUE(roundTrip([] { TopRankingData::getInstance()->requestTopRanking(PERIOD_TOTAL, KIND_GOOD); }));
    EXPECT_EQ(server->last(API_REQUEST_TOP_RANKING)->where, "total,good,1,1000");
    ASSERT_TRUE(
        roundTrip([] { TopRankingData::getInstance()->requestTopRanking(PERIOD_WEEKLY, KIND_GOOD); }));
    // The pointer fetched before the first reply still serves here: the reply refills the same
    // singleton, from 4 rows down to 2.
    ASSERT_EQ(top->size(), 2) << "the weekly likes ranking replaces the sales one";
    EXPECT_EQ(top->getIndexFromRID(WORLD_FRIEND), -1) << "the friend is not in the weekly likes ranking";
    EXPECT_EQ(top->getRankFromRID(WORLD_FRIEND), nullptr);

    RankingAroundMeData* around = RankingAroundMeData::getInstance();
    // Unlike the top list, this table appends: the weekly reply brings 4 rows and the total reply
    // 2 more.
    ASSERT_TRUE(roundTrip([around] { around->requestRankingAroundMe(PERIOD_WEEKLY, KIND_SALES); }));
    ASSERT_TRUE(roundTrip([around] { around->requestRankingAroundMe(PERIOD_TOTAL, KIND_SALES); }));
    EXPECT_EQ(around->size(), 4 + 2) << "the ranks around the player add up over replies";
    EXPECT_EQ(server->last(API_REQUEST_RANKING_AROUND_ME)->where, "total,sales");
    EXPECT_EQ(server->last(API_REQUEST_MY_RANKING)->where, "weekly,sales");
}

TEST_F(RankingDataTest, IndexesOutsideTheWordTablesSendNothing) {
    // The log's length before the calls is the yardstick, so requests sent earlier do not matter.
    const int sent = static_cast<int>(server->log().size());
    // Index 2 is still valid in both tables, so 3 is the first one past the end and -1 the first
    // one before the start. Each bound is tried alone, then both are broken at once.
    for (const auto& [period, kind] : {std::pair{3, 0}, {0, 3}, {-1, 0}, {0, -1}, {-5, 9}}) {
        UserRankingData::getInstance()->requestMyRanking(period, kind);
        TopRankingData::getInstance()->requestTopRanking(period, kind);
        RankingAroundMeData::getInstance()->requestRankingAroundMe(period, kind);
        // The pending count catches a request that was queued but not yet sent, which the server's
        // log would miss.
        EXPECT_EQ(GameConnect::getInstance()->getPendingCount(), 0)
            << "period " << period << ", kind " << kind << " would read outside the word tables";
    }
    EXPECT_EQ(static_cast<int>(server->log().size()), sent);
    EXPECT_EQ(rankingWhereValue(2, 1), "event,konekone");
}

TEST_F(RankingDataTest, SalesEventBattleAndEventLogLoadTheirRecords) {
    // The records arrive out of rank order, so the lookups below have to go by RID and not by
    // position.
    scriptRecords(API_UPDATE_SALES_RANKING, LIST_SALES_RANKING,
                  Records{{{"RID", "20001"}, {"NAME", "Mika"}, {"SALES", "900"}, {"RANK", "3"}},
                          {{"RID", "12345"}, {"NAME", "Kotori"}, {"SALES", "1200"}, {"RANK", "1"}}});
    scriptRecords(
        API_GET_EVENT_RANK, LIST_EVENT_BATTLE,
        Records{{{"GROUP_ID", "2"}, {"RANK", "7"}, {"POINT", "340"}, {"RID", "12345"}, {"NAME", "Kotori"}}});
    // The first entry lacks FRIEND_NAME: its CAPTION takes the name's slot and OPT the caption's.
    scriptRecords(
        API_GET_EVENT_LOG, LIST_EVENT_LOG,
        Records{{{"FRIEND_RID", "20001"}, {"EVENT_TYPE", "1"}, {"CAPTION", "liked"}, {"OPT", "x"}},
                {{"FRIEND_RID", "20002"}, {"FRIEND_NAME", "Ren"}, {"EVENT_TYPE", "3"}, {"CAPTION", "gift"}},
                {{"FRIEND_RID", "20003"}, {"FRIEND_NAME", "Yui"}, {"EVENT_TYPE", "6"}, {"OPT", "9"}}});
    ASSERT_TRUE(roundTrip([] {
        SalesRankingData::getInstance()->update(1200);
        UserEventBattleData::getInstance()->getEventRank();
        EventLogData::getInstance()->getLog();
    }));
    EXPECT_EQ(server->last(API_UPDATE_SALES_RANKING)->where, "1200");
    EXPECT_EQ(server->last(API_GET_EVENT_RANK)->where, "");
    EXPECT_EQ(server->last(API_GET_EVENT_LOG)->where, "");

    SalesRankingData* sales = SalesRankingData::getInstance();
    EXPECT_EQ(sales->getSalesFromRID(WORLD_PLAYER), 1200);
    EXPECT_EQ(sales->getRankFromRID(WORLD_FRIEND), 3);
    // The 0 for an absent player cannot be told apart from a stored 0.
    EXPECT_EQ(sales->getSalesFromRID(99), 0) << "an absent player reads 0";
    EXPECT_EQ(sales->getRankFromRID(99), 0);

    const auto* battle = UserEventBattleData::getInstance()->getData(0);
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(battle->GROUP_ID, 2);
    EXPECT_EQ(battle->POINT, 340);
    EXPECT_STREQ(battle->NAME, "Kotori");

    EventLogData* log = EventLogData::getInstance();
    ASSERT_EQ(log->size(), 3);
    EXPECT_EQ(log->getEventNum(), 1) << "type 1 is an event";
    EXPECT_EQ(log->getPresentNum(), 2) << "types 3 and 6 are presents";
    // Record 0 shows the shift: "liked" lands in FRIEND_NAME and "x" in CAPTION. Record 1 has both
    // texts, so its caption stays in place.
    EXPECT_STREQ(log->getData(0)->FRIEND_NAME, "liked") << "a missing text key moves the next text up";
    EXPECT_STREQ(log->getData(0)->CAPTION, "x");
    EXPECT_STREQ(log->getData(1)->CAPTION, "gift");

    // The second load has one present. Counts carried over from the first load would read 1 event
    // and 3 presents instead of 0 and 1.
    scriptRecords(API_GET_EVENT_LOG, LIST_EVENT_LOG, Records{{{"FRIEND_RID", "20001"}, {"EVENT_TYPE", "3"}}});
    ASSERT_TRUE(roundTrip([log] { log->getLog(); }));
    EXPECT_EQ(log->size(), 1);
    EXPECT_EQ(log->getEventNum(), 0) << "the counts start again at each load";
    EXPECT_EQ(log->getPresentNum(), 1);
}

}  // namespace
