// The recipe screen's widgets over a stand-in recipe screen: the carousel's pages by status (and the
// recipes that get none), swipes that turn it a page at a time, the material tiles' counts and buy
// offers, and the recipe list's grid with its taps, long presses and close button.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "data/SynthRecipeMasterData.h"
#include "engine/render/GLProgram.h"
#include "engine/scene/Director.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "production/FlavorFlickMenu.h"
#include "production/FlavorItemTableView.h"
#include "production/FlavorMakeItemNode.h"
#include "production/FlavorRecipeItemNode.h"
#include "production/FlavorRecipeList.h"
#include "production/FlavorRecipeScreen.h"
#include "production/StoreRecipeDialog.h"
#include "tests/game/support/ProductionFixture.h"
#include "ui/WidgetUtil.h"

namespace {

using engine::Vec2;
using production::Row;

// The recipe screen as its widgets see it: it records what they ask and answers make counts by recipe.
class StandInRecipeScreen : public engine::Layer, public FlavorRecipeScreen {
public:
    // The new screen is handed to the autorelease pool, so whoever calls this must give it a
    // parent; the fixture adds it to main at once and then keeps a plain pointer.
    static StandInRecipeScreen* create() {
        auto* screen = new StandInRecipeScreen;
        screen->init();
        screen->autorelease();
        return screen;
    }

    // Besides logging the call, this remembers the recipe for the checkMakeMax() without
    // arguments. A recipe missing from makeMax reads 0, because the map's index operator inserts a
    // zero.
    int setRecipeItems(int recipeId) override {
        calls.push_back("setRecipeItems(" + std::to_string(recipeId) + ")");
        current = recipeId;
        return makeMax[recipeId];
    }
    // The two count queries are left out of the log, so the exact call lists in the tests hold
    // commands and no questions.
    int checkMakeMax() override { return makeMax[current]; }
    // This overload looks up by ITEM_ID and not by recipe id. The list tests give their blends an
    // ITEM_ID equal to the recipe id, so one map serves both overloads. A null recipe counts as 0.
    int checkMakeMax(const _SYNTH_RECIPE_MASTER_DATA_PARAM* recipe) override {
        return recipe ? makeMax[recipe->ITEM_ID] : 0;
    }
    void enableInputNumber(bool enabled) override {
        calls.push_back(std::string("enableInputNumber(") + (enabled ? "true" : "false") + ")");
    }
    void selectRecipeFromList(int recipeId) override {
        calls.push_back("selectRecipeFromList(" + std::to_string(recipeId) + ")");
    }
    void setBuyRecipe(int recipeId) override {
        calls.push_back("setBuyRecipe(" + std::to_string(recipeId) + ")");
    }
    void setListButtonEnabled(bool enabled) override {
        calls.push_back(std::string("setListButtonEnabled(") + (enabled ? "true" : "false") + ")");
    }
    void playSelectAnimation(const std::string& name) override { calls.push_back("play " + name); }
    // Tiles are kept as pointers, since the tests check which tile reported itself and not what it
    // shows.
    void disableOtherItemBuyButton(FlavorMakeItemNode* tile) override { others.push_back(tile); }

    // The commands in the order they came, arguments included. Tests clear it before the action
    // they examine, because they compare the whole list or its first entry.
    std::vector<std::string> calls;
    std::vector<FlavorMakeItemNode*> others;
    // How many can be made, by recipe id; a test fills in what it needs and the rest reads 0.
    std::map<int, int> makeMax;
    // The recipe last given to setRecipeItems, or 0 before the first call.
    int current = 0;
};

class RecipePagesTest : public production::ProductionFixture {
protected:
    void SetUp() override {
        // The base class goes first: the screen is attached to main, which belongs to the
        // production fixture.
        ProductionFixture::SetUp();
        srand48(4107);
        screen = StandInRecipeScreen::create();
        main->addChild(screen);
    }

    // Recipes 1 to 5 by status at player level 10: 1 owned, 2 buyable, 3 locked (level 12), 4 hidden
    // (level 14, beyond the preview), 5 hidden (not sold, not owned), 6 owned but none left (buyable).
    void addStatusRecipes() {
        // In these rows the first value is the recipe's id, the fifth the level it needs, the
        // sixth whether it is sold and the seventh its category. Recipe 3 thus needs level 12, two
        // above the player's 10, and recipe 5 has a 0 for sold.
        addRecipe({1, 1, 5, 10, 2, 1, 0, "Vanilla"}, 3);
        addRecipe({2, 2, 5, 10, 4, 1, 0, "Mint"});
        addRecipe({3, 3, 5, 10, 12, 1, 0, "Berry"});
        addRecipe({4, 4, 5, 10, 14, 1, 0, "Far"});
        addRecipe({5, 5, 5, 10, 1, 0, 0, "Gone"});
        addRecipe({6, 6, 5, 10, 3, 1, 0, "Again"});
        own(ITEM_KIND_RECIPE, 1, 1);
        // A record with a count of 0 differs from no record at all: the recipe was owned once, and
        // its page must still be offered for sale.
        own(ITEM_KIND_RECIPE, 6, 0);
        // Thumbnails are written for the four recipes that get a page; 4 and 5 stay hidden and
        // need none.
        writeThumbnails({1, 2, 3, 6});
        // The needed level is drawn from digit pictures, so a frame is registered for every digit.
        for (char digit = '0'; digit <= '9'; ++digit)
            addFrame(std::string("03_flavor_make/03_flavor_make_count_") + digit + ".png");
    }

    // Builds the carousel in the order the tests depend on: the screen is set before the pages are
    // added, and the menu enters the scene last, since entering is when it turns to the remembered
    // recipe.
    FlavorFlickMenu* openCarousel() {
        FlavorFlickMenu* menu = FlavorFlickMenu::create();
        menu->setRecipeLayer(screen);
        // The vector goes in empty and comes back with the catalogue rows of the recipes that got
        // a page, in carousel order.
        menu->addPages(pages);
        // The swipes in the tests start at this same point, so they begin on the front page.
        menu->setPosition(320, 700);
        screen->addChild(menu);
        tickFrames(1);
        return menu;
    }

    // A missing node counts as not visible, so a false result does not prove that the node exists.
    // The node's own flag is read, not those of its parents.
    static bool visible(engine::Node* root, const char* name) {
        engine::Node* node = WidgetUtil::seekNodeByName(root, name);
        return node && node->isVisible();
    }

    // A page without a picture or without a shader program also reads as not grey.
    static bool greyPicture(FlavorRecipeItemNode* page) {
        engine::Node* picture = WidgetUtil::seekNodeByName(page, FlavorRecipeItemNode::PICTURE_NAME);
        return picture && picture->getGLProgram() && picture->getGLProgram()->isGreyscale();
    }

    // A plain pointer; the parent given in SetUp keeps the screen alive.
    StandInRecipeScreen* screen = nullptr;
    // Filled by addPages, and later handed to the recipe list as its contents.
    std::vector<_ICE_RECIPE_MASTER_DATA_PARAM*> pages;
};

TEST_F(RecipePagesTest, PagesComeOnlyForSeenRecipesEachInTheLookOfItsStatus) {
    addStatusRecipes();
    FlavorFlickMenu* menu = openCarousel();
    std::vector<int> ids;
    for (const auto* recipe : pages)
        ids.push_back(recipe->ICE_RECIPE_ID);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 6}))
        << "hidden recipes (too far above the level, or neither sold "
           "nor owned) get no page";
    EXPECT_EQ(menu->getSelectItem(), menu->getItemFromRecipeId(1)) << "the first page is selected";
    // The first call is checked, not the last: choosing the first page is what has to reach the
    // screen before anything else.
    EXPECT_EQ(screen->calls.front(), "setRecipeItems(1)") << "and the screen shows its recipe";
    EXPECT_EQ(menu->getItemFromRecipeId(4), nullptr);

    // What a page shows while it is in front: whether the picture is grey, the buy button and its
    // state, and the needed level with its number of digit sprites.
    struct Case {
        int id;
        bool grey, buyShown, buyEnabled, rankShown;
        std::size_t rankDigits;
    };
    const std::vector<Case> cases = {
        {1, false, false, false, false, 0},
        {2, true, true, true, false, 0},
        {3, true, false, false, true, 2},
        {6, true, true, true, false, 0},  // owned with none left: offered like a buyable one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("recipe " + std::to_string(c.id));
        FlavorRecipeItemNode* page = menu->getItemFromRecipeId(c.id);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(greyPicture(page), c.grey) << "only owned recipes are in full colour";
        EXPECT_EQ(page->getTag(), c.id) << "a page is tagged with its recipe";
        // The second round guards against digits piling up: if selecting again added sprites
        // without removing the old ones, level 12 would have four children instead of two.
        for (int twice = 0; twice < 2; ++twice) {
            page->selected();
            EXPECT_EQ(visible(page, "Button_buy"), c.buyShown);
            if (c.buyShown) {
                auto* buy = WidgetUtil::seekWidget<engine::ui::Button>(page, "Button_buy");
                EXPECT_EQ(buy->isEnabled(), c.buyEnabled);
            }
            EXPECT_EQ(visible(page, "Sprite_rank"), c.rankShown) << "the level a locked recipe needs";
            // The child count is read for hidden marks as well, so pages that show no level must
            // hold no digits at all.
            EXPECT_EQ(WidgetUtil::seekNodeByName(page, "Sprite_rank")->getChildrenCount(), c.rankDigits)
                << "level 12 in two digits, also when selected again";
            EXPECT_FALSE(visible(page, "Sprite_base"));
            page->unselected();
            EXPECT_FALSE(visible(page, "Button_buy") || visible(page, "Sprite_rank"))
                << "a page that leaves the front shows none of its marks";
        }
    }
    FlavorRecipeItemNode* owned = menu->getItemFromRecipeId(1);
    owned->setNotEnough(true);
    EXPECT_TRUE(visible(owned, "Sprite_base")) << "an owned page shows the not-enough mark";
    // Recipe 2 is still buyable here, so the same call that marked the owned page must leave this
    // one unmarked.
    FlavorRecipeItemNode* bought = menu->getItemFromRecipeId(2);
    bought->setNotEnough(true);
    EXPECT_FALSE(visible(bought, "Sprite_base")) << "other pages never do";
    // The status is changed on the page itself, without touching the player's items, and the
    // picture has to follow at once.
    bought->setOwnRecipeStatus();
    EXPECT_EQ(bought->getStatus(), RECIPE_OWNED);
    EXPECT_FALSE(greyPicture(bought)) << "a bought recipe comes back in full colour";

    // The record starts zeroed, so the values checked below can only come from the conversion.
    // Level and name are those of recipe 2's catalogue row.
    _STORE_ITEM_PARAM record = {};
    ASSERT_TRUE(menu->getItemFromRecipeId(2)->convertToStoreItem(&record));
    EXPECT_EQ(record.KIND, ITEM_KIND_RECIPE);
    EXPECT_EQ(record.LEVEL, 4);
    EXPECT_STREQ(record.NAME, "Mint");
}

TEST_F(RecipePagesTest, ALongPressedPageTakesTheNextBuyTapAsNothingButTheEndOfThePreview) {
    addStatusRecipes();
    FlavorFlickMenu* menu = openCarousel();
    FlavorRecipeItemNode* page = menu->getItemFromRecipeId(2);
    // Selecting the page first is what shows its buy button, so the tap has something to hit.
    page->selected();
    // The flag is set directly instead of holding a finger down, which keeps the long press's own
    // preview out of this test.
    page->setLongPress(true);
    tap(WidgetUtil::seekNodeByName(page, "Button_buy"));
    EXPECT_FALSE(page->isLongPress()) << "the tap after a long press only clears the flag";
}

TEST_F(RecipePagesTest, SwipesTurnTheCarouselOnePageAndTheFrontPageIsChosen) {
    addStatusRecipes();
    // Three can be made of recipe 1 and none of the others, so the enabled state has to change as
    // the carousel turns.
    screen->makeMax = {{1, 3}, {2, 0}, {3, 0}, {6, 0}};
    FlavorFlickMenu* menu = openCarousel();
    // Opening the carousel already made calls and may have made sounds; both records are emptied,
    // because the loop compares them exactly.
    screen->calls.clear();
    takeEffects();

    // One swipe and its outcome: the finger's way, the recipe in front afterwards, the first call
    // the screen gets and the direction the menu remembers.
    struct Step {
        Vec2 slide;
        int front;  // recipe in front afterwards
        const char* animation;
        int lastDirection;
    };
    // The pages form a ring of 1, 2, 3, 6. A swipe to the left goes to the next page and one to
    // the right goes back, so going right from 1 arrives at 6, and going left from there returns
    // to 1.
    const std::vector<Step> steps = {
        {{-200, 0}, 2, "play page_transition_l", FlavorFlickMenu::LAST_SWIPE_LEFT},
        {{-200, 0}, 3, "play page_transition_l", FlavorFlickMenu::LAST_SWIPE_LEFT},
        {{200, 0}, 2, "play page_transition_r", FlavorFlickMenu::LAST_SWIPE_RIGHT},
        {{200, 0}, 1, "play page_transition_r", FlavorFlickMenu::LAST_SWIPE_RIGHT},
        {{200, 0}, 6, "play page_transition_r", FlavorFlickMenu::LAST_SWIPE_RIGHT},  // round to the last
        {{-200, 0}, 1, "play page_transition_l", FlavorFlickMenu::LAST_SWIPE_LEFT},
    };
    const Vec2 start(320, 700);
    for (const Step& step : steps) {
        SCOPED_TRACE("towards recipe " + std::to_string(step.front));
        // Fetched before the touch, because getSelectItem gives another page once the carousel has
        // turned.
        FlavorRecipeItemNode* before = menu->getSelectItem();
        press(start);
        move(start + step.slide * 0.5f);
        move(start + step.slide);
        release(start + step.slide);
        // Checked before any time passes: the old page must give way on release and not at the end
        // of the turn.
        EXPECT_FALSE(before->isSelected()) << "the page that leaves the front is unselected at once";
        EXPECT_EQ(screen->calls.front(), step.animation);
        EXPECT_EQ(menu->getLastSwipeDirection(), step.lastDirection);
        EXPECT_EQ(takeEffects(), std::vector<std::string>{"se_button_cancel.wav"});
        // The turn needs time; the new front page is looked up and the screen told of its recipe
        // after these 0.3 seconds.
        tick(0.3);
        FlavorRecipeItemNode* front = menu->getSelectItem();
        ASSERT_NE(front, nullptr);
        EXPECT_EQ(front->getRecipeId(), step.front);
        EXPECT_TRUE(front->isSelected());
        EXPECT_EQ(manager()->getSelectedRecipeId(), step.front) << "the front recipe is remembered";
        // Recipes 2 and 3 are not owned, 6 has none left, and all three have a make count of 0, so
        // recipe 1 is the one that may be dragged.
        const bool makeable = step.front == 1;  // owned, and three can be made
        EXPECT_EQ(front->isEnabled(), makeable) << "only an owned page that can be made can be dragged";
        // The order matters as much as the calls: the animation starts on release, then the screen
        // takes the recipe, and the number input is switched last, once the make count is known.
        const std::vector<std::string> expected = {
            step.animation, "setRecipeItems(" + std::to_string(step.front) + ")",
            std::string("enableInputNumber(") + (makeable ? "true" : "false") + ")"};
        EXPECT_EQ(screen->calls, expected);
        screen->calls.clear();
    }

    // The same finger path length, but straight up: the carousel must react to sideways movement
    // and leave the screen alone.
    press(start);
    move(start + Vec2(0, 200));
    release(start + Vec2(0, 200));
    tick(0.3);
    EXPECT_TRUE(screen->calls.empty()) << "an upward swipe turns nothing";
    EXPECT_EQ(menu->getSelectItem()->getRecipeId(), 1);
}

TEST_F(RecipePagesTest, OnEnteringTheCarouselTurnsToTheRememberedRecipe) {
    addStatusRecipes();
    // Recipe 6 gets a make count above 0 on purpose, so that ownership is the only reason left for
    // its page to stay disabled.
    screen->makeMax = {{6, 2}};
    // Set before the carousel opens, since the remembered recipe is read when the menu enters the
    // scene.
    manager()->setSelectedRecipeId(6);
    FlavorFlickMenu* menu = openCarousel();
    EXPECT_EQ(menu->getSelectItem()->getRecipeId(), 6);
    EXPECT_FALSE(menu->getItemFromRecipeId(1)->isSelected()) << "the first page gave way";
    EXPECT_FALSE(menu->getSelectItem()->isEnabled()) << "a page the player does not own cannot be dragged";
    // The last call counts here, because the first page may have been announced before the
    // carousel turned.
    EXPECT_EQ(screen->calls.back(), "setRecipeItems(6)");

    // Recipe 4 is hidden and has no page. Removing the menu and adding it again makes it enter a
    // second time with a target it cannot find.
    manager()->setSelectedRecipeId(4);
    menu->removeFromParent();
    screen->addChild(menu);
    EXPECT_EQ(menu->getSelectItem()->getRecipeId(), 6)
        << "a recipe without a page leaves the carousel as it is";
    // The first call brings recipe 1 to the front while none can be made. The second call, for the
    // page already in front, has to read the make count again and enable the page; returning early
    // for an unchanged page would leave it disabled.
    menu->moveToSelectedRecipe(1);
    screen->makeMax[1] = 1;
    menu->moveToSelectedRecipe(1);
    EXPECT_TRUE(menu->getSelectItem()->isEnabled()) << "an owned page that can be made can be dragged";
}

TEST_F(RecipePagesTest, MaterialTilesCountTheirStockAndOfferBuyingWithinTheLimits) {
    // As with the recipes, the fifth value is the level needed, here 15 for Cream against the
    // player's 10. The sixth is the selling state: 0 is not sold, 1 is sold and 3 is on sale.
    addTopping({41, 1, 5, 10, 3, 1, 3, "Milk"});
    addTopping({42, 2, 5, 10, 15, 1, 3, "Cream"});
    addTopping({43, 3, 5, 10, 1, 0, 3, "Salt"});
    addTopping({44, 4, 5, 10, 1, 3, 3, "Sugar"});
    // The holding cap that the third case reaches exactly: owning 99 of 99 leaves the buy button
    // disabled.
    setSetting(SETTING_ITEM_HOLD_MAX, 99);
    // The tutorial stands at step 10, from which an offer the player can take moves it to 11.
    runTutorial(10);
    struct Case {
        int id, owned, needed;
        const char* text;
        bool red, buyEnabled, saleMark;
    };
    // Each case changes one thing against the first: the stock, the holding cap, the level, the
    // selling state or the sale. The expected text is needed first, owned second.
    const std::vector<Case> cases = {
        {41, 5, 2, "2/5", false, true, false},    {41, 0, 2, "2/0", true, true, false},
        {41, 99, 2, "2/99", false, false, false},  // at the holding cap
        {42, 1, 1, "1/1", false, false, false},    // above the player's level
        {43, 1, 1, "1/1", false, false, false},    // not sold
        {44, 1, 1, "1/1", false, true, true},      // on sale
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("topping " + std::to_string(c.id) + " owning " + std::to_string(c.owned));
        FlavorMakeItemNode* tile = FlavorMakeItemNode::create();
        tile->setRecipeLayer(screen);
        tile->initItemData(ITEM_KIND_TOPPING, c.id, c.owned, c.needed);
        screen->addChild(tile);
        auto* number = WidgetUtil::seekWidget<engine::ui::Text>(tile, "Text_number");
        EXPECT_EQ(number->getString(), c.text) << "needed/owned";
        // The green channel tells the two colours apart: 0 for red text, 255 for the normal one.
        EXPECT_EQ(number->getTextColor().g, c.red ? 0 : 255) << "red only when none is owned";
        EXPECT_FALSE(visible(tile, "Button_buy")) << "no offer until the tile is tapped";
        EXPECT_EQ(visible(tile, "Node_sale"), c.saleMark);
        // Emptied after the tile is set up, so that the check below sees what showing the offer
        // caused and nothing earlier.
        sceneprobe::tutorialCalls().clear();
        // Does what a tap on the tile leads to. The button appears even when buying is impossible;
        // the limits decide whether it is enabled, not whether it is visible.
        tile->activeBuyButton(true);
        auto* buy = WidgetUtil::seekWidget<engine::ui::Button>(tile, "Button_buy");
        EXPECT_TRUE(buy->isVisible());
        EXPECT_EQ(buy->isEnabled(), c.buyEnabled);
        EXPECT_FALSE(visible(tile, "Node_sale")) << "the offer hides the sale mark";
        EXPECT_EQ(sceneprobe::tutorialCalls(),
                  c.buyEnabled ? std::vector<std::string>{"setTutorial(11)"} : std::vector<std::string>{})
            << "an offer the player can take moves the tutorial to buying";
        tile->removeFromParent();
    }

    FlavorMakeItemNode* tile = FlavorMakeItemNode::create();
    tile->setRecipeLayer(screen);
    tile->initItemData(ITEM_KIND_TOPPING, 41, 0, 2);
    screen->addChild(tile);
    // The stock changes behind the tile's back. Until reInitItemNumber reads it again the tile
    // still counts the 0 it was given, and would stay red.
    own(ITEM_KIND_TOPPING, 41, 4);
    tile->reInitItemNumber();
    tile->setBlendNumber(3);
    auto* number = WidgetUtil::seekWidget<engine::ui::Text>(tile, "Text_number");
    EXPECT_EQ(number->getString(), "3/4") << "the stock is read again and the need shown anew";
    EXPECT_EQ(number->getTextColor().g, 255);

    // The click both shows the offer and reports the tile to the screen. The six tiles above
    // called activeBuyButton directly and reported nothing, so the list holds this tile alone.
    tile->panelImageClicked();
    EXPECT_TRUE(visible(tile, "Button_buy")) << "a click on the picture offers buying";
    EXPECT_EQ(screen->others, std::vector<FlavorMakeItemNode*>{tile})
        << "and takes the other tile's offer down";
    tile->setLongPress(true);
    // The offer is taken down first; if it were still showing, the last check could not tell
    // whether the click had opened it.
    tile->activeBuyButton(false);
    tile->panelImageClicked();
    EXPECT_FALSE(tile->isLongPress());
    EXPECT_FALSE(visible(tile, "Button_buy")) << "the click after a long press only clears it";
}

TEST_F(RecipePagesTest, TheCollectTileShowsTheRecipeAndItsCount) {
    addRecipe({7, 1, 5, 10, 1, 1, 2, "Choco"});
    FlavorMakeItemNode* tile = FlavorMakeItemNode::create();
    // No recipe screen is set on this tile: filling it from a catalogue row works without one.
    tile->initItemDataFromRecipe(IceRecipeMasterData::getInstance()->getDataFromID(7));
    EXPECT_EQ(tile->getItemKind(), 2) << "the recipe's category";
    // The kind comes from the row's seventh value and the id from its first, so both differ from
    // the row's second value, which is 1.
    EXPECT_EQ(tile->getItemId(), 7);
    auto* number = WidgetUtil::seekWidget<engine::ui::Text>(tile, "Text_number");
    EXPECT_EQ(number->getString(), "0");
    // The text is shown exactly as given, plus sign included, instead of being put together from
    // needed and owned.
    tile->setTextNumberString("+12");
    EXPECT_EQ(number->getString(), "+12");
}

// Adds the recipe list on top of the carousel's set-up; the list shows the rows that addPages
// collected, so a carousel is built first even though no test here looks at it.
class RecipeListTest : public RecipePagesTest {
protected:
    // Recipes 101 .. 100 + n, all buyable except 101 (owned) and 102 (owned, nothing to make).
    void addListRecipes(int n) {
        for (int i = 1; i <= n; ++i)
            addRecipe({100 + i, i, 5, 10, 1, 1, 0, "Recipe"});
        own(ITEM_KIND_RECIPE, 101, 1);
        own(ITEM_KIND_RECIPE, 102, 1);
        // Both owned recipes get a blend, so that a make count can be asked for them; what tells
        // them apart is makeMax, with 2 for recipe 101 and 0 for 102.
        for (const int id : {101, 102}) {
            auto* blend = SynthRecipeMasterData::createParam();
            blend->ITEM_ID = id;
            blend->SYNTH_RECIPE_ID = id;
            SynthRecipeMasterData::getInstance()->push(blend);
        }
        screen->makeMax = {{101, 2}, {102, 0}};
        // This menu stays outside the scene. It is built for its side effect of filling pages in
        // carousel order.
        FlavorFlickMenu* menu = FlavorFlickMenu::create();
        menu->setRecipeLayer(screen);
        menu->addPages(pages);
    }

    FlavorRecipeList* openList() {
        FlavorRecipeList* list = FlavorRecipeList::create();
        // The list receives the address of the fixture's vector, so pages must be filled
        // beforehand and left unchanged while the list is in use.
        list->initRecipeList(screen, &pages);
        screen->addChild(list);
        tickFrames(1);
        // Calls and sounds from opening are dropped, so the tests can compare complete lists for
        // the action they perform.
        screen->calls.clear();
        takeEffects();
        return list;
    }

    // The page at place (row, column) of the grid, or null for an empty place.
    static FlavorRecipeItemNode* pageAt(FlavorRecipeList* list, int row, int column) {
        // The table gives no cell for a row that is scrolled out of view, so null can mean an
        // empty place or a row that is not on show. Within a cell, the page is found by a base tag
        // plus its column.
        engine::extension::TableViewCell* cell = list->getTableView()->getTableView()->cellAtIndex(row);
        if (!cell) return nullptr;
        return dynamic_cast<FlavorRecipeItemNode*>(cell->getChildByTag(MulColTableView::ITEM_TAG + column));
    }
};

TEST_F(RecipeListTest, TheGridHasAsManyColumnsAsFitAndTheCarouselsPagesInOrder) {
    // Seven full rows hold 21 recipes and the eighth takes the last 2. Place (row, column) holds
    // recipe 101 + row x 3 + column, so (1, 0) is 104 and (7, 1) is 123.
    addListRecipes(23);
    FlavorRecipeList* list = openList();
    FlavorItemTableView* grid = list->getTableView();
    ASSERT_NE(grid, nullptr);
    // Three cells take 396 of the 450 points; a fourth would need 528.
    EXPECT_EQ(grid->getColumns(), 3) << "450 points hold three 132-point cells";
    EXPECT_EQ(grid->getRows(), 8) << "23 recipes in rows of three";
    FlavorRecipeItemNode* first = pageAt(list, 0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getRecipeId(), 101);
    EXPECT_EQ(pageAt(list, 0, 2)->getRecipeId(), 103);
    EXPECT_EQ(pageAt(list, 1, 0)->getRecipeId(), 104) << "row by row";
    EXPECT_FALSE(visible(first, "Sprite_base")) << "an owned recipe that can be made";
    EXPECT_TRUE(visible(pageAt(list, 0, 1), "Sprite_base")) << "an owned recipe with nothing to make";
    EXPECT_TRUE(visible(pageAt(list, 0, 2), "Button_buy")) << "a buyable one offers buying";
    EXPECT_TRUE(visible(first, "Text_item_name"));

    // Offset zero brings the lower end of the content into view. Without it row 7 has no cell and
    // pageAt would return null.
    grid->getTableView()->setContentOffset(Vec2(0, 0));
    FlavorRecipeItemNode* last = nullptr;
    // Keeps the rightmost page that exists, without assuming in which column the last recipe lies.
    for (int column = 0; column < 3; ++column)
        if (FlavorRecipeItemNode* page = pageAt(list, 7, column)) last = page;
    ASSERT_NE(last, nullptr) << "the last row is shown once scrolled to the end";
    EXPECT_EQ(last->getRecipeId(), 123);
    EXPECT_EQ(pageAt(list, 7, 2), nullptr) << "the places past the last recipe stay empty";
}

TEST_F(RecipeListTest, ATapChoosesTheRecipeAndClosesTheListALongPressDoesNot) {
    addListRecipes(5);
    FlavorRecipeList* list = openList();
    FlavorRecipeItemNode* page = pageAt(list, 1, 0);
    ASSERT_NE(page, nullptr);
    // The position is taken once and reused for the press and the later tap, as the grid does not
    // scroll in between.
    const Vec2 where = qor::test::worldCenter(page);

    press(where);
    // Long enough to count as a long press while the finger is still down, so the flags are
    // checked before the release.
    tick(0.35);
    EXPECT_TRUE(page->isLongPress()) << "a long press marks the page for its preview";
    EXPECT_TRUE(list->getTableView()->isLongPress());
    release(where);
    EXPECT_FALSE(list->getTableView()->isLongPress()) << "and ends with the touch";
    EXPECT_NE(list->getParent(), nullptr) << "a long press chooses nothing";
    EXPECT_TRUE(screen->calls.empty());
    auto* preview = qor::test::childOf<StoreRecipeDialog>(screen);
    ASSERT_NE(preview, nullptr) << "a long press previews the recipe over the list's screen";
    EXPECT_EQ(preview->getItemParam().ITEM_ID, 104);
    EXPECT_EQ(preview->getItemParam().KIND, ITEM_KIND_RECIPE) << "a recipe whatever its catalogue category";
    EXPECT_FALSE(visible(preview, "Button_buy")) << "a preview offers no purchase";
    // The preview lies over the list and has to go before the tap below can reach the page.
    preview->removeFromParent();

    takeEffects();
    tap(where);
    // The choice is reported before the list closes, so the screen has the recipe by the time its
    // list button works again.
    EXPECT_EQ(screen->calls,
              (std::vector<std::string>{"selectRecipeFromList(104)", "setListButtonEnabled(true)"}))
        << "a tap chooses the recipe, and the closing list gives the screen its list button back";
    EXPECT_EQ(list->getParent(), nullptr);
    EXPECT_EQ(takeEffects(), std::vector<std::string>{"se_tab_change.wav"});
}

TEST_F(RecipeListTest, CloseAndABoughtRecipe) {
    addListRecipes(5);
    FlavorRecipeList* list = openList();
    // An id without a page must not be passed on to the screen either, hence the check for an
    // empty call list.
    list->reInitSelectItem(999);
    EXPECT_TRUE(screen->calls.empty()) << "a recipe not in the list changes nothing";
    // Ownership is recorded first, because the list reads the page's status from the player's
    // items when it is told to refresh.
    own(ITEM_KIND_RECIPE, 104, 1);
    list->reInitSelectItem(104);
    EXPECT_EQ(screen->calls, std::vector<std::string>{"setBuyRecipe(104)"});
    EXPECT_FALSE(visible(pageAt(list, 1, 0), "Button_buy")) << "the grid shows the bought recipe owned";
    screen->calls.clear();

    // Closing by the button gives the list button back just as a tap on a recipe does, but reports
    // no choice and plays a different sound.
    tap(find("Button_close"));
    EXPECT_EQ(list->getParent(), nullptr);
    EXPECT_EQ(screen->calls, std::vector<std::string>{"setListButtonEnabled(true)"});
    EXPECT_EQ(takeEffects(), std::vector<std::string>{"qor_button_b.wav"});
}

}  // namespace
