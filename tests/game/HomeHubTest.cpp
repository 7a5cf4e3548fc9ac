// The home hub in the real main scene over loopback: the status tick's badges and bonus panels, the
// popularity with and without its boost, the day's ice, the hint ticker, and the menu button with its
// tutorial steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "data/DecoMasterData.h"
#include "data/MissionMasterData.h"
#include "data/SettingParamData.h"
#include "data/TelopMasterData.h"
#include "data/UserCleaningData.h"
#include "data/UserDailyMissionData.h"
#include "data/UserData.h"
#include "data/UserFlavorData.h"
#include "data/UserIceData.h"
#include "data/UserItemData.h"
#include "data/UserMissionData.h"
#include "data/UserPresentGetData.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/Text.h"
#include "home/HomeLayer.h"
#include "home/HomeMenuDialog.h"
#include "manager/GameManager.h"
#include "manager/LocalSaveData.h"
#include "network/ServerAPI.h"
#include "tests/game/support/ArrivalPopups.h"
#include "tests/game/support/MainSceneFixture.h"
#include "ui/ItemHelper.h"
#include "ui/PaidActionDialogs.h"

namespace {

using qor::test::findNode;

constexpr int FINISHED_RECORD = 20;
// The decoration that gives the shop its popularity in the boost test, which makes the master row
// for it itself.
constexpr int DECO = 501;

// Tests of what the home shows by itself once a second and of its buttons. A test fills the shared
// tables or the game manager, lets time pass with tick() and reads texts and visibility from the
// named nodes; taps go through the same nodes. Rows that the home needs from the start are pushed
// before openHome(), the others after it, when the start-up replies can no longer replace them.
class HomeHubTest : public mainscene::MainSceneFixture {
protected:
    void SetUp() override {
        MainSceneFixture::SetUp();
        // Keeps the drand48 family's draws the same in each run, which the hint test counts on to
        // see both hints.
        srand48(3112);
    }
    void TearDown() override {
        // These tables are singletons that the tests fill by hand, so they are emptied here or
        // their rows would turn up in the next test.
        for (void (*purge)() : {&UserPresentGetData::purge, &UserMissionData::purge,
                                &UserDailyMissionData::purge, &MissionMasterData::purge,
                                &TelopMasterData::purge, &DecoMasterData::purge, &SettingParamData::purge})
            purge();
        engine::SpriteFrameCache::destroyInstance();
        MainSceneFixture::TearDown();
    }

    HomeLayer* home() const { return layer ? layer->getHome() : nullptr; }
    // Null before a scene is entered as well as for an unknown name.
    engine::Node* node(const std::string& name) const { return home() ? findNode(home(), name) : nullptr; }
    // A missing text comes back as a phrase with its name, so a failed comparison says which
    // widget was not found.
    std::string textOf(const std::string& name) const {
        auto* text = dynamic_cast<engine::ui::Text*>(node(name));
        return text ? text->getString() : "(no " + name + ")";
    }
    // A missing node counts as hidden.
    bool shown(const std::string& name) const {
        engine::Node* n = node(name);
        return n && n->isVisible();
    }

    // The main scene at the saved record, its start-up replies in and a status tick run.
    void openHome(int record = FINISHED_RECORD) {
        // The second argument is true for the finished record alone; the tutorial records are
        // entered with false.
        enter(record, record == FINISHED_RECORD);
        ASSERT_NE(home(), nullptr);
        ASSERT_TRUE(runUntil([] { return GameConnect::getInstance()->isConnectFinished(); }));
        // Pop-ups that greet the player would lie over the home; the menu test expects a single
        // top layer after its tap.
        arrivalpopups::close(home());
        // The badges and panels follow the tables at the status tick, so one has to run before a
        // test reads them.
        tick(1.0);
    }

    // The player's tables the badges count, as given.
    struct Tables {
        int presents;
        std::vector<std::pair<int, bool>> tanks;    // recipe, complete
        std::vector<std::pair<int, int>> showcase;  // cup, portions
        int missionsCleared;
        int dailyCleared;
    };
    // Replaces the contents of the tables, so a case does not add to the one before. Nothing on
    // the screen changes until the next status tick.
    static void fill(const Tables& t) {
        UserPresentGetData::purge();
        for (int i = 0; i < t.presents; ++i) {
            auto* present = UserPresentGetData::createParam();
            present->PRESENT_ID = i + 1;
            UserPresentGetData::getInstance()->push(present);
        }
        _USER_SLOT_INFO* slots = UserData::getInstance()->getSlotInfo();
        // The slot numbers go in first, so that init() already sees the size this case wants. The
        // rows are then fetched by slot, counted from 0, and changed in place.
        slots->FLAVOR_SLOT = slots->FLAVOR_SLOT_MAX = static_cast<int>(t.tanks.size());
        UserFlavorData::getInstance()->init();
        for (std::size_t i = 0; i < t.tanks.size(); ++i) {
            _USER_FLAVOR_DATA_PARAM* tank = UserFlavorData::getInstance()->getDataFromSlotNum(int(i));
            tank->ICE_RECIPE_ID = t.tanks[i].first;
            tank->complete = t.tanks[i].second;
        }
        // The same order as for the tanks: the size, then init(), then the rows.
        slots->ICE_SLOT = slots->ICE_SLOT_MAX = static_cast<int>(t.showcase.size());
        UserIceData::getInstance()->init();
        for (std::size_t i = 0; i < t.showcase.size(); ++i) {
            _USER_ICE_DATA_PARAM* ice = UserIceData::getInstance()->getDataFromSlot(int(i));
            ice->CUP_ID = t.showcase[i].first;
            ice->NUM = t.showcase[i].second;
        }
        UserMissionData::purge();
        MissionMasterData::purge();
        // One mission more than the cleared ones is added, and it stays uncleared. With
        // missionsCleared at 1 there are two rows and one set flag, so a badge that counted rows
        // would show 2.
        for (int i = 0; i < t.missionsCleared + 1; ++i) {
            auto* row = MissionMasterData::createParam();
            row->MISSION_ID = i + 1;
            // Each mission gets its master row under the same id; the daily ones below get along
            // without.
            MissionMasterData::getInstance()->push(row);
            auto* mission = UserMissionData::createParam();
            mission->MISSION_ID = i + 1;
            mission->CLEAR_FLAG = i < t.missionsCleared ? 1 : 0;
            UserMissionData::getInstance()->push(mission);
        }
        UserDailyMissionData::purge();
        // Again one uncleared row on top, for the same reason.
        for (int i = 0; i < t.dailyCleared + 1; ++i) {
            auto* daily = UserDailyMissionData::createParam();
            daily->DAILY_MISSION_ID = i + 1;
            daily->CLEAR_FLAG = i < t.dailyCleared ? 1 : 0;
            UserDailyMissionData::getInstance()->push(daily);
        }
    }
};

TEST_F(HomeHubTest, TheStatusTickCountsWhatWaitsAndHidesTheBadgesOfNothing) {
    ASSERT_NO_FATAL_FAILURE(openHome());
    struct Case {
        const char* name;
        Tables tables;
        int gift, flavor, soldOut, challenge;
    };
    // In the second case the tanks count 2, the empty one and the finished one, but not the one
    // still being made. The showcase counts 2, the empty place and the cup with no portions left.
    // One cleared mission and two cleared daily ones share a badge, which shows 3.
    const Case cases[] = {
        {"nothing waits", {0, {{1, false}, {2, false}}, {{1, 3}, {2, 5}}, 0, 0}, 0, 0, 0, 0},
        {"some of each",
         {3, {{0, false}, {1, true}, {2, false}}, {{0, 0}, {1, 0}, {2, 4}}, 1, 2},
         3,
         2,
         2,
         3},
        {"only presents and daily challenges", {1, {{1, false}}, {{1, 1}}, 0, 1}, 1, 0, 0, 1},
    };
    // Ties each badge to its number text and, through a pointer to member, to the field of Case
    // that holds the expected count, so one loop serves the four badges.
    const struct Badge {
        const char* sprite;
        const char* count;
        int Case::*expected;
    } badges[] = {{"Sprite_gift", "gift_num_txt", &Case::gift},
                  {"Sprite_make_case", "case_num_txt", &Case::flavor},
                  {"Sprite_soldout", "soldout_num_txt", &Case::soldOut},
                  {"Sprite_clear", "clear_num_txt", &Case::challenge}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill(c.tables);
        tick(1.0);
        for (const Badge& badge : badges) {
            const int expected = c.*badge.expected;
            EXPECT_EQ(shown(badge.sprite), expected > 0) << badge.sprite << " for a count of " << expected;
            // At a count of 0 the badge is hidden, so the number in it does not matter and is not
            // read.
            if (expected > 0) {
                EXPECT_EQ(textOf(badge.count), std::to_string(expected)) << badge.count;
            }
        }
    }
}

TEST_F(HomeHubTest, TheBonusPanelsShowTheRunningPeriodsOneUnderTheOther) {
    ASSERT_NO_FATAL_FAILURE(openHome());
    engine::Node* createUp = node("up_mix_deko");
    engine::Node* popularityUp = node("up_popularity");
    ASSERT_TRUE(createUp && popularityUp);
    // The create-up panel's place is the measure for both panels: popularity-up belongs one step
    // below it, or exactly there when create-up is not running.
    const float top = createUp->getPositionY();
    struct Case {
        const char* name;
        bool create;
        bool popularity;
        float popularityY;
    };
    // The second case shows that the popularity panel keeps the lower place while hidden; its
    // place depends on create-up alone.
    const Case cases[] = {
        {"both", true, true, top - HomeLayer::BONUS_PANEL_STEP},
        {"only create-up", true, false, top - HomeLayer::BONUS_PANEL_STEP},
        {"only popularity-up: it takes the top place", false, true, top},
        {"none", false, false, top},
    };
    GameManager* manager = GameManager::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Overwrites both saved end times and has the manager load them again, so that a period
        // started by the previous case does not run on into this one.
        store()->saveStringData(LOCAL_KEY_DOUBLE_CREATE_END_TIME, "");
        store()->saveStringData(LOCAL_KEY_DOUBLE_POPULARITY_END_TIME, "");
        manager->loadDoubleCreateTime();
        manager->loadDoublePopularityTime();
        if (c.create) manager->saveDoubleCreateTime();
        if (c.popularity) {
            manager->saveDoublePopularityTime();
            // The boost is started on the manager directly, without its dialog, so the test hides
            // the plus button itself. In the next case without a boost the tick has to bring the
            // button back.
            home()->showPlusButton(false);
        }
        tick(1.0);
        EXPECT_EQ(createUp->isVisible(), c.create);
        EXPECT_EQ(popularityUp->isVisible(), c.popularity);
        EXPECT_FLOAT_EQ(popularityUp->getPositionY(), c.popularityY);
        EXPECT_FLOAT_EQ(createUp->getPositionY(), top) << "the create-up panel keeps its place";
        // Both panels have a child called up_time, so the search starts at the panel and not at
        // the home.
        const auto timeOn = [](engine::Node* panel) {
            return dynamic_cast<engine::ui::Text*>(findNode(panel, "up_time"))->getString();
        };
        if (c.create) {
            EXPECT_EQ(timeOn(createUp), manager->getDoubleCreateCountTime());
        }
        if (c.popularity) {
            EXPECT_EQ(timeOn(popularityUp), manager->getDoublePopularityCountTime());
        }
        EXPECT_EQ(shown("bottun_plus"), !c.popularity) << "the boost is offered while it does not run";
        EXPECT_FALSE(shown("bottun_plus_free"));
    }
}

TEST_F(HomeHubTest, APopularityBoostThatEndsHandsBackThePlusButtonAndThePlainPopularity) {
    auto* row = DecoMasterData::createParam();
    row->DECO_ID = DECO;
    row->SHOP_GUEST_POINT = 30;
    DecoMasterData::getInstance()->push(row);
    UserItemData* items = UserItemData::getInstance();
    items->addItem(ITEM_KIND_DECO, DECO, 1);
    // Owning the decoration is not enough for this test: the flag marks it as set up in the shop.
    // The entry exists only after addItem().
    items->getDecoData()->getDataFromID(DECO)->SETTING_FLAG = 1;
    auto* length = SettingParamData::createParam();
    // Shortens the boost to 5 s. The row must be in before the boost is started below.
    length->PID = SETTING_DOUBLE_POPULARITY_SECONDS;
    length->INT_VALUE = 5;
    SettingParamData::getInstance()->push(length);
    // Started before the home opens, so the home has to find a running boost and come up with the
    // doubled number and without the plus button.
    GameManager::getInstance()->saveDoublePopularityTime();
    ASSERT_NO_FATAL_FAILURE(openHome());
    ASSERT_EQ(UserCleaningData::getInstance()->getUserCleaningPercent(), 75) << "the world's cleanliness";
    // The order of the steps shows in the number: 30 x 0.75 = 22.5 is rounded to 23 and then
    // doubled to 46, whereas doubling first would give 45.
    EXPECT_EQ(textOf("Text_number_popularity"), "46")
        << "30 points at 75 % is 23, doubled while the boost runs";
    EXPECT_FALSE(shown("bottun_plus"));
    EXPECT_TRUE(shown("up_popularity"));

    // The second spent in openHome() counts too, so these 5 s lead past the end of the boost.
    tick(5.0);
    EXPECT_FALSE(shown("up_popularity")) << "the boost has ended";
    EXPECT_TRUE(shown("bottun_plus")) << "and is offered again";
    EXPECT_EQ(textOf("Text_number_popularity"), "23") << "the popularity without the boost";
    UserCleaningData::getInstance()->setUserCleaningPercent(50);
    tick(1.0);
    // 30 x 0.5 = 15, with no boost left to double it.
    EXPECT_EQ(textOf("Text_number_popularity"), "15") << "a change of cleanliness shows at the next tick";
}

TEST_F(HomeHubTest, TheDaysIceReplacesYesterdaysPicture) {
    // Set before opening, so that the first picture is already that of day 0.
    UserData::getInstance()->getUserData()->DATE_WEEK = 0;
    ASSERT_NO_FATAL_FAILURE(openHome());
    engine::Node* panel = node("daily_ice");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    // Picks out the sprites without a name among the panel's direct children; that is how the
    // day's picture is told from the named nodes of the layout. More than one would mean that an
    // old picture was left behind.
    const auto iceOn = [panel] {
        std::vector<engine::Sprite*> ices;
        for (engine::Node* child : panel->getChildren())
            if (child->getName().empty())
                if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) ices.push_back(sprite);
        return ices;
    };
    // Days count from 0 and the pictures from 1, so day 3 is ice4 and day 5 is ice6. The place in
    // the sheet serves to tell one picture from another.
    const auto frame = [](int day) {
        return engine::SpriteFrameCache::getInstance()
            ->getSpriteFrameByName("00_common/00_common_ice" + std::to_string(day + 1) + ".png")
            ->getRect();
    };
    ASSERT_EQ(iceOn().size(), 1u);
    EXPECT_EQ(iceOn()[0]->getSpriteFrame()->getRect(), frame(0)) << "the taste type of the day";
    for (int day : {3, 5}) {
        UserData::getInstance()->getUserData()->DATE_WEEK = day;
        tick(1.0);
        ASSERT_EQ(iceOn().size(), 1u) << "the new day's picture replaces the last";
        EXPECT_EQ(iceOn()[0]->getSpriteFrame()->getRect(), frame(day));
    }
}

TEST_F(HomeHubTest, TheHintTickerChangesAtEveryRoundAndHidesWithoutHints) {
    // The rows must be there before the home opens, or the ticker would start hidden.
    for (const char* hint : {"first hint", "second hint"}) {
        auto* row = TelopMasterData::createParam();
        std::snprintf(row->HINT, sizeof(row->HINT), "%s", hint);
        TelopMasterData::getInstance()->push(row);
    }
    ASSERT_NO_FATAL_FAILURE(openHome());
    ASSERT_TRUE(shown("Text_hint"));
    std::vector<std::string> seen;
    // A hint may follow itself, so a single round proves nothing. With even odds, six draws would
    // show just one of the two hints in 2 of 64 runs, which is why the seed is fixed.
    for (int round = 0; round < 6; ++round) {
        tick(10.0);
        seen.push_back(textOf("Text_hint"));
        EXPECT_TRUE(seen.back() == "first hint" || seen.back() == "second hint") << seen.back();
    }
    EXPECT_NE(std::count(seen.begin(), seen.end(), "first hint"), 0) << "the rows are drawn at random";
    EXPECT_NE(std::count(seen.begin(), seen.end(), "second hint"), 0);
    // The text on show stays until the round ends; the next round finds no rows and hides it.
    TelopMasterData::purge();
    tick(10.0);
    EXPECT_FALSE(shown("Text_hint")) << "with no hint rows the ticker hides its text";
}

TEST_F(HomeHubTest, TheMenuButtonOpensTheMenuAndMovesTheTutorialOnlyFromItsSteps) {
    struct Case {
        const char* name;
        int savedRecord;
        int jumpTo;  // 0: stay at the record's starting step
        int stepAfter;
    };
    // Where jumpTo is 0 the step comes from the saved record. Record 5 starts at step 17 and must
    // still be there after the tap, while record 17 moves to 69. Steps 100 and 99 are set by hand:
    // the first moves on by one, the second stays.
    const Case cases[] = {
        {"the friends part of the tutorial goes to step 69", 17, 0, 69},
        {"resume step 100 goes to 101", 18, 100, 101},
        {"another resume step stays", 13, 99, 99},
        {"a record that 69 does not fit stays", 5, 0, 17},
        {"after the tutorial nothing moves", FINISHED_RECORD, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lets go of the previous case's scene before the next one is entered, and clears the
        // pointer so that home() does not return a home that is gone.
        if (layer) layer->release();
        layer = nullptr;
        ASSERT_NO_FATAL_FAILURE(openHome(c.savedRecord));
        // After openHome(), since entering the scene sets the step that belongs to the record.
        if (c.jumpTo) GameManager::getInstance()->setTutorial(c.jumpTo);
        tap(node("Button_menu"));
        // The name belongs to the menu's inner node; the dialog is its parent.
        EXPECT_NE(dynamic_cast<HomeMenuDialog*>(findNode(home(), "home_menu")->getParent()), nullptr)
            << "the menu opens over the home";
        EXPECT_EQ(home()->getTopLayerCount(), 1);
        EXPECT_EQ(GameManager::getInstance()->getTutorialStep(), c.stepAfter);
    }
}

TEST_F(HomeHubTest, ThePlusAndCleaningButtonsOpenTheirDialogsOnTheHome) {
    ASSERT_NO_FATAL_FAILURE(openHome());
    // The lambdas capture nothing and so convert to plain function pointers, which lets each row
    // carry its own type check.
    const struct {
        const char* button;
        bool (*isDialog)(engine::Node*);
    } cases[] = {
        {"bottun_plus", [](engine::Node* n) { return dynamic_cast<PopularityUpCheckDialog*>(n) != nullptr; }},
        {"Button_cleaning", [](engine::Node* n) { return dynamic_cast<CleaningCheckDialog*>(n) != nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(shown(c.button));
        tap(node(c.button));
        // A newly opened dialog is the last of the home's children.
        engine::Node* dialog = home()->getChildren().back();
        ASSERT_TRUE(c.isDialog(dialog)) << dumpScene();
        // Taken away so that the next button is not covered, with one frame for the home to
        // settle.
        dialog->removeFromParent();
        tickFrames(1);
    }
}

TEST_F(HomeHubTest, DuringAVisitTheHomeAsksForItsCleanlinessWithThePlayersOwnId) {
    constexpr int FRIEND = 20001;  // a player of assets/devworld/others.json
    ASSERT_NO_FATAL_FAILURE(openHome());
    // Makes the friend's id the current one and keeps the player's own as the backup, the state of
    // a visit.
    GameManager::getInstance()->backupRID(FRIEND);
    // With the table empty the next status tick has a reason to ask; the log is cleared so that
    // last() cannot return a start-up request.
    UserCleaningData::purge();
    server->clearLog();
    tick(1.0);
    ASSERT_TRUE(runUntil([] { return UserCleaningData::getInstance()->size() > 0; }))
        << "the tick asks for the cleanliness it lacks";
    const auto asked = server->last(API_GET_USER_CLEANING);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->userId, WORLD_PLAYER) << "the player's own cleanliness, not the visited shop's";
    // The own id is used for that one request, and afterwards both ids must stand as the visit
    // left them.
    EXPECT_EQ(GameManager::getInstance()->getRID(), FRIEND) << "the visit goes on";
    EXPECT_EQ(GameManager::getInstance()->getBackupRID(), WORLD_PLAYER);
    // Ends the visit, since the manager is shared with the tests that follow.
    GameManager::getInstance()->restoreRID();
}

}  // namespace
