// The purchase dialogs over the recipe screen, on the virtual clock against the fake server: what the
// quantity dialog offers (holding caps, the balance, ticket packs, sale prices), a material bought from
// its tile as the server books it, a recipe bought from its page or from the recipe list, the previews
// without a buy button, the first-run tutorial's purchase steps, and the quantity stepper that leaves
// with its dialog.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/IceRecipeMasterData.h"
#include "data/IcecupMasterData.h"
#include "data/SettingParamData.h"
#include "data/ToppingMasterData.h"
#include "data/UserData.h"
#include "data/UserItemData.h"
#include "devserver/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "manager/GameManager.h"
#include "manager/LocalSaveData.h"
#include "network/ServerAPI.h"
#include "production/FlavorFlickMenu.h"
#include "production/FlavorMakeControlLayer.h"
#include "production/FlavorMakeItemNode.h"
#include "production/FlavorMakeLayer.h"
#include "production/FlavorMakeRecipe.h"
#include "production/FlavorRecipeItemNode.h"
#include "production/FlavorRecipeList.h"
#include "production/IceFlowLayer.h"
#include "production/IceItemTableView.h"
#include "production/IceMakeLayer.h"
#include "production/ItemSelectHeaderLayer.h"
#include "production/StoreDetailDialog.h"
#include "production/StoreRecipeDialog.h"
#include "tests/game/support/FlavorMakingFixture.h"
#include "tests/game/support/SceneSwitchProbe.h"
#include "ui/NumberStepper.h"

namespace {

using production::MATERIAL_1;
using production::MATERIAL_2;
using production::RECIPE;

// Mint: a recipe the player can buy but does not own, for 50 gold.
constexpr int MINT = 2;
// A purchase from 120 gold leaves 70, the balance the recipe tests check after buying Mint.
constexpr int MINT_PRICE = 50;
// Milk's price in gold.
constexpr int MILK_PRICE = 5;

class PurchaseDialogTest : public production::FlavorMakingFixture {
protected:
    // The base class is set up first because the slots and thumbnails below are written through
    // its helpers. Thumbnails are written for both recipes and both materials that the tests put
    // on screen.
    void SetUp() override {
        FlavorMakingFixture::SetUp();
        // A fixed seed makes whatever draws from the drand48 family repeat the same values in
        // every run.
        srand48(4160);
        setSlots(3, 6);
        writeThumbnails({RECIPE, MINT, MATERIAL_1, MATERIAL_2});
        // The probe's recorded calls and its tutorial step are reached through free functions, not
        // through the fixture, so without the reset a test could read what an earlier one left.
        sceneprobe::reset();
    }

    // This is the client's live record, so a test sets a balance by writing through the pointer.
    // The fake server keeps its own numbers, which worldGold() reads.
    static _USER_STATUS_DATA_PARAM* status() { return UserData::getInstance()->getUserData(); }

    // Vanilla (owned, from milk and sugar, of which the player holds `milk` and 10) and Mint (buyable).
    void addRecipes(int milk) {
        addVanilla(milk, 10);
        // The price goes onto the master record after addVanilla(), because the lookup needs the
        // record to exist. The same holds for Mint's price, stock and time below.
        ToppingMasterData::getInstance()->getDataFromID(MATERIAL_1)->GOLD_PRICE = MILK_PRICE;
        addRecipe({MINT, 2, 7, 30, 1, 1, ITEM_KIND_FLAVOR, "Mint"}, 2);
        _ICE_RECIPE_MASTER_DATA_PARAM* mint = IceRecipeMasterData::getInstance()->getDataFromID(MINT);
        mint->GOLD_PRICE = MINT_PRICE;
        mint->STOCK = 15;
        // The recipe dialog shows these 90 seconds as 00:01:30.
        mint->TIME = 90;
    }

    // The recipe screen of tank 0, the player then holding `gold` (the screen's opening reads the
    // server's status).
    FlavorMakeRecipe* openRecipe(int gold) {
        home->setTempRecipeOpenFlag(false);
        tanks = openTanks();
        // The function returns a pointer, and the ASSERT macros work only in functions returning
        // void. It therefore records the failure and returns null, and the callers assert on the
        // result.
        EXPECT_NE(tanks, nullptr);
        if (!tanks) return nullptr;
        tapTank(0);
        tickFrames(1);
        FlavorMakeRecipe* screen = childOf<FlavorMakeRecipe>(tanks);
        // The balance is written after the screen is up; set earlier, it would be replaced by the
        // server's value.
        status()->GOLD = gold;
        // Requests and sounds caused by the opening are drained here, so that later checks see
        // only what the test itself sets off.
        takeRequests();
        takeEffects();
        return screen;
    }

    // Taps the tile's picture (which offers buying), then its buy button.
    void buyFromTile(FlavorMakeItemNode* tile) {
        // The order matters: the tile shows its buy button only after its picture has been tapped.
        tap(WidgetUtil::seekNodeByName(tile, "Panel_image"));
        tap(WidgetUtil::seekNodeByName(tile, "Button_buy"));
    }

    // Turns the carousel to Mint and taps its buy button.
    void buyFromPage(FlavorMakeRecipe* screen) {
        screen->selectRecipeFromList(MINT);
        // One frame passes between turning the carousel and asking for the current page, whose buy
        // button is tapped below.
        tickFrames(1);
        // Clearing after the turn and before the tap leaves only the tutorial calls made by the
        // buying itself. The tutorial test compares that list whole.
        sceneprobe::tutorialCalls().clear();
        tap(WidgetUtil::seekNodeByName(screen->getCurrentPage(), "Button_buy"));
    }

    // The page of the recipe below the node (the list's grid), or null.
    static FlavorRecipeItemNode* pageOf(engine::Node* root, int recipeId) {
        // The search goes depth first and checks the node itself before its children, so the first
        // matching page wins. The carousel has its own page for the same recipe, hence the
        // caller's choice of root decides which of the two is found.
        if (auto* page = dynamic_cast<FlavorRecipeItemNode*>(root); page && page->getRecipeId() == recipeId)
            return page;
        for (engine::Node* child : root->getChildren())
            if (FlavorRecipeItemNode* page = pageOf(child, recipeId)) return page;
        return nullptr;
    }

    static std::string text(engine::Node* root, const char* name) {
        auto* label = root ? WidgetUtil::seekWidget<engine::ui::Text>(root, name) : nullptr;
        return label ? label->getString() : "<none>";
    }

    static bool enabled(engine::Node* root, const char* name) {
        // A missing widget counts as not enabled. EXPECT_FALSE(enabled(...)) therefore also passes
        // when the button does not exist at all.
        auto* widget = root ? WidgetUtil::seekWidget<engine::ui::Widget>(root, name) : nullptr;
        return widget && widget->isEnabled() && widget->isVisible();
    }

    // The bodies of the purchases the server received since the last call.
    std::vector<std::string> purchases() {
        // Call settle() first, because a purchase still on its way is not in the log yet.
        std::vector<std::string> bodies;
        for (const devserver::LogEntry& entry : sent(API_SAVE_ITEM))
            bodies.push_back(entry.update);
        // This empties the whole log, not just the purchases, so requests of other kinds are gone
        // for later checks too.
        server->clearLog();
        return bodies;
    }

    // What the fake server's player has: gold, and how many of the item (-1 for none).
    std::int64_t worldGold() {
        return server->withWorld([](devserver::World& world) {
            devserver::Player* player = world.player(WORLD_PLAYER);
            // The braces give both branches of the conditional the same 64-bit type. The -1 stands
            // for a player the world does not know.
            return player ? player->single("status").integer("GOLD") : std::int64_t{-1};
        });
    }
    std::int64_t worldOwns(int kind, int id) {
        return server->withWorld([kind, id](devserver::World& world) {
            devserver::Player* player = world.player(WORLD_PLAYER);
            return player ? player->itemCount(kind, id) : std::int64_t{-1};
        });
    }

    // Null until openRecipe() has run; the recipe screen is looked up among its children.
    FlavorMakeLayer* tanks = nullptr;
};

// What the quantity dialog offers for an item and the player's holding and balance.
struct OfferCase {
    const char* name;
    int kind;
    int owned;  // -1: the player has never held the item
    // The currency decides which of the two prices below counts. The cases leave the other price
    // at 0.
    int currency;
    int goldPrice;
    int ticketPrice;
    int pack;  // units of a ticket purchase
    bool onSale;
    int gold;
    int tickets;
    std::string number;  // what "Text_number" shows
    std::string price;   // the unit price shown
    std::string total;
    // In the table this is false exactly where the number offered is "0".
    bool buyable;
};

// The offer starts at 20 and is lowered to the room left under the cap and to what the balance
// pays for. With 45 of 50 held there is room for 5, although 1000 gold at 2 would pay for 500, so
// 5 are offered for 10 gold. With 100 gold at 30 a unit, 3 are offered for 90.
TEST_F(PurchaseDialogTest, TheQuantityOfferedKeepsToTheHoldingCapTheBalanceAndThePack) {
    setSetting(SETTING_STORE_MAX_TOPPING, 50);
    setSetting(SETTING_STORE_MAX_CUP, 99);
    setSetting(SETTING_SALE_DISCOUNT_PERCENT, 50);
    // A ticket pack is all or nothing: 5 tickets cover a price of 3, so the whole pack of 10 is
    // offered and the total stays 3, not 10 times 3. With 2 tickets the number drops to 0 while
    // the price still shows. A sale price is rounded down but not below 1: half of 9 is 4, and
    // half of 1 remains 1.
    const std::vector<OfferCase> cases = {
        {"a topping capped at 50 of which 45 are held", ITEM_KIND_TOPPING, 45, COST_TYPE_GOLD, 2, 0, 1, false,
         1000, 0, "5", "2", "10", true},
        {"a topping held up to its cap", ITEM_KIND_TOPPING, 50, COST_TYPE_GOLD, 2, 0, 1, false, 1000, 0, "0",
         "2", "0", false},
        {"a cup never held", ITEM_KIND_ICECUP, -1, COST_TYPE_GOLD, 2, 0, 1, false, 1000, 0, "20", "2", "40",
         true},
        {"100 gold at 30 a unit", ITEM_KIND_TOPPING, 0, COST_TYPE_GOLD, 30, 0, 1, false, 100, 0, "3", "30",
         "90", true},
        {"a ticket pack", ITEM_KIND_TOPPING, 0, COST_TYPE_TICKET, 0, 3, 10, false, 0, 5, "10", "3", "3",
         true},
        {"a ticket pack the tickets do not pay for", ITEM_KIND_TOPPING, 0, COST_TYPE_TICKET, 0, 3, 10, false,
         0, 2, "0", "3", "3", false},
        {"on sale at half price, 1 stays 1", ITEM_KIND_TOPPING, 0, COST_TYPE_GOLD, 1, 0, 1, true, 1000, 0,
         "20", "1", "20", true},
        {"on sale at half price, 9 becomes 4", ITEM_KIND_TOPPING, 0, COST_TYPE_GOLD, 9, 0, 1, true, 1000, 0,
         "20", "4", "80", true},
    };
    int id = 500;
    for (const OfferCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets an id of its own, so a holding set up for one case does not count against
        // the cap of the next.
        ++id;
        // With -1 no holding is recorded at all, which differs from holding 0. The dialog has to
        // cope with an item that has no user record.
        if (c.owned >= 0) own(c.kind, id, c.owned);
        status()->GOLD = c.gold;
        // COIN holds the ticket balance, just as COIN_PRICE and COIN_NUM below describe the ticket
        // purchase.
        status()->COIN = c.tickets;
        _STORE_ITEM_PARAM record = {};
        record.KIND = c.kind;
        record.ITEM_ID = id;
        record.POINT_TYPE = c.currency;
        record.GOLD_PRICE = c.goldPrice;
        record.COIN_PRICE = c.ticketPrice;
        record.COIN_NUM = c.pack;
        record.SHOP_FLAG = c.onSale ? SHOP_FLAG_SALE : 1;
        StoreDetailDialog* dialog = StoreDetailDialog::createLayer();
        ASSERT_NE(dialog, nullptr);
        dialog->setItemParam(&record);
        main->addChild(dialog);
        EXPECT_EQ(text(dialog, "Text_number"), c.number) << "the quantity offered first";
        EXPECT_EQ(text(dialog, "Text_price"), c.price) << "the unit price shown";
        EXPECT_EQ(text(dialog, "Text_total_price"), c.total);
        EXPECT_EQ(enabled(dialog, "Button_buy"), c.buyable);
        // The remaining checks follow from the currency alone. A gold item has a quantity to
        // choose, so its number can be touched and the maximum button shows; a ticket item swaps
        // these for the way to the ticket shop.
        const bool tickets = c.currency == COST_TYPE_TICKET;
        EXPECT_EQ(enabled(dialog, "Button_ticket_buy"), tickets)
            << "only a ticket item leads to the ticket shop";
        EXPECT_EQ(shown(dialog, "Button_max"), !tickets) << "a ticket pack has no quantity to choose";
        EXPECT_EQ(WidgetUtil::seekWidget<engine::ui::Text>(dialog, "Text_number")->isTouchEnabled(),
                  !tickets);
        EXPECT_EQ(shown(dialog, "Sprite_total_price_ticket"), tickets);
        EXPECT_EQ(shown(dialog, "Sprite_total_price_gold"), !tickets);
        EXPECT_EQ(text(dialog, "Text_gold"), std::to_string(c.gold)) << "the player's balances";
        // The dialog is taken off the main node before the next case adds its own.
        dialog->removeFromParent();
    }

    // The second part calls the dialog's methods directly on a dialog that is never added to a
    // scene. Item 600 has no holding, so the balance is the tighter limit: 100 / 30 gives 3.
    status()->GOLD = 100;
    _STORE_ITEM_PARAM record = {};
    record.KIND = ITEM_KIND_TOPPING;
    record.ITEM_ID = 600;
    record.GOLD_PRICE = 30;
    StoreDetailDialog* dialog = StoreDetailDialog::createLayer();
    dialog->setItemParam(&record);
    EXPECT_EQ(dialog->checkBuyNumber(20), 3) << "with 100 gold at 30 a unit, asking for 20 offers 3";
    EXPECT_EQ(dialog->checkBuyNumber(2), 2);
    EXPECT_EQ(StoreDetailDialog::getSettingMaxNumber(ITEM_KIND_RECIPE), 1) << "kinds without a cap hold one";

    // The edit box only carries the text, so the handler can be driven without a keyboard or any
    // focus.
    auto* typed = engine::ui::EditBox::create(engine::Size(100, 40), nullptr);
    ASSERT_NE(typed, nullptr);
    // The digits exceed the range of an int, so the handler must limit the value instead of
    // letting it wrap. It then writes the corrected number back into the box and updates the total
    // to 3 times 30.
    dialog->editBoxTextChanged(typed, "0099999999999999999999999");
    EXPECT_EQ(typed->getText(), "3") << "a typed number too large for an int is cut to what can be bought";
    EXPECT_EQ(text(dialog, "Text_total_price"), "90");
    // Dropping the letter leaves "02", and dropping the leading zero leaves "2", which is within
    // the 3 that can be paid for.
    dialog->editBoxTextChanged(typed, "0a2");
    EXPECT_EQ(typed->getText(), "2") << "only the digits, without leading zeros";
    // Without a digit the quantity becomes 0, and that also disables the buy button.
    dialog->editBoxTextChanged(typed, "x");
    EXPECT_EQ(typed->getText(), "0");
    EXPECT_FALSE(enabled(dialog, "Button_buy"));
}

TEST_F(PurchaseDialogTest, AMaterialBoughtFromItsTileIsPaidBookedByTheServerAndShownOnTheTile) {
    addRecipes(0);
    setSetting(SETTING_STORE_MAX_TOPPING, 999);
    FlavorMakeRecipe* screen = openRecipe(1000);
    ASSERT_NE(screen, nullptr);
    // The requests sent by the opening must be finished before the log is cleared and the server's
    // numbers are read, or they would mix with the purchase.
    ASSERT_TRUE(settle());
    server->clearLog();
    // The 1000 gold was set on the client alone, so the server's balance is a different number.
    // The test keeps the value from before the purchase and later compares the difference.
    const std::int64_t serverGold = worldGold();
    const std::int64_t serverMilk = worldOwns(ITEM_KIND_TOPPING, MATERIAL_1);
    FlavorMakeItemNode* tile = screen->getItemTile(0);
    ASSERT_EQ(tile->getItemId(), MATERIAL_1);

    buyFromTile(tile);
    auto* dialog = childOf<StoreDetailDialog>(screen);
    ASSERT_NE(dialog, nullptr) << "the tile's buy button opens the quantity dialog over the recipe screen";
    EXPECT_FALSE(shown(tile, "Button_buy")) << "the tile takes its offer back";
    EXPECT_EQ(text(dialog, "Text_name"), "Milk");
    // 1000 gold would pay for 200 and the cap leaves room for 999, so the starting 20 stands; at 5
    // each that makes 100.
    EXPECT_EQ(text(dialog, "Text_number"), "20");
    EXPECT_EQ(text(dialog, "Text_total_price"), "100");
    EXPECT_FALSE(shown(dialog, "Button_ticket_buy")) << "a gold item has no ticket button";
    // Sounds from opening the dialog are dropped, so that the next check sees the purchase sound
    // alone.
    takeEffects();

    tap(WidgetUtil::seekNodeByName(dialog, "Button_buy"));
    EXPECT_EQ(childOf<StoreDetailDialog>(screen), nullptr) << "the dialog closes with the purchase";
    EXPECT_EQ(takeEffects(), std::vector<std::string>{"se_money.wav"});
    // These checks run before settle(), which shows that the client books gold, stock, tile and
    // page by itself without waiting for an answer.
    EXPECT_EQ(status()->GOLD, 900) << "20 milk at 5 are paid at once";
    EXPECT_EQ(UserItemData::getInstance()->getItemNumber(ITEM_KIND_TOPPING, MATERIAL_1), 20);
    EXPECT_EQ(tile->getItemNum(), 20) << "the tile shows the new stock";
    EXPECT_TRUE(screen->getCurrentPage()->isEnabled()) << "with milk, Vanilla can be made";
    EXPECT_FALSE(hasOverlay(runningScene())) << "the purchase does not wait for the server";

    ASSERT_TRUE(settle());
    EXPECT_EQ(purchases(), std::vector<std::string>{"101,4,0,3,20,0,-100,0"})
        << "item, kind, 0, sub-category, units, ticket change, gold change, sale flag";
    EXPECT_EQ(worldGold(), serverGold - 100) << "the server takes the gold the body gives";
    // A count of -1 means the server had no such item, so it is raised to 0 before the 20 are
    // added.
    EXPECT_EQ(worldOwns(ITEM_KIND_TOPPING, MATERIAL_1), std::max<std::int64_t>(serverMilk, 0) + 20);
}

// Both cases start with 2 held and buy the offered 20, which gives 22. The cup costs 3, so its
// body carries -60; the topping costs 2 and carries -40. The fourth field is 0 for the cup and 1
// for the topping.
TEST_F(PurchaseDialogTest, AnItemBoughtFromTheStripOfEitherPageShowsItsNewCountThere) {
    setSetting(SETTING_STORE_MAX_TOPPING, 999);
    setSetting(SETTING_STORE_MAX_CUP, 999);
    addCup({7, 1, 4, 20, 1, 1, 0, "Cone"});
    IcecupMasterData::getInstance()->getDataFromID(7)->GOLD_PRICE = 3;
    own(ITEM_KIND_ICECUP, 7, 2);
    addTopping({31, 1, 4, 20, 1, 1, 1, "Sprinkles"});
    ToppingMasterData::getInstance()->getDataFromID(31)->GOLD_PRICE = 2;
    own(ITEM_KIND_TOPPING, 31, 2, 1);
    struct Case {
        const char* name;
        int page;
        int list;
        int kind;
        int id;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"a cup on the ice-making page", ICE_FLOW_ICE_MAKE, ItemSelectHeaderLayer::LIST_ICECUP,
         ITEM_KIND_ICECUP, 7, "7,2,0,0,20,0,-60,0"},
        {"a topping on the tank page", ICE_FLOW_FLAVOR, ItemSelectHeaderLayer::LIST_TOPPING,
         ITEM_KIND_TOPPING, 31, "31,4,0,1,20,0,-40,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IceFlowLayer* opened = openFlow(c.page);
        ASSERT_NE(opened, nullptr);
        engine::Node* page = opened->getLayer(c.page);
        // The two page classes each have their own getSelectHeader(), so the page is cast to its
        // real type before the strip is fetched.
        ItemSelectHeaderLayer* strip = c.page == ICE_FLOW_FLAVOR
                                           ? dynamic_cast<FlavorMakeLayer*>(page)->getSelectHeader()
                                           : dynamic_cast<IceMakeLayer*>(page)->getSelectHeader();
        ASSERT_NE(strip, nullptr);
        // Each round starts from the same balance, whatever the previous purchase or the opening
        // of the page left.
        status()->GOLD = 1000;
        strip->movePage(c.list);
        // The strip gets two frames after the change of list before a cell is asked for. The
        // assertion below stops the case if the cell is not there.
        tickFrames(2);
        engine::extension::TableViewCell* cell = strip->getTableView(c.list)->getTableView()->cellAtIndex(0);
        ASSERT_NE(cell, nullptr);
        // The point is given in the cell's own coordinates, half its width across and 30 up, and
        // converted because taps are made in world coordinates.
        tap(cell->convertToWorldSpace(engine::Vec2(ItemSelectHeaderLayer::CELL_WIDTH / 2, 30)));
        tap(WidgetUtil::seekNodeByName(cell, "Button_buy"));
        auto* dialog = childOf<StoreDetailDialog>(page);
        ASSERT_NE(dialog, nullptr) << "the strip's buy button opens the quantity dialog on its page";
        EXPECT_FALSE(shown(cell, "Button_buy")) << "the strip takes its offer back";
        tap(WidgetUtil::seekNodeByName(dialog, "Button_buy"));
        EXPECT_EQ(UserItemData::getInstance()->getItemNumber(c.kind, c.id), 22);
        // The cell is fetched again because the table may have replaced its cells when the count
        // changed, and the old pointer might then no longer be the one shown.
        cell = strip->getTableView(c.list)->getTableView()->cellAtIndex(0);
        EXPECT_EQ(text(cell, "Text_number"), "22") << "the strip shows the new count";
        ASSERT_TRUE(settle());
        EXPECT_EQ(purchases(), std::vector<std::string>{c.body});
        // The opened flow is removed so that the next case works on its own page and strip.
        opened->removeFromParent();
        tickFrames(1);
    }
}

// Unlike a press on the dialog's button, buyItemProcess() leaves gold and stock alone until the
// answer arrives. The test checks the state once before settle() and once after it.
TEST_F(PurchaseDialogTest, TheWaitingPurchaseBooksOnlyOnceTheServerHasAnswered) {
    addRecipes(0);
    setSetting(SETTING_SALE_DISCOUNT_PERCENT, 50);
    FlavorMakeRecipe* screen = openRecipe(1000);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(settle());
    server->clearLog();
    _STORE_ITEM_PARAM record = {};
    // The record is filled from the item's catalogue data, and the test then marks it as on sale
    // itself. At 50 percent the price of 5 becomes 2.
    ASSERT_TRUE(ItemHelper::convertToStoreItem(ITEM_KIND_TOPPING, MATERIAL_1, &record));
    record.SHOP_FLAG = SHOP_FLAG_SALE;
    StoreDetailDialog* dialog = StoreDetailDialog::createLayer();
    dialog->setItemParam(&record);
    screen->addChild(dialog);
    takeEffects();

    // The quantity is passed in directly, so neither the dialog's number field nor its button
    // takes part.
    dialog->buyItemProcess(screen, &record, 4);
    EXPECT_EQ(record.NUM, 4) << "the record counts the units at once";
    EXPECT_TRUE(hasOverlay(screen)) << "the purchase waits behind an overlay";
    EXPECT_EQ(status()->GOLD, 1000) << "nothing is paid before the answer";
    EXPECT_EQ(takeEffects(), std::vector<std::string>{"se_money.wav"});
    ASSERT_TRUE(settle());
    EXPECT_EQ(status()->GOLD, 1000 - 4 * 2) << "4 at the sale price of 5, which is 2";
    EXPECT_EQ(UserItemData::getInstance()->getItemNumber(ITEM_KIND_TOPPING, MATERIAL_1), 4);
    EXPECT_EQ(screen->getItemTile(0)->getItemNum(), 4) << "the screen shows the new stock";
    EXPECT_EQ(childOf<StoreDetailDialog>(screen), nullptr) << "the answer closes the dialog";
    // The last field is 1 because the record was on sale, and the gold change of -8 is 4 units at
    // 2.
    EXPECT_EQ(purchases(), std::vector<std::string>{"101,4,0,3,4,0,-8,1"});
}

TEST_F(PurchaseDialogTest, ARecipeBoughtFromItsPageIsOwnedAndItsPreviewOffersNoPurchase) {
    addRecipes(10);
    FlavorMakeRecipe* screen = openRecipe(120);
    ASSERT_NE(screen, nullptr);

    buyFromPage(screen);
    auto* dialog = childOf<StoreRecipeDialog>(screen);
    ASSERT_NE(dialog, nullptr) << "the page's buy button opens the recipe dialog over the screen";
    EXPECT_EQ(text(dialog, "Text_name"), "Mint");
    EXPECT_EQ(text(dialog, "Text_price"), "50");
    EXPECT_EQ(text(dialog, "Text_stock"), "15");
    EXPECT_EQ(text(dialog, "Text_timer"), "00:01:30");
    EXPECT_TRUE(enabled(dialog, "Button_buy"));
    EXPECT_FALSE(shown(dialog, "Button_ticket_buy"));

    tap(WidgetUtil::seekNodeByName(dialog, "Button_buy"));
    EXPECT_EQ(childOf<StoreRecipeDialog>(screen), nullptr);
    // 120 gold less the price of 50.
    EXPECT_EQ(status()->GOLD, 70);
    EXPECT_TRUE(UserItemData::getInstance()->isOwnRecipe(MINT));
    FlavorRecipeItemNode* page = screen->getCurrentPage();
    EXPECT_EQ(page->getStatus(), RECIPE_OWNED) << "the page turns owned";
    EXPECT_FALSE(shown(page, "Button_buy"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(purchases(), std::vector<std::string>{"2,1,0,3,1,0,-50,0"});

    // The record is made from the page after the purchase, so both dialogs below describe a recipe
    // the player already has.
    _STORE_ITEM_PARAM record = {};
    ASSERT_TRUE(page->convertToStoreItem(&record));
    StoreRecipeDialog* again = StoreRecipeDialog::createLayer();
    again->setItemParam(&record);
    EXPECT_FALSE(enabled(again, "Button_buy")) << "a recipe held cannot be bought again";
    status()->GOLD = 10;
    // The user record stays but its count drops to 0, which the dialog treats differently from a
    // recipe still held. The 10 gold are short of the price of 50, so an enabled button does not
    // mean the purchase will go through; that is decided at the press.
    UserItemData::getInstance()->getRecipeData()->getDataFromID(MINT)->NUM = 0;
    again = StoreRecipeDialog::createLayer();
    again->setItemParam(&record);
    EXPECT_TRUE(enabled(again, "Button_buy")) << "a recipe held with none left keeps its button";
    screen->addChild(again);
    tap(WidgetUtil::seekNodeByName(again, "Button_buy"));
    EXPECT_EQ(status()->GOLD, 10) << "but the press books nothing the gold does not pay for";
    ASSERT_TRUE(settle());
    EXPECT_TRUE(purchases().empty());

    press(qor::test::worldCenter(page));
    // The finger rests for 0.4 seconds of virtual time before it is lifted, long enough to count
    // as a long press instead of a tap.
    tick(0.4);
    release(qor::test::worldCenter(page));
    // The preview hangs on the control layer, while the dialog for buying hangs on the screen
    // itself, so each has to be looked for under its own parent.
    auto* preview = childOf<StoreRecipeDialog>(screen->getControlLayer());
    ASSERT_NE(preview, nullptr) << "a long press on the page previews its recipe";
    EXPECT_EQ(text(preview, "Text_name"), "Mint") << "the recipe, although its catalogue category is 3";
    EXPECT_FALSE(shown(preview, "Button_buy"));
    tap(WidgetUtil::seekNodeByName(preview, "Button_close"));
    EXPECT_EQ(childOf<StoreRecipeDialog>(screen->getControlLayer()), nullptr);
    EXPECT_EQ(takeEffects().back(), "qor_button_b.wav");
}

TEST_F(PurchaseDialogTest, ARecipeBoughtInTheListTurnsItsOwnPagesOwnedNotTheCarouselsFront) {
    addRecipes(10);
    FlavorMakeRecipe* screen = openRecipe(120);
    ASSERT_NE(screen, nullptr);
    // The pointer is kept to prove later that the carousel still shows the very same page after
    // the purchase.
    FlavorRecipeItemNode* front = screen->getCurrentPage();
    ASSERT_EQ(front->getRecipeId(), RECIPE);
    screen->showRecipeList();
    FlavorRecipeList* list = screen->getRecipeList();
    ASSERT_NE(list, nullptr);
    // Half a second of virtual time passes after the list opens before its pages are searched and
    // tapped.
    tick(0.5);
    FlavorRecipeItemNode* mintPage = pageOf(list, MINT);
    ASSERT_NE(mintPage, nullptr);
    tap(WidgetUtil::seekNodeByName(mintPage, "Button_buy"));
    auto* dialog = childOf<StoreRecipeDialog>(list);
    ASSERT_NE(dialog, nullptr) << "a page of the list buys through the list";
    tap(WidgetUtil::seekNodeByName(dialog, "Button_buy"));

    EXPECT_EQ(status()->GOLD, 70);
    // The page tapped in the list and the carousel's page for Mint are separate objects. The
    // purchase must reach the second one although it is not in front.
    EXPECT_EQ(screen->getRecipeMenu()->getItemFromRecipeId(MINT)->getStatus(), RECIPE_OWNED)
        << "the carousel's Mint turns owned";
    EXPECT_EQ(screen->getCurrentPage(), front) << "and the carousel stays where it was";
    ASSERT_TRUE(settle());
    EXPECT_EQ(purchases(), std::vector<std::string>{"2,1,0,3,1,0,-50,0"});
}

TEST_F(PurchaseDialogTest, TheTutorialBuysTheRecipeAndTwentyOfTheMaterialThroughTheDialogs) {
    addRecipes(0);
    // The cap lies below the tutorial's 20 on purpose, so the quantity shown later can come only
    // from the purchase step and not from the usual limits.
    setSetting(SETTING_STORE_MAX_TOPPING, 15);
    own(ITEM_KIND_TOPPING, MATERIAL_1, 0);
    FlavorMakeRecipe* screen = openRecipe(1000);
    ASSERT_NE(screen, nullptr);

    runTutorial(4);
    buyFromPage(screen);
    auto* recipeDialog = childOf<StoreRecipeDialog>(screen);
    ASSERT_NE(recipeDialog, nullptr);
    EXPECT_EQ(sceneprobe::tutorialCalls(), (std::vector<std::string>{"setTutorial(5)", "setTutorial(12)"}))
        << "the opened dialog asks for step 5; the page's ask for 12 belongs to another record and the main "
           "scene refuses it";
    // What the main scene keeps: step 5, then the player's tap moves the overlay on to 6.
    sceneprobe::tutorialStep() = 6;
    sceneprobe::tutorialCalls().clear();
    tap(WidgetUtil::seekNodeByName(recipeDialog, "Button_buy"));
    EXPECT_EQ(sceneprobe::tutorialCalls(), std::vector<std::string>{"setTutorial(7)"})
        << "the recipe is bought";
    EXPECT_EQ(store()->getIntegerData(LOCAL_KEY_TUTORIAL_STEP), 2) << "step 7's progress record";
    EXPECT_TRUE(UserItemData::getInstance()->isOwnRecipe(MINT));

    // The carousel returns to Vanilla because its first tile is the milk that the next steps buy.
    screen->selectRecipeFromList(RECIPE);
    // The step is set by hand: the test jumps to the point where the player is about to tap the
    // tile.
    sceneprobe::tutorialStep() = 10;
    sceneprobe::tutorialCalls().clear();
    FlavorMakeItemNode* tile = screen->getItemTile(0);
    tap(WidgetUtil::seekNodeByName(tile, "Panel_image"));
    EXPECT_EQ(sceneprobe::tutorialCalls(), std::vector<std::string>{"setTutorial(11)"})
        << "the tile offers buying";
    tap(WidgetUtil::seekNodeByName(tile, "Button_buy"));
    EXPECT_EQ(sceneprobe::tutorialCalls(), (std::vector<std::string>{"setTutorial(11)", "setTutorial(12)"}))
        << "the tile's buy button moves the tutorial to its purchase step";
    auto* dialog = childOf<StoreDetailDialog>(screen);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(text(dialog, "Text_number"), "20")
        << "the purchase step's quantity, over the holding cap of 15";
    EXPECT_TRUE(enabled(dialog, "Button_buy"));
    // The recipe's purchase is dropped from the log here, so the last check sees the milk alone.
    server->clearLog();
    tap(WidgetUtil::seekNodeByName(dialog, "Button_buy"));
    EXPECT_EQ(sceneprobe::tutorialCalls().back(), "setTutorial(13)");
    EXPECT_EQ(store()->getIntegerData(LOCAL_KEY_TUTORIAL_STEP), 4) << "step 13's progress record";
    EXPECT_EQ(UserItemData::getInstance()->getItemNumber(ITEM_KIND_TOPPING, MATERIAL_1), 20);
    // 1000 less 50 for the recipe and 100 for the milk leaves 850.
    EXPECT_EQ(status()->GOLD, 1000 - MINT_PRICE - 20 * MILK_PRICE);
    ASSERT_TRUE(settle());
    EXPECT_EQ(purchases(), std::vector<std::string>{"101,4,0,3,20,0,-100,0"});
}

TEST_F(PurchaseDialogTest, TheTutorialsTwentyIsCutToWhatTheGoldPaysForAtThePress) {
    addRecipes(0);
    ToppingMasterData::getInstance()->getDataFromID(MATERIAL_1)->GOLD_PRICE = 30;
    FlavorMakeRecipe* screen = openRecipe(100);
    ASSERT_NE(screen, nullptr);
    // At step 11 the tile's buy button moves on to step 12, and the dialog then opens with the
    // fixed 20, although 20 at 30 would cost 600.
    runTutorial(11);
    buyFromTile(screen->getItemTile(0));
    auto* dialog = childOf<StoreDetailDialog>(screen);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(text(dialog, "Text_number"), "20") << "the tutorial shows its 20";
    tap(WidgetUtil::seekNodeByName(dialog, "Button_buy"));
    // The limit that the display skipped is applied at the press: 100 / 30 gives 3, which cost 90
    // and leave 10. Client and server body both carry the reduced amount.
    EXPECT_EQ(UserItemData::getInstance()->getItemNumber(ITEM_KIND_TOPPING, MATERIAL_1), 3)
        << "100 gold pay for 3 at 30";
    EXPECT_EQ(status()->GOLD, 10) << "the balance never goes below 0";
    ASSERT_TRUE(settle());
    EXPECT_EQ(purchases(), std::vector<std::string>{"101,4,0,3,3,0,-90,0"});
}

TEST_F(PurchaseDialogTest, TheQuantityStepperLeavesWithItsDialog) {
    addRecipes(0);
    setSetting(SETTING_STORE_MAX_TOPPING, 999);
    FlavorMakeRecipe* screen = openRecipe(1000);
    ASSERT_NE(screen, nullptr);
    // Opening and closing three times shows that nothing from one round is left to disturb the
    // next.
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        buyFromTile(screen->getItemTile(0));
        auto* dialog = childOf<StoreDetailDialog>(screen);
        ASSERT_NE(dialog, nullptr);
        tap(WidgetUtil::seekNodeByName(dialog, "Text_number"));
        // The stepper is a child of the screen, not of the dialog. Removing the dialog would
        // therefore not take it along by itself, which is why both are checked after closing.
        auto* stepper = childOf<NumberStepper>(screen);
        ASSERT_NE(stepper, nullptr) << "a tap on the number opens the stepper over the screen";
        tap(WidgetUtil::seekNodeByName(stepper, "Button_plus"));
        // The number starts at 20, so one press on plus gives 30, and the total becomes 30 times
        // 5.
        EXPECT_EQ(text(dialog, "Text_number"), "30") << "steps of 10";
        EXPECT_EQ(text(dialog, "Text_total_price"), "150");
        tap(engine::Vec2(20, 20));
        if (round == 3) {
            tap(WidgetUtil::seekNodeByName(dialog, "Button_max"));
            // 1000 / 5 is 200, well under the cap of 999, so gold is the limit here.
            EXPECT_EQ(text(dialog, "Text_number"), "200") << "the most is what 1000 gold pay for at 5";
        }
        tap(WidgetUtil::seekNodeByName(dialog, "Button_close"));
        EXPECT_EQ(childOf<StoreDetailDialog>(screen), nullptr);
        EXPECT_EQ(childOf<NumberStepper>(screen), nullptr) << "no stepper is left behind its dialog";
    }
    EXPECT_EQ(status()->GOLD, 1000) << "closing buys nothing";
}

}  // namespace
