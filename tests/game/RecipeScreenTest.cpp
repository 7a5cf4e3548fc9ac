// The recipe screen over the tank screen, on the virtual clock against the fake server: how many of a
// recipe can be made (the batch cap and the create-up factor), a recipe without its materials, dragging
// the page (sideways, outside the bowl, into the bowl), the materials' flight with their own jitter, the
// batch's request and the stir game that follows any reply, previews by long press, the recipe list and
// the create-up boost.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/SettingParamData.h"
#include "data/SlotNumLevelMasterData.h"
#include "data/UserItemData.h"
#include "devserver/Script.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "network/GameConnect.h"
#include "network/ServerAPI.h"
#include "production/FlavorBlendAction.h"
#include "production/FlavorBlendResultDialog.h"
#include "production/FlavorFlickMenu.h"
#include "production/FlavorMakeControlLayer.h"
#include "production/FlavorMakeItemNode.h"
#include "production/FlavorMakeRecipe.h"
#include "production/FlavorRecipeItemNode.h"
#include "production/FlavorRecipeList.h"
#include "tests/game/support/FlavorMakingFixture.h"
#include "tests/game/support/SceneSwitchProbe.h"
#include "ui/NumberStepper.h"
#include "ui/PaidActionDialogs.h"
#include "ui/RadioMenu.h"

namespace {

using production::BLEND;
using production::MATERIAL_1;
using production::MATERIAL_2;
using production::RECIPE;
using production::RECIPE_TIME;

// Runs the real recipe screen on top of the tank screen. openRecipe leads there through a tap on
// tank 0, and the tests then compare three views of the same state: the screen's nodes, the
// client's tables and the fake server's world.
class RecipeScreenTest : public production::FlavorMakingFixture {
protected:
    void SetUp() override {
        FlavorMakingFixture::SetUp();
        srand48(4103);
        setSlots(3, 6);
        writeThumbnails({RECIPE, MATERIAL_1, MATERIAL_2});
    }

    // The recipe screen of tank 0, without its recipe list unless the home remembers it open.
    FlavorMakeRecipe* openRecipe(bool listOpen = false) {
        // Set before the screen is opened, because it decides on entering whether to show the
        // list.
        home->setTempRecipeOpenFlag(listOpen);
        tanks = openTanks();
        // An ASSERT cannot be used in a function that returns a value, so a failure is recorded
        // here and null is returned; callers assert on the result before using it.
        EXPECT_NE(tanks, nullptr);
        if (!tanks) return nullptr;
        tapTank(0);
        tickFrames(1);
        return childOf<FlavorMakeRecipe>(tanks);
    }

    // The screen's own number (the tiles have theirs deeper in the layout).
    static std::string number(FlavorMakeRecipe* screen) {
        // The loaded layout is the screen's first child. getChildByName looks at direct children,
        // whereas a deep search could stop at a tile's own "Text_number". The fallback text makes
        // a missing node fail the comparison visibly.
        engine::Node* root = screen->getChildren().empty() ? nullptr : screen->getChildren().at(0);
        auto* text = root ? dynamic_cast<engine::ui::Text*>(root->getChildByName("Text_number")) : nullptr;
        return text ? text->getString() : "<none>";
    }

    // Computed from the page that is in front at the time of the call, so it has to be asked again
    // after the page changes.
    engine::Vec2 pageCentre(FlavorMakeRecipe* screen) const {
        return qor::test::worldCenter(screen->getCurrentPage());
    }
    engine::Vec2 bowlCentre(FlavorMakeRecipe* screen) const {
        return qor::test::worldCenter(screen->getBowlPanel());
    }

    // Sets the create-up factor (percent) through the slot-level catalogue's reply.
    void setCreateUpFactor(int percent) {
        devserver::Script script;
        script.records =
            std::vector<std::map<std::string, std::string>>{{{"LEVEL", "1"},
                                                             {"TYPE", "5"},
                                                             {"SLOT_NUM", std::to_string(percent)},
                                                             {"REQUIRE_GOLD", "0"},
                                                             {"REQUIRE_COIN", "5"}}};
        // The script must be in place before the request goes out, or the server would answer with
        // its own catalogue.
        server->script(API_MASTER_SLOT_NUM_LEVEL, script);
        GameConnect::getInstance()->requestMasterSelect(API_MASTER_SLOT_NUM_LEVEL);
        // A failed ASSERT leaves this helper but not the test that called it; the checks on the
        // make count then fail in turn.
        ASSERT_TRUE(settle());
        takeRequests();
    }

    // A finger's small steps from the page down into the bowl, all within the drag window.
    void dragToBowl(FlavorMakeRecipe* screen) { drag(pageCentre(screen), bowlCentre(screen), DRAG_STEPS); }

    // How many of the material the fake server's player owns (-1 for none).
    std::int64_t worldOwns(int material) {
        // Reads the server's side, which is separate from the client's UserItemData, so a test can
        // tell what was really paid. The typed -1 gives both branches of the conditional the same
        // type.
        return server->withWorld([material](devserver::World& world) {
            devserver::Player* player = world.player(WORLD_PLAYER);
            return player ? player->itemCount(ITEM_KIND_TOPPING, material) : std::int64_t{-1};
        });
    }

    // Shared by dragToBowl and by the test that spells the drag out by hand, so both move the
    // finger at the same pace.
    static constexpr int DRAG_STEPS = 12;
    // Set by openRecipe and not owned here. Dialogs and screens opened from a tank are looked up
    // among its children.
    FlavorMakeLayer* tanks = nullptr;
};

TEST_F(RecipeScreenTest, TheNumberToMakeIsTheSmallerStockCappedByTheBatchSettingAndTheCreateUpFactor) {
    // With 150 percent a cap of 5 becomes 7.5, which is cut to 7.
    setCreateUpFactor(150);
    // One stock of each material, the batch cap and the boost, with the number the screen must
    // offer.
    struct Case {
        const char* name;
        int first, second;
        int batchMax;  // 0: no row
        bool createUp;
        int count;
    };
    // The count is the smaller stock, limited by the cap if there is one: 7 and 4 give 4, 9 and 12
    // give 5, or 9 without a cap. The boost raises the cap and not the stock, so it yields 7 with
    // the cap row and leaves 9 without it.
    const Case cases[] = {
        {"7 and 4, cap 5", 7, 4, 5, false, 4},
        {"9 and 12, cap 5", 9, 12, 5, false, 5},
        {"9 and 12 without the cap row", 9, 12, 0, false, 9},
        // The boost, once started, runs on through the cases that follow.
        {"9 and 12, cap 5 during create-up x1.5: cap 7", 9, 12, 5, true, 7},
        {"9 and 12 without the cap row during create-up", 9, 12, 0, true, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both tables are emptied for each case. A leftover cap row would spoil the cases that
        // test its absence.
        UserItemData::purge();
        SettingParamData::purge();
        addVanilla(c.first, c.second);
        if (c.batchMax) setSetting(SETTING_FLAVOR_MAKE_BATCH_MAX, c.batchMax);
        // Set again in each round, because the purge above also removed the boost's duration.
        setSetting(SETTING_DOUBLE_CREATE_SECONDS, 3600);
        // Started once, in the fourth case; later cases find it running. That is why the boosted
        // cases must come last.
        if (c.createUp && !manager()->isDoubleCreate()) manager()->saveDoubleCreateTime();
        ASSERT_EQ(manager()->isDoubleCreate(), c.createUp);
        FlavorMakeRecipe* screen = openRecipe();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->getMakeCount(), c.count);
        EXPECT_EQ(number(screen), std::to_string(c.count));
        // The needed figure on both tiles is the number to be made, so the first case shows 4/7
        // and 4/4.
        for (int m = 0; m < FlavorMakeRecipe::MATERIALS; ++m) {
            auto* tileText = WidgetUtil::seekWidget<engine::ui::Text>(screen->getItemTile(m), "Text_number");
            ASSERT_NE(tileText, nullptr);
            EXPECT_EQ(tileText->getString(),
                      std::to_string(c.count) + "/" + std::to_string(m == 0 ? c.first : c.second))
                << "each material: needed/owned";
        }
        EXPECT_TRUE(screen->getCurrentPage()->isEnabled()) << "an owned recipe that can be made is draggable";
        // The production screen is taken down and outstanding requests are finished, so the next
        // case opens a fresh one with its own tables.
        flow->removeFromParent();
        ASSERT_TRUE(settle());
    }
}

TEST_F(RecipeScreenTest, ARecipeWhoseMaterialsAreMissingCannotBeMadeOrDragged) {
    // The first material is missing; the 6 of the second cannot make up for it, since the scarcer
    // one decides.
    addVanilla(-1, 6);
    FlavorMakeRecipe* screen = openRecipe();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getMakeCount(), 0);
    EXPECT_EQ(number(screen), "0");
    // The same node that number() reads, fetched here for its touch state.
    auto* count = dynamic_cast<engine::ui::Text*>(screen->getChildren().at(0)->getChildByName("Text_number"));
    ASSERT_NE(count, nullptr);
    EXPECT_FALSE(count->isTouchEnabled()) << "no stepper for nothing to make";
    FlavorRecipeItemNode* page = screen->getCurrentPage();
    EXPECT_FALSE(page->isEnabled());
    EXPECT_TRUE(shown(page, "Sprite_base")) << "the not-enough mark on the owned recipe";
    // The full drag is tried, followed by three seconds. A drop that works sends its save within
    // 2.3 seconds, so a save started wrongly would have shown up by then.
    dragToBowl(screen);
    tick(3.0);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(sent(API_SAVE_FLAVOR).empty()) << "nothing to drag";
    // Slot 0 is checked as well as the log, because a started batch would also fill the tank on
    // the client's side.
    EXPECT_EQ(slot(0)->ICE_RECIPE_ID, 0);
}

TEST_F(RecipeScreenTest, OnlyAMostlyVerticalDragLiftsThePageAndOnlyTheBowlTakesIt) {
    addVanilla(10, 10);
    FlavorMakeRecipe* screen = openRecipe();
    ASSERT_NE(screen, nullptr);
    FlavorMakeControlLayer* control = screen->getControlLayer();
    const engine::Vec2 from = pageCentre(screen);

    press(from);
    tickFrames(1);
    // The rule is |dx| < 2|dy|. Here 40 is not below 38, so the page stays.
    move(from + engine::Vec2(40, -19));  // 40 across, 19 down: mostly sideways
    EXPECT_FALSE(control->isDragging()) << "a sideways start lifts nothing";
    release(from + engine::Vec2(40, -19));

    press(from);
    tickFrames(1);
    // 20 against 2 x 10 is the boundary itself: equal is not enough.
    move(from + engine::Vec2(20, -10));  // exactly not "mostly vertical": |dx| < 2|dy| is needed
    EXPECT_FALSE(control->isDragging());
    // The press that just failed the rule can still lift the page. Both the last step (19 < 40)
    // and the whole way since the press (39 < 60) meet it.
    move(from + engine::Vec2(39, -30));  // 19 across, 20 down
    EXPECT_TRUE(control->isDragging()) << "a move within the window that is mostly vertical lifts the page";
    EXPECT_FALSE(screen->getCurrentPage()->isVisible()) << "the page is lifted out";
    ASSERT_NE(control->getDragSprite(), nullptr);
    // Measured on the picture inside the page, not on the page's own centre, since the dragged
    // copy must take over exactly where the picture was.
    const float pictureX = qor::test::worldCenter(WidgetUtil::seekFirstSprite(screen->getCurrentPage())).x;
    EXPECT_FLOAT_EQ(control->getDragSprite()->getPositionX(), pictureX) << "lifted where the picture was";
    // The finger goes 100 to the right, which the sprite ignores, and 90 down, which it follows
    // exactly.
    move(from + engine::Vec2(100, -90));
    EXPECT_FLOAT_EQ(control->getDragSprite()->getPositionX(), pictureX) << "and it moves up and down only";
    EXPECT_FLOAT_EQ(control->getDragSprite()->getPositionY(), from.y - 90);
    EXPECT_FALSE(flow->getTabControl()->isEnabled()) << "no tabs while dragging";
    const engine::Vec2 outside(from.x, 700);
    // The finger is moved to the drop point before it is released there, so the drag sprite has
    // really been carried outside the bowl.
    move(outside);
    release(outside);
    EXPECT_TRUE(screen->getCurrentPage()->isVisible()) << "dropped outside the bowl the page comes back";
    EXPECT_EQ(control->getDragSprite(), nullptr);
    EXPECT_TRUE(flow->getTabControl()->isEnabled());
    // Longer than the materials' flight and the save that follows a real drop, so silence here
    // means that nothing was started.
    tick(3.0);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(sent(API_SAVE_FLAVOR).empty());
    EXPECT_EQ(childOf<FlavorMakeRecipe>(tanks), screen) << "the screen stays";
}

TEST_F(RecipeScreenTest, DroppingThePageInTheBowlSavesTheBatchAndAnyReplyOpensTheStirGame) {
    // The same steps run with a good and a refused reply; only what the server's player has paid
    // may differ.
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "a refused save" : "a good save");
        UserItemData::purge();
        // The slots are set again because the first round left a batch in tank 0.
        setSlots(3, 6);
        addVanilla(10, 8);
        if (refused) {
            devserver::Script script;
            // The server answers with an error and leaves its world as it was.
            script.errorId = 5;
            script.applyWrite = false;
            server->script(API_SAVE_FLAVOR, script);
        }
        FlavorMakeRecipe* screen = openRecipe();
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(screen->getMakeCount(), 8);
        // The world's stock is noted before the drop and compared by difference, as it need not
        // equal the 10 and 8 given to the client.
        const std::int64_t milk = worldOwns(MATERIAL_1), sugar = worldOwns(MATERIAL_2);
        dragToBowl(screen);
        // Taken right after the drop; the start time sent with the save may be up to 3 seconds
        // away from it.
        const long start = long(engine::Clock::seconds());
        EXPECT_EQ(WidgetUtil::seekNodeByName(screen, "Panel_recipe"), nullptr) << "the carousel is gone";
        EXPECT_FALSE(WidgetUtil::seekWidget<engine::ui::Button>(screen, "Button_home")->isEnabled());
        // The two waits enclose the moment of the save: nothing has gone out after 1.9 seconds,
        // and after 2.3 the overlay shows that a request is under way.
        tick(1.9);
        EXPECT_TRUE(sent(API_SAVE_FLAVOR).empty()) << "the materials are still flying";
        tick(0.4);
        EXPECT_TRUE(hasOverlay(tanks)) << "the save waits behind an overlay on the tank screen";
        ASSERT_TRUE(settle());

        const std::vector<devserver::LogEntry> saves = sent(API_SAVE_FLAVOR);
        ASSERT_EQ(saves.size(), 1u);
        // The six fields in order: recipe, slot, name, number made, start time and end time.
        const std::vector<std::string>& fields = saves[0].updateFields;
        ASSERT_EQ(fields.size(), 6u);
        EXPECT_EQ(fields[0], std::to_string(RECIPE));
        EXPECT_EQ(fields[1], "0") << "the tank's slot";
        EXPECT_EQ(fields[2], "Vanilla");
        EXPECT_EQ(fields[3], "8") << "the number made";
        // A tolerance of 0 demands the exact recipe time between start and end, so making 8 takes
        // no longer than making 1.
        EXPECT_NEAR(std::atol(fields[5].c_str()) - std::atol(fields[4].c_str()), RECIPE_TIME, 0)
            << "the recipe's time, whatever the number";
        EXPECT_NEAR(std::atol(fields[4].c_str()), start, 3);
        const int used = refused ? 0 : 8;
        EXPECT_EQ(worldOwns(MATERIAL_1), milk - used) << "the server's player pays the batch's materials";
        EXPECT_EQ(worldOwns(MATERIAL_2), sugar - used);

        // None of the checks from here on depends on the reply. The client fills the slot and
        // charges its own tables in both rounds: 10 - 8 leaves 2 of the first material and 8 - 8
        // leaves 0 of the second.
        EXPECT_EQ(slot(0)->ICE_RECIPE_ID, RECIPE);
        EXPECT_EQ(slot(0)->NUM, 8);
        EXPECT_EQ(slot(0)->RECIPE_NO, BLEND);
        EXPECT_EQ(tank(0)->getState(), TANK_CREATING);
        EXPECT_EQ(UserItemData::getInstance()->getItemNumber(ITEM_KIND_TOPPING, MATERIAL_1), 2);
        EXPECT_EQ(UserItemData::getInstance()->getItemNumber(ITEM_KIND_TOPPING, MATERIAL_2), 0);
        EXPECT_EQ(childOf<FlavorMakeRecipe>(tanks), nullptr) << "the recipe screen leaves";
        FlavorBlendAction* game = childOf<FlavorBlendAction>(tanks);
        ASSERT_NE(game, nullptr) << "the stir game opens on the reply, whatever it holds";
        EXPECT_EQ(game->getSlotNo(), 0);
        // The sparkle would be a sprite directly under the production screen, so looking through
        // the direct children is enough.
        for (engine::Node* child : flow->getChildren())
            EXPECT_EQ(dynamic_cast<engine::Sprite*>(child), nullptr) << "the sparkle is gone";
        flow->removeFromParent();
        ASSERT_TRUE(settle());
    }
}

TEST_F(RecipeScreenTest, EachMaterialFliesWithItsOwnJitter) {
    addVanilla(10, 10);
    FlavorMakeRecipe* screen = openRecipe();
    ASSERT_NE(screen, nullptr);
    engine::Node* panels[2] = {WidgetUtil::seekNodeByName(screen, "Panel_item_1"),
                               WidgetUtil::seekNodeByName(screen, "Panel_item_2")};
    // The resting places are read before the drop, because the flight moves these same panels.
    const engine::Vec2 starts[2] = {panels[0]->getPosition(), panels[1]->getPosition()};
    const engine::Vec2 from = pageCentre(screen), to = bowlCentre(screen);
    // The drag is written out instead of using dragToBowl, so that the generator can be seeded
    // between the last move and the release; draws made during the drag would shift the sequence.
    press(from);
    for (int step = 1; step <= DRAG_STEPS; ++step) {
        tickFrames(1);
        move(from + (to - from) * (float(step) / DRAG_STEPS));
    }
    // Seeding twice with the same state replays the sequence: the release consumes the draws
    // first, then the test repeats them to learn which jitters the screen got.
    unsigned short draws[3] = {0x1234, 0x5678, 0x9abc};
    seed48(draws);
    release(to);
    seed48(draws);
    // lrand48 lies in 0 to 2^31 - 1, so dividing by 2^31, subtracting a half and multiplying by 20
    // gives -10 up to 10. Elements in braces are evaluated from left to right, so the first draw
    // belongs to material 1.
    const float jitters[2] = {float((double(lrand48()) / 2147483648.0 - 0.5) * 20),
                              float((double(lrand48()) / 2147483648.0 - 0.5) * 20)};
    EXPECT_NE(jitters[0], jitters[1]);
    // The panels are read at the end of the first curve, before the rest of the flight carries
    // them on.
    tick(1.2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("material " + std::to_string(i + 1));
        // The two materials swing out to opposite sides. With a jitter of 2, material 1 ends 362
        // to the right of its start, while material 2 with the same jitter would end 362 to the
        // left. Both rise by 200.
        const float d = i == 0 ? 1.0f : -1.0f;
        EXPECT_GE(jitters[i], -10.0f);
        EXPECT_LT(jitters[i], 10.0f);
        EXPECT_NEAR(panels[i]->getPositionX(), starts[i].x + (jitters[i] + 360) * d, 0.5)
            << "the first curve ends (j + 360) x d to the side";
        EXPECT_NEAR(panels[i]->getPositionY(), starts[i].y + 200, 0.5);
    }
}

TEST_F(RecipeScreenTest, ALongPressPreviewsAMaterialButNotBeforeTheTutorialsStepTwenty) {
    addVanilla(10, 10);
    FlavorMakeRecipe* screen = openRecipe();
    ASSERT_NE(screen, nullptr);
    FlavorMakeItemNode* tile = screen->getItemTile(0);
    const engine::Vec2 at = qor::test::worldCenter(WidgetUtil::seekNodeByName(screen, "Panel_item_1"));

    runTutorial(19);
    press(at);
    // Long enough for a long press, so it is the tutorial's step and not the duration that holds
    // the preview back.
    tick(0.4);
    release(at);
    EXPECT_EQ(childOf<FlavorBlendResultDialog>(screen->getControlLayer()), nullptr) << "held in the tutorial";
    EXPECT_FALSE(tile->isLongPress());
    EXPECT_TRUE(shown(tile, "Button_buy")) << "the press was a plain tap on the picture: it offers buying";
    // The offer from the first press is withdrawn, otherwise the later check for a hidden button
    // would fail for the wrong reason.
    tile->activeBuyButton(false);

    runTutorial(20);
    press(at);
    tick(0.4);
    release(at);
    FlavorBlendResultDialog* info = childOf<FlavorBlendResultDialog>(screen->getControlLayer());
    ASSERT_NE(info, nullptr) << "the material's item info";
    auto* name = WidgetUtil::seekWidget<engine::ui::Text>(info, "Text_item_name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getString(), "Milk");
    // The hold sets the flag and opens the info, then the release reaches the picture as a click
    // and uses the flag up. That is why neither the flag nor an offer remains.
    EXPECT_FALSE(tile->isLongPress()) << "the long press's own release on the picture was spent on the flag";
    EXPECT_FALSE(shown(tile, "Button_buy")) << "instead of offering to buy";

    // The dialog is removed so that the next press lands on the page.
    info->removeFromParent();
    press(pageCentre(screen));
    tick(0.4);
    release(pageCentre(screen));
    // The page still carries its flag after the release, unlike the tile, whose own click clears
    // it.
    EXPECT_TRUE(screen->getCurrentPage()->isLongPress()) << "a long press on the page marks it";
}

TEST_F(RecipeScreenTest, TheRecipeListOpensAsTheHomeRemembersIt) {
    addVanilla(10, 10);
    // The flag is true before the screen opens, so the list must appear without a tap on its
    // button.
    FlavorMakeRecipe* screen = openRecipe(true);
    ASSERT_NE(screen, nullptr);
    FlavorRecipeList* list = childOf<FlavorRecipeList>(screen);
    ASSERT_NE(list, nullptr) << "open on entering as it was left";
    auto* listButton = WidgetUtil::seekWidget<engine::ui::Button>(screen, "Button_recipelist");
    EXPECT_FALSE(listButton->isEnabled()) << "its button waits while the list is open";
    tap(WidgetUtil::seekNodeByName(list, "Button_close"));
    EXPECT_EQ(childOf<FlavorRecipeList>(screen), nullptr);
    EXPECT_FALSE(home->getTempRecipeOpenFlag()) << "closing it is remembered";
    EXPECT_TRUE(listButton->isEnabled());
    // The screen must also let go of its own pointer to the closed list, not just remove it from
    // the scene.
    EXPECT_EQ(screen->getRecipeList(), nullptr);

    // The button that was disabled while the list was open now has to work, and it sets the home's
    // flag again.
    tap(listButton);
    EXPECT_NE(childOf<FlavorRecipeList>(screen), nullptr);
    EXPECT_TRUE(home->getTempRecipeOpenFlag()) << "opening it too";
}

TEST_F(RecipeScreenTest, CreateUpRaisesTheNumberTheStepperOffersAndTheBatchTakes) {
    setCreateUpFactor(200);
    // A stock of 30 each leaves the cap as the only limit, both at 10 and when it is doubled to
    // 20.
    addVanilla(30, 30);
    setSetting(SETTING_FLAVOR_MAKE_BATCH_MAX, 10);
    setSetting(SETTING_DOUBLE_CREATE_SECONDS, 3600);
    // Enough for the boost: the catalogue row set above asks for 5 coins.
    UserData::getInstance()->getUserData()->COIN = 30;
    FlavorMakeRecipe* screen = openRecipe();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->getMakeCount(), 10);
    tap(screen->getChildren().at(0)->getChildByName("Text_number"));
    NumberStepper* stepper = screen->getNumberStepper();
    ASSERT_NE(stepper, nullptr) << "the number opens its stepper";
    // The stepper has to be gone before the next tap, so that the create-up button gets it.
    tap(engine::Vec2(20, 20));  // outside the stepper: it closes with its value
    auto* increase = WidgetUtil::seekWidget<engine::ui::Button>(screen, "Button_increase_num");
    ASSERT_TRUE(increase->isEnabled());
    tap(increase);
    CreateUpCheckDialog* dialog = childOf<CreateUpCheckDialog>(screen);
    ASSERT_NE(dialog, nullptr) << "the create-up dialog over the recipe screen";
    tap(WidgetUtil::seekNodeByName(dialog, "Button_ok"));
    // The boost takes effect with the server's reply, so the outstanding request is finished
    // before anything is checked.
    ASSERT_TRUE(settle());
    EXPECT_TRUE(manager()->isDoubleCreate());
    EXPECT_FALSE(increase->isEnabled()) << "no second boost while one runs";
    // The open screen has to work out its count again without being reopened: the smaller stock is
    // 30 and the cap is now 10 x 2.
    EXPECT_EQ(screen->getMakeCount(), 20) << "the cap doubled, and the count shown is the count made";
    EXPECT_EQ(number(screen), "20");
}

TEST_F(RecipeScreenTest, ItsButtonsChangeThePageWithoutItOrCloseTheProductionScreen) {
    addVanilla(10, 10);
    FlavorMakeRecipe* screen = openRecipe();
    ASSERT_NE(screen, nullptr);
    // The page change removes the screen from its parent, and the checks afterwards still read it,
    // so the test holds a reference of its own until release() below.
    screen->retain();
    tap(WidgetUtil::seekNodeByName(screen, "Button_left"));
    // The cover is still fading in after 0.2 seconds; the switch falls within the next 0.1, where
    // both the current page and the screen's parent change.
    tick(0.2);
    EXPECT_EQ(screen->getParent(), tanks) << "the screen stays while the cover fades in";
    tick(0.1);
    EXPECT_EQ(flow->getCurrentPage(), ICE_FLOW_SHOWCASE);
    EXPECT_EQ(screen->getParent(), nullptr) << "and leaves at the switch";
    screen->release();
    ASSERT_TRUE(settle());

    // Back on the tank page, the wait lets the change finish, since the tank has to be in place
    // before it can be tapped.
    flow->changeStatus(ICE_FLOW_FLAVOR);
    tick(0.6);
    ASSERT_TRUE(settle());
    tapTank(0);
    // The tap creates a new recipe screen; the earlier pointer was given up with release() and is
    // replaced here.
    screen = childOf<FlavorMakeRecipe>(tanks);
    ASSERT_NE(screen, nullptr);
    tap(WidgetUtil::seekNodeByName(screen, "Button_home"));
    EXPECT_EQ(flow->getParent(), nullptr) << "home closes the production screen";
    // The production screen has left the scene, so the fixture's pointer is cleared to keep later
    // code from using it.
    flow = nullptr;
    ASSERT_TRUE(settle());
}

}  // namespace
