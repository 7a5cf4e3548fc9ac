// The bases of the screens over the home, on a home in a plain scene against the fake server over
// loopback: what opening and closing a sub-screen or a popup counts, hides and shows, the saves each
// sends as the server's log has them, which of them go on to the rank-up check, the tutorial's freeze of
// the floor, and the home menu's count as it hands over to a screen.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/UserCleaningData.h"
#include "data/UserData.h"
#include "data/UserSalesData.h"
#include "engine/render/Factory.h"
#include "engine/scene/Director.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/Layout.h"
#include "home/BulletinView.h"
#include "home/HomeLayer.h"
#include "home/HomeMenuDialog.h"
#include "home/OtherLayer.h"
#include "manager/ADGConnectionForAndroid.h"
#include "manager/LocalSaveData.h"
#include "network/ServerAPI.h"
#include "platform/AdSdk.h"
#include "platform/DesktopRewardsSdk.h"
#include "platform/Services.h"
#include "tests/game/support/ArrivalPopups.h"
#include "tests/game/support/GameStateFixture.h"
#include "tests/game/support/ProbeHome.h"
#include "tests/game/support/SceneSwitchProbe.h"

namespace {

using qor::test::findNode;

// The requests of one status save, in order, without pending sales.
const std::vector<int> SAVE = {API_SAVE_USER_STATUS,       API_MISSION_CHECK,     API_GET_USER_MISSION,
                               API_GET_USER_MISSION_COUNT, API_GET_USER_CLEANING, API_GET_PRESENT_LIST};

// Positions in the update fields of a status save; the first test pins the number of fields at
// nine before it reads either.
constexpr int LEVEL_FIELD = 0;
constexpr int GOLD_FIELD = 7;

// Each test starts from a running home with no popup over it, no rank-up check counted and an
// empty server log, so whatever a test counts or reads comes from its own steps.
class HomeScreensTest : public gamestate::ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        srand48(3114);
        platform::services().reset();
        ADGConnectionForAndroid::initADG("12345", "SP", "CENTER", "BOTTOM");
        // True means the tutorial is over: the floor test below stores the negation of its
        // tutorial flag under this key.
        store()->saveBooleanData(LOCAL_KEY_TUTORIAL, true);
        _USER_STATUS_DATA_PARAM* status = UserData::getInstance()->getUserData();
        status->LEVEL = 3;
        status->EXP = 400;
        status->GOLD = 1000;
        status->COIN = 7;
        // A cleanliness held, so that the home's tick asks for none.
        _USER_CLEANING_DATA_PARAM* cleaning = UserCleaningData::createParam();
        cleaning->CLEANING_PERCENT = 100;
        UserCleaningData::getInstance()->push(cleaning);
        mainLayer = runWithMainLayer();
        home = ProbeHome::create();
        ASSERT_NE(home, nullptr);
        mainLayer->addChild(home);
        // The frame lets the arrival popups come up before they are closed. Closing the last popup
        // can count a rank-up check, so the counter and the log are cleared after that, not
        // before.
        tickFrames(1);
        arrivalpopups::close(home);
        home->rankUpChecks = 0;
        server->clearLog();
    }
    void TearDown() override {
        engine::SpriteFrameCache::destroyInstance();
        platform::services().reset();
        ServerFixture::TearDown();
    }

    // A failed ASSERT in a helper returns from the helper alone; the calling test is marked as
    // failed but goes on.
    void settleSaves() { ASSERT_TRUE(settleReplies()) << "the saves should be answered"; }

    template <class Screen>
    Screen* open(Screen* screen) {
        // A null screen is reported, not added, and handed back. ASSERT could not stand here,
        // since it needs a function that returns void.
        EXPECT_NE(screen, nullptr);
        // The home is running, so the screen enters within this call and callers can check the
        // count and the floor without a frame between.
        if (screen) home->addChild(screen);
        return screen;
    }

    // False without a floor panel as well as with a hidden one, which is why the first test
    // asserts that the floor is shown before it opens anything.
    bool floorShown() const { return home->getFloorPanel() && home->getFloorPanel()->isVisible(); }
    static bool bannerShown() { return platform::services().desktopAds()->isBannerVisible(); }
    bool homePaused() const { return director()->getScheduler()->isTargetPaused(home); }

    engine::Layer* mainLayer = nullptr;
    ProbeHome* home = nullptr;
};

TEST_F(HomeScreensTest, ASubScreenCountsHidesTheFloorAndSavesWhenItOpensAndCloses) {
    // The banner is put up first; otherwise finding it hidden under the screen would prove
    // nothing.
    ADGConnectionForAndroid::showADG();
    ASSERT_TRUE(floorShown());
    OtherLayer* other = open(OtherLayer::create());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(home->getTopLayerCount(), 1) << "the screen counts itself once its entry is over";
    EXPECT_FALSE(floorShown()) << "the floor is hidden under a full-screen sub-screen";
    EXPECT_FALSE(bannerShown()) << "and so is the banner ad";
    settleSaves();
    EXPECT_EQ(server->apis(), SAVE) << "the opening save, with no sales pending: no 2280";
    const auto opening = server->last(API_SAVE_USER_STATUS);
    ASSERT_TRUE(opening);
    ASSERT_EQ(opening->updateFields.size(), 9u);
    EXPECT_EQ(opening->updateFields[LEVEL_FIELD], "3");
    EXPECT_EQ(opening->updateFields[GOLD_FIELD], "1000");
    EXPECT_EQ(UserData::getInstance()->getUserData()->GOLD, 1000) << "no sales: the gold is unchanged";
    EXPECT_EQ(home->rankUpChecks, 0) << "the opening save never leads to a rank-up";

    // Without this the log would hold the six requests of both saves, twelve in all, and the
    // closing save could not be compared alone.
    server->clearLog();
    other->removeFromParent();
    EXPECT_EQ(home->getTopLayerCount(), 0);
    EXPECT_TRUE(floorShown()) << "the floor is back once the screen has gone";
    EXPECT_TRUE(bannerShown());
    settleSaves();
    EXPECT_EQ(server->apis(), SAVE) << "the closing save";
    EXPECT_EQ(home->rankUpChecks, 1) << "the closing save, with the home on top, checks for a rank-up";
    EXPECT_EQ(UserData::getInstance()->getUserData()->GOLD, 1000);
}

// The 300 pending are left out of the status, which still says 1000, and go in a request of their
// own right behind it. Once the replies are in, the local gold is 1000 + 300 = 1300.
TEST_F(HomeScreensTest, PendingSalesGoAfterTheStatusAndJoinTheGold) {
    UserSalesData::getInstance()->setSales(300);
    open(OtherLayer::create());
    settleSaves();
    const std::vector<int> withSales = {
        API_SAVE_USER_STATUS,       API_UPDATE_SALES,      API_MISSION_CHECK,   API_GET_USER_MISSION,
        API_GET_USER_MISSION_COUNT, API_GET_USER_CLEANING, API_GET_PRESENT_LIST};
    EXPECT_EQ(server->apis(), withSales);
    EXPECT_EQ(server->last(API_SAVE_USER_STATUS)->updateFields[GOLD_FIELD], "1000")
        << "the status carries the gold without the sales, which the server adds";
    EXPECT_EQ(server->last(API_UPDATE_SALES)->updateFields.at(0), "300");
    EXPECT_EQ(UserSalesData::getInstance()->getSales(), 0) << "the sales are reported once";
    EXPECT_EQ(UserData::getInstance()->getUserData()->GOLD, 1300);
}

// The count goes from 2 to 1 when the other screen leaves from under the news page. The check
// needs a count of 0, so the closing save runs its course without one.
TEST_F(HomeScreensTest, TheClosingSaveChecksNothingWhileAnotherScreenIsOpen) {
    OtherLayer* other = open(OtherLayer::create());
    home->showInfo();
    EXPECT_EQ(home->getTopLayerCount(), 2) << "the news page over the other screen, both on the home";
    settleSaves();
    other->removeFromParent();
    settleSaves();
    EXPECT_EQ(home->getTopLayerCount(), 1);
    EXPECT_EQ(home->rankUpChecks, 0) << "the home is not on top: no rank-up check";
}

TEST_F(HomeScreensTest, TheLastPopupToCloseChecksForARankUpUnlessItHoldsTheWay) {
    home->showInfo();
    home->showInfo();
    std::vector<BulletinView*> pages;
    // The pages are gathered before either is removed, because removing a child changes the list
    // this loop walks.
    for (engine::Node* child : home->getChildren())
        if (auto* page = dynamic_cast<BulletinView*>(child)) pages.push_back(page);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(home->getTopLayerCount(), 2);
    EXPECT_FALSE(bannerShown());
    pages[0]->removeFromParent();
    EXPECT_EQ(home->getTopLayerCount(), 1);
    EXPECT_EQ(home->rankUpChecks, 0) << "another popup is still open";
    pages[1]->removeFromParent();
    EXPECT_EQ(home->getTopLayerCount(), 0);
    EXPECT_EQ(home->rankUpChecks, 1) << "the last popup closing checks at once";
    EXPECT_TRUE(bannerShown());

    home->showInfo();
    auto* held = dynamic_cast<BulletinView*>(home->getChildren().back());
    ASSERT_NE(held, nullptr);
    // Set before the removal, since the popup's exit decides on the check. The counter stands at 1
    // from the second page, so 1 again means no new check.
    held->setHoldFlag(true);
    held->removeFromParent();
    EXPECT_EQ(home->rankUpChecks, 1) << "a popup that others follow checks nothing";
    EXPECT_TRUE(server->apis().empty()) << "popups save nothing";
}

TEST_F(HomeScreensTest, TheMenuHandsOverToAScreenAndClosesWithoutACheck) {
    home->showMenu();
    EXPECT_EQ(home->getTopLayerCount(), 1);
    // The named node is a child of the dialog, so the dialog itself is its parent; the same holds
    // for the screen around "Layer_other" below.
    auto* menu = dynamic_cast<HomeMenuDialog*>(findNode(home, "home_menu")->getParent());
    ASSERT_NE(menu, nullptr);
    tap(findNode(menu, "Button_other"));
    EXPECT_EQ(findNode(home, "home_menu"), nullptr) << "choosing a screen closes the menu";
    ASSERT_NE(findNode(home, "Layer_other"), nullptr) << "and opens the screen on the home";
    // Were the menu to leave first, the count would go 1 -> 0 -> 1 and the home would be on top
    // for a moment. The single recorded 2 rules that out.
    EXPECT_EQ(home->countsWithScreenUp, std::vector<int>{2}) << "the screen goes up while the menu counts";
    EXPECT_EQ(home->getTopLayerCount(), 1) << "then the menu goes: 1 -> 2 -> 1";
    settleSaves();
    EXPECT_EQ(home->rankUpChecks, 0) << "the menu's closing is no rank-up stop, nor the opening save";

    // This closing brings the counter to 1, the base against which the menu's own closing is
    // measured next.
    findNode(home, "Layer_other")->getParent()->removeFromParent();
    settleSaves();
    ASSERT_EQ(home->rankUpChecks, 1);
    home->showMenu();
    tap(findNode(home, "Button_close"));
    EXPECT_EQ(home->getTopLayerCount(), 0);
    EXPECT_EQ(home->rankUpChecks, 1) << "closing the menu checks nothing";
    EXPECT_TRUE(bannerShown()) << "its close button brings the banner back";

    home->showMenu();
    tap(findNode(home, "Button_ticketget"));
    EXPECT_EQ(findNode(home, "home_menu"), nullptr) << "the offer wall button closes the menu";
    EXPECT_EQ(platform::services().desktopRewards()->shownPlacements(),
              std::vector<std::string>{"offerwall"});
}

// The screen must go by what it did on opening, not by the level on closing. In the second case it
// freezes the home at level 1 and closes at level 2; judging the level afresh would leave the home
// frozen.
TEST_F(HomeScreensTest, AScreenUnfreezesTheFloorExactlyWhenItFrozeIt) {
    struct Case {
        const char* name;
        bool tutorial;
        int levelAtOpen;
        int levelAtClose;
        bool frozen;
    };
    const Case cases[] = {
        {"the tutorial at level 1", true, 1, 1, true},
        {"a level-up inside the screen", true, 1, 2, true},
        {"the tutorial at level 2", true, 2, 1, false},
        {"no tutorial at level 1", false, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store()->saveBooleanData(LOCAL_KEY_TUTORIAL, !c.tutorial);
        UserData::getInstance()->getUserData()->LEVEL = c.levelAtOpen;
        OtherLayer* other = open(OtherLayer::create());
        EXPECT_EQ(homePaused(), c.frozen);
        UserData::getInstance()->getUserData()->LEVEL = c.levelAtClose;
        other->removeFromParent();
        EXPECT_FALSE(homePaused()) << "the home runs again once the screen has gone";
        settleSaves();
    }
}

// Both screens are still open when the layer goes, so their exits run as part of its removal. The
// log is cleared after the opening save, so a request found in it would come from those exits.
TEST_F(HomeScreensTest, AHomeThatLeavesTheSceneSavesNothingMore) {
    OtherLayer* other = open(OtherLayer::create());
    ASSERT_NE(other, nullptr);
    home->showInfo();
    settleSaves();
    server->clearLog();
    // As on the way back to the title: the scene's tables are gone with the session.
    mainLayer->removeFromParent();
    EXPECT_EQ(home->rankUpChecks, 0) << "the news page's exit checked for a rank-up after the session";
    // Gives a stray save the time to reach the log; a look at once could miss it.
    settle();
    EXPECT_TRUE(server->apis().empty()) << "the screens' exits sent a save after the session ended";
}

TEST_F(HomeScreensTest, AUserStatusErrorInASaveGoesToTheTitle) {
    devserver::Script error;
    error.errorId = 3000;
    // The error is put on the present list, the last of a save's six requests, so the five before
    // it are answered as usual.
    server->script(API_GET_PRESENT_LIST, error);
    sceneprobe::reset();
    open(OtherLayer::create());
    // The title comes only after the replies, so the test runs on until a scene is recorded.
    ASSERT_TRUE(runUntil([] { return !sceneprobe::created().empty(); })) << "the title should come";
    EXPECT_EQ(sceneprobe::created(), std::vector<std::string>{"TitleScene"});
}

}  // namespace
