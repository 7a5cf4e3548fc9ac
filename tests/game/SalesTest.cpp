// Pending sales and cleanliness: sales that accumulate and go out with the showcase's counts, the cap,
// a failed transfer that is resent without losing or doubling the sale, and the cleanliness formulas.
#include <climits>
#include <string>

#include "data/UserCleaningData.h"
#include "data/UserData.h"
#include "data/UserIceData.h"
#include "data/UserIceStockData.h"
#include "data/UserSalesData.h"
#include "data/UserSalesItem.h"
#include "network/ServerAPI.h"
#include "tests/game/support/PlayerTablesFixture.h"

namespace {

using namespace playertables;

// Checks how pending sales are reported to the fake server and how cleanliness changes prices and
// popularity. The showcase and the settings are loaded first, because the sales text is built from
// the showcase slots and the price from the settings rows. A test then calls a table's method, and
// expectRequests compares the texts sent, while worldGold shows what the server booked. The
// pending total lives in the UserSalesData singleton, and sending it does not clear it.
class SalesTest : public PlayerTablesFixture {
protected:
    void SetUp() override {
        PlayerTablesFixture::SetUp();
        srand48(1133);
    }

    // The dev player's showcase: ice 501 in slot 0 with both placements; slot 1 empty.
    void loadShowcase() {
        setSlotInfo({1, 2, 2, 2, 3, 4, 3, 3});
        read(API_GET_ICE_DATA);
        read(API_GET_ICE_FLAVOR_DATA);
        read(API_GET_ICE_TOPPING_DATA);
    }

    // The gold is read from the server's world, so a difference between two calls is what the
    // server booked in between.
    int worldGold() {
        return static_cast<int>(server->withWorld(
            [](devserver::World& w) { return w.player(WORLD_PLAYER)->single("status").integer("GOLD"); }));
    }

    UserCleaningData* cleaning() { return UserCleaningData::getInstance(); }
};

TEST_F(SalesTest, SalesAccumulateAndGoOutWithTheShowcaseCounts) {
    loadShowcase();
    UserSalesData* sales = UserSalesData::getInstance();
    sales->addSales(120);
    sales->addSales(120);
    EXPECT_EQ(sales->getSales(), 240);
    UserIceData::getInstance()->getDataFromSlot(0)->NUM = 3;
    const int goldBefore = worldGold();
    // The text is the amount followed by slot numbers, remaining counts and ice ids, with "_"
    // after each entry. Here that is 240, slot 0, 3 portions left and ice 501. The empty slot 1
    // adds nothing.
    expectRequests({{"sales update", [&] { sales->update(sales->getSales()); }, API_UPDATE_SALES,
                     "240,0_,3_,501_", ""}});
    EXPECT_EQ(sales->getSales(), 240) << "the update leaves the pending total to the caller";
    EXPECT_EQ(worldGold(), goldBefore + 240) << "the server books the reported sales once";
    // The count was changed only on the client, from 5 to 3. Reading it back as 3 shows that the
    // report carried it to the server.
    read(API_GET_ICE_DATA);
    EXPECT_EQ(UserIceData::getInstance()->getDataFromSlot(0)->NUM, 3)
        << "a later read sees the remaining count";
}

TEST_F(SalesTest, AmountsOutsideTheCapAreNotSent) {
    loadShowcase();
    UserSalesData* sales = UserSalesData::getInstance();
    // Sending exactly the cap with the same showcase first shows that the set-up can report, so
    // the silence that follows is due to the amounts alone.
    expectRequests({{"exactly the cap", [&] { sales->update(SALES_UPDATE_MAX); }, API_UPDATE_SALES,
                     "500000,0_,5_,501_", ""}});
    expectNothingSent(
        API_UPDATE_SALES, [&] { sales->update(SALES_UPDATE_MAX + 1); },
        "one more than 500000 must not be reported");
    expectNothingSent(
        API_UPDATE_SALES, [&] { sales->update(-1); }, "a negative amount must not be reported");
}

TEST_F(SalesTest, AFailedTransferIsResentAndTheSaleBookedOnce) {
    loadShowcase();
    UserSalesData::getInstance()->setSales(300);
    // The first two transfers of this API fail, so the sale has to be sent again before a reply
    // can arrive.
    server->failTransfers(API_UPDATE_SALES, 2);
    const int goldBefore = worldGold();
    UserSalesData::getInstance()->update(UserSalesData::getInstance()->getSales());
    ASSERT_TRUE(settle()) << "the resent update should finally get its reply";
    EXPECT_EQ(worldGold(), goldBefore + 300)
        << "the sale must reach the server once, neither lost nor doubled";
    EXPECT_EQ(UserSalesData::getInstance()->getSales(), 300)
        << "the pending total is still there for the caller";
}

TEST_F(SalesTest, EmptyAndHalfLoadedSlotsAreLeftOut) {
    setSlotInfo({1, 3, 2, 2, 3, 4, 3, 3});
    UserIceData* showcase = UserIceData::getInstance();
    _USER_ICE_DATA_PARAM ice = {};
    ice.ID = 900;
    ice.NUM = 2;
    showcase->setIceData(2, &ice);           // both arrays created
    // Slot 1 gets an id but no placements, so it counts as half loaded. Only slot 2 is complete,
    // and the report holds its number, its count 2 and its id 900.
    showcase->getDataFromSlot(1)->ID = 901;  // no placement arrays
    expectRequests({{"only complete slots", [] { UserSalesData::getInstance()->update(10); },
                     API_UPDATE_SALES, "10,2_,2_,900_", ""}});
}

TEST_F(SalesTest, CleanlinessLoadsAndScalesPopularityAndValues) {
    EXPECT_EQ(cleaning()->getUserCleaningPercent(), 0) << "without a record reads give 0";
    EXPECT_EQ(cleaning()->getUserRestCleaningTime(), 0);
    // Without a record this has nothing to change. If the 50 were kept, a popularity of 40 would
    // come out as 20 below.
    cleaning()->setUserCleaningPercent(50);
    EXPECT_EQ(cleaning()->getPopularity(40, -1), 40) << "without a record popularity passes through";
    EXPECT_EQ(cleaning()->getIceValue(40, -1), 40);
    loadSettings({{SETTING_CLEANING_GOLD_RATE, 100},
                  {SETTING_CLEANING_GOLD_THRESHOLD, 1000},
                  {SETTING_CLEANING_GOLD_BASE, 150}});
    // The rows for the price are loaded by now, so the 0 comes from the missing record. A
    // percentage read as 0 would otherwise be charged as 100 missing percent.
    EXPECT_EQ(cleaning()->getCleaningGold(), 0)
        << "without a cleanliness record the price reads 0, not the price of a shop at 0 %";

    expectRequests(
        {{"cleanliness read", [&] { cleaning()->getUserCleaningData(); }, API_GET_USER_CLEANING, "", ""}});
    EXPECT_TRUE(cleaning()->getReset()) << "fresh values are flagged for the home screen";
    EXPECT_EQ(cleaning()->getUserCleaningPercent(), 75);
    EXPECT_EQ(cleaning()->getUserRestCleaningTime(), 300);
    // 75 + 40 would be 115. The next step shows that 100 is what was stored, since 100 - 130 gives
    // -30, while 115 - 130 would give -15.
    cleaning()->addUserCleaningPercent(40);
    EXPECT_EQ(cleaning()->getUserCleaningPercent(), 100) << "adding stops at 100";
    cleaning()->addUserCleaningPercent(-130);
    EXPECT_EQ(cleaning()->getUserCleaningPercent(), -30) << "no floor";

    struct Popularity {
        int value, percent, expected;
    };
    // 3 at 50 % is 1.5 and gives 2, which shows the rounding, and 0 at 50 % gives the minimum of
    // 1. INT_MAX at 100 % must come back unchanged, although INT_MAX × 100 does not fit a 32-bit
    // int.
    for (const Popularity& c : {Popularity{50, 1, 1}, Popularity{0, 50, 1}, Popularity{100, 75, 75},
                                Popularity{3, 50, 2}, Popularity{INT_MAX, 100, INT_MAX}}) {
        EXPECT_EQ(cleaning()->getPopularity(c.value, c.percent), c.expected)
            << c.value << " at " << c.percent << "% should round half up and stay at least 1";
    }

    loadSettings({{SETTING_CLEAN_HIGH, 80}, {SETTING_CLEAN_LOW, 20}});
    struct Value {
        int value, percent, expected;
    };
    // Above 80 the value gains one percent for each point over it, and below 20 it loses one for
    // each point under it. So 100 % gives 120 %, 10 % gives 90 %, and 80 itself changes nothing. A
    // value of 10 at 85 % is 10.5 and rounds to 11, and 1 at 0 % is 0.8 and stays 1.
    for (const Value& c : {Value{100, 100, 120}, Value{100, 10, 90}, Value{1, 0, 1}, Value{100, 50, 100},
                           Value{100, 80, 100}, Value{10, 85, 11}}) {
        EXPECT_EQ(cleaning()->getIceValue(c.value, c.percent), c.expected)
            << "a value of " << c.value << " at " << c.percent << "% with settings 80/20";
    }
}

TEST_F(SalesTest, CleaningPriceFollowsWealthWithoutOverflow) {
    read(API_GET_USER_CLEANING);  // 75 %
    EXPECT_EQ(cleaning()->getCleaningGold(), 0) << "without the price rows the cleaning costs nothing";
    loadSettings({{SETTING_CLEANING_GOLD_RATE, 100},
                  {SETTING_CLEANING_GOLD_THRESHOLD, 1000},
                  {SETTING_CLEANING_GOLD_BASE, 150}});
    _USER_STATUS_DATA_PARAM* status = UserData::getInstance()->getUserData();
    // Wealth is the gold plus the pending sales. 900 + 100 is exactly the threshold of 1000, which
    // still gets the lower price, and the shop at 75 % has 25 percent missing.
    status->GOLD = 900;
    UserSalesData::getInstance()->setSales(100);
    EXPECT_EQ(cleaning()->getCleaningGold(), 1 * 25)
        << "at the threshold each missing percent costs 150/100 = 1";
    UserSalesData::getInstance()->setSales(101);
    // (round(1.5) + round(1001 × 100 / 10000)) × 25 = (2 + 10) × 25
    EXPECT_EQ(cleaning()->getCleaningGold(), 12 * 25) << "above the threshold the wealth part is added";
    // The wealth times the rate of 100 is about 200 billion, too much for a 32-bit int, although
    // the final price of about 500 million fits one.
    status->GOLD = 2000000000;
    EXPECT_GT(cleaning()->getCleaningGold(), 0)
        << "a rich player's price must not overflow into a negative one";
    // The 300 goes out in the second text and the first stays empty, the other way round from the
    // sales update.
    expectRequests({{"cleaning paid", [&] { cleaning()->updateUserCleaningData(300); },
                     API_UPDATE_USER_CLEANING, "", "300"}});
}

TEST_F(SalesTest, SalesItemRecordsTakeTheirWordsFromFixedSlots) {
    std::map<std::string, std::string> record;
    const char* keys[] = {"ITEM_ID", "CATEGORY_ID", "SUBCATEGORY_ID", "NUM", "WEIGHT", "WIN_FLAG"};
    for (int k = 0; k < 6; ++k)
        record[keys[k]] = std::to_string(10 + k);
    // The second record has just an id, which shows that a record missing its other integers is
    // still loaded and can be found.
    script(API_GET_SALES_ITEM, 85, {record, {{"ITEM_ID", "7"}}});
    read(API_GET_SALES_ITEM);
    const _USER_SALES_ITEM_PARAM* first = UserSalesItem::getInstance()->getDataFromID(10);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->word[1], 12) << "word 1 is decoded integer 2";
    EXPECT_EQ(first->word[10], 14) << "the last word repeats decoded integer 4";
    EXPECT_NE(UserSalesItem::getInstance()->getDataFromID(7), nullptr);
    EXPECT_EQ(UserSalesItem::getInstance()->getDataFromID(99), nullptr);
    // After this the pointer first must not be used, as its record has been removed from the
    // table.
    UserSalesItem::getInstance()->clear();
    EXPECT_EQ(UserSalesItem::getInstance()->getDataFromID(10), nullptr);
}

}  // namespace
