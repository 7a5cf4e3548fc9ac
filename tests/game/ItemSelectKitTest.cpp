// The item strip on its layouts: the eight sort orders with their ties, the sort menu, paging between
// the three lists with the buttons (the ends, disabled lists, the tutorial's steps), and the cells'
// buy buttons, level locks, sale marks and taps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "production/IceItemAdapter.h"
#include "production/IceItemTableView.h"
#include "production/ItemSelectHeaderLayer.h"
#include "production/ItemSortMenu.h"
#include "tests/game/support/ProductionFixture.h"
#include "ui/LocalizationUtil.h"
#include "ui/WidgetUtil.h"

namespace {

using production::Row;
using Group = std::set<int>;  // ids whose order among themselves is not defined

// Sounds are compared by file name with what takeEffects returns, so a renamed sound has to be
// changed here as well.
constexpr const char* TAB_SOUND = "se_tab_change.wav";
constexpr const char* BACK_SOUND = "qor_button_b.wav";

// Tests first lay down catalogue rows and owned records, then open a strip, which builds its lists
// from them. The helpers read the result back through the cells themselves, so what is compared is
// what the player would see and not the data behind it.
class ItemSelectKitTest : public production::ProductionFixture {
protected:
    void SetUp() override {
        ProductionFixture::SetUp();
        srand48(4131);
    }

    // Opens a strip on the cup list, ready for input. The items and the start list are set before
    // it joins the scene. Returns null after a reported failure, since ASSERT cannot be used in a
    // function that returns a value.
    ItemSelectHeaderLayer* openStrip(bool buyButton = true, bool noMaterial = false) {
        ItemSelectHeaderLayer* strip = ItemSelectHeaderLayer::createLayer();
        EXPECT_NE(strip, nullptr);
        if (!strip) return nullptr;
        strip->initItems(buyButton, noMaterial);
        strip->setStartCategory(ItemSelectHeaderLayer::LIST_ICECUP);
        main->addChild(strip);
        // One frame runs so that the strip is laid out before a test looks for cells or taps them.
        tickFrames(1);
        // Throws away the sounds of opening, so a test's first takeEffects holds only what its own
        // taps caused.
        takeEffects();
        return strip;
    }

    // The adapter is the cell's first child. The result is null when the table has no cell at that
    // index, when the cell is empty, or when that child is something else.
    static IceItemAdapter* adapterAt(ItemSelectHeaderLayer* strip, int list, long index) {
        engine::extension::TableViewCell* cell =
            strip->getTableView(list)->getTableView()->cellAtIndex(index);
        return cell && !cell->getChildren().empty() ? dynamic_cast<IceItemAdapter*>(cell->getChildren().at(0))
                                                    : nullptr;
    }

    // The ids the list's cells show, in cell order.
    static std::vector<int> shownIds(ItemSelectHeaderLayer* strip, int list) {
        // A cell without an adapter or item is entered as -1 instead of being skipped, so the list
        // keeps its length and positions and the comparison fails where the gap is.
        std::vector<int> ids;
        // The count is asked for without a table, so this leans on the view answering from its own
        // items and not from the argument.
        const long count = strip->getTableView(list)->numberOfCellsInTableView(nullptr);
        for (long i = 0; i < count; ++i) {
            IceItemAdapter* adapter = adapterAt(strip, list, i);
            ids.push_back(adapter && adapter->getItemParam() ? adapter->getItemParam()->ITEM_ID : -1);
        }
        return ids;
    }

    // Writes the ids as "[12 13 11 14]" for failure messages.
    static std::string show(const std::vector<int>& ids) {
        std::string out;
        for (const int id : ids)
            out += (out.empty() ? "" : " ") + std::to_string(id);
        return "[" + out + "]";
    }

    // Whether ids run through the groups in order, each group's members in any order.
    static bool inGroups(const std::vector<int>& ids, const std::vector<Group>& groups) {
        // Walks the ids one group at a time. For 12 13 14 11 against {12} {13} {11,14}, the
        // position goes 0, 1, 2, 4, and 4 is the length, so it matches. Comparing as sets also
        // rejects duplicates: 11 11 collapses to {11}, which is not {11,14}.
        std::size_t at = 0;
        for (const Group& group : groups) {
            // Has to come before the slice below, which would otherwise run past the end of a list
            // that is too short.
            if (at + group.size() > ids.size()) return false;
            if (Group(ids.begin() + long(at), ids.begin() + long(at + group.size())) != group) return false;
            at += group.size();
        }
        // Ids left over after the last group mean the list shows more than expected.
        return at == ids.size();
    }

    // Taps the middle of the cell's width, 30 units above its bottom edge, converted to world
    // space so that it works wherever the list has been scrolled or paged to. The list must be the
    // one on show. A missing cell ends only this helper, and the test carries on.
    void tapCell(ItemSelectHeaderLayer* strip, int list, long index) {
        engine::extension::TableViewCell* cell =
            strip->getTableView(list)->getTableView()->cellAtIndex(index);
        ASSERT_NE(cell, nullptr) << "cell " << index << " should be shown";
        tap(cell->convertToWorldSpace(engine::Vec2(ItemSelectHeaderLayer::CELL_WIDTH / 2, 30)));
    }

    static engine::ui::Button* buyButtonOf(IceItemAdapter* adapter) {
        return WidgetUtil::seekWidget<engine::ui::Button>(adapter, "Button_buy");
    }

    // Four toppings: 12 first by number, 11 and 14 share a number, 12 and 11 a taste, 11 and 14 a value,
    // 12 and 14 own none.
    static void addSortToppings() {
        // The fields are id, order number, taste and value. The ties are deliberate: each key has
        // equal values somewhere, so the fallback to the order number gets exercised.
        addTopping({11, 3, 5, 40});
        addTopping({12, 1, 5, 10});
        addTopping({13, 2, 9, 10});
        addTopping({14, 3, 1, 40});
        own(ITEM_KIND_TOPPING, 11, 2);
        // A record with a count of 0 still counts as an item of the strip; the expected orders
        // contain 12 and 14.
        own(ITEM_KIND_TOPPING, 12, 0);
        own(ITEM_KIND_TOPPING, 13, 7);
        own(ITEM_KIND_TOPPING, 14, 0);
    }
};

TEST_F(ItemSelectKitTest, EachSortOrderWithItsTies) {
    addSortToppings();
    ItemSelectHeaderLayer* strip = openStrip();
    ASSERT_NE(strip, nullptr);
    // changeSortType works on the list on show, so the strip has to be on the toppings first.
    strip->movePage(ItemSelectHeaderLayer::LIST_TOPPING);
    struct Case {
        int type;
        std::vector<Group> order;
    };
    // The fallback does not turn round with the direction. By taste, 12 and 11 both have 5, and 12
    // with number 1 comes before 11 with number 3 in both the descending and the ascending order.
    // Toppings 11 and 14 share a number and a value, so only a group can be expected for them
    // there.
    const std::vector<Case> cases = {
        {SORT_ORDER_NUM_ASC, {{12}, {13}, {11, 14}}}, {SORT_ORDER_NUM_DESC, {{11, 14}, {13}, {12}}},
        {SORT_TASTE_DESC, {{13}, {12}, {11}, {14}}},  {SORT_TASTE_ASC, {{14}, {12}, {11}, {13}}},
        {SORT_VALUE_DESC, {{11, 14}, {12}, {13}}},    {SORT_VALUE_ASC, {{12}, {13}, {11, 14}}},
        {SORT_STOCK_DESC, {{13}, {11}, {12}, {14}}},  {SORT_STOCK_ASC, {{12}, {14}, {11}, {13}}},
    };
    // One strip goes through all the orders, so each sort starts from the previous result and
    // cannot lean on the order in which the items were added.
    for (const Case& c : cases) {
        strip->changeSortType(c.type);
        const std::vector<int> ids = shownIds(strip, ItemSelectHeaderLayer::LIST_TOPPING);
        EXPECT_TRUE(inGroups(ids, c.order))
            << "sort type " << c.type << " shows " << show(ids)
            << "; equal keys must fall back to the number ascending (equal numbers in any order)";
        EXPECT_EQ(manager()->getSortType(ItemSelectHeaderLayer::LIST_TOPPING), c.type)
            << "the list's sort type is kept for the next visit";
        EXPECT_EQ(strip->getTableView(ItemSelectHeaderLayer::LIST_ICECUP)->numberOfCellsInTableView(nullptr),
                  0)
            << "the empty cup list stays empty";
    }
    const std::vector<int> before = shownIds(strip, ItemSelectHeaderLayer::LIST_TOPPING);
    // The valid types run from 1 to 8, so these are the nearest values on either side.
    for (const int outside : {0, 9}) {
        strip->sortTableView(ItemSelectHeaderLayer::LIST_TOPPING, outside);
        EXPECT_EQ(shownIds(strip, ItemSelectHeaderLayer::LIST_TOPPING), before)
            << "sort type " << outside << " is no order and leaves the list as it is";
    }
}

TEST_F(ItemSelectKitTest, TheListsOpenInTheStoredOrdersAndTheTutorialOrder) {
    addSortToppings();
    // Stored before the strip exists, so the order can only come from the manager and not from a
    // call on the strip.
    manager()->setSortType(ItemSelectHeaderLayer::LIST_TOPPING, SORT_STOCK_DESC);
    ItemSelectHeaderLayer* strip = openStrip();
    EXPECT_TRUE(inGroups(shownIds(strip, ItemSelectHeaderLayer::LIST_TOPPING), {{13}, {11}, {12}, {14}}))
        << "a list opens in the order kept for it";
    runTutorial(10);
    // The lists are rebuilt because the tutorial only started after the strip was opened. The
    // tastes 1, 5, 5, 9 give 14, 12, 11, 13, although the stored order is still stock descending.
    strip->reInitItems(true, false);
    EXPECT_TRUE(inGroups(shownIds(strip, ItemSelectHeaderLayer::LIST_TOPPING), {{14}, {12}, {11}, {13}}))
        << "during the first-run tutorial every list is sorted by taste ascending";
}

TEST_F(ItemSelectKitTest, TheSortMenuShowsTheCurrentOrderAndSortsTheList) {
    addSortToppings();
    ItemSelectHeaderLayer* strip = openStrip();
    strip->movePage(ItemSelectHeaderLayer::LIST_TOPPING);
    // The position matters: entry type - 1 belongs to the sort type, so this list has to follow
    // the order of the SORT_ constants, starting from 1.
    const char* buttons[] = {"Button_ordernum_asc", "Button_ordernum_desc", "Button_taste_desc",
                             "Button_taste_asc",    "Button_value_desc",    "Button_value_asc",
                             "Button_stock_desc",   "Button_stock_asc"};
    for (int current = SORT_ORDER_NUM_ASC; current <= SORT_STOCK_ASC; ++current) {
        strip->changeSortType(current);
        ItemSortMenu* menu = ItemSortMenu::create();
        ASSERT_NE(menu, nullptr);
        // The menu takes the current order from the strip it is given, so a new one is made for
        // every order and its buttons are checked right after this call.
        menu->setHeaderNode(strip);
        for (int type = SORT_ORDER_NUM_ASC; type <= SORT_STOCK_ASC; ++type) {
            auto* button = WidgetUtil::seekWidget<engine::ui::Button>(menu, buttons[type - 1]);
            ASSERT_NE(button, nullptr) << buttons[type - 1];
            // The two order-number buttons stay bright whatever the order; of the other six only
            // the current one is. With type 3 current, buttons 1, 2 and 3 are bright and 4 to 8
            // are dim.
            EXPECT_EQ(button->isBright(), type <= SORT_ORDER_NUM_DESC || type == current)
                << "with order " << current << " open: " << buttons[type - 1];
        }
    }

    ItemSortMenu* menu = ItemSortMenu::create();
    menu->setHeaderNode(strip);
    // Unlike the menus in the loop, this one joins the scene, because a tap has to find its button
    // on the screen.
    menu->setPosition(320, 568);
    main->addChild(menu);
    tap(WidgetUtil::seekNodeByName(menu, "Button_stock_asc"));
    EXPECT_EQ(menu->getParent(), nullptr) << "a sort button closes the menu";
    EXPECT_TRUE(inGroups(shownIds(strip, ItemSelectHeaderLayer::LIST_TOPPING), {{12}, {14}, {11}, {13}}));
    EXPECT_EQ(manager()->getSortType(ItemSelectHeaderLayer::LIST_TOPPING), SORT_STOCK_ASC);
    auto* sortButton = WidgetUtil::seekWidget<engine::ui::Button>(strip, "Button_sort");
    // The strip's own sort button carries the name of the order, read through the same
    // localisation key so that the check holds in any language.
    EXPECT_EQ(sortButton->getTitleText(),
              LocalizationUtil::getInstance()->getStringForKey("SortTypeStockASC"));
    // Exactly one sound is expected, so the direct movePage and changeSortType calls above have to
    // be silent; only the tap is heard.
    EXPECT_EQ(takeEffects(), std::vector<std::string>{TAB_SOUND});

    menu = ItemSortMenu::create();
    menu->setHeaderNode(strip);
    menu->setPosition(320, 568);
    main->addChild(menu);
    tap(WidgetUtil::seekNodeByName(menu, "Button_back"));
    EXPECT_EQ(menu->getParent(), nullptr);
    EXPECT_EQ(manager()->getSortType(ItemSelectHeaderLayer::LIST_TOPPING), SORT_STOCK_ASC)
        << "back leaves the order as it was";
    EXPECT_EQ(takeEffects(), std::vector<std::string>{BACK_SOUND});
}

// Follows one strip through a fixed series of taps. The event and sound counts add up over the
// series, so a tap added in the middle changes the numbers checked after it.
TEST_F(ItemSelectKitTest, PagingStopsAtTheEndsAndSkipsDisabledLists) {
    for (const char* frame :
         {"05_icemake/05_icemake_button_style.png", "05_icemake/05_icemake_button_style_off.png",
          "05_icemake/05_icemake_button_flavor.png", "05_icemake/05_icemake_button_flavor_off.png",
          "05_icemake/05_icemake_button_topping.png", "05_icemake/05_icemake_button_topping_off.png"})
        addFrame(frame);
    ItemSelectHeaderLayer* strip = openStrip();
    int changes = 0;
    director()->getEventDispatcher()->addCustomEventListener(EVENT_ITEMVIEW_CHANGE_PAGE,
                                                             [&](engine::EventCustom*) { ++changes; });
    // Checks everything that marks a page as current: the category, the panel's position, the one
    // visible list and the lit tab.
    auto expectPage = [&](int category, const char* why) {
        EXPECT_EQ(strip->getSelectedCategory(), category) << why;
        // The lists are stacked 183 units apart and the panel moves as a whole: page 1 is at -183
        // and page 2 at -366.
        EXPECT_FLOAT_EQ(strip->getPanelSelect()->getPositionY(), -183.0f * category)
            << "the selected list comes to the panel's visible origin";
        for (int i = 0; i < ItemSelectHeaderLayer::LIST_COUNT; ++i)
            EXPECT_EQ(strip->getTableView(i)->isVisible(), i == category) << "list " << i << ": " << why;
        const char* tabs[] = {"Button_style", "Button_flavor", "Button_topping"};
        const char* on[] = {"05_icemake/05_icemake_button_style.png",
                            "05_icemake/05_icemake_button_flavor.png",
                            "05_icemake/05_icemake_button_topping.png"};
        for (int i = 0; i < ItemSelectHeaderLayer::LIST_COUNT; ++i) {
            auto* tab = WidgetUtil::seekWidget<engine::ui::Button>(strip, tabs[i]);
            // A tab is lit when its normal image uses the "on" frame. The comparison is by
            // texture, so the on and off frames added above must not share one.
            const bool showsOn =
                tab->getRendererNormal()->getSpriteFrame()->getTexture() ==
                engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(on[i])->getTexture();
            EXPECT_EQ(showsOn, i == category) << tabs[i] << " should show " << (i == category ? "on" : "off");
        }
    };

    tap(find("Button_up"));
    expectPage(0, "up on the first list changes nothing");
    EXPECT_EQ(changes, 1) << "but still tells the page";
    tap(find("Button_down"));
    tap(find("Button_down"));
    expectPage(2, "down twice reaches the toppings");
    tap(find("Button_down"));
    expectPage(2, "down on the last list changes nothing");
    // One up and three downs make 4, including the two taps at the ends that did not move the
    // list.
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(takeEffects().size(), 4u) << "every page button plays its sound";

    // Switched off while the toppings are on show, so the next tap on up has to jump from page 2
    // over page 1 to page 0.
    strip->enableListView(ItemSelectHeaderLayer::LIST_FLAVOR, false);
    auto* flavorTab = WidgetUtil::seekWidget<engine::ui::Button>(strip, "Button_flavor");
    EXPECT_FALSE(flavorTab->isEnabled() || flavorTab->isBright()) << "a disabled list's button is disabled";
    EXPECT_EQ(strip->numberOfEnableView(), 2);
    tap(find("Button_up"));
    expectPage(0, "up skips the disabled flavour list");
    strip->movePage(ItemSelectHeaderLayer::LIST_FLAVOR);
    expectPage(0, "a disabled list cannot be moved to");
    tap(find("Button_topping"));
    expectPage(2, "the topping button moves straight to its list");
    // An index outside the three lists has to read as not enabled, on both sides of the range.
    EXPECT_FALSE(strip->isEnableListView(3) || strip->isEnableListView(-1));
    strip->enableListView(5, false);
    EXPECT_EQ(strip->numberOfEnableView(), 2) << "a list index outside 0..2 is ignored";
}

TEST_F(ItemSelectKitTest, AStripStartedOnALaterListShowsItAloneAndLeavesTheScreenBelowItTouchable) {
    // The cup list gets an item so that it has a cell that could catch the touch while it is out
    // of sight.
    own(ITEM_KIND_ICECUP, 1, 1);
    own(ITEM_KIND_FLAVOR, 2, 1);
    ItemSelectHeaderLayer* strip = ItemSelectHeaderLayer::createLayer();
    ASSERT_NE(strip, nullptr);
    strip->initItems(true, true);
    strip->setStartCategory(ItemSelectHeaderLayer::LIST_FLAVOR);
    // Raised to 700 to leave room below it on the screen for the tap further down.
    strip->setPosition(0, 700);
    main->addChild(strip);
    tickFrames(1);
    for (int i = 0; i < ItemSelectHeaderLayer::LIST_COUNT; ++i)
        EXPECT_EQ(strip->getTableView(i)->isVisible(), i == ItemSelectHeaderLayer::LIST_FLAVOR)
            << "list " << i;
    // The cup list now lies one list height below the strip's window, over whatever the screen has there.
    int reached = 0;
    qor::test::countTouchesReaching(main, reached);
    // The height comes to 619, which is below the strip's origin at 700 and inside the stretch
    // where the paged-away cup list now lies.
    tap(engine::Vec2(100, 700 + 12 - 183 + 90));
    EXPECT_EQ(reached, 1) << "a touch below the strip reaches the screen, not the cup list out of sight";
}

// Only the matching button at steps 24 and 27 may move the tutorial on; the other combinations
// have to leave it alone.
TEST_F(ItemSelectKitTest, ThePageButtonsMoveTheTutorialOn) {
    ItemSelectHeaderLayer* strip = openStrip();
    struct Case {
        int step;
        const char* button;
        const char* asked;  // "" for nothing
    };
    // The button decides, not the list it leads to. Every case starts on the cups, so at step 27
    // the down button lands on the flavours and still asks for 28, while the flavour button, which
    // leads to the same list, asks for nothing.
    const std::vector<Case> cases = {
        {24, "Button_down", "setTutorial(25)"},
        {27, "Button_down", "setTutorial(28)"},
        {24, "Button_flavor", "setTutorial(25)"},
        {27, "Button_topping", "setTutorial(28)"},
        {27, "Button_flavor", ""},
        {24, "Button_topping", ""},
        {24, "Button_up", ""},
        {25, "Button_down", ""},
    };
    for (const Case& c : cases) {
        runTutorial(c.step);
        strip->movePage(ItemSelectHeaderLayer::LIST_ICECUP);
        // Cleared after the step and the page are set, so that only calls made by the tap are
        // compared.
        sceneprobe::tutorialCalls().clear();
        tap(find(c.button));
        const std::vector<std::string> expected =
            *c.asked ? std::vector<std::string>{c.asked} : std::vector<std::string>{};
        EXPECT_EQ(sceneprobe::tutorialCalls(), expected) << c.button << " at step " << c.step;
    }
    // With the tutorial marked as finished, step 24 and the down button, which asked for 25 in the
    // first case, must no longer do anything.
    store()->saveBooleanData(LOCAL_KEY_TUTORIAL, true);
    sceneprobe::tutorialStep() = 24;
    sceneprobe::tutorialCalls().clear();
    tap(find("Button_down"));
    EXPECT_TRUE(sceneprobe::tutorialCalls().empty()) << "after the tutorial the step is not consulted";
}

TEST_F(ItemSelectKitTest, CellsShowTheirItemAndLeaveMaterialsOutWhenAsked) {
    // The fields are id, order number, taste, value, needed level, shop flag, category and name.
    addCup({1, 1, 8, 50, 1, 1, 0, "Cone"});
    // The extra argument is the taste type, which pairs with the ice4 frame added below. Mint is
    // added without one, so its icon has to stay hidden.
    addRecipe({21, 1, 6, 30, 1, 1, 0, "Vanilla"}, 4);
    addRecipe({22, 2, 6, 30, 1, 1, 0, "Mint"});
    addTopping({31, 1, 4, 20, 1, 1, 1, "Berry"});
    addTopping({32, 2, 4, 20, 1, 1, ToppingMasterData::CATEGORY_MATERIAL, "Milk"});
    own(ITEM_KIND_ICECUP, 1, 3);
    own(ITEM_KIND_FLAVOR, 21, 5);
    own(ITEM_KIND_FLAVOR, 22, 1);
    own(ITEM_KIND_TOPPING, 31, 2, 1);
    // The material category is given on the owned record as well as on the catalogue row, and the
    // count of 9 makes sure the item is left out for its kind and not for lack of stock.
    own(ITEM_KIND_TOPPING, 32, 9, ToppingMasterData::CATEGORY_MATERIAL);
    addFrame("00_common/00_common_ice4.png");

    ItemSelectHeaderLayer* strip = openStrip(true, true);
    EXPECT_EQ(shownIds(strip, ItemSelectHeaderLayer::LIST_TOPPING), std::vector<int>{31})
        << "the store-only material is left out";
    IceItemAdapter* vanilla = adapterAt(strip, ItemSelectHeaderLayer::LIST_FLAVOR, 0);
    ASSERT_NE(vanilla, nullptr);
    EXPECT_EQ(WidgetUtil::seekWidget<engine::ui::Text>(vanilla, "Text_number")->getString(), "5");
    EXPECT_EQ(WidgetUtil::seekWidget<engine::ui::Text>(vanilla, "Text_item_name")->getString(), "Vanilla");
    EXPECT_TRUE(WidgetUtil::seekNodeByName(vanilla, "Sprite_ice_category")->isVisible())
        << "a flavour with a taste type shows its icon";
    EXPECT_FALSE(WidgetUtil::seekNodeByName(adapterAt(strip, ItemSelectHeaderLayer::LIST_FLAVOR, 1),
                                            "Sprite_ice_category")
                     ->isVisible())
        << "a flavour without one hides it";

    // The second argument no longer leaves materials out, so Milk joins Berry and the list has two
    // cells.
    strip->reInitItems(true, false);
    strip->setPage(strip->getSelectedCategory());
    EXPECT_EQ(shownIds(strip, ItemSelectHeaderLayer::LIST_TOPPING).size(), 2u) << "with materials";

    strip->movePage(ItemSelectHeaderLayer::LIST_FLAVOR);
    // Only pressed, not tapped: the selected cell exists just between press and release, and the
    // checks below need it while the finger is still down.
    press(strip->getTableView(1)->getTableView()->cellAtIndex(1)->convertToWorldSpace(engine::Vec2(72, 30)));
    EXPECT_EQ(WidgetUtil::seekWidget<engine::ui::Text>(strip, "Text_item_name")->getString(), "Mint")
        << "the touched item's name shows in the strip";
    EXPECT_NE(strip->getActiveTableView()->getSelectedCell(), nullptr) << "the cell under the finger is kept";
    release(
        strip->getTableView(1)->getTableView()->cellAtIndex(1)->convertToWorldSpace(engine::Vec2(72, 30)));
    EXPECT_EQ(strip->getActiveTableView()->getSelectedCell(), nullptr) << "and forgotten at the end";
}

// Every case builds its own catalogue and strip with a single item, taps that item's cell and
// looks at the buy button and the level mark.
TEST_F(ItemSelectKitTest, ATappedCellOffersBuyingAsTheShopLevelAndCapAllow) {
    // A needed level is drawn with one sprite per digit, so all ten digit frames have to be
    // available.
    for (char digit = '0'; digit <= '9'; ++digit)
        addFrame(std::string("03_flavor_make/03_flavor_make_count_") + digit + ".png");
    struct Case {
        const char* name;
        int kind;
        Row row;
        int owned;
        int holdMax;       // 0: no setting 129
        int tutorialStep;  // 0: tutorial finished
        bool buyShown, buyEnabled, rankShown;
    };
    // The rows come in pairs around a limit. With a cap of 5, owning 4 allows buying, while owning
    // 5 keeps the button in view but disabled. With the player at level 10, an item for level 12
    // shows the needed level when none is owned and nothing at all when one is. Steps 28 and 29
    // sit on the two sides of the tutorial's limit.
    const std::vector<Case> cases = {
        {"a topping on sale", ITEM_KIND_TOPPING, {31, 1, 4, 20, 1, 1}, 2, 0, 0, true, true, false},
        {"a cup on sale", ITEM_KIND_ICECUP, {1, 1, 4, 20, 1, 1}, 2, 0, 0, true, true, false},
        {"a cup not sold (shop flag 0)", ITEM_KIND_ICECUP, {1, 1, 4, 20, 1, 0}, 2, 0, 0, false, false, false},
        {"a flavour never", ITEM_KIND_FLAVOR, {21, 1, 4, 20, 1, 1}, 2, 0, 0, false, false, false},
        {"below the holding cap", ITEM_KIND_TOPPING, {31, 1, 4, 20, 1, 1}, 4, 5, 0, true, true, false},
        {"at the holding cap", ITEM_KIND_TOPPING, {31, 1, 4, 20, 1, 1}, 5, 5, 0, true, false, false},
        {"above the player's level, none owned",
         ITEM_KIND_TOPPING,
         {31, 1, 4, 20, 12, 1},
         0,
         0,
         0,
         false,
         false,
         true},
        {"above the player's level, some owned",
         ITEM_KIND_TOPPING,
         {31, 1, 4, 20, 12, 1},
         1,
         0,
         0,
         false,
         false,
         false},
        {"tutorial step 23", ITEM_KIND_TOPPING, {31, 1, 4, 20, 1, 1}, 2, 0, 23, false, false, false},
        {"tutorial step 28", ITEM_KIND_TOPPING, {31, 1, 4, 20, 1, 1}, 2, 0, 28, false, false, false},
        {"tutorial step 29", ITEM_KIND_TOPPING, {31, 1, 4, 20, 1, 1}, 2, 0, 29, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old strip goes and a frame passes before the data is destroyed, so no cell in the
        // scene is left working on rows that have gone.
        main->removeAllChildren();
        tickFrames(1);
        DataManager::DestoryData();
        // Set again in each case, as the user data was dropped by the call above.
        UserData::getInstance()->getUserData()->LEVEL = 10;
        store()->saveBooleanData(LOCAL_KEY_TUTORIAL, c.tutorialStep == 0);
        sceneprobe::tutorialStep() = c.tutorialStep;
        if (c.kind == ITEM_KIND_ICECUP) addCup(c.row);
        if (c.kind == ITEM_KIND_FLAVOR) addRecipe(c.row);
        if (c.kind == ITEM_KIND_TOPPING) addTopping(c.row);
        if (c.holdMax) setSetting(SETTING_ITEM_HOLD_MAX, c.holdMax);
        own(c.kind, c.row.id, c.owned);
        ItemSelectHeaderLayer* strip = openStrip();
        // Turns the item kind into a list index, which relies on cup, flavour and topping being
        // consecutive kinds in the order of the lists: 0, 1, 2.
        const int list = c.kind - ITEM_KIND_ICECUP;
        strip->movePage(list);
        tapCell(strip, list, 0);
        IceItemAdapter* adapter = adapterAt(strip, list, 0);
        ASSERT_NE(adapter, nullptr);
        engine::ui::Button* buy = buyButtonOf(adapter);
        EXPECT_EQ(buy->isVisible(), c.buyShown) << "buy button shown";
        // The enabled state means nothing on a hidden button, so it is checked only when the
        // button should be in view.
        if (c.buyShown) {
            EXPECT_EQ(buy->isEnabled(), c.buyEnabled) << "buy button enabled";
        }
        engine::Node* rank = WidgetUtil::seekNodeByName(adapter, "Sprite_rank");
        EXPECT_EQ(rank->isVisible(), c.rankShown) << "the needed level";
        if (c.rankShown) {
            // The digits are children of the mark, so level 12 gives two. If the old ones were not
            // cleared, the second tap would make four.
            EXPECT_EQ(rank->getChildrenCount(), 2u) << "level 12 in two digits";
            tapCell(strip, list, 0);
            EXPECT_EQ(rank->getChildrenCount(), 2u)
                << "tapping again redraws the digits, it does not stack them";
        }
    }
}

TEST_F(ItemSelectKitTest, TappingAnotherCellTakesTheFirstOfferBackAndCupsAreAnnounced) {
    // The sixth field is the shop flag: 3 puts this cup on sale, while 1 on the next one means it
    // is sold without a mark.
    addCup({1, 1, 4, 20, 1, 3});
    addCup({2, 2, 4, 20, 1, 1});
    own(ITEM_KIND_ICECUP, 1, 1);
    own(ITEM_KIND_ICECUP, 2, 1);
    std::vector<int> cups;
    director()->getEventDispatcher()->addCustomEventListener(
        EVENT_ITEMVIEW_ICECUP_SELECTED, [&](engine::EventCustom* event) {
            // The event carries a pointer to a Value with the cup's id. An event without one is
            // recorded as -1, so it shows up in the comparison instead of crashing the listener.
            auto* id = static_cast<engine::Value*>(event->getUserData());
            cups.push_back(id ? id->asInt() : -1);
        });
    // Fixes the order so that cell 0 is the cup on sale and cell 1 the plain one; the lookups
    // below depend on it.
    manager()->setSortType(ItemSelectHeaderLayer::LIST_ICECUP, SORT_ORDER_NUM_ASC);
    ItemSelectHeaderLayer* strip = openStrip();
    IceItemAdapter* onSale = adapterAt(strip, 0, 0);
    IceItemAdapter* plain = adapterAt(strip, 0, 1);
    engine::Node* saleMark = WidgetUtil::seekNodeByName(onSale, "Node_sale");
    EXPECT_TRUE(saleMark->isVisible()) << "an item on sale shows its mark while no buy button is up";

    tapCell(strip, 0, 0);
    EXPECT_TRUE(buyButtonOf(onSale)->isVisible());
    EXPECT_FALSE(saleMark->isVisible()) << "the buy button takes the sale mark's place";
    // A single tap has to change both cells: offer the plain cup and undo the offer on the other.
    tapCell(strip, 0, 1);
    EXPECT_TRUE(buyButtonOf(plain)->isVisible());
    EXPECT_FALSE(buyButtonOf(onSale)->isVisible()) << "the earlier cell's offer is taken back";
    EXPECT_TRUE(saleMark->isVisible()) << "and its sale mark comes back";
    EXPECT_EQ(cups, (std::vector<int>{1, 2})) << "each cup tap announces the cup's id";

    // Paging away is the second way an offer ends, besides tapping another cell.
    strip->movePage(ItemSelectHeaderLayer::LIST_FLAVOR);
    EXPECT_FALSE(buyButtonOf(plain)->isVisible()) << "hiding a list takes its offer back";

    // Opened without buy buttons but on the same cups, so the first one, which offered buying
    // above, now has to stay without an offer.
    ItemSelectHeaderLayer* noBuy = openStrip(false);
    tapCell(noBuy, 0, 0);
    EXPECT_FALSE(buyButtonOf(adapterAt(noBuy, 0, 0))->isVisible())
        << "a strip without buy buttons offers none";
}

TEST_F(ItemSelectKitTest, AStoreRecordComesFromTheCellsCatalogueRow) {
    addCup({1, 1, 8, 50, 3, 2, 0, "Cone"});
    addTopping({31, 1, 4, 20, 2, 3, 1, "Berry"});
    // The owned record says sub-category 6 while the catalogue row says 0, so the value in the
    // store record tells which of the two it was taken from.
    own(ITEM_KIND_ICECUP, 1, 3, 6);
    own(ITEM_KIND_TOPPING, 31, 2, 1);
    // Topping 99 is owned but has no catalogue row; the strip still lists it, which the search
    // below relies on.
    own(ITEM_KIND_TOPPING, 99, 1, 1);
    ItemSelectHeaderLayer* strip = openStrip();
    // Zeroed first, so a field that the conversion leaves out shows up as 0 and not as a chance
    // match.
    _STORE_ITEM_PARAM record = {};
    ASSERT_TRUE(adapterAt(strip, 0, 0)->convertToStoreItem(&record));
    EXPECT_EQ(record.KIND, ITEM_KIND_ICECUP);
    EXPECT_EQ(record.ITEM_ID, 1);
    EXPECT_EQ(record.SUBCATEGORY, 6) << "the sub-category is the owned record's";
    EXPECT_EQ(record.LEVEL, 3);
    EXPECT_EQ(record.TASTE, 8) << "a cup's taste is its beauty";
    EXPECT_EQ(record.SELL_PRICE, 50);
    EXPECT_EQ(record.SHOP_FLAG, 2);
    EXPECT_STREQ(record.NAME, "Cone");
    manager()->setSortType(ItemSelectHeaderLayer::LIST_TOPPING, SORT_ORDER_NUM_ASC);
    // Rebuilds the lists so that the order just stored takes effect.
    strip->reInitItems(true, false);
    const std::vector<int> toppings = shownIds(strip, ItemSelectHeaderLayer::LIST_TOPPING);
    // Where an item without a row ends up in the order is not assumed but looked up. With two
    // toppings the index is 0 or 1, and 1 - missing is then the cell of topping 31.
    const long missing = std::find(toppings.begin(), toppings.end(), 99) - toppings.begin();
    EXPECT_FALSE(adapterAt(strip, 2, missing)->convertToStoreItem(&record))
        << "an item without a catalogue row has no store record";
    // This item does have a row, so the refusal can only come from the null target.
    EXPECT_FALSE(adapterAt(strip, 2, 1 - missing)->convertToStoreItem(nullptr));
}

}  // namespace
