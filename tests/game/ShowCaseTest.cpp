// The showcase page over the fake server: the tiles by the player's slots, sliding the stock in, a
// stocked ice dragged onto a tile (with the request it sends) or dropped where it cannot go, the
// sold-out tile's two taps, the stock message, the home button's advertisement; and the ice check
// dialog's remake of n ices with its chain of requests, its costs and the showcase afterwards; naming a
// composed ice (the name rules, the save with its placements), the completion dialog's picture and its
// share through the platform stand-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/IceNameMasterData.h"
#include "data/SettingParamData.h"
#include "data/UserData.h"
#include "data/UserIceData.h"
#include "data/UserIceDataParam.h"
#include "data/UserIceStockData.h"
#include "data/UserItemData.h"
#include "devserver/Script.h"
#include "engine/extension/TableView.h"
#include "engine/render/Image.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/system/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "manager/ADGConnectionForAndroid.h"
#include "network/ServerAPI.h"
#include "platform/AdSdk.h"
#include "platform/Services.h"
#include "production/IceCheckDialog.h"
#include "production/IceCompleteDialog.h"
#include "production/IceFlowLayer.h"
#include "production/IceMakeLayer.h"
#include "production/IceNameLayer.h"
#include "production/IceStockAdapter.h"
#include "production/IceStockTableView.h"
#include "production/ShowCaseControlLayer.h"
#include "production/ShowCaseIceSlot.h"
#include "production/ShowCaseLayer.h"
#include "tests/game/support/ProductionFixture.h"
#include "tests/game/support/SceneSwitchProbe.h"
#include "ui/DefaultCheckDialog.h"
#include "ui/DefaultMessageBox.h"
#include "ui/ErrorPopup.h"
#include "ui/WidgetUtil.h"

namespace {

using engine::Vec2;
using qor::test::childOf;

// These ids tie the rows that SetUp adds to the ices fillIce composes and to the items the tests
// own. Changing one here changes all three together, so no ice refers to a cup, recipe or topping
// that was never added.
constexpr int CUP = 1;
constexpr int VANILLA = 5;
constexpr int BERRY = 6;
constexpr int CHERRY = 9;
// The remake tests also own ten of each item, so the item limit and this cap meet at the same
// number of ices.
constexpr int BATCH_MAX = 10;

// Common ground of all the tests here. Ices go into the slots and the stock first, then
// openShowCase builds the page from them; the tests drive it by touches or by calling its
// handlers, and compare the tiles, the user data and the requests the fake server logged.
class ShowCaseTest : public production::ProductionServerFixture {
protected:
    void SetUp() override {
        ProductionServerFixture::SetUp();
        // A fixed seed makes the draws of the drand48 family repeat from run to run.
        srand48(4135);
        addCup({CUP, 1, 5, 50, 1, 1, 2, "Cone"});
        addRecipe({VANILLA, 1, 10, 100, 1, 1, 1, "Vanilla"});
        addRecipe({BERRY, 2, 20, 200, 1, 1, 1, "Berry"});
        addTopping({CHERRY, 1, 1, 7, 1, 1, 0, "Cherry"});
        setSetting(SETTING_ICE_MAKE_BATCH_MAX, BATCH_MAX);
        setSlots(3, 5);
        // The platform services are reached through one shared accessor, so each test starts by
        // resetting them instead of depending on what ran before.
        platform::services().reset();
    }

    // Showcase slots in use and at most; two flavour and one topping places.
    static void setSlots(int inUse, int max) {
        // The pointer leads into the user data itself, so the counts take effect without being
        // stored back.
        _USER_SLOT_INFO* slots = UserData::getInstance()->getSlotInfo();
        slots->ICE_SLOT = inUse;
        slots->ICE_SLOT_MAX = max;
        slots->ICE_FLAVOR_SLOT = 2;
        slots->ICE_FLAVOR_SLOT_MAX = 3;
        slots->TOPPING_SLOT = 1;
        slots->TOPPING_SLOT_MAX = 2;
        // Both ice stores are initialised again after the counts are written. Ices must therefore
        // be put in after this call, as the tile test does for each of its cases.
        UserIceData::getInstance()->init();
        UserIceStockData::getInstance()->init();
    }

    // A cone of vanilla and berry with a cherry, as a record with its own arrays.
    static void fillIce(_USER_ICE_DATA_PARAM& ice, int id, int num, int price) {
        ice.ID = id;
        ice.NUM = num;
        ice.CUP_ID = CUP;
        ice.PRICE = price;
        ice.DELICIOUS = 31;
        // The size argument bounds the write to NAME and keeps it terminated; id 501 gives
        // "Ice501".
        std::snprintf(ice.NAME, sizeof ice.NAME, "Ice%d", id);
        // The three writes are unchecked, so the caller must have allocated at least two flavour
        // places and one topping place. Both kinds of caller allocate 3 and 2, the maxima that
        // setSlots writes.
        ice.flavor[0].FLAVOR_ID = VANILLA;
        ice.flavor[1].FLAVOR_ID = BERRY;
        ice.topping[0].TOPPING_ID = CHERRY;
    }

    // Fills the slot's own record in place. The number decides the kind of tile: 2 gives one on
    // sale, 0 gives a sold-out one. A failed ASSERT leaves only this helper, and the test that
    // called it goes on.
    static void putInSlot(int slot, int id, int num, int price = 120) {
        _USER_ICE_DATA_PARAM* ice = UserIceData::getInstance()->getDataFromSlot(slot);
        ASSERT_NE(ice, nullptr);
        ASSERT_TRUE(allocIcePlacements(*ice, 3, 2));
        fillIce(*ice, id, num, price);
    }

    // Composes the ice in a local record at a fixed price of 90 and hands it to the stock. The
    // record is reset straight afterwards, and tests read the ice's placements later, so the stock
    // must not depend on the arrays allocated here.
    static void addStock(int id, int num) {
        _USER_ICE_DATA_PARAM ice{};
        ASSERT_TRUE(allocIcePlacements(ice, 3, 2));
        fillIce(ice, id, num, 90);
        UserIceStockData::getInstance()->addIceData(&ice);
        resetIceRecord(ice);
    }

    // The flow opened on the showcase, its page entered.
    ShowCaseLayer* openShowCase() {
        // The flow is kept in the member because the check, confirmation and completion dialogs
        // are looked up among its children. A flow that fails to open gives null, which the tests
        // assert on before they use the page.
        flow = openFlow(ICE_FLOW_SHOWCASE);
        if (!flow) return nullptr;
        auto* page = dynamic_cast<ShowCaseLayer*>(flow->getLayer(ICE_FLOW_SHOWCASE));
        EXPECT_NE(page, nullptr) << "the production screen has a showcase page";
        tickFrames(2);
        return page;
    }

    // Collects the types in slot order, so one comparison covers the whole row and a failure
    // prints all of it.
    static std::vector<int> kinds(const ShowCaseLayer* page) {
        std::vector<int> out;
        for (const ShowCaseIceSlot* tile : page->getSlots())
            out.push_back(tile->getType());
        return out;
    }

    // The touch helpers work in world coordinates, so the middle is taken in the node's own space
    // and then converted. For a node of 100 by 40 the local point is (50, 20).
    static Vec2 centreOf(const engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    }

    static Vec2 tileCentre(const ShowCaseLayer* page, int slot) {
        // The centre comes from the stock adapter's default size, not from the tile's content
        // size. The at() call throws on a slot that has no tile instead of reading past the end.
        const ShowCaseIceSlot* tile = page->getSlots().at(std::size_t(slot));
        return tile->convertToWorldSpace(
            Vec2(IceStockAdapter::DEFAULT_WIDTH / 2, IceStockAdapter::DEFAULT_HEIGHT / 2));
    }

    // Taps the tile's touch area.
    void tapTile(ShowCaseLayer* page, int slot) {
        tap(page->getSlots().at(std::size_t(slot))->getPanelBase());
    }

    // Slides the stock in through an empty tile and waits for both moves.
    void slideStockIn(ShowCaseLayer* page, int emptySlot) {
        tapTile(page, emptySlot);
        // The wait is for the movement, not for the flag: isStockShown already turns true with the
        // tap, as the sold-out test checks before any time has passed.
        tick(1.2);
        ASSERT_TRUE(page->isStockShown());
    }

    // The stock cell's adapter at that place in the list, or null.
    static IceStockAdapter* stockCell(ShowCaseLayer* page, int index) {
        // The index is a place in the list and not an ice id: once ice 601 has left, ice 602 is
        // found as "Stock_0". The cast passes a null from the search on as null.
        return dynamic_cast<IceStockAdapter*>(
            WidgetUtil::seekNodeByName(page, "Stock_" + std::to_string(index)));
    }

    // Presses the stock cell, moves mostly upwards to the tile and lets go there.
    void dragStockToTile(ShowCaseLayer* page, int index, int slot) {
        IceStockAdapter* cell = stockCell(page, index);
        ASSERT_NE(cell, nullptr) << "the stock list has a cell " << index;
        const Vec2 from = centreOf(cell->getPanelBase());
        const Vec2 to = tileCentre(page, slot);
        press(from);
        // This first short upward move lifts the ice out of its cell. The rest of the drag depends
        // on it, because the ice has to be lifted before it can be carried to a tile.
        move(from + Vec2(0, 20));
        // Goes through the midpoint so that the drag has a step between lift and drop. From (100,
        // 80) to (300, 400) it passes (200, 240).
        move(Vec2(from.x + (to.x - from.x) / 2, (from.y + to.y) / 2));
        move(to);
        release(to);
        tickFrames(1);
    }

    static int owned(int kind, int id) { return UserItemData::getInstance()->getItemNumber(kind, id); }

    // Set by each opening and owned by the scene, not by the fixture. After removeFromParent, or
    // after the home button closes the screen, it must not be used until another flow is opened.
    IceFlowLayer* flow = nullptr;
};

TEST_F(ShowCaseTest, TilesFollowTheSlotsInUseAndTheMaximum) {
    const struct {
        int inUse, max;
        std::vector<int> expected;
    } cases[] = {
        {3,
         5,
         {SHOWCASE_ON_SALE, SHOWCASE_SOLD_OUT, SHOWCASE_EMPTY, SHOWCASE_UNLOCKABLE, SHOWCASE_LOCKED,
          SHOWCASE_LOCKED, SHOWCASE_LOCKED, SHOWCASE_LOCKED}},
        {3,
         3,
         {SHOWCASE_ON_SALE, SHOWCASE_SOLD_OUT, SHOWCASE_EMPTY, SHOWCASE_LOCKED, SHOWCASE_LOCKED,
          SHOWCASE_LOCKED, SHOWCASE_LOCKED, SHOWCASE_LOCKED}},
    };
    // Both cases expect all eight tiles. With 3 in use of at most 5, tile 3 can be unlocked and
    // tiles 4 to 7 are locked; with 3 of 3, tile 3 is locked as well.
    for (const auto& c : cases) {
        SCOPED_TRACE("slots in use " + std::to_string(c.inUse) + ", at most " + std::to_string(c.max));
        // The order matters: setting the slots empties the stores, the ices go in next, and the
        // page is opened last so that its tiles are built from them. Slot 2 gets nothing and gives
        // the empty tile.
        setSlots(c.inUse, c.max);
        putInSlot(0, 501, 2);
        putInSlot(1, 502, 0);
        ShowCaseLayer* page = openShowCase();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(kinds(page), c.expected)
            << "tiles 0-2 by their ices, the next unlockable only below the maximum";
        const ShowCaseIceSlot* onSale = page->getSlots().at(0);
        auto* price =
            WidgetUtil::seekWidget<engine::ui::Text>(const_cast<ShowCaseIceSlot*>(onSale), "Text_status");
        ASSERT_NE(price, nullptr);
        EXPECT_EQ(price->getString(), "120") << "an ice on sale shows its price";
        EXPECT_FALSE(onSale->getPanelIce()->getChildren().empty()) << "and is drawn";
        // The screen of this case is taken down and left to settle, so the next case builds its
        // tiles afresh from other slot counts.
        flow->removeFromParent();
        ASSERT_TRUE(settle());
    }
}

TEST_F(ShowCaseTest, ADraggedStockIcePutOnAnEmptyTileGoesOnSaleAndTellsTheServer) {
    putInSlot(0, 501, 2);
    addStock(601, 4);
    addStock(602, 3);
    ShowCaseLayer* page = openShowCase();
    ASSERT_NE(page, nullptr);
    slideStockIn(page, 2);
    // Drops what opening the page and sliding the stock in have sent, so the single move request
    // counted below comes from the drag alone.
    takeRequests();

    dragStockToTile(page, 0, 2);  // ice 601
    ASSERT_TRUE(settle());
    EXPECT_EQ(page->getSlots().at(2)->getType(), SHOWCASE_ON_SALE) << "the empty tile now sells the ice";
    const _USER_ICE_DATA_PARAM* slot = UserIceData::getInstance()->getDataFromSlot(2);
    ASSERT_EQ(slot->ID, 601);
    EXPECT_EQ(slot->NUM, 4) << "the slot has the stocked portions";
    // The second flavour is the telling one: it shows that the whole list of placements moved
    // along, not just its first entry.
    EXPECT_EQ(slot->flavor[1].FLAVOR_ID, BERRY) << "and its placements";
    EXPECT_EQ(UserIceStockData::getInstance()->getDataFromId(601), nullptr) << "the ice left the stock";
    EXPECT_EQ(page->getStockIces().size(), 1u);
    const auto moves = server->requests(API_ADD_ICE_FROM_STOCK);
    ASSERT_EQ(moves.size(), 1u) << "one move request";
    EXPECT_NE(moves[0].update.find(",2"), std::string::npos) << "for slot 2: " << moves[0].update;
    EXPECT_NE(moves[0].where.find("601"), std::string::npos) << "of ice 601: " << moves[0].where;
    takeRequests();

    // On an on-sale tile and between the tiles the ice stays in stock and shows again.
    for (const int target : {0, -1}) {
        // Zero is a real tile, the one that already sells ice 501, while -1 marks a drop that hits
        // no tile. Both runs use the same ice, which works only because a refused drop leaves it
        // in the stock.
        SCOPED_TRACE(target < 0 ? "dropped between the tiles" : "dropped on an on-sale tile");
        IceStockAdapter* cell = stockCell(page, 0);  // ice 602, now first
        ASSERT_NE(cell, nullptr);
        const Vec2 from = centreOf(cell->getPanelBase());
        // A point 74 to the right of tile 0's centre lies in the gap before the next tile.
        const Vec2 to = target < 0 ? tileCentre(page, 0) + Vec2(74, 0) : tileCentre(page, 0);
        // The drag is written out here instead of calling dragStockToTile, because the cell has to
        // be looked at between the lift and the drop.
        press(from);
        move(from + Vec2(0, 20));
        EXPECT_FALSE(cell->isVisible()) << "the lifted ice leaves its cell";
        move(to);
        release(to);
        ASSERT_TRUE(settle());
        EXPECT_NE(UserIceStockData::getInstance()->getDataFromId(602), nullptr);
        EXPECT_TRUE(cell->isVisible()) << "its cell shows it again";
        EXPECT_EQ(page->getSlots().at(0)->getIceParam()->ID, 501) << "the ice on sale stays";
        EXPECT_TRUE(takeRequests().empty()) << "nothing is sent";
    }
}

TEST_F(ShowCaseTest, ASoldOutTileFirstSlidesTheStockInThenOpensTheCheck) {
    // Only slot 1 is filled, and with no portions left, so its tile is the sold-out one.
    putInSlot(1, 502, 0);
    ShowCaseLayer* page = openShowCase();
    ASSERT_NE(page, nullptr);
    tapTile(page, 1);
    // Checked before any time passes: the page counts the stock as shown from the tap on, while
    // the panel is still moving.
    EXPECT_TRUE(page->isStockShown()) << "the first tap slides the stock in";
    EXPECT_EQ(childOf<IceCheckDialog>(flow), nullptr);
    // Lets the slide finish before the second tap, the same wait that slideStockIn uses.
    tick(1.2);
    tapTile(page, 1);
    IceCheckDialog* check = childOf<IceCheckDialog>(flow);
    ASSERT_NE(check, nullptr) << "the second tap opens the check on the flow";
    auto* remake = WidgetUtil::seekWidget<engine::ui::Button>(check, "Button_remake");
    ASSERT_NE(remake, nullptr);
    EXPECT_TRUE(remake->isVisible()) << "a sold-out ice can be made again";
}

TEST_F(ShowCaseTest, TheStockMessageSaysWhetherThereIsStockAndWhere) {
    // The empty case has to run first, since nothing clears the stock between the two passes.
    for (const bool stocked : {false, true}) {
        SCOPED_TRACE(stocked ? "with stock" : "empty stock");
        if (stocked) addStock(601, 1);
        ShowCaseLayer* page = openShowCase();
        ASSERT_NE(page, nullptr);
        // No ice is put in a slot in this test, so tile 0 is empty and a tap on it brings the
        // stock in.
        slideStockIn(page, 0);
        engine::Sprite* message = page->getStockMessage();
        ASSERT_NE(message, nullptr) << "a message follows the slide";
        const char* expected = stocked ? ShowCaseLayer::STOCK_MESSAGE : ShowCaseLayer::EMPTY_STOCK_MESSAGE;
        const engine::SpriteFrame* frame =
            engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(expected);
        ASSERT_NE(frame, nullptr);
        // The two frames are compared by their rectangle in the sheet, which tells one picture
        // from another without needing the same frame object.
        EXPECT_EQ(message->getSpriteFrame()->getRect(), frame->getRect()) << "the message is " << expected;
        auto* panel = WidgetUtil::seekWidget<engine::ui::Layout>(page, "Panel_item");
        const float top = panel->getPositionY();
        const float height = panel->getContentSize().height;
        // With the panel's top at 200 and a height of 100, the message sits at 100 with stock and
        // at 150 without.
        EXPECT_FLOAT_EQ(message->getPositionY(), stocked ? top - height : top - height / 2)
            << "at the panel's lower edge with stock, in its middle without";
        flow->removeFromParent();
        ASSERT_TRUE(settle());
    }
}

TEST_F(ShowCaseTest, HomeShowsTheInterstitialExceptWhileTheTutorialReturnsHome) {
    for (const bool tutorial : {true, false}) {
        SCOPED_TRACE(tutorial ? "tutorial at its sale step" : "no tutorial");
        platform::services().reset();
        ADGConnectionForAndroid::initInterADG("54321", 0, 0, 4, false, false);
        sceneprobe::tutorialCalls().clear();
        // The stored flag has the opposite sense: false means the tutorial is still running, true
        // that it is over.
        store()->saveBooleanData(LOCAL_KEY_TUTORIAL, !tutorial);
        ShowCaseLayer* page = openShowCase();
        ASSERT_NE(page, nullptr);
        // As a drop on a tile leaves the tutorial.
        if (tutorial) sceneprobe::tutorialStep() = ShowCaseLayer::TUTORIAL_PUT_ON_SALE;
        platform::DesktopAdSdk* ads = platform::services().desktopAds();
        // The count is taken just before the tap and compared as a difference, so an advertisement
        // shown earlier would not be mistaken for the home button's.
        const int shown = ads->interstitialShownCount();
        tap(WidgetUtil::seekNodeByName(page, "Button_home"));
        tickFrames(1);
        // The search starts from the home screen because the flow pointer may no longer be used
        // once the screen has closed.
        EXPECT_EQ(childOf<IceFlowLayer>(home), nullptr) << "the production screen closed";
        const auto& calls = sceneprobe::tutorialCalls();
        // The probe records tutorial calls as text, so the call is recognised by its name and
        // argument together.
        const bool askedBack = std::find(calls.begin(), calls.end(), "setTutorial(36)") != calls.end();
        EXPECT_EQ(askedBack, tutorial) << ::testing::PrintToString(calls);
        EXPECT_EQ(ads->interstitialShownCount() - shown, tutorial ? 0 : 1);
        ASSERT_TRUE(settle());
    }
}

// --- The ice check and its remake.

class IceCheckTest : public ShowCaseTest {
protected:
    void SetUp() override {
        ShowCaseTest::SetUp();
        // Each check test starts with ice 502 sold out in slot 1. Having no portions left is what
        // makes the remake available; an ice on sale hides it.
        putInSlot(1, 502, 0);
    }

    IceCheckDialog* openCheck(int slot) {
        ShowCaseLayer* page = openShowCase();
        if (!page) return nullptr;
        // Selects the slot on the page directly. Passing the on-sale kind opens the check at once,
        // even for the sold-out slot 1, whose tile would otherwise slide the stock in on its first
        // tap.
        page->selectdSellSlot(slot, SHOWCASE_ON_SALE, nullptr);
        return childOf<IceCheckDialog>(flow);
    }

    // Presses OK on the confirmation on the flow.
    void confirm() {
        // The confirmation is looked up afresh on each call, so two calls in a row answer two
        // dialogs that follow one another. The frame after the tap lets the next one appear.
        DefaultCheckDialog* dialog = childOf<DefaultCheckDialog>(flow);
        ASSERT_NE(dialog, nullptr) << "a confirmation is up";
        tap(WidgetUtil::seekNodeByName(dialog, "Button_ok"));
        tickFrames(1);
    }
};

TEST_F(IceCheckTest, RemakingNIcesCreatesSavesMovesAndPaysInThatOrder) {
    own(ITEM_KIND_ICECUP, CUP, 10);
    own(ITEM_KIND_FLAVOR, VANILLA, 10);
    own(ITEM_KIND_FLAVOR, BERRY, 10);
    own(ITEM_KIND_TOPPING, CHERRY, 10);
    IceCheckDialog* check = openCheck(1);
    ASSERT_NE(check, nullptr);
    // The dialog proposes the largest number that can be made. One ice takes one of each item, so
    // ten owned of each allow ten, which is also the cap.
    EXPECT_EQ(check->getIceNum(), BATCH_MAX) << "the items allow the batch cap";
    check->setIceNum(3);
    check->buttonMakeEvent(WidgetUtil::seekNodeByName(check, "Button_remake"),
                           engine::ui::Widget::TouchEventType::ENDED);
    confirm();
    // The chain waits for an answer from the server at each step, so the test runs frames until
    // the dialog has gone. From then on the check pointer must not be used.
    ASSERT_TRUE(runUntil([this] { return childOf<IceCheckDialog>(flow) == nullptr; }))
        << "the dialog closes at the end of the chain";
    ASSERT_TRUE(settle());

    std::vector<int> apis = takeRequests();
    const std::vector<int> chain = {API_SAVE_ICE_DATA, API_SAVE_ICE_FLAVOR_DATA, API_SAVE_ICE_TOPPING_DATA,
                                    API_ADD_ICE_FROM_STOCK};
    // Stops the test here if the chain broke off early, because the iterators four places in would
    // otherwise run past the end of the list.
    ASSERT_GE(apis.size(), chain.size());
    EXPECT_EQ(std::vector<int>(apis.begin(), apis.begin() + 4), chain) << "create, placements, move";
    // An empty rest would pass this as well; the item counts below are what prove that the
    // payments were made.
    EXPECT_TRUE(std::all_of(apis.begin() + 4, apis.end(), [](int api) { return api == API_SAVE_ITEM; }))
        << "then only the item payments";
    // Each item started at ten and three ices take one each, which leaves seven.
    for (const auto& [kind, id] : {std::pair{ITEM_KIND_ICECUP, CUP}, std::pair{ITEM_KIND_FLAVOR, VANILLA},
                                   std::pair{ITEM_KIND_FLAVOR, BERRY}, std::pair{ITEM_KIND_TOPPING, CHERRY}})
        EXPECT_EQ(owned(kind, id), 7) << "three of item " << id << " paid";
    const _USER_ICE_DATA_PARAM* slot = UserIceData::getInstance()->getDataFromSlot(1);
    EXPECT_EQ(slot->NUM, 3) << "the slot sells the three new ices";
    EXPECT_NE(slot->ID, 502) << "under the new id";
    EXPECT_EQ(UserIceStockData::getInstance()->size(), 0) << "nothing left in the stock";
    auto* page = dynamic_cast<ShowCaseLayer*>(flow->getLayer(ICE_FLOW_SHOWCASE));
    EXPECT_EQ(page->getSlots().at(1)->getType(), SHOWCASE_ON_SALE) << "the tiles were rebuilt";
}

TEST_F(IceCheckTest, ARefusedMoveCancelsTheNewIceAndPaysNothing) {
    own(ITEM_KIND_ICECUP, CUP, 10);
    own(ITEM_KIND_FLAVOR, VANILLA, 10);
    own(ITEM_KIND_FLAVOR, BERRY, 10);
    own(ITEM_KIND_TOPPING, CHERRY, 10);
    // Only the move is scripted to fail. Creation and placements still succeed, so when the
    // refusal comes there is a new ice on the server that has to be cancelled.
    devserver::Script refuse;
    refuse.errorId = 1;
    server->script(API_ADD_ICE_FROM_STOCK, refuse);
    IceCheckDialog* check = openCheck(1);
    ASSERT_NE(check, nullptr);
    check->setIceNum(2);
    // Goes straight to the confirmation, which the button's handler leads to in the test above.
    check->createRemakeDialog();
    confirm();
    ASSERT_TRUE(runUntil([this] { return childOf<IceCheckDialog>(flow) == nullptr; }));
    ASSERT_TRUE(settle());
    const std::vector<int> apis = takeRequests();
    EXPECT_NE(std::find(apis.begin(), apis.end(), API_CANCEL_ICE_DATA), apis.end())
        << "the new ice is cancelled";
    EXPECT_EQ(std::find(apis.begin(), apis.end(), API_SAVE_ITEM), apis.end()) << "no item is paid";
    // The move takes the new ice out of the stock, so after a refusal it has to be removed there
    // too; otherwise the player would keep an ice that was not paid for.
    EXPECT_EQ(UserIceStockData::getInstance()->size(), 0) << "no free ice left in the stock";
    EXPECT_EQ(owned(ITEM_KIND_ICECUP, CUP), 10);
}

TEST_F(IceCheckTest, ShortItemsLeadToTheirMakingPage) {
    const struct {
        const char* what;
        bool cup, flavors;
        int page;
    } cases[] = {
        {"flavours short", true, false, ICE_FLOW_FLAVOR},
        {"the cup not owned", false, true, ICE_FLOW_ICE_MAKE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Items of the previous case would otherwise stay: the cup owned in the first would hide
        // the shortage that the second is about.
        UserItemData::getInstance()->clear();
        if (c.cup) own(ITEM_KIND_ICECUP, CUP, 10);
        if (c.flavors) {
            own(ITEM_KIND_FLAVOR, VANILLA, 10);
            own(ITEM_KIND_FLAVOR, BERRY, 10);
        }
        own(ITEM_KIND_TOPPING, CHERRY, 10);
        IceCheckDialog* check = openCheck(1);
        ASSERT_NE(check, nullptr);
        // A single missing ingredient brings the number down to zero, however many of the others
        // are owned.
        EXPECT_EQ(check->getIceNum(), 0);
        check->createRemakeDialog();
        confirm();  // the remake asks no server with nothing to make
        confirm();  // the not-enough dialog
        tick(1.0);
        EXPECT_EQ(flow->getCurrentPage(), c.page);
        EXPECT_EQ(childOf<IceCheckDialog>(flow), nullptr) << "the check closed";
        // Only the missing cup leads to ice making, and there the page must already hold the
        // composition, so the player need not put it together again.
        if (c.page == ICE_FLOW_ICE_MAKE) {
            auto* making = dynamic_cast<IceMakeLayer*>(flow->getLayer(ICE_FLOW_ICE_MAKE));
            EXPECT_EQ(making->getIceParam()->CUP_ID, CUP) << "ice making has the ice composed";
        }
        flow->removeFromParent();
        ASSERT_TRUE(settle());
    }
}

TEST_F(IceCheckTest, AnIceOnSaleOffersNoRemake) {
    // The sold-out ice of SetUp stays in slot 1; this one is put beside it in slot 0 and is the
    // one checked.
    putInSlot(0, 501, 2);
    IceCheckDialog* check = openCheck(0);
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(WidgetUtil::seekNodeByName(check, "Button_remake")->isVisible());
    EXPECT_FALSE(WidgetUtil::seekNodeByName(check, "Text_number_input")->isVisible());
}

// --- Naming, saving and sharing.

class IceNamingTest : public ShowCaseTest {
protected:
    void SetUp() override {
        ShowCaseTest::SetUp();
        own(ITEM_KIND_ICECUP, CUP, 10);
        own(ITEM_KIND_FLAVOR, VANILLA, 10);
        own(ITEM_KIND_FLAVOR, BERRY, 10);
        own(ITEM_KIND_TOPPING, CHERRY, 10);
        auto* name = IceNameMasterData::createParam();
        // The only name in the master data, so a random choice has a known result. Its comma is
        // deliberate: the save request separates its fields by commas, so the dialog has to strip
        // it and offer "Sunny".
        std::snprintf(name->NAME_TXT, sizeof name->NAME_TXT, "%s", "Sun,ny");
        IceNameMasterData::getInstance()->push(name);
    }

    // The ice-making page on the flow with the cone composed, and the naming dialog over it.
    IceNameLayer* openNaming() {
        flow = openFlow(ICE_FLOW_ICE_MAKE);
        if (!flow) return nullptr;
        making = dynamic_cast<IceMakeLayer*>(flow->getLayer(ICE_FLOW_ICE_MAKE));
        EXPECT_NE(making, nullptr);
        if (!making) return nullptr;
        _USER_ICE_DATA_PARAM ice{};
        EXPECT_TRUE(allocIcePlacements(ice, 3, 2));
        // The ice has id 0, as it is not saved yet, and two portions, so saving it costs two of
        // each item.
        fillIce(ice, 0, 2, 150);
        making->setIceParam(&ice);
        resetIceRecord(ice);
        making->onTouchCompelete(WidgetUtil::seekNodeByName(making, "Button_complete"),
                                 engine::ui::Widget::TouchEventType::ENDED);
        tickFrames(1);
        IceNameLayer* naming = childOf<IceNameLayer>(making);
        EXPECT_NE(naming, nullptr) << "completing opens the naming dialog on the page";
        // Leaves the log empty, so the tests count only what the naming dialog itself sends.
        takeRequests();
        return naming;
    }

    // A missing button counts as disabled, so the caller gets an answer instead of a crash.
    static bool okEnabled(IceNameLayer* naming) {
        auto* ok = WidgetUtil::seekWidget<engine::ui::Button>(naming, "Button_ok");
        return ok && ok->isEnabled();
    }

    // The naming dialog is a child of this page, so the tests tell whether it has closed by
    // looking here, while the completion dialog is looked up on the flow.
    IceMakeLayer* making = nullptr;
};

TEST_F(IceNamingTest, TypedNamesFollowTheRules) {
    IceNameLayer* naming = openNaming();
    ASSERT_NE(naming, nullptr);
    EXPECT_EQ(naming->getTypedName(), "Sunny") << "a random name comes without its comma";
    const struct {
        const char* typed;
        const char* kept;
        bool ok;
    } cases[] = {
        {"", "", false},
        {"   ", "   ", false},
        {"abcdefghij", "abcdefghij", true},
        {"abcdefghijk", "abcdefghij", true},
        {"a,b", "ab", true},
    };
    // Ten characters are the limit: "abcdefghij" stays whole and an eleventh is cut off. A comma
    // is dropped, so "a,b" becomes "ab". Blanks stay in the box but leave OK disabled.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        engine::ui::EditBox* box = naming->getEditBox();
        ASSERT_NE(box, nullptr);
        // Emptied first, so the text kept depends on this case alone and not on the random name or
        // the case before.
        box->setText("");
        box->typeText(c.typed);
        // Ending the edit is what sends the name to the server, so the requests are counted only
        // after this has settled.
        box->endEditing(true);
        ASSERT_TRUE(settle());
        EXPECT_EQ(box->getText(), c.kept);
        EXPECT_EQ(okEnabled(naming), c.ok);
        const auto checks = server->requests(API_CHECK_NAME);
        if (c.ok) {
            ASSERT_EQ(checks.size(), 1u) << "the name is checked";
            EXPECT_EQ(checks[0].where, c.kept);
        } else {
            EXPECT_TRUE(checks.empty()) << "an empty or blank name is not checked";
        }
        // Clears the log for each case; otherwise the checks of earlier names would add to the
        // count of one.
        server->clearLog();
    }
}

TEST_F(IceNamingTest, ConfirmingSavesTheIceWithItsPlacementsOnceAndOpensTheCompletion) {
    IceNameLayer* naming = openNaming();
    ASSERT_NE(naming, nullptr);
    auto* ok = WidgetUtil::seekNodeByName(naming, "Button_ok");
    naming->onTouchOk(ok, engine::ui::Widget::TouchEventType::ENDED);
    // The second call follows with no frame in between, like a double tap, while the first save is
    // still waiting for its answer.
    naming->onTouchOk(ok, engine::ui::Widget::TouchEventType::ENDED);
    ASSERT_TRUE(runUntil([this] { return childOf<IceNameLayer>(making) == nullptr; }));
    ASSERT_TRUE(settle());

    const auto creations = server->requests(API_SAVE_ICE_DATA);
    ASSERT_EQ(creations.size(), 1u) << "a second OK starts no second save";
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(creations[0].update.rfind("Sunny,", 0), 0u)
        << "the name leads the body: " << creations[0].update;
    // Nine commas separate ten fields. Had the comma in "Sun,ny" been sent, there would be ten,
    // and each field after the name would have moved by one place.
    EXPECT_EQ(std::count(creations[0].update.begin(), creations[0].update.end(), ','), 9)
        << "ten fields, none shifted by the name";
    const auto flavors = server->requests(API_SAVE_ICE_FLAVOR_DATA);
    ASSERT_EQ(flavors.size(), 1u);
    // The places are saved in order, each id followed by an underscore, so vanilla and berry give
    // "5_6_".
    EXPECT_NE(flavors[0].update.find(std::to_string(VANILLA) + "_" + std::to_string(BERRY) + "_"),
              std::string::npos)
        << "both flavour places are saved: " << flavors[0].update;
    EXPECT_EQ(server->requests(API_SAVE_ICE_TOPPING_DATA).size(), 1u);
    // One request goes out per item and not per ice: two ices of four items give four requests,
    // each covering both ices.
    EXPECT_EQ(server->requests(API_SAVE_ITEM).size(), 4u) << "cup, two flavours and the topping paid";
    EXPECT_EQ(owned(ITEM_KIND_ICECUP, CUP), 8) << "two ices' cups";

    IceCompleteDialog* done = childOf<IceCompleteDialog>(flow);
    ASSERT_NE(done, nullptr) << "the completion dialog opens on the flow";
    auto* name = WidgetUtil::seekWidget<engine::ui::Text>(done, "Text_ice_name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getString().rfind("Sunny", 0), 0u);
    ASSERT_EQ(UserIceStockData::getInstance()->size(), 1) << "the named ice is in the stock";
    EXPECT_EQ(UserIceStockData::getInstance()->getData(0)->flavor[1].FLAVOR_ID, BERRY);

    done->buttonOkEvent(WidgetUtil::seekNodeByName(done, "Button_ok"),
                        engine::ui::Widget::TouchEventType::ENDED);
    tick(1.0);
    EXPECT_EQ(flow->getCurrentPage(), ICE_FLOW_SHOWCASE) << "going on leads to the showcase";
}

TEST_F(IceNamingTest, ThePictureIsWrittenSharedAndRemovedWithTheDialog) {
    // The pass without the text has to come first, because the settings made in the second are not
    // taken back.
    for (const bool withText : {false, true}) {
        SCOPED_TRACE(withText ? "with the share text" : "without the share text");
        if (withText) {
            setSetting(SETTING_SHARE_TEXT, "My ice");
            setSetting(SETTING_SHARE_DONE_TEXT, "Posted");
        }
        addStock(701, 2);
        flow = openFlow(ICE_FLOW_ICE_MAKE);
        ASSERT_NE(flow, nullptr);
        IceCompleteDialog* done = IceCompleteDialog::createLayer();
        ASSERT_NE(done, nullptr);
        // Holds a reference of the test's own beside the one the flow takes. It is given back
        // after the dialog has been taken off the flow, and only then can the dialog go and its
        // picture with it.
        done->retain();
        flow->addChild(done);
        // The dialog is told only the id, so ice 701 has to be in the stock before this.
        done->setIceInfo(701);
        tickFrames(1);
        engine::Node* camera = WidgetUtil::seekNodeByName(done, "Button_camera");
        press(centreOf(camera));
        // A slip of two units during the press, as a finger makes, must still count as a tap on
        // the camera.
        move(centreOf(camera) + Vec2(2, 0));
        release(centreOf(camera));
        // Gives the capture time to be taken and written before its file is opened.
        tick(0.2);
        tickFrames(2);
        ASSERT_FALSE(done->getCaptureName().empty()) << "one capture was taken";
        // The dialog gives only the file name; the folder is the writable path.
        const std::string file = engine::FileUtils::getInstance()->getWritablePath() + done->getCaptureName();
        engine::Image picture;
        // Decoding the file proves that a complete picture was written, which its mere existence
        // would not.
        ASSERT_TRUE(picture.initWithImageFile(file)) << "the capture reads back as a picture: " << file;
        EXPECT_GT(picture.getWidth(), 0);
        EXPECT_TRUE(WidgetUtil::seekNodeByName(done, "Button_twitter")->isVisible()) << "sharing is offered";

        platform::DesktopSocialShare* share = platform::services().desktopShare();
        const std::size_t before = share->posts().size();
        takeRequests();
        done->buttonTwitterEvent(nullptr, engine::ui::Widget::TouchEventType::ENDED);
        ASSERT_TRUE(settle());
        const auto shares = server->requests(API_TWITTER_SHARE);
        ASSERT_EQ(shares.size(), 1u) << "the share is told to the server either way";
        EXPECT_EQ(shares[0].where, std::to_string(WORLD_PLAYER));
        if (withText) {
            ASSERT_EQ(share->posts().size(), before + 1) << "posted once";
            EXPECT_EQ(share->posts().back().message, "My ice");
            EXPECT_EQ(share->posts().back().imagePath, file);
            // Noted at the moment of posting: the file had to be there when it was handed over,
            // even though it is removed later.
            EXPECT_TRUE(share->posts().back().imageExisted);
            EXPECT_NE(childOf<DefaultMessageBox>(done), nullptr) << "the result is shown";
        } else {
            EXPECT_EQ(share->posts().size(), before) << "nothing to post without the text";
            EXPECT_EQ(childOf<DefaultMessageBox>(done), nullptr);
        }
        done->removeFromParent();
        done->release();
        tickFrames(1);
        EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(file))
            << "the picture leaves with the dialog";
        flow->removeFromParent();
        ASSERT_TRUE(settle());
        // Both passes add an ice with id 701, so the stock is emptied before the next one does so.
        UserIceStockData::getInstance()->clear();
    }
}

// A popup anywhere in the running scene, or null.
template <class T>
T* shownAnywhere(engine::Node* node) {
    if (!node) return nullptr;
    if (auto* found = dynamic_cast<T*>(node)) return found;
    // Searches depth first, the node before its children, and returns the first match. The popup's
    // parent is not known to the test, so the search starts at the running scene, and a null scene
    // simply gives null.
    for (engine::Node* child : node->getChildren())
        if (T* found = shownAnywhere<T>(child)) return found;
    return nullptr;
}

TEST_F(IceNamingTest, ARefusedNameGivesWayToARandomOneAndARefusedSaveLeavesTheDialogWaiting) {
    IceNameLayer* naming = openNaming();
    ASSERT_NE(naming, nullptr);
    engine::ui::EditBox* box = naming->getEditBox();
    ASSERT_NE(box, nullptr);
    box->setText("");
    // The fake server refuses this name. The replacement is again "Sunny", as it is the only one
    // to draw.
    box->typeText("ngword");
    box->endEditing(true);
    ASSERT_TRUE(settle());
    EXPECT_EQ(box->getText(), "Sunny") << "the server refused the name: a random one takes its place";
    EXPECT_NE(childOf<DefaultMessageBox>(making), nullptr) << "and the player is told why";

    devserver::Script refuse;
    refuse.errorId = 1;
    // The script is set only now, after the name check, so the refusal meets the creation that the
    // OK button starts.
    server->script(API_SAVE_ICE_DATA, refuse);
    takeRequests();
    auto* ok = WidgetUtil::seekNodeByName(naming, "Button_ok");
    naming->onTouchOk(ok, engine::ui::Widget::TouchEventType::ENDED);
    ASSERT_TRUE(settle());
    // The whole list is compared, so any request for placements or items would fail the test, not
    // just a missing cancellation.
    EXPECT_EQ(takeRequests(), (std::vector<int>{API_SAVE_ICE_DATA, API_CANCEL_ICE_DATA}))
        << "a refused creation is cancelled, and nothing is placed or paid";
    EXPECT_NE(shownAnywhere<ErrorPopup>(engine::Director::getInstance()->getRunningScene()), nullptr)
        << "the connection-error popup takes the player to the title";
    // After the error the cancel button must do nothing: only the popup decides where the player
    // goes next.
    naming->onTouchCancel(WidgetUtil::seekNodeByName(naming, "Button_cancel"),
                          engine::ui::Widget::TouchEventType::ENDED);
    tickFrames(1);
    EXPECT_EQ(childOf<IceNameLayer>(making), naming) << "the dialog waits behind the popup";
    EXPECT_EQ(UserIceStockData::getInstance()->size(), 0) << "no ice reached the stock";
    EXPECT_EQ(owned(ITEM_KIND_ICECUP, CUP), 10);
}

TEST_F(IceNamingTest, AFailedShareSaysSoAndKeepsTheCompletion) {
    setSetting(SETTING_SHARE_TEXT, "My ice");
    setSetting(SETTING_SHARE_FAILED_TEXT, "Not posted");
    platform::services().desktopShare()->setResult(1);
    addStock(701, 2);
    flow = openFlow(ICE_FLOW_ICE_MAKE);
    ASSERT_NE(flow, nullptr);
    IceCompleteDialog* done = IceCompleteDialog::createLayer();
    ASSERT_NE(done, nullptr);
    // No extra reference is needed here, because the dialog stays on the flow until the end of the
    // test.
    flow->addChild(done);
    done->setIceInfo(701);
    tickFrames(1);
    done->buttonTwitterEvent(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    ASSERT_TRUE(settle());
    DefaultMessageBox* box = childOf<DefaultMessageBox>(done);
    ASSERT_NE(box, nullptr) << "the failure is shown";
    auto* message = WidgetUtil::seekWidget<engine::ui::Text>(box, "Text_message");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getString(), "Not posted");
    EXPECT_EQ(childOf<IceCompleteDialog>(flow), done) << "the player stays on the completion dialog";
    // Puts the result back to success, so a later share does not inherit the failure.
    platform::services().desktopShare()->setResult(0);
}

}  // namespace
