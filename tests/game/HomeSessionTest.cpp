// The home around its status tick, on a home in a plain scene against the fake server over loopback with
// the virtual clock: the notifications scheduled on leaving, the sales made while away and the saves on
// coming back, the server's midnight, the rank-up the server confirms, and the popups of arrival.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "data/IceRecipeTypeData.h"
#include "data/LevelUPEXPMasterData.h"
#include "data/SettingParamData.h"
#include "data/UserCleaningData.h"
#include "data/UserData.h"
#include "data/UserFlavorData.h"
#include "data/UserGoodCountAllData.h"
#include "data/UserIceData.h"
#include "data/UserLoginBonusData.h"
#include "data/UserSalesData.h"
#include "engine/base/Clock.h"
#include "engine/render/Factory.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/Text.h"
#include "home/BulletinView.h"
#include "home/HomeLayer.h"
#include "home/LoginBonus.h"
#include "home/NewArrivalsPopup.h"
#include "home/OfflineSalesReport.h"
#include "manager/LocalSaveData.h"
#include "network/ServerAPI.h"
#include "platform/DesktopJavaBridge.h"
#include "platform/Services.h"
#include "tests/game/support/ArrivalPopups.h"
#include "tests/game/support/GameStateFixture.h"
#include "tests/game/support/SceneSwitchProbe.h"
#include "ui/ConnectingLayer.h"
#include "ui/PaidActionDialogs.h"

namespace {

using qor::test::findNode;

constexpr int LEVEL_FIELD = 0;
// SetUp enters this flavour in the recipe types with the day's wanted type, so its sales can earn
// the bonus. Flavour 1 serves as the ice that is not wanted.
constexpr int WANTED_FLAVOR = 7;
constexpr int DAY = 2;  // the day's wanted type is 3
// Both texts are written to the settings in SetUp and expected back unchanged in the
// notifications.
constexpr const char* FLAVOR_TEXT = "A flavour is ready.";
constexpr const char* SOLD_OUT_TEXT = "The showcase is sold out!";

// One showcase slot. Price and experience count for each portion sold, so 5 sales of an ice with
// exp 4 give 20.
struct Ice {
    int portions;
    int price;
    int exp;
    int flavor;
};

// SetUp does not open the home: a test first sets what the home should find on arrival, then calls
// openHome. Time away is made by advancing the virtual clock, so an hour costs no real waiting.
class HomeSessionTest : public gamestate::ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        srand48(3113);
        platform::services().reset();
        // True stands for a finished tutorial; the test of sales during the tutorial stores false.
        store()->saveBooleanData(LOCAL_KEY_TUTORIAL, true);
        _USER_STATUS_DATA_PARAM* status = UserData::getInstance()->getUserData();
        status->LEVEL = 2;
        status->EXP = 150;
        status->GOLD = 1000;
        status->DATE_WEEK = DAY;
        _USER_CLEANING_DATA_PARAM* cleaning = UserCleaningData::createParam();
        cleaning->CLEANING_PERCENT = 100;
        UserCleaningData::getInstance()->push(cleaning);
        // One sale every 20 s, or every 10 s during the boost. The delays and sale counts expected
        // below are worked out from these two.
        setting(SETTING_OFFLINE_SALE_SECONDS, 20);
        setting(SETTING_OFFLINE_SALE_SECONDS_DOUBLE, 10);
        setting(SETTING_NOTIFY_FLAVOR_TEXT, 0, FLAVOR_TEXT);
        setting(SETTING_NOTIFY_SOLD_OUT_TEXT, 0, SOLD_OUT_TEXT);
        auto* type = IceRecipeTypeData::createParam();
        type->ICE_ID = WANTED_FLAVOR;
        type->SPECIFIC_ID = DAY + 1;
        IceRecipeTypeData::getInstance()->push(type);
        _USER_SLOT_INFO* slots = UserData::getInstance()->getSlotInfo();
        slots->ICE_FLAVOR_SLOT = slots->ICE_FLAVOR_SLOT_MAX = 1;
        mainLayer = runWithMainLayer();
    }
    void TearDown() override {
        engine::SpriteFrameCache::destroyInstance();
        platform::services().reset();
        ServerFixture::TearDown();
    }

    // Sets the row, made when missing.
    static void setting(int pid, int value, const char* text = "") {
        // The row is looked up first, so a second call for the same id changes it instead of
        // adding a duplicate. Tests that vary a setting from case to case rely on this.
        _SETTING_PARAM_DATA_PARAM* row = SettingParamData::getInstance()->getDataFromID(pid);
        if (!row) {
            row = SettingParamData::createParam();
            SettingParamData::getInstance()->push(row);
        }
        row->PID = pid;
        row->INT_VALUE = value;
        // A text longer than the field is cut and still ends with a zero. A call without a text
        // empties the one the row had.
        std::snprintf(row->TXT_VALUE, sizeof row->TXT_VALUE, "%s", text);
    }
    static void showcase(const std::vector<Ice>& ices) {
        // The slot counts go in before init(), and the rows are fetched after it. An empty list
        // gives a showcase of no slots, which the flavour test uses to keep the sell-out
        // notification away.
        _USER_SLOT_INFO* slots = UserData::getInstance()->getSlotInfo();
        slots->ICE_SLOT = slots->ICE_SLOT_MAX = static_cast<int>(ices.size());
        UserIceData::getInstance()->init();
        for (std::size_t i = 0; i < ices.size(); ++i) {
            _USER_ICE_DATA_PARAM* ice = UserIceData::getInstance()->getDataFromSlot(int(i));
            ice->CUP_ID = 1;
            ice->NUM = ices[i].portions;
            ice->PRICE = ices[i].price;
            ice->EXP = ices[i].exp;
            // The flavour placements are allocated here, so flavor[0] may be written only after
            // this call, and only if the pointer is set.
            allocIcePlacements(*ice, 1, 0);
            if (ice->flavor) ice->flavor[0].FLAVOR_ID = ices[i].flavor;
        }
    }
    // The index in the result is the slot number, so a test can compare the whole showcase at
    // once.
    static std::vector<int> portions() {
        std::vector<int> left;
        for (int slot = 0; slot < UserIceData::getInstance()->getSlotNum(); ++slot)
            left.push_back(UserIceData::getInstance()->getDataFromSlot(slot)->NUM);
        return left;
    }
    // Flavour tanks by the seconds left until each is done; below 0 a tank already complete.
    static void tanks(const std::vector<long>& secondsLeft) {
        _USER_SLOT_INFO* slots = UserData::getInstance()->getSlotInfo();
        slots->FLAVOR_SLOT = slots->FLAVOR_SLOT_MAX = static_cast<int>(secondsLeft.size());
        UserFlavorData::getInstance()->init();
        // The time is read once for all the tanks, so equal seconds give equal completion dates
        // and a tie is an exact one.
        const long now = static_cast<long>(engine::Clock::seconds());
        for (std::size_t i = 0; i < secondsLeft.size(); ++i) {
            _USER_FLAVOR_DATA_PARAM* tank = UserFlavorData::getInstance()->getDataFromSlotNum(int(i));
            tank->ICE_RECIPE_ID = 1;
            tank->COMPLETION_DATE = static_cast<int>(now + secondsLeft[i]);
            // Exactly 0 still counts as running. With -5 the date lies 5 s in the past and the
            // tank is marked complete.
            tank->complete = secondsLeft[i] < 0;
        }
    }
    // The popularity boost with this many seconds left.
    void boost(int seconds) {
        // The length is set before the boost is saved, so that the saved time goes by it. With 0
        // no boost is left, which the sell-out test uses for its plain rate.
        setting(SETTING_DOUBLE_POPULARITY_SECONDS, seconds);
        manager()->saveDoublePopularityTime();
    }
    // The level and slot catalogues of the dev world, as the initial load gets them.
    void loadLevelTables() {
        GameConnect::getInstance()->requestMasterSelect(API_MASTER_LEVELUP_EXP);
        GameConnect::getInstance()->requestMasterSelect(API_MASTER_SLOT_NUM_LEVEL);
        // Both replies must be in before the table is looked at. A failed ASSERT ends only this
        // helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(runUntil([] { return GameConnect::getInstance()->isConnectFinished(); }));
        ASSERT_NE(LevelUPEXPMasterData::getInstance()->getDataFromLevel(3), nullptr) << "the world's levels";
        // The loading requests are dropped from the log, so that the tests can compare the
        // complete list of what follows.
        server->clearLog();
    }

    // The home, with the popups of its arrival closed unless they are what the test looks at.
    void openHome(bool keepArrival = false) {
        home = HomeLayer::create();
        ASSERT_NE(home, nullptr);
        mainLayer->addChild(home);
        // The frame gets the arrival going, so that its first popup is up before close looks for
        // it.
        tickFrames(1);
        if (!keepArrival) arrivalpopups::close(home);
        // Cleared last, so that nothing sent on arrival or by closing its popups shows up in a
        // test's list.
        server->clearLog();
    }
    void away(long seconds) {
        // The home must note its leaving before the clock moves; the other way round the absence
        // would be 0 s long.
        home->didEnterBackground();
        // The clock advances in microseconds. An hour is 3,600,000,000 of them, more than 32 bits
        // signed can hold, hence the LL.
        engine::Clock::advance(seconds * 1000000LL);
        home->willEnterForeground();
    }
    void settle() {
        // The message tells the two causes apart: requests without a reply, or connecting overlays
        // that are still up.
        ASSERT_TRUE(settleReplies()) << "the replies should be in: "
                                     << GameConnect::getInstance()->getPendingCount() << " pending, "
                                     << ConnectingLayer::getLiveCount() << " overlays";
    }
    // Keyed by notification id: the tank's slot number for a flavour, HomeLayer::NOTIFY_SOLD_OUT
    // for the sell-out.
    static const std::map<int, platform::DesktopJavaBridge::Notification>& notifications() {
        return platform::services().desktopJava()->pendingNotifications();
    }
    template <class Popup>
    Popup* popupOnHome() const {
        // Looks only at the home's direct children and returns the first of the type. Null is an
        // ordinary answer, used by tests to show that a popup did not open.
        for (engine::Node* child : home->getChildren())
            if (auto* popup = dynamic_cast<Popup*>(child)) return popup;
        return nullptr;
    }
    static std::string textOf(engine::Node* root, const std::string& name) {
        // A node that is missing or not a text gives a marker with its name, so the comparison
        // fails readably instead of crashing on a null pointer.
        auto* text = dynamic_cast<engine::ui::Text*>(root ? findNode(root, name) : nullptr);
        return text ? text->getString() : "(no " + name + ")";
    }

    engine::Layer* mainLayer = nullptr;
    HomeLayer* home = nullptr;
};

// --- Leaving.

TEST_F(HomeSessionTest, LeavingAnnouncesTheFlavourThatFinishesLastAndTheLowerSlotOfATie) {
    ASSERT_NO_FATAL_FAILURE(openHome());
    showcase({});
    // In the first case slots 1 and 2 both have 300 s left and slot 1 is expected. In the third
    // the tanks below 0 are out, which leaves slot 1 with its 200 s.
    const struct {
        const char* name;
        std::vector<long> left;
        int slot;  // -1: none
        int delay;
    } cases[] = {
        {"a tie goes to the lower slot", {100, 300, 300}, 1, 300},
        {"a later slot with more time left", {300, 100, 400}, 2, 400},
        {"complete tanks are not announced", {-5, 200, -1}, 1, 200},
        {"nothing running", {-5, -1}, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops what the previous case scheduled, which the size check below would otherwise count
        // too.
        platform::services().reset();
        tanks(c.left);
        home->didEnterBackground();
        if (c.slot < 0) {
            EXPECT_TRUE(notifications().empty()) << "nothing running and an empty showcase: no notification";
            continue;
        }
        ASSERT_EQ(notifications().size(), 1u)
            << "one flavour is announced, and no sell-out of an empty showcase";
        // An ASSERT, because at() throws when the id is missing.
        ASSERT_EQ(notifications().count(c.slot), 1u) << "under the id of the slot that finishes last";
        EXPECT_EQ(notifications().at(c.slot).delay, c.delay);
        EXPECT_EQ(notifications().at(c.slot).text, FLAVOR_TEXT);
    }
}

TEST_F(HomeSessionTest, LeavingAnnouncesTheShowcaseSellingOutFasterDuringTheBoost) {
    ASSERT_NO_FATAL_FAILURE(openHome());
    // Without tanks no flavour is announced, so an empty list means that there was no sell-out
    // notification either.
    tanks({});
    // With 50 s of boost, 50 / 10 = 5 portions go in it and the other 5 take 20 s each: 50 + 100 =
    // 150 s. With 200 s of boost all ten go at 10 s each, 100 s; without any, 10 * 20 = 200 s.
    const struct {
        int portions;
        int boostLeft;
        int delay;  // 0: none
    } cases[] = {
        {10, 50, 10 * 5 + 20 * 5},  // 5 sales in the boost, the other 5 after it
        {10, 200, 100},             // the boost outlasts the showcase
        {10, 0, 200},
        {0, 50, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.portions) + " portions, " + std::to_string(c.boostLeft) +
                     " s of boost");
        platform::services().reset();
        showcase({{c.portions, 100, 1, 1}});
        boost(c.boostLeft);
        home->didEnterBackground();
        if (c.delay == 0) {
            EXPECT_TRUE(notifications().empty());
            continue;
        }
        ASSERT_EQ(notifications().count(HomeLayer::NOTIFY_SOLD_OUT), 1u);
        EXPECT_EQ(notifications().at(HomeLayer::NOTIFY_SOLD_OUT).delay, c.delay);
        EXPECT_EQ(notifications().at(HomeLayer::NOTIFY_SOLD_OUT).text, SOLD_OUT_TEXT);
    }
}

// --- Coming back.

TEST_F(HomeSessionTest, AMinuteAwaySellsNothingAndOneSecondMoreSellsAndSaves) {
    ASSERT_NO_FATAL_FAILURE(openHome());
    // The tank needs 600 s and the two absences come to 121 s, so a flavour is still running, and
    // announced, in both cases.
    tanks({600});
    const std::vector<int> refresh = {
        API_MISSION_CHECK,          API_GET_USER_MISSION,  API_GET_USER_MISSION_COUNT, API_REQUEST_TODAY_GOOD,
        API_REQUEST_GOOD_COUNT_ALL, API_GET_USER_CLEANING, API_GET_PRESENT_LIST};
    // With sales, the status and the sales go out ahead of the same refresh; without any, nothing
    // is saved and the refresh goes alone.
    std::vector<int> withSales = {API_SAVE_USER_STATUS, API_UPDATE_SALES};
    withSales.insert(withSales.end(), refresh.begin(), refresh.end());
    const struct {
        long away;
        int sold;
        std::vector<int> requests;
    } cases[] = {{60, 0, refresh}, {61, 3, withSales}};
    // At 20 s a sale, 60 s would hold three, yet none is made: an absence has to be longer than a
    // minute. At 61 s the whole time counts and not just the second over, so 61 / 20 gives 3.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.away) + " s away");
        platform::services().reset();
        showcase({{10, 100, 5, 1}});
        UserSalesData::getInstance()->setSales(0);
        // Read anew for each case, because the gold of one case carries over into the next.
        const int gold = UserData::getInstance()->getUserData()->GOLD;
        home->didEnterBackground();
        EXPECT_FALSE(notifications().empty()) << "the flavour and the sell-out are announced";
        engine::Clock::advance(c.away * 1000000LL);
        home->willEnterForeground();
        EXPECT_TRUE(notifications().empty()) << "coming back cancels them";
        settle();
        EXPECT_EQ(server->apis(), c.requests);
        EXPECT_EQ(portions(), std::vector<int>{10 - c.sold}) << "one sale every 20 s away";
        EXPECT_EQ(UserData::getInstance()->getUserData()->GOLD, gold + 100 * c.sold)
            << "the away sales are saved and count in the gold";
        if (c.sold) {
            EXPECT_EQ(server->last(API_UPDATE_SALES)->updateFields.at(0), std::to_string(100 * c.sold));
        }
        // The case with sales leaves the away report open. It goes before the log is cleared, so
        // the next case starts with a bare home and an empty log.
        arrivalpopups::close(home);
        server->clearLog();
    }
}

TEST_F(HomeSessionTest, AwaySalesTakeOnlyWhatTheShowcaseHolds) {
    ASSERT_NO_FATAL_FAILURE(openHome());
    // 100 s are five sales at 20 s each. One slot of 2 or two slots of 2 hold fewer than that and
    // stop at 0, not below; 3 + 3 leave one portion.
    const struct {
        const char* name;
        std::vector<Ice> ices;
        long away;
        std::vector<int> left;
    } cases[] = {
        {"one slot of 2 portions", {{2, 100, 5, 1}}, 100, {0}},
        {"two slots of 2: both emptied", {{2, 100, 5, 1}, {2, 100, 5, 1}}, 100, {0, 0}},
        {"5 sales from 3 + 3", {{3, 100, 5, 1}, {3, 100, 5, 1}}, 100, {-1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        showcase(c.ices);
        away(c.away);
        const std::vector<int> left = portions();
        // Which of the two slots keeps the last portion is not fixed, so -1 marks the case in
        // which only the sum is checked.
        if (c.left[0] >= 0) {
            EXPECT_EQ(left, c.left);
        } else {
            EXPECT_EQ(left[0] + left[1], 1) << "100 s sell 5 of the 6";
        }
        settle();
        arrivalpopups::close(home);
    }
}

TEST_F(HomeSessionTest, AwaySalesArePricedAtTheCleanlinessOfLeavingWithTheWantedTypesBonus) {
    // The bonus for a clean shop starts above 80, not at it: an ice priced 100 sells for 100 at
    // cleanliness 80 and for 110 at 90. The wanted type adds 50 percent, 150, but only when it is
    // looked for and the ice is of that type.
    setting(SETTING_CLEAN_HIGH, 80);
    setting(SETTING_WANTED_FLAVOR_BONUS, 50);
    ASSERT_NO_FATAL_FAILURE(openHome());
    const struct {
        const char* name;
        int wantedPercent;
        int flavor;
        int leavingCleanliness;
        int value;  // of each sale of an ice priced 100
    } cases[] = {
        {"a plain sale", 0, 1, 80, 100},
        {"the wanted type, always looked for", 100, WANTED_FLAVOR, 80, 150},
        {"the wanted type never looked for", 0, WANTED_FLAVOR, 80, 100},
        {"another type looked for", 100, 1, 80, 100},
        {"a clean shop on leaving", 0, 1, 90, 110},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With only 0 or 100 percent in the cases, nothing is left to the draw and each sale has
        // an exact value.
        setting(SETTING_WANTED_FLAVOR_PERCENT, c.wantedPercent);
        showcase({{7, 100, 4, c.flavor}});
        // Sales left over from before would be reported together with the away sales and spoil the
        // expected sum.
        UserSalesData::getInstance()->setSales(0);
        UserCleaningData::getInstance()->setUserCleaningPercent(c.leavingCleanliness);
        home->didEnterBackground();
        // Cleaned while away: the sales were made in the shop as it was left.
        UserCleaningData::getInstance()->setUserCleaningPercent(40);
        // 101 / 20 gives 5 sales, fewer than the 7 portions, so the showcase does not limit them
        // and 2 remain.
        engine::Clock::advance(101 * 1000000LL);
        // The experience is booked within willEnterForeground, before any reply, so the old value
        // has to be read first.
        const int exp = UserData::getInstance()->getUserData()->EXP;
        home->willEnterForeground();
        EXPECT_EQ(portions(), std::vector<int>{2}) << "101 s away: 5 sales";
        EXPECT_EQ(UserData::getInstance()->getUserData()->EXP, exp + 5 * 4);
        auto* report = popupOnHome<OfflineSalesReport>();
        ASSERT_NE(report, nullptr) << "both totals above 0: the away report opens";
        // For the wanted ice this is 5 * 150 = 750, and the sales request further down must carry
        // the same 750.
        EXPECT_EQ(textOf(report, "Text_sale"), std::to_string(5 * c.value));
        EXPECT_EQ(textOf(report, "Text_exp"), "20");
        settle();
        EXPECT_EQ(server->last(API_UPDATE_SALES)->updateFields.at(0), std::to_string(5 * c.value));
        arrivalpopups::close(home);
    }
}

TEST_F(HomeSessionTest, AwaySalesDuringTheTutorialOpenNoReportAndTheExperienceStopsAtTheTop) {
    ASSERT_NO_FATAL_FAILURE(openHome());
    // The ceiling is the table's highest experience, which its loader keeps.
    ASSERT_NO_FATAL_FAILURE(loadLevelTables());
    const int ceiling = LevelUPEXPMasterData::getInstance()->getMaxExp();
    ASSERT_GT(ceiling, 0);
    // Five sales at 2 each would add 10, which is 7 more than there is room for, so the cap must
    // take effect.
    UserData::getInstance()->getUserData()->EXP = ceiling - 3;
    // Stored after the home has opened, so the arrival runs with the tutorial over and only the
    // return falls within it.
    store()->saveBooleanData(LOCAL_KEY_TUTORIAL, false);
    showcase({{5, 100, 2, 1}});
    // An hour would make 3600 / 20 = 180 sales; the 5 portions end them long before.
    away(60 * 60);
    EXPECT_EQ(portions(), std::vector<int>{0}) << "the sales are booked in the tutorial as well";
    EXPECT_EQ(UserSalesData::getInstance()->getSales(), 0) << "and saved at once";
    EXPECT_EQ(popupOnHome<OfflineSalesReport>(), nullptr) << "but no report opens in the tutorial";
    EXPECT_EQ(UserData::getInstance()->getUserData()->EXP, ceiling) << "the experience stops at the top";
    settle();
}

// --- Midnight.

TEST_F(HomeSessionTest, TheDayChangesWhenTheCounterEndsAndOnlyThen) {
    // The second round repeats the whole day change while a friend's id is the current one.
    for (bool visit : {false, true}) {
        SCOPED_TRACE(visit ? "during a friend visit" : "at home");
        ASSERT_NO_FATAL_FAILURE(openHome());
        constexpr int FRIEND = 20001;  // a player of assets/devworld/others.json
        // Makes the friend the current id and keeps the player's own aside until restoreRID puts
        // it back at the end of the round.
        if (visit) manager()->backupRID(FRIEND);
        // One more than the 86400 seconds of a day. The tick leaves such a value alone, so it is
        // the same after three seconds and no day change starts.
        UserData::getInstance()->setSecondsToMidnight(86401);
        tick(3.0);
        EXPECT_EQ(UserData::getInstance()->getSecondsToMidnight(), 86401) << "a counter that does not count";
        // From 2 the first tick leaves 1 and sends nothing; the second reaches 0 and starts the
        // chain.
        UserData::getInstance()->setSecondsToMidnight(2);
        tick(1.0);
        EXPECT_EQ(server->count(API_GET_USER_STATUS), 0) << "one second to go";
        tick(1.0);
        settle();
        EXPECT_EQ(server->apis(),
                  (std::vector<int>{API_GET_USER_STATUS, API_GET_DAILY_MISSION, API_REQUEST_LOGIN_TIME}));
        // On a visit the current id is the friend's, so the chain has to switch to the player's
        // own for its requests. The getRID check below shows that the friend's id is current again
        // afterwards.
        for (const auto& entry : server->log())
            EXPECT_EQ(entry.userId, WORLD_PLAYER) << entry.api << " goes as the player's own";
        EXPECT_NE(popupOnHome<DateChangeCheckDialog>(), nullptr) << "the date-change dialog opens";
        // Checked as a range, because what is left of the day depends on the time the server
        // gives.
        const int restarted = UserData::getInstance()->getSecondsToMidnight();
        EXPECT_GT(restarted, 0);
        EXPECT_LE(restarted, 86400) << "the server's time restarts the counter";
        EXPECT_EQ(manager()->getRID(), visit ? FRIEND : WORLD_PLAYER);

        // A reply no overlay takes, after the chain: the home stays.
        sceneprobe::reset();
        manager()->sendAsOwnPlayer([] { UserGoodCountAllData::getInstance()->requestGoodCountAll(); });
        tick(3.0);
        settle();
        EXPECT_TRUE(sceneprobe::created().empty()) << "the chain is over: no title";
        // The log has not been cleared since the home opened, so this 1 covers the whole round,
        // including the last three seconds.
        EXPECT_EQ(server->count(API_GET_USER_STATUS), 1) << "the day changes once";
        EXPECT_TRUE(home->isRunning());
        if (visit) manager()->restoreRID();
        // The home is taken away and a frame run, so that the next round's home is the only one on
        // the layer.
        home->removeFromParent();
        tickFrames(1);
    }
}

// --- The rank-up.

TEST_F(HomeSessionTest, ARankUpStartsAtExactlyTheExperienceNeededAndEndsOnTheServersWord) {
    ASSERT_NO_FATAL_FAILURE(openHome());
    ASSERT_NO_FATAL_FAILURE(loadLevelTables());
    _USER_STATUS_DATA_PARAM* status = UserData::getInstance()->getUserData();
    // The row of a level holds the experience needed to reach it, so the step from 2 to 3 is read
    // from row 3.
    const int needed = LevelUPEXPMasterData::getInstance()->getDataFromLevel(3)->EXP;
    status->EXP = needed - 1;
    EXPECT_FALSE(home->checkRankUp()) << "one point short";
    settle();
    EXPECT_TRUE(server->apis().empty());

    status->EXP = needed;
    EXPECT_TRUE(home->checkRankUp());
    EXPECT_EQ(status->LEVEL, 2) << "the level waits for the server";
    // True is the answer both for starting a rank-up and for one still running. The single save in
    // the log shows that this second call sent nothing.
    EXPECT_TRUE(home->checkRankUp()) << "a second sale in the same round trip: the rank-up is under way";
    settle();
    EXPECT_EQ(server->apis(), std::vector<int>{API_SAVE_USER_STATUS}) << "level 3 adds no slot; sent once";
    EXPECT_EQ(server->last(API_SAVE_USER_STATUS)->updateFields.at(LEVEL_FIELD), "3");
    EXPECT_EQ(status->LEVEL, 3) << "confirmed";
    EXPECT_FALSE(home->isRankUpRunning());

    // Asked for by a screen's save: the check waits for the save's overlay to go.
    server->clearLog();
    status->EXP = LevelUPEXPMasterData::getInstance()->getDataFromLevel(4)->EXP;
    // The level is still 3 when this save goes out. The check that follows its replies finds
    // enough experience for level 4 and sends the second status save.
    home->getChallengeStatus();
    settle();
    settle();  // the rank-up's own round trip, a frame later
    EXPECT_EQ(server->apis(),
              (std::vector<int>{API_SAVE_USER_STATUS, API_MISSION_CHECK, API_GET_USER_MISSION,
                                API_GET_USER_MISSION_COUNT, API_GET_PRESENT_LIST, API_SAVE_USER_STATUS}))
        << "the save, then the rank-up's status";
    EXPECT_EQ(status->LEVEL, 4) << "the rank-up started after the save is not cut off with its overlay";
    // Reads the level from the fake server's own data, so the test sees that the rank-up was
    // stored there and not just raised in the client.
    const int worldLevel = server->withWorld([](devserver::World& world) {
        return int(world.player(WORLD_PLAYER)->single("status").integer("LEVEL"));
    });
    EXPECT_EQ(worldLevel, 4);
}

TEST_F(HomeSessionTest, ARankUpAddsTheNewLevelsSlotsAndARefusedSlotKeepsTheLevel) {
    ASSERT_NO_FATAL_FAILURE(openHome());
    ASSERT_NO_FATAL_FAILURE(loadLevelTables());
    _USER_STATUS_DATA_PARAM* status = UserData::getInstance()->getUserData();
    _USER_SLOT_INFO* slots = UserData::getInstance()->getSlotInfo();
    // All four kinds of slot start at 3 and level 5 brings each to 4, so each kind needs one
    // request of its own.
    slots->FLAVOR_SLOT = slots->ICE_SLOT = slots->TOPPING_SLOT = slots->ICE_FLAVOR_SLOT = 3;
    status->LEVEL = 4;
    status->EXP = LevelUPEXPMasterData::getInstance()->getDataFromLevel(5)->EXP;

    devserver::Script refused;
    refused.errorId = 1;
    // Matches one of the four slot changes, the third to be sent. The fourth still goes out after
    // the refusal, and the level is decided once all replies are in.
    refused.matchUpdate = "3,4,0";
    server->script(API_UPDATE_SLOT_INFO, refused);
    ASSERT_TRUE(home->checkRankUp());
    settle();
    EXPECT_EQ(server->apis(),
              (std::vector<int>{API_SAVE_USER_STATUS, API_UPDATE_SLOT_INFO, API_UPDATE_SLOT_INFO,
                                API_UPDATE_SLOT_INFO, API_UPDATE_SLOT_INFO}))
        << "the status, then the showcase, ice-flavour, topping and flavour slots of level 5";
    std::vector<std::string> changes;
    for (const auto& entry : server->requests(API_UPDATE_SLOT_INFO))
        changes.push_back(entry.update);
    // The middle figure is the new number of slots, 3 + 1 = 4, and the first one tells the kinds
    // apart. The vector also fixes the order of sending.
    EXPECT_EQ(changes, (std::vector<std::string>{"2,4,0", "4,4,0", "3,4,0", "1,4,0"}));
    EXPECT_EQ(status->LEVEL, 4) << "a refused slot change: no level-up";
    EXPECT_FALSE(home->isRankUpRunning()) << "all replies are in: a later check may ask again";

    server->clearLog();
    // Without this the scripted refusal could meet the same slot change again in the second
    // attempt.
    server->clearScripts();
    ASSERT_TRUE(home->checkRankUp());
    settle();
    // Again the status and all four slots: the three changes accepted in the first attempt are
    // asked for once more.
    EXPECT_EQ(server->apis().size(), 5u);
    EXPECT_EQ(status->LEVEL, 5) << "every reply without error: the level rises";
}

// --- Arrival.

TEST_F(HomeSessionTest, ArrivalShowsTheBonusThenTheAwayReportThenTheNewsSkippingWhatIsEmpty) {
    // The 3 in the first row is the count the item dialog shows as " X 3". The third row has a 0
    // and a 20 for its earnings and still expects the report; only the last row, with nothing at
    // all, goes without it.
    const struct {
        const char* name;
        _USER_LOGIN_BONUS_DATA_PARAM row;
        std::vector<std::string> chain;
    } cases[] = {
        {"the bonus and the away report",
         {5, 2, 0, 3, 0, 240, 20},
         {"bonus", "item", "report", "new arrivals", "news"}},
        {"item 0 skips the bonus", {0, 10, 0, 1, 0, 240, 20}, {"report", "new arrivals", "news"}},
        {"no count skips the bonus", {5, 2, 0, 0, 0, 0, 20}, {"report", "new arrivals", "news"}},
        {"nothing earned skips the report", {0, 0, 0, 0, 0, 0, 0}, {"new arrivals", "news"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the user data afresh, so that the bonus row of the previous case is gone. The
        // level goes with it and is set again before the home opens.
        UserData::purge();
        UserData::getInstance()->getUserData()->LEVEL = 2;
        UserData::getInstance()->addLoginBonus(&c.row);
        ASSERT_NO_FATAL_FAILURE(openHome(true));
        std::vector<std::string> seen;
        // Eight steps are more than the longest chain of five. A popup that does not close
        // therefore ends in a wrong list and not in an endless loop.
        for (int step = 0; step < 8; ++step) {
            // The popup opened last is the last child. When that child is none of the known
            // popups, the chain is over and the loop breaks off.
            engine::Node* top = home->getChildren().back();
            if (auto* bonus = dynamic_cast<LoginBonus*>(top)) {
                seen.push_back("bonus");
                tap(findNode(bonus, "Button_sweet"));
            } else if (auto* item = dynamic_cast<LoginBonusGetItemDialog*>(top)) {
                seen.push_back("item");
                EXPECT_NE(textOf(item, "Text_name").find(" X 3"), std::string::npos)
                    << textOf(item, "Text_name");
                tap(findNode(item, "Button_ok"));
            } else if (auto* report = dynamic_cast<OfflineSalesReport*>(top)) {
                seen.push_back("report");
                EXPECT_EQ(textOf(report, "Text_sale"), std::to_string(c.row.SALES));
                EXPECT_EQ(textOf(report, "Text_exp"), std::to_string(c.row.EXP));
                tap(findNode(report, "Button_ok"));
            } else if (auto* arrivals = dynamic_cast<NewArrivalsPopup*>(top)) {
                seen.push_back("new arrivals");
                tap(findNode(arrivals, "Button_back"));
            } else if (auto* news = dynamic_cast<BulletinView*>(top)) {
                seen.push_back("news");
                tap(findNode(news, "Button_back"));
            } else {
                break;
            }
            // Gives the next popup of the chain a frame to come up before the children are looked
            // at again.
            tickFrames(1);
        }
        EXPECT_EQ(seen, c.chain);
        EXPECT_EQ(home->getTopLayerCount(), 0) << "nothing is left over the home";
        // openHome cleared the log when the first popup was already up, so this covers all the
        // taps that followed.
        EXPECT_TRUE(server->apis().empty()) << "nothing is granted or sent by the chain";
        home->removeFromParent();
        tickFrames(1);
    }
}

TEST_F(HomeSessionTest, ClosingTheAwayReportWithNoNewsDueOffersTheTutorialSteps) {
    // A main scene that hears the tutorial's calls.
    sceneprobe::reset();
    manager()->ChangeScene(nullptr, SCENE_MAIN, 0);
    tickFrames(2);
    // This layer takes the place of the plain one from SetUp, so that openHome puts the home into
    // the scene whose tutorial calls are recorded. A cast that fails gives null and ends the test
    // here.
    mainLayer = dynamic_cast<engine::Layer*>(findNode(runningScene(), "MainScene"));
    ASSERT_NE(mainLayer, nullptr);
    ASSERT_NO_FATAL_FAILURE(openHome());
    // openHome has closed the arrival popups, the news among them. Were news still due, closing
    // the report would open it next.
    ASSERT_FALSE(home->isShowNews()) << "the news of arrival is over";
    OfflineSalesReport* report = OfflineSalesReport::create();
    ASSERT_NE(report, nullptr);
    // The totals are set before the report enters the scene, as they are not given to create().
    report->setOfflineInfo(10, 2);
    home->addChild(report);
    // Calls made while the scene and the home arrived are dropped, so the list below holds only
    // those that follow the tap.
    sceneprobe::tutorialCalls().clear();
    tap(findNode(report, "Button_ok"));
    EXPECT_EQ(popupOnHome<OfflineSalesReport>(), nullptr);
    EXPECT_EQ(popupOnHome<BulletinView>(), nullptr) << "no news opens again";
    // The comparison covers the order as well: nine steps are offered from the lowest number up,
    // and a step that is left out or added fails the test.
    EXPECT_EQ(sceneprobe::tutorialCalls(),
              (std::vector<std::string>{"setTutorial(36)", "setTutorial(39)", "setTutorial(40)",
                                        "setTutorial(46)", "setTutorial(55)", "setTutorial(57)",
                                        "setTutorial(63)", "setTutorial(68)", "setTutorial(86)"}))
        << "the steps the tutorial may go on from are offered";
}

}  // namespace
