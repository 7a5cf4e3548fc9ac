// The tank screen on the production screen's first page, on the virtual clock against the fake server:
// the six tank states for the slot counts, the countdown from absolute times (at exactly zero and the
// first negative second), the first-run tutorial's hold, what a tap on a tank in the making opens by the
// time left and the stir cooldown, collecting with its flying tiles, buying the next tank, and a page
// that comes back with its tanks.
#include <gtest/gtest.h>

#include <algorithm>

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "data/UserItemData.h"
#include "engine/base/Clock.h"
#include "engine/sprite/ParticleSystemQuad.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "manager/SoundManager.h"
#include "network/GameConnect.h"
#include "network/ServerAPI.h"
#include "production/FlavorBlendAction.h"
#include "production/FlavorMakeItemNode.h"
#include "production/FlavorMakeRecipe.h"
#include "production/IceItemTableView.h"
#include "production/ItemSelectHeaderLayer.h"
#include "tests/game/support/FlavorMakingFixture.h"
#include "ui/DefaultCheckDialog.h"

namespace {

using production::RECIPE;

// Each test calls setSlots() before openTanks(), so the screen is always opened on known slot
// counts. Batches are then read and changed through slot(n), while tank(n) gives the screen's own
// view of the same slot.
class FlavorTanksTest : public production::FlavorMakingFixture {
protected:
    void SetUp() override {
        FlavorMakingFixture::SetUp();
        // A fixed seed makes everything drawn from the drand48 family the same on each run.
        srand48(4101);
        // This stock does not count as units of RECIPE: the collect test starts from it too and
        // still ends with exactly 17 after collecting a batch of 17.
        addVanilla(10, 10);
    }
};

// Slots below the unlocked count go by their batch, the slot at that count is offered, and the
// rest are locked or beyond the maximum. With 3 of 6, tanks 0 to 2 are in use, 3 is offered, 4 and
// 5 are locked, and 6 and 7 lie beyond. With 8 of 8 no slot is left to offer.
TEST_F(FlavorTanksTest, EachTankTakesTheStateOfItsSlotAndTheSlotCounts) {
    struct Case {
        const char* name;
        int unlocked, maximum;
        // One state for each tank, by slot index. The loop below indexes it without a check, so a
        // new case needs an entry for all TANK_COUNT tanks.
        std::vector<int> states;
    };
    const Case cases[] = {
        {"3 of 6 unlocked",
         3,
         6,
         {TANK_CREATING, TANK_COMPLETE, TANK_EMPTY, TANK_UNLOCKABLE, TANK_LOCKED, TANK_LOCKED,
          TANK_BEYOND_MAX, TANK_BEYOND_MAX}},
        {"all 8 unlocked",
         8,
         8,
         {TANK_CREATING, TANK_COMPLETE, TANK_EMPTY, TANK_EMPTY, TANK_EMPTY, TANK_EMPTY, TANK_EMPTY,
          TANK_EMPTY}},
        {"7 of 8: the last one is offered",
         7,
         8,
         {TANK_CREATING, TANK_COMPLETE, TANK_EMPTY, TANK_EMPTY, TANK_EMPTY, TANK_EMPTY, TANK_EMPTY,
          TANK_UNLOCKABLE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setSlots(c.unlocked, c.maximum);
        // The arguments are slot, recipe, units and seconds left; a negative last value makes a
        // batch that has already ended.
        makeBatch(0, RECIPE, 20, 100);
        // With no seconds left the batch is expected to be finished by the time the screen has
        // opened.
        makeBatch(1, RECIPE, 20, 0);
        ASSERT_NE(openTanks(), nullptr);
        for (int i = 0; i < FlavorMakeLayer::TANK_COUNT; ++i) {
            SCOPED_TRACE("tank " + std::to_string(i));
            FlavorMakeTank* t = tank(i);
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->getState(), c.states[i]);
            // This comparison and the one for touches below lean on the order of the state
            // constants: empty, creating and complete come before TANK_UNLOCKABLE, locked and
            // beyond-maximum after it. A new state has to be placed with that in mind.
            const bool covered = c.states[i] >= TANK_UNLOCKABLE;
            EXPECT_EQ(t->getCoverSprite()->isVisible(), covered) << "the cover shows on tanks not in use";
            // The offered tank is the one state that is both covered and open to a tap, because
            // tapping it is how the player buys it.
            EXPECT_EQ(t->getTrayPanel()->isTouchEnabled(), c.states[i] <= TANK_UNLOCKABLE)
                << "locked tanks take no tap";
            EXPECT_EQ(shown(t, "Sprite_add_tank"), c.states[i] == TANK_UNLOCKABLE);
            EXPECT_EQ(shown(t, "Sprite_complete"), c.states[i] == TANK_COMPLETE);
            EXPECT_EQ(t->getTrayPanel()->getChildrenCount(),
                      c.states[i] == TANK_CREATING || c.states[i] == TANK_COMPLETE ? 1u : 0u)
                << "a flavour's picture in the tray only while making or finished";
        }
        // The next case changes the slot counts and opens a screen of its own, so this one has to
        // be gone and everything pending settled first.
        flow->removeFromParent();
        ASSERT_TRUE(settle());
    }
}

// Runs single frames until the clock's second changes, so that the next second starts with a frame.
void alignToSecond(production::FlavorMakingFixture* fixture, const std::function<void()>& frame) {
    const std::time_t start = engine::Clock::seconds();
    // Only frame() moves the virtual clock, so a callback that ran no frame would keep this loop
    // going for ever.
    while (engine::Clock::seconds() == start)
        frame();
    (void)fixture;
}

// The time left is the completion date less the saved time less now, and a batch finishes only
// when that drops below zero. At zero it is still in the making.
TEST_F(FlavorTanksTest, TheCountdownShowsZeroForAWholeSecondAndFinishesAtTheFirstNegativeOne) {
    setSlots(3, 6);
    makeBatch(0, RECIPE, 20, 1000);
    ASSERT_NE(openTanks(), nullptr);
    // Starting on a second's edge lets the zero second be seen from its first frame to its last,
    // which the frame count below relies on.
    alignToSecond(this, [this] { tickFrames(1); });
    _USER_FLAVOR_DATA_PARAM* batch = slot(0);
    // The stir game saved 30 s: the batch finishes 30 s before its completion date.
    batch->TIME_SAVE_TIME = 30;
    const std::time_t end = engine::Clock::seconds() + 1;
    // The saved 30 s are added back so that they cancel out: (end + 30) - 30 - now is 1 here, 0
    // while the clock shows end, and -1 one second later.
    batch->COMPLETION_DATE = int(end + 30);
    tickFrames(1);
    EXPECT_EQ(countdown(0), "あと00:00:01");
    int zeroFrames = 0;
    // The loop runs through the frame that carries the clock past end, so the checks after it see
    // the tank exactly one frame into the negative second.
    while (engine::Clock::seconds() == end || engine::Clock::seconds() < end) {
        tickFrames(1);
        // Skips the frames still in the second before end, and also the last one, which has
        // already left the zero second and finds the tank finished.
        if (engine::Clock::seconds() != end) continue;
        ++zeroFrames;
        ASSERT_EQ(tank(0)->getState(), TANK_CREATING) << "a remaining time of 0 still counts down";
        EXPECT_EQ(countdown(0), "あと00:00:00");
    }
    // A second holds about sixty frames; one is allowed for where the edges of the second fall
    // between frames.
    EXPECT_GE(zeroFrames, 59) << "00:00:00 shows for the whole second";
    EXPECT_EQ(tank(0)->getState(), TANK_COMPLETE) << "finished at the first frame of the negative second";
    EXPECT_TRUE(batch->complete);
    // Finishing overwrites the date: it was end + 30 and is now the current second, end + 1.
    EXPECT_EQ(batch->COMPLETION_DATE, int(engine::Clock::seconds())) << "finished now";
    EXPECT_TRUE(shown(tank(0), "Sprite_complete"));
    EXPECT_EQ(countdown(0), "") << "the countdown is hidden once finished";
    EXPECT_FALSE(tank(0)->isUpdateScheduled()) << "a finished tank stops counting";
}

TEST_F(FlavorTanksTest, TheFirstRunTutorialHoldsEveryBatchUntilItsCollectStep) {
    struct Case {
        int step;
        int state;
        const char* countdown;
    };
    // Step 89 holds the batch although it is higher than the collect step 20, so the hold cannot
    // be reduced to a plain "below 20" comparison. Step 20 is the one that lets the same batch
    // finish.
    const Case cases[] = {{5, TANK_CREATING, "あと00:00:11"},
                          {19, TANK_CREATING, "あと00:00:11"},
                          {89, TANK_CREATING, "あと00:00:11"},
                          {20, TANK_COMPLETE, ""}};
    setSlots(3, 6);
    FlavorMakeLayer* tanks = openTanks();
    ASSERT_NE(tanks, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE("tutorial step " + std::to_string(c.step));
        runTutorial(c.step);
        // A batch long past its end, as the recipe screen starts one.
        makeBatch(0, RECIPE, 20, -60);
        // One screen serves all the cases and was opened before any batch existed, so its tank has
        // to be pointed at the slot's new record by hand.
        tanks->changeSlot(0, TANK_CREATING);
        // A full second passes, yet the held countdown must still read 11 s afterwards: it stands
        // still instead of running down from there.
        tick(1.0);
        EXPECT_EQ(tank(0)->getState(), c.state) << "the batch in the making";
        EXPECT_EQ(countdown(0), c.countdown) << "shows at least 11 s while held";
        // Step 89 also holds but is not covered by these two checks, which concern only the steps
        // before the collect step.
        if (c.step < FlavorMakeLayer::TUTORIAL_COLLECT_STEP) {
            EXPECT_FALSE(tank(0)->checkCanTimeSave()) << "no stirring before step 20";
            EXPECT_TRUE(tank(0)->checkCanUseTicket()) << "finishing now is always offered before step 20";
        }

        // A tank built on a finished slot while the tutorial holds shows it in the making.
        auto* tray = engine::ui::Layout::create();
        // This tank stands alone, outside the screen and its layout. It gets its tray and cover
        // before initFlavorSlot(), since the state chosen there shows on both of them.
        engine::Sprite* cover = engine::Sprite::create();
        FlavorMakeTank* built = FlavorMakeTank::create();
        built->setTrayPanel(tray);
        built->setCoverSprite(cover);
        built->initFlavorSlot(slot(0), 0, tray->getContentSize());
        EXPECT_EQ(built->getState(), c.state) << "a tank built on the finished slot";
        // The hold must reach the record as well as the picture: while the tutorial holds, the
        // slot itself may not be marked complete.
        EXPECT_EQ(slot(0)->complete, c.state == TANK_COMPLETE);
    }
}

// The limit is exclusive: 10 s left opens nothing and 11 s opens the dialog. Tutorial step 19
// lifts the limit, so even 3 s is enough there, while at step 21 it applies again.
TEST_F(FlavorTanksTest, ATapOnATankInTheMakingOffersFinishingNowOnlyWithMoreThanTenSecondsLeft) {
    setSlots(3, 6);
    FlavorMakeLayer* tanks = nullptr;
    struct Case {
        const char* name;
        int tutorialStep;  // 0: the tutorial is over
        long left;
        bool dialog;
    };
    const Case cases[] = {{"10 s left", 0, 10, false},
                          {"11 s left", 0, 11, true},
                          {"3 s left at tutorial step 19", 19, 3, true},
                          {"3 s left at tutorial step 21", 21, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opened with plenty of time left, so that the tank is surely in the making; the time the
        // case is about is set afterwards on the record.
        makeBatch(0, RECIPE, 20, 1000);
        ASSERT_NE(tanks = openTanks(), nullptr);
        if (c.tutorialStep) runTutorial(c.tutorialStep);
        // Stirred a moment ago: the cooldown keeps the stir game away.
        _USER_FLAVOR_DATA_PARAM* batch = slot(0);
        // A tap on a tank that may be stirred asks about stirring instead, so the cooldown must be
        // running for the finish-now dialog to have its turn.
        batch->TIME_SAVE_NUM = 1;
        batch->TIME_SAVE_UPDATE_DATE = int(engine::Clock::seconds());
        batch->TIME_SAVE_TIME = 100;
        // The 100 s saved are added on top and taken off again by the tank: for the first case
        // (now + 100 + 10) - 100 - now leaves 10.
        batch->COMPLETION_DATE = int(engine::Clock::seconds() + 100 + c.left);
        tickFrames(1);
        // The stir flag is worked out in the frame just run. If it were still set, the tap would
        // test the wrong dialog.
        ASSERT_FALSE(batch->stir);
        tapTank(0);
        DefaultCheckDialog* dialog = childOf<DefaultCheckDialog>(tanks);
        EXPECT_EQ(dialog != nullptr, c.dialog) << "the finish-now dialog over the tank screen";
        if (dialog) {
            EXPECT_NE(WidgetUtil::seekNodeByName(dialog, "Text_message"), nullptr);
            dialog->removeFromParent();
        }
        EXPECT_EQ(childOf<FlavorBlendAction>(tanks), nullptr) << "no stir game";
        flow->removeFromParent();
        ASSERT_TRUE(settle());
    }
}

// The cooldown has to be exceeded, not just reached: with 180 s, a stir 180 s ago still blocks and
// one 181 s ago does not. A batch that was never stirred skips the wait.
TEST_F(FlavorTanksTest, StirringIsOfferedOnAFreshBatchAndAgainOnlyOnceTheCooldownHasFullyPassed) {
    setSlots(3, 6);
    makeBatch(0, RECIPE, 20, 1000);
    FlavorMakeLayer* tanks = openTanks();
    ASSERT_NE(tanks, nullptr);
    ASSERT_EQ(tank(0)->getStirCooldown(), FlavorMakeTank::DEFAULT_STIR_COOLDOWN)
        << "180 s without the setting row";
    _USER_FLAVOR_DATA_PARAM* batch = slot(0);
    struct Case {
        const char* name;
        int stirs;
        long since;  // seconds since the last stir game
        bool stir;
    };
    // The last case must leave stirring allowed, because the tap after the loop relies on it to
    // bring up the stir question.
    const Case cases[] = {{"stirred 180 s ago", 1, 180, false},
                          {"never stirred", 0, 0, true},
                          {"stirred 181 s ago", 1, 181, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For the batch never stirred the date below is set to this very second, so only the count
        // of 0 can be what allows the stir.
        batch->TIME_SAVE_NUM = c.stirs;
        batch->TIME_SAVE_UPDATE_DATE = int(engine::Clock::seconds() - c.since);
        tickFrames(1);
        EXPECT_EQ(batch->stir, c.stir) << "the record's stir flag follows every frame";
        EXPECT_EQ(shown(tank(0), "Sprite_konekone"), c.stir);
        // While stirring is allowed the finish-now mark keeps how it was.
        EXPECT_TRUE(shown(tank(0), "Sprite_ticket")) << "finishing now is offered with 1000 s left";
    }

    tapTank(0);
    DefaultCheckDialog* dialog = childOf<DefaultCheckDialog>(tanks);
    ASSERT_NE(dialog, nullptr) << "stirring allowed: the stir question";
    EXPECT_EQ(childOf<FlavorBlendAction>(tanks), nullptr);
    tap(WidgetUtil::seekNodeByName(dialog, "Button_ok"));
    EXPECT_EQ(dialog->getParent(), nullptr) << "OK closes the question";
    FlavorBlendAction* game = childOf<FlavorBlendAction>(tanks);
    ASSERT_NE(game, nullptr) << "and opens the stir game over the tank screen";
    // The stir game has to know which slot to shorten and which screen it belongs to; both are
    // handed on from the tapped tank.
    EXPECT_EQ(game->getSlotNo(), 0);
    EXPECT_EQ(game->getFlowLayer(), flow);
}

TEST_F(FlavorTanksTest, CollectingCreditsTheSlotsUnitsTellsTheServerAndEmptiesTheTank) {
    setSlots(3, 6);
    makeBatch(1, RECIPE, 17, -5);
    FlavorMakeLayer* tanks = openTanks();
    ASSERT_NE(tanks, nullptr);
    auto* right = WidgetUtil::seekWidget<engine::ui::Button>(tanks, "Button_right");
    ASSERT_NE(right, nullptr);
    // Here the button is brought up to date by hand. After the collect below no such call is made,
    // so collecting has to refresh the button itself.
    tanks->checkButtonStatus();
    EXPECT_FALSE(right->isEnabled()) << "no flavour owned: no ice making";
    ASSERT_EQ(tank(1)->getState(), TANK_COMPLETE);

    tapTank(1);
    // The units, the emptied slot and the button are all checked before settle(): the player's own
    // data changes on the tap, without waiting for the server's answer.
    EXPECT_EQ(UserItemData::getInstance()->getItemNumber(ITEM_KIND_FLAVOR, RECIPE), 17) << "the slot's NUM";
    EXPECT_EQ(slot(1)->ICE_RECIPE_ID, 0) << "the slot is emptied";
    EXPECT_EQ(tank(1)->getState(), TANK_EMPTY);
    EXPECT_EQ(tank(1)->getTrayPanel()->getChildrenCount(), 0u);
    EXPECT_TRUE(tank(1)->getTrayPanel()->isTouchEnabled()) << "an empty tank takes a tap again";
    EXPECT_TRUE(right->isEnabled()) << "a flavour is owned now";
    ASSERT_EQ(tanks->getCollectTiles().size(), 1u);
    FlavorMakeItemNode* tile = tanks->getCollectTiles().front();
    // The start is 320 less 50, so x = 270 for a tile that leaves without delay; the next test
    // measures its delayed tiles from this value.
    EXPECT_FLOAT_EQ(tile->getPositionX(), 320 - 50) << "the first tile leaves from the middle";
    EXPECT_EQ(tile->getOpacity(), 0) << "and fades in after 0.9 s";
    auto* number = WidgetUtil::seekWidget<engine::ui::Text>(tile, "Text_number");
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->getString(), "17");

    ASSERT_TRUE(settle());
    const std::vector<devserver::LogEntry> collects = sent(API_SAVE_FLAVOR_GET);
    ASSERT_EQ(collects.size(), 1u) << "one collect, without a wait overlay";
    EXPECT_EQ(collects[0].updateFields, (std::vector<std::string>{"1", "1"})) << "slot, recipe";
    // Long enough for the wait before the fade-in and the whole flight that follows it.
    tick(4.5);
    EXPECT_TRUE(tanks->getCollectTiles().empty()) << "the tile is gone after its flight";
    // The tile itself is freed by now: only its address is compared.
    EXPECT_TRUE(std::none_of(tanks->getChildren().begin(), tanks->getChildren().end(),
                             [tile](const engine::Node* child) { return child == tile; }))
        << "and has left the tank screen";
    IceItemTableView* flavours = tanks->getSelectHeader()->getTableView(ItemSelectHeaderLayer::LIST_FLAVOR);
    ASSERT_NE(flavours, nullptr);
    EXPECT_EQ(flavours->numberOfCellsInTableView(flavours->getTableView()), 1)
        << "the strip lists the collected flavour";
    EXPECT_TRUE(flavours->isVisible());
    for (const int list : {ItemSelectHeaderLayer::LIST_ICECUP, ItemSelectHeaderLayer::LIST_TOPPING})
        EXPECT_FALSE(tanks->getSelectHeader()->getTableView(list)->isVisible())
            << "list " << list << " is rebuilt hidden, so that it takes no touches outside the strip";
    // The tap doubles as a check on the hidden lists: one that still took touches would swallow it
    // before it reached the button.
    tap(WidgetUtil::seekNodeByName(tanks, "Button_home"));
    EXPECT_EQ(flow->getParent(), nullptr) << "the home button under the strip still closes the screen";
    // The screen has closed itself, so the fixture's pointer is cleared before settle() runs more
    // frames and nothing can reach a screen that is gone.
    flow = nullptr;
    ASSERT_TRUE(settle());
}

// Departures keep at least 0.2 s between them. With taps at 0, 0.1 and 0.15 s the tiles leave at
// 0, 0.2 and 0.4 s, which makes delays of 0, 0.1 and 0.25 s and start positions of 270, 278 and
// 290.
TEST_F(FlavorTanksTest, CollectsCloseTogetherLeaveOneAfterTheOtherFurtherRight) {
    setSlots(4, 6);
    for (int i = 0; i < 3; ++i)
        makeBatch(i, RECIPE, 5, -5);
    FlavorMakeLayer* tanks = openTanks();
    ASSERT_NE(tanks, nullptr);
    tick(0.5);
    // Counts the sparkles among the screen's direct children by type. Each is added only when its
    // tile's turn comes, so the count shows how many have left so far.
    const auto particles = [tanks] {
        int count = 0;
        for (engine::Node* child : tanks->getChildren())
            count += dynamic_cast<engine::ParticleSystemQuad*>(child) != nullptr;
        return count;
    };
    tapTank(0);
    tick(0.1);  // 0.1 s after the first: 0.1 s too early
    EXPECT_EQ(particles(), 1) << "the first sparkle left at once";
    tapTank(1);
    tick(0.05);  // 0.05 s after the second: pushed to 0.4 s after the first
    tapTank(2);
    // The positions are read before the next tick(), while the tiles still stand where their delay
    // placed them.
    const std::vector<FlavorMakeItemNode*>& tiles = tanks->getCollectTiles();
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_NEAR(tiles[0]->getPositionX(), 270, 0.01);
    EXPECT_NEAR(tiles[1]->getPositionX(), 270 + 80 * 0.1, 0.01) << "80 px for each second of delay";
    EXPECT_NEAR(tiles[2]->getPositionX(), 270 + 80 * 0.25, 0.01);
    EXPECT_EQ(particles(), 1) << "the later sparkles wait";
    tick(0.04);  // 0.2 s after the first
    EXPECT_EQ(particles(), 2) << "the second sparkle 0.2 s after the first";
    tick(0.2);  // 0.4 s after the first
    EXPECT_EQ(particles(), 3) << "the third 0.2 s after the second";
}

TEST_F(FlavorTanksTest, BuyingTheOfferedTankEmptiesItAndOffersTheNextOne) {
    // The slot table comes from the server, so it is fetched and settled before the screen opens
    // and the offered tank is tapped.
    GameConnect::getInstance()->requestMasterSelect(API_MASTER_SLOT_NUM_LEVEL);
    ASSERT_TRUE(settle());
    UserData::getInstance()->getUserData()->COIN = 30;
    setSlots(3, 6);
    FlavorMakeLayer* tanks = openTanks();
    ASSERT_NE(tanks, nullptr);
    // With three slots unlocked, tanks 0 to 2 are in use and index 3 is the one on offer.
    tapTank(3);
    DefaultCheckDialog* dialog = childOf<DefaultCheckDialog>(tanks);
    ASSERT_NE(dialog, nullptr) << "the add-slot dialog over the tank screen";
    tap(WidgetUtil::seekNodeByName(dialog, "Button_ok"));
    // The tanks change as soon as OK is tapped; the request is only counted after settle() further
    // down.
    EXPECT_EQ(tank(3)->getState(), TANK_EMPTY) << "the bought tank is in use";
    EXPECT_NE(tank(3)->getFlavorParam(), nullptr);
    EXPECT_FALSE(tank(3)->getCoverSprite()->isVisible());
    // The unlocked count went from 3 to 4, still below the maximum of 6, so the offer moves on to
    // index 4.
    EXPECT_EQ(tank(4)->getState(), TANK_UNLOCKABLE) << "the next one is offered";
    EXPECT_TRUE(shown(tank(4), "Sprite_add_tank"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(sent(API_UPDATE_SLOT_INFO).size(), 1u);
}

TEST_F(FlavorTanksTest, TheButtonsLeadToTheOtherPagesAndHomeAndThePageComesBackWithItsTanks) {
    setSlots(3, 6);
    makeBatch(0, RECIPE, 8, 1000);
    makeBatch(1, RECIPE, 9, -5);
    FlavorMakeLayer* tanks = openTanks();
    ASSERT_NE(tanks, nullptr);
    tap(WidgetUtil::seekNodeByName(tanks, "Button_left"));
    tick(0.3);
    EXPECT_EQ(flow->getCurrentPage(), ICE_FLOW_SHOWCASE);
    flow->changeStatus(ICE_FLOW_FLAVOR);
    tick(0.3);
    // Each change's save holds the screen under its wait overlay until it is answered.
    ASSERT_TRUE(settle());

    // The page came back with its tanks: the one in the making still counts down, the finished one
    // is collected.
    slot(0)->COMPLETION_DATE = int(engine::Clock::seconds() - 1);
    // The date was just moved one second into the past, so a single frame must finish the batch.
    // That works only if the tank went back to updating after the page change.
    tickFrames(1);
    EXPECT_EQ(tank(0)->getState(), TANK_COMPLETE);
    tapTank(1);
    EXPECT_EQ(tank(1)->getState(), TANK_EMPTY);
    // Exactly 9: only tank 1 was tapped, and the 8 units finished in tank 0 stay there until they
    // are collected too.
    EXPECT_EQ(UserItemData::getInstance()->getItemNumber(ITEM_KIND_FLAVOR, RECIPE), 9);

    // This button is enabled only while a flavour is owned, so the collect above has to come
    // first.
    tap(WidgetUtil::seekNodeByName(tanks, "Button_right"));
    tick(0.3);
    EXPECT_EQ(flow->getCurrentPage(), ICE_FLOW_ICE_MAKE);
    flow->changeStatus(ICE_FLOW_FLAVOR);
    tick(0.3);
    ASSERT_TRUE(settle());
    tap(WidgetUtil::seekNodeByName(tanks, "Button_home"));
    EXPECT_EQ(flow->getParent(), nullptr) << "home closes the whole production screen";
    flow = nullptr;
    ASSERT_TRUE(settle());
}

TEST_F(FlavorTanksTest, AnEmptyTankOpensTheRecipeScreenOverTheTanks) {
    setSlots(3, 6);
    FlavorMakeLayer* tanks = openTanks();
    ASSERT_NE(tanks, nullptr);
    tapTank(2);
    FlavorMakeRecipe* recipe = childOf<FlavorMakeRecipe>(tanks);
    ASSERT_NE(recipe, nullptr);
    // The recipe screen must carry the tapped slot, since that is where the batch chosen on it
    // belongs.
    EXPECT_EQ(recipe->getSlotNo(), 2);
    EXPECT_EQ(recipe->getFlowLayer(), flow);
    // The whole list of effects is compared, so a second sound, or the right one played twice,
    // fails as well.
    EXPECT_EQ(takeEffects(), std::vector<std::string>{qorSESoundFile[SE_TAB_CHANGE].file});
}

}  // namespace
