// The home screen's hooks on its floor in the real main scene over loopback: the cleanliness display
// (dust, overlay, bar, cleaning button and sign), the drop timer after a fresh reply, the skip after a
// display outside the tick, and the brand character and likes balloon each time the map is set up.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/NPCMasterData.h"
#include "data/SettingParamData.h"
#include "data/ShopTemplateMasterData.h"
#include "data/UserCleaningData.h"
#include "engine/ui/LoadingBar.h"
#include "home/AvatarNode.h"
#include "home/CharacterManager.h"
#include "home/HomeLayer.h"
#include "home/MapData.h"
#include "home/SpecialCharacterNode.h"
#include "network/ServerAPI.h"
#include "tests/game/support/MainSceneFixture.h"

namespace {

using qor::test::findNode;

// The saved record that enter() takes for a player who is through the tutorial; openHome() passes
// true along with it.
constexpr int FINISHED_RECORD = 20;
constexpr int DROP_INTERVAL = 1000;  // setting 229: a drop every 10 s
// The same interval in seconds, 1000 / 100 = 10. The drop test checks it against the home's own
// getCleaningTick() before it counts any time with it.
constexpr int DROP_SECONDS = 10;
constexpr int WORLD_BRAND = 1001;  // layout 1's brand character in assets/devworld
// Has to name the same ids as the brand records of the world: SetUp() checks that there are two,
// and the drawing test compares the ids it saw with this list.
constexpr int WORLD_ROSTER[] = {1001, 1002};

// Runs the real home against the local server. The tests write cleanliness, settings or layout
// values straight into the shared data singletons, then either call the home directly or let time
// pass with tick(), and read the result back from the nodes. SetUp() loads the master rows the
// floor needs, and openHome() must come before anything that touches home().
class HomeFloorHooksTest : public mainscene::MainSceneFixture {
protected:
    void SetUp() override {
        MainSceneFixture::SetUp();
        // A fixed seed repeats the drand48 family's draws from run to run.
        srand48(3118);
        for (int api : {API_MASTER_SHOP_TEMPLATE, API_MASTER_NPC})
            GameConnect::getInstance()->requestMasterSelect(api);
        // The two master replies have to be in before the asserts below read their rows.
        settle();
        ASSERT_NE(ShopTemplateMasterData::getInstance()->getDataFromID(mainscene::LAYOUT), nullptr);
        ASSERT_EQ(NPCMasterData::getInstance()->getMorvelNum(), 2) << "the world's brand roster";
        // Set before a test opens the home, so that the home finds the short interval when it
        // starts; the drop test asserts that it did.
        setSetting(SETTING_CLEANING_INTERVAL, DROP_INTERVAL);
    }
    // The settings live in a singleton, so rows left behind would reach the next test.
    void TearDown() override {
        SettingParamData::purge();
        MainSceneFixture::TearDown();
    }

    // Adds a row and does not look for an older one with the same PID. A test that wants another
    // value for a setting purges the table first, as the sign test does.
    static void setSetting(int pid, int value) {
        _SETTING_PARAM_DATA_PARAM* row = SettingParamData::createParam();
        row->PID = pid;
        row->INT_VALUE = value;
        SettingParamData::getInstance()->push(row);
    }

    // Null until a scene has been entered.
    HomeLayer* home() const { return layer ? layer->getHome() : nullptr; }
    engine::Node* node(const std::string& name) const { return findNode(home(), name); }
    // False for a hidden node and for a missing one alike.
    bool shown(const std::string& name) const {
        engine::Node* n = node(name);
        return n && n->isVisible();
    }
    // Gives -1 when the bar is missing, a value no expected percentage equals, so a lost widget
    // fails the comparison instead of passing as an empty bar.
    float bar() const {
        auto* loading = dynamic_cast<engine::ui::LoadingBar*>(node("LoadingBar_cleaning"));
        return loading ? loading->getPercent() : -1.0f;
    }
    static UserCleaningData* cleaning() { return UserCleaningData::getInstance(); }

    // The main scene after the tutorial, its floor set up and its start-up replies in.
    void openHome() {
        // The asserts in here leave this helper and not the test that called it, which is why
        // callers wrap it in ASSERT_NO_FATAL_FAILURE.
        enter(FINISHED_RECORD, true);
        ASSERT_NE(home(), nullptr);
        // Both conditions are needed: the mascot shows that the floor is set up, and the finished
        // connection that no reply is still due to overwrite values a test is about to set.
        ASSERT_TRUE(runUntil([this] {
            return home()->getAvatarNode() && GameConnect::getInstance()->isConnectFinished();
        })) << "the floor and the cleanliness should arrive";
        tick(1.0);
    }

    // Looks at the floor's direct children and returns the first match, or null when the layout
    // brings no brand character.
    SpecialCharacterNode* brandCharacter() const {
        for (engine::Node* child : home()->getFloor()->getChildren())
            if (auto* character = dynamic_cast<SpecialCharacterNode*>(child)) return character;
        return nullptr;
    }
    // Counts where brandCharacter() stops at the first, so a character left over from an earlier
    // set-up is noticed.
    int brandCharactersOnTheFloor() const {
        int count = 0;
        for (engine::Node* child : home()->getFloor()->getChildren())
            count += dynamic_cast<SpecialCharacterNode*>(child) != nullptr;
        return count;
    }
};

TEST_F(HomeFloorHooksTest, TheCleanlinessSetsTheDustTheOverlayTheBarAndTheCleaningButton) {
    ASSERT_NO_FATAL_FAILURE(openHome());
    ASSERT_NE(home()->getDirtOverlay(), nullptr) << "the home binds its dirt overlay";
    ASSERT_NE(home()->getMap(), nullptr);
    // The neighbouring values pin the steps: 50 still has medium dust and an overlay of 150 while
    // 51 has small dust and no overlay, and 90 has small dust while 91 has none. The -3 must look
    // just like 0.
    struct Case {
        int percent;
        FLUFF_SIZE_TYPE dust;
        int overlay;
    };
    // Back to 50 at the end: a cleaner shop's display must not stick.
    const Case cases[] = {{0, FLUFF_LARGE, 255},  {50, FLUFF_MEDIUM, 150}, {51, FLUFF_SMALL, 0},
                          {90, FLUFF_SMALL, 0},   {91, FLUFF_NONE, 0},     {100, FLUFF_NONE, 0},
                          {-3, FLUFF_LARGE, 255}, {50, FLUFF_MEDIUM, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE("cleanliness " + std::to_string(c.percent));
        cleaning()->setUserCleaningPercent(c.percent);
        // The display changes within this call, so the checks follow without a tick.
        home()->checkCleaningData(false);
        EXPECT_EQ(home()->getMap()->getFluffsSize(), c.dust);
        EXPECT_EQ(home()->getDirtOverlay()->getOpacity(), c.overlay);
        EXPECT_FLOAT_EQ(bar(), float(c.percent < 0 ? 0 : c.percent)) << "the bar shows the cleanliness";
        // The button goes away at 100 and is still there at 91, where the dust is already gone.
        EXPECT_EQ(shown("Button_cleaning"), c.percent < 100) << "a shop to clean offers the cleaning";
    }
}

TEST_F(HomeFloorHooksTest, TheSignComparesWithTheHighAndLowMarksOr80And20WithoutThem) {
    ASSERT_NO_FATAL_FAILURE(openHome());
    struct Case {
        int high, low;  // 0: no settings row
        int percent;
        const char* sign;
    };
    // The high mark itself counts as up (80 is up, 79 normal), while the low mark itself is still
    // normal (20 is normal, 19 down). The last two rows show that a missing mark falls back on its
    // own: with 90 and no low mark, 80 is no longer up; with 40 and no high mark, 30 is already
    // down.
    const Case cases[] = {
        {0, 0, 80, "up"},      {0, 0, 79, "normal"},   {0, 0, 20, "normal"},   {0, 0, 19, "down"},
        {90, 40, 90, "up"},    {90, 40, 89, "normal"}, {90, 40, 40, "normal"}, {90, 40, 39, "down"},
        {90, 0, 80, "normal"}, {0, 40, 30, "down"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.percent) + " with marks " + std::to_string(c.high) + "/" +
                     std::to_string(c.low));
        // Clears the marks of the case before. It takes the drop interval from SetUp() with it,
        // which does no harm here because no time passes in this loop.
        SettingParamData::purge();
        if (c.high) setSetting(SETTING_CLEAN_HIGH, c.high);
        if (c.low) setSetting(SETTING_CLEAN_LOW, c.low);
        cleaning()->setUserCleaningPercent(c.percent);
        home()->checkCleaningData(false);
        EXPECT_TRUE(shown("base_crean_value"));
        // Checks the three signs together, so that the old sign must be hidden when the new one
        // appears.
        for (const char* sign : {"up", "down", "normal"})
            EXPECT_EQ(shown(std::string("Sprite_crean_value_") + sign), std::string(sign) == c.sign)
                << "the " << sign << " sign";
    }
}

TEST_F(HomeFloorHooksTest, AFreshReplyDropsTheCleanlinessAfterItsRestTimeAndThenEveryTick) {
    ASSERT_NO_FATAL_FAILURE(openHome());
    // The waits below are worked out from this interval.
    ASSERT_EQ(home()->getCleaningTick(), DROP_SECONDS);
    struct Case {
        const char* name;
        int start;
        int rest;
        int firstDrop;  // seconds
    };
    // Traced for the first case: no drop at 29.5 s, 49 at 30.5 s, still 49 at 39.5 s, 48 at 40.5 s
    // and 47 at 50.5 s. The last case goes from 1 to 0 at once and then stays there.
    const Case cases[] = {
        {"the server's rest time first", 50, 30, 30},
        {"no rest time held: a tick", 50, -1, DROP_SECONDS},
        {"a drop due now, never below 0", 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cleaning()->setUserCleaningPercent(c.start);
        cleaning()->setUserRestCleaningTime(c.rest);
        // Marks the values above as a fresh reply. The call below takes them, clears the mark and
        // restarts the timer, so time left over from the previous case does not count.
        cleaning()->setReset(true);
        home()->checkCleaningData(false);
        EXPECT_FALSE(cleaning()->getReset()) << "the reply's values are taken";
        EXPECT_EQ(cleaning()->getUserRestCleaningTime(), -1) << "and its rest time used up";
        if (c.firstDrop > 0) {
            // Stopping half a second short and then going one second on puts the checks on either
            // side of the drop, not on the very frame it falls in.
            tick(c.firstDrop - 0.5);
            EXPECT_EQ(cleaning()->getUserCleaningPercent(), c.start) << "no drop before the rest time";
        }
        tick(c.firstDrop > 0 ? 1.0 : 0.1);
        EXPECT_EQ(cleaning()->getUserCleaningPercent(), std::max(c.start - 1, 0)) << "the first drop";
        EXPECT_FLOAT_EQ(bar(), float(std::max(c.start - 1, 0))) << "shown on the bar at once";
        tick(DROP_SECONDS - 1.0);
        EXPECT_EQ(cleaning()->getUserCleaningPercent(), std::max(c.start - 1, 0)) << "no drop within a tick";
        tick(1.0);
        EXPECT_EQ(cleaning()->getUserCleaningPercent(), std::max(c.start - 2, 0)) << "then one every tick";
        tick(DROP_SECONDS);
        EXPECT_EQ(cleaning()->getUserCleaningPercent(), std::max(c.start - 3, 0));
    }
}

TEST_F(HomeFloorHooksTest, ARequestAnsweredAfterATickStartsTheDropAtTheRepliesRestTime) {
    ASSERT_NO_FATAL_FAILURE(openHome());
    devserver::Script held;
    // The server keeps the reply back until releaseApi(), which leaves room for a status tick
    // while the request is open.
    held.hold = true;
    server->script(API_GET_USER_CLEANING, held);
    // Taken before asking, because the home's start-up may already have sent the same request.
    const int asked = server->count(API_GET_USER_CLEANING);
    cleaning()->getUserCleaningData();
    tick(1.0);  // the status tick between the request and the reply
    // The home stands still until the reply is in, so that the tick after it is the one that counts.
    home()->pause();
    ASSERT_TRUE(runUntil([&] { return server->count(API_GET_USER_CLEANING) > asked; }));
    server->releaseApi(API_GET_USER_CLEANING);
    ASSERT_TRUE(runUntil([] { return GameConnect::getInstance()->isConnectFinished(); }));
    const int percent = cleaning()->getUserCleaningPercent();
    const int rest = cleaning()->getUserRestCleaningTime();
    // The rest time must be well beyond one interval of 10 s, or a drop after a plain interval
    // could not be told from one after the reply's rest time.
    ASSERT_GT(rest, 2 * DROP_SECONDS) << "the world's player's rest time";
    home()->resume();
    tick(1.0);
    // Together with the second before it this stops 1.5 s short of the rest time. The 3 s further
    // on end 1.5 s past it, far from the following drop, so exactly one point is lost.
    tick(rest - 2.5);
    EXPECT_EQ(cleaning()->getUserCleaningPercent(), percent)
        << "the reply's rest time, not a tick, comes first";
    tick(3.0);
    EXPECT_EQ(cleaning()->getUserCleaningPercent(), percent - 1);
}

TEST_F(HomeFloorHooksTest, ADisplayOutsideTheTickMakesTheNextTickPassOverIt) {
    ASSERT_NO_FATAL_FAILURE(openHome());
    cleaning()->setUserCleaningPercent(100);
    // This call shows 100 and also makes the home skip its next display.
    home()->checkCleaningData(false);  // as after cleaning the shop
    // This value never reaches the bar: the tick that would show it is the one passed over, and 20
    // has replaced it by the following tick.
    cleaning()->setUserCleaningPercent(30);
    tick(1.0);
    EXPECT_FLOAT_EQ(bar(), 100.0f) << "the tick after it passes over the display";
    cleaning()->setUserCleaningPercent(20);
    tick(1.0);
    EXPECT_FLOAT_EQ(bar(), 20.0f) << "only once: the next tick shows the next change";
}

TEST_F(HomeFloorHooksTest, EachMapSetUpBringsTheBrandCharacterAndTheLikesBalloon) {
    ASSERT_NO_FATAL_FAILURE(openHome());
    // Used up to the first new set-up only; after that the character is looked up again.
    SpecialCharacterNode* brand = brandCharacter();
    ASSERT_NE(brand, nullptr) << "the layout's brand character walks the floor";
    EXPECT_EQ(brand->getCharacterId(), WORLD_BRAND);
    EXPECT_EQ(brand->getNowLocation(), engine::Vec2(float(home()->getMap()->getWidth() + 1), 0));
    EXPECT_EQ(brand->getDir(), 2);
    const _NPC_MASTER_DATA_PARAM* npc = NPCMasterData::getInstance()->getDataFromID(WORLD_BRAND);
    EXPECT_FLOAT_EQ(brand->getAnimationSpeed(), npc->ANIMATION_SPEED)
        << "its animation values are its record's";
    EXPECT_FLOAT_EQ(brand->getMoveFactor(), npc->MOVE_FACTOR);
    // The manager must hold the very node that stands on the floor, not a second one.
    EXPECT_EQ(home()->getCharacterManager()->getSpecialCharacter(), brand);
    engine::Node* balloon = home()->getNoticeBalloon();
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->getParent(), home()->getAvatarNode()) << "the balloon hangs on the mascot";
    EXPECT_EQ(balloon->getPosition(), engine::Vec2(0, 245));
    EXPECT_NE(findNode(balloon, "Button_balloon"), nullptr);

    // A map whose text cannot be read takes the mascot away; the tick must not reach a freed balloon.
    ShopTemplateMasterData* templates = ShopTemplateMasterData::getInstance();
    // This is the live master row, so what is written to it takes effect at the next
    // resetHomeMap().
    _SHOP_TEMPLATE_MASTER_DATA_PARAM* layout = templates->getDataFromID(mainscene::LAYOUT);
    // A copy, since the next line cuts the text short in the row's own buffer.
    const std::string text = layout->LAYOUT_DATA;
    layout->LAYOUT_DATA[0] = '\0';
    home()->resetHomeMap();
    EXPECT_EQ(home()->getNoticeBalloon(), nullptr);
    // Runs the status tick while there is neither mascot nor balloon.
    tick(1.0);
    std::snprintf(layout->LAYOUT_DATA, sizeof(layout->LAYOUT_DATA), "%s", text.c_str());

    // An id ending in 999: one of the roster, drawn afresh at each set-up.
    layout->MORVEL_ID = 1999;
    std::set<int> drawn;
    // Twelve set-ups give both ids room to come up: with even odds one of them would be missing in
    // 2 of 4096 runs, and the fixed seed keeps the outcome the same.
    for (int i = 0; i < 12; ++i) {
        home()->resetHomeMap();
        ASSERT_EQ(brandCharactersOnTheFloor(), 1) << "one brand character at a time";
        drawn.insert(brandCharacter()->getCharacterId());
        ASSERT_NE(home()->getNoticeBalloon(), nullptr);
        EXPECT_EQ(home()->getNoticeBalloon()->getParent(), home()->getAvatarNode());
    }
    // Equal sets mean that both roster ids were drawn and that nothing outside the roster was.
    EXPECT_EQ(drawn, std::set<int>(std::begin(WORLD_ROSTER), std::end(WORLD_ROSTER)));

    struct Case {
        const char* name;
        int id;
        bool roster;
    };
    // The case without a roster stands last because its purge is not undone. The same id 1999 did
    // bring a character in the loop above, so here the empty roster alone makes the difference.
    const Case none[] = {{"no brand character", 0, true},
                         {"an id past 9999", 10001, true},
                         {"an id ending in 999 without a roster", 1999, false}};
    for (const Case& c : none) {
        SCOPED_TRACE(c.name);
        if (!c.roster) NPCMasterData::purge();
        layout->MORVEL_ID = c.id;
        home()->resetHomeMap();
        EXPECT_EQ(brandCharactersOnTheFloor(), 0);
        EXPECT_NE(home()->getAvatarNode(), nullptr) << "the mascot is there all the same";
    }
}

}  // namespace
