// The blend screen, opened from the flavour-slot popup, against the fake server with the dev world's
// recipes and blend recipes: the pair checks by counts and order, tiles dropped, replaced and picked up
// again, a blend's effect, request and result for a pair the server blends and for one it does not, and
// a blend that sends nothing because a material is not a recipe.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/UserItemData.h"
#include "data/UserSynthResultData.h"
#include "engine/event/EventDispatcher.h"
#include "engine/extension/TableView.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Text.h"
#include "manager/LocalSaveData.h"
#include "network/GameConnect.h"
#include "network/ServerAPI.h"
#include "production/FlavorBlendControlLayer.h"
#include "production/FlavorBlendItemNode.h"
#include "production/FlavorBlendLayer.h"
#include "production/FlavorBlendResultDialog.h"
#include "production/IceItemAdapter.h"
#include "production/IceItemTableView.h"
#include "production/ItemSelectHeaderLayer.h"
#include "production/SelectFlavorCreate.h"
#include "tests/game/support/FlavorMakingFixture.h"
#include "ui/TutorialLayer.h"

namespace {

using engine::Vec2;

// The dev world's recipes: Vanilla (1) and Chocolate (2) blend into Caramel (7); Strawberry (3) blends
// with neither; milk and sugar (toppings 101 and 102) blend into Vanilla.
constexpr int VANILLA = 1;
constexpr int CHOCOLATE = 2;
constexpr int STRAWBERRY = 3;
constexpr int CARAMEL = 7;
constexpr int MILK = 101;
constexpr int SUGAR = 102;

// Opens the screen the way a player does and works it with taps and drags. The small readers below
// return a marker text or null when a widget is missing, so a broken layout shows up as a failed
// comparison.
class BlendScreenTest : public production::FlavorMakingFixture {
protected:
    void SetUp() override {
        FlavorMakingFixture::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it has to be asked about
        // here before the rest goes on.
        if (HasFatalFailure()) return;
        srand48(4105);
        GameConnect* connect = GameConnect::getInstance();
        // The recipes, blend recipes and toppings must all have arrived before a pair can be
        // checked, so the requests are settled before any test body starts.
        connect->requestMasterSelect(API_MASTER_ICE_RECIPE);
        connect->requestMasterSelect(API_MASTER_SYNTH_RECIPE);
        connect->requestMasterSelect(API_MASTER_TOPPING);
        ASSERT_TRUE(settle()) << "the catalogues arrive";
        // Marks the picture book as already seen, so that it does not open over the screen. The
        // last test turns this back to see it appear.
        store()->saveBooleanData(LOCAL_KEY_TUTORIAL_FLAVOR_BLEND, true);
        setSlots(3, 6);
    }

    // Through the popup's blend button, as the home leads there.
    FlavorBlendLayer* openBlend() {
        home->showFlavorPopup();
        tick(1);
        SelectFlavorCreate* popup = childOf<SelectFlavorCreate>(home);
        // ASSERT macros cannot be used in a function that returns a value, hence the EXPECT
        // followed by a return of null. Callers must check the result.
        EXPECT_NE(popup, nullptr) << "the popup on the home";
        if (!popup) return nullptr;
        tap(WidgetUtil::seekNodeByName(popup, "Button_blend"));
        tickFrames(2);
        takeRequests();
        return childOf<FlavorBlendLayer>(home);
    }

    // The world centre of the strip's cell of that item on the shown list.
    static Vec2 cellOf(FlavorBlendLayer* screen, int id) {
        IceItemTableView* list = screen->getSelectHeader()->getActiveTableView();
        engine::extension::TableView* table = list ? list->getTableView() : nullptr;
        // Looks through at most the first 16 cells, and through none when there is no table. An
        // item further down the strip would be reported as missing.
        for (long i = 0; table && i < 16; ++i) {
            engine::extension::TableViewCell* cell = table->cellAtIndex(i);
            IceItemAdapter* adapter = IceItemTableView::getAdapter(cell);
            // A cell may lack an adapter, and an adapter its item, so both are checked before the
            // id is read.
            if (adapter && adapter->getItemParam() && adapter->getItemParam()->ITEM_ID == id)
                return cell->convertToWorldSpace(Vec2(ItemSelectHeaderLayer::CELL_WIDTH / 2, 40));
        }
        // The failure is recorded but the test goes on with the origin as the position, so one
        // missing cell may bring further failures after this one.
        ADD_FAILURE() << "no cell of item " << id << " on the shown list";
        return Vec2();
    }

    // Half the content size is a point in the node's own space, so the result is the middle of the
    // node wherever its parents stand.
    static Vec2 centreOf(engine::Node* node) {
        return node->convertToWorldSpace(
            Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
    }

    static engine::Node* panel(FlavorBlendLayer* screen, const char* name) {
        return WidgetUtil::seekNodeByName(screen->getLayout(), name);
    }

    // Works on the list shown at that moment, so the item must be owned and on the active tab
    // before this is called.
    void dropInto(FlavorBlendLayer* screen, int id, const char* panelName) {
        drag(cellOf(screen, id), centreOf(panel(screen, panelName)), 5);
        tickFrames(1);
    }

    // Every outcome of a pair check is told through this one text: a hint, a refusal, or the name
    // of the flavour the pair makes.
    static std::string message(FlavorBlendLayer* screen) {
        auto* text = WidgetUtil::seekWidget<engine::ui::Text>(screen->getLayout(), "Text_message");
        return text ? text->getString() : "<no message>";
    }

    static std::string countOf(engine::Node* tile) {
        auto* text = tile ? WidgetUtil::seekWidget<engine::ui::Text>(tile, "Text_number") : nullptr;
        return text ? text->getString() : "<no tile>";
    }

    static engine::ui::Widget* blendButton(FlavorBlendLayer* screen) {
        return WidgetUtil::seekWidget<engine::ui::Widget>(screen->getLayout(), "Button_blend");
    }

    // Null when no blend is possible. The tests use this to see that an earlier result was taken
    // out of the middle panel again.
    static FlavorBlendItemNode* resultTile(FlavorBlendLayer* screen) {
        return childOf<FlavorBlendItemNode>(panel(screen, "Panel_combine"));
    }

    static int owned(int kind, int id) { return UserItemData::getInstance()->getItemNumber(kind, id); }

    // The screen with the two flavours owned and dropped into the left and right panels.
    FlavorBlendLayer* openWithPair(int left, int leftCount, int right, int rightCount) {
        // Both flavours are owned before the screen opens, so that the strip has cells to drag
        // them from.
        own(ITEM_KIND_FLAVOR, left, leftCount);
        own(ITEM_KIND_FLAVOR, right, rightCount);
        FlavorBlendLayer* screen = openBlend();
        EXPECT_NE(screen, nullptr) << "the blend screen on the home";
        if (!screen) return nullptr;
        dropInto(screen, left, FlavorBlendControlLayer::LEFT_PANEL);
        dropInto(screen, right, FlavorBlendControlLayer::RIGHT_PANEL);
        return screen;
    }

    // Taps blend and lets the effect run to its end.
    void blend(FlavorBlendLayer* screen) {
        tap(blendButton(screen));
        // Longer than the effect, whose end is what sends the request. When this returns, the
        // request has been made or the screen has decided against it.
        tick(1.2);
    }
};

// The tiles are handed straight to checkCanBlend and never dropped, so the cases test the decision
// alone, without dragging.
TEST_F(BlendScreenTest, ThePairDecidesTheMessageTheAmountAndTheButtonAndSendsNothing) {
    FlavorBlendLayer* screen = openBlend();
    ASSERT_NE(screen, nullptr) << "the blend screen on the home";
    // The hint asks the player to put two items to blend into the frames above.
    EXPECT_EQ(message(screen), "ブレンドするアイテムを2つ、上の枠に入れてください。");
    EXPECT_FALSE(blendButton(screen)->isEnabled());
    struct Case {
        const char* name;
        int leftId, leftCount, rightId, rightCount;
        std::string message;
        int amount;  // 0: no blend
    };
    // The amount fits the smaller stock cut down to whole hundreds: 150 and 320 give 100, 230 and
    // 260 give 200, and 99 gives 0. Of the two refusals, the first says that at least 100 of each
    // are needed, the second that this combination cannot be blended.
    const std::vector<Case> cases = {
        {"150 and 320 blend 100 each", VANILLA, 150, CHOCOLATE, 320, "Caramel", 100},
        {"230 and 260 blend 200 each", VANILLA, 230, CHOCOLATE, 260, "Caramel", 200},
        {"exactly 100 and 200", VANILLA, 100, CHOCOLATE, 200, "Caramel", 100},
        {"exactly 200 and 200", VANILLA, 200, CHOCOLATE, 200, "Caramel", 200},
        {"the pair listed the other way round", CHOCOLATE, 230, VANILLA, 260, "Caramel", 200},
        {"99 and 500 fall short", VANILLA, 99, CHOCOLATE, 500, "ブレンドにはそれぞれ100個以上必要です。", 0},
        {"no blend recipe for the pair", VANILLA, 300, STRAWBERRY, 300,
         "この組み合わせはブレンドできません。", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlavorBlendItemNode* left = FlavorBlendItemNode::create();
        FlavorBlendItemNode* right = FlavorBlendItemNode::create();
        // The expected amounts hold only if own replaces the stock left by the previous case
        // instead of adding to it.
        left->initItemData(own(ITEM_KIND_FLAVOR, c.leftId, c.leftCount));
        right->initItemData(own(ITEM_KIND_FLAVOR, c.rightId, c.rightCount));
        // The same screen serves all the cases, so a refusal that follows a good pair also shows
        // that the recipe, the amount and the result tile were cleared.
        EXPECT_EQ(screen->checkCanBlend(left, right), c.amount > 0);
        EXPECT_EQ(message(screen), c.message);
        EXPECT_EQ(screen->getBlendAmount(), c.amount);
        EXPECT_EQ(blendButton(screen)->isEnabled(), c.amount > 0);
        EXPECT_EQ(screen->getSynthRecipe() != nullptr, c.amount > 0);
        FlavorBlendItemNode* result = resultTile(screen);
        EXPECT_EQ(result != nullptr, c.amount > 0) << "the recipe it makes in the middle";
        if (result) {
            EXPECT_EQ(result->getItemId(), CARAMEL);
            EXPECT_EQ(countOf(result), std::to_string(c.amount));
        }
    }
    // The last case left no tile in the middle, but the message has to change from "cannot be
    // combined" back to the opening hint.
    EXPECT_FALSE(screen->checkCanBlend(nullptr, nullptr));
    EXPECT_EQ(message(screen), "ブレンドするアイテムを2つ、上の枠に入れてください。") << "a missing tile";
    EXPECT_EQ(resultTile(screen), nullptr);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(sent(API_UPDATE_SYNTH_RESULT).empty()) << "checking a pair asks the server nothing";
}

TEST_F(BlendScreenTest, DroppedTilesReplaceTheirPanelsAndCanBePickedUpAgain) {
    own(ITEM_KIND_FLAVOR, VANILLA, 230);
    own(ITEM_KIND_FLAVOR, CHOCOLATE, 260);
    own(ITEM_KIND_FLAVOR, STRAWBERRY, 300);
    FlavorBlendLayer* screen = openBlend();
    ASSERT_NE(screen, nullptr);
    FlavorBlendControlLayer* control = screen->getControlLayer();
    ASSERT_NE(control, nullptr);

    // Left first, then right. With only one panel filled the screen keeps showing the opening
    // hint, as checked below.
    dropInto(screen, VANILLA, FlavorBlendControlLayer::LEFT_PANEL);
    ASSERT_NE(control->getLeftItem(), nullptr) << "the dragged flavour in the left panel";
    EXPECT_EQ(control->getLeftItem()->getItemId(), VANILLA);
    EXPECT_EQ(countOf(control->getLeftItem()), "230");
    EXPECT_EQ(message(screen), "ブレンドするアイテムを2つ、上の枠に入れてください。") << "one of two";

    dropInto(screen, STRAWBERRY, FlavorBlendControlLayer::RIGHT_PANEL);
    EXPECT_EQ(message(screen), "この組み合わせはブレンドできません。");
    dropInto(screen, CHOCOLATE, FlavorBlendControlLayer::RIGHT_PANEL);
    ASSERT_NE(control->getRightItem(), nullptr);
    EXPECT_EQ(control->getRightItem()->getItemId(), CHOCOLATE)
        << "a drop on an occupied panel replaces its tile";
    // One child means that the strawberry tile was removed, not merely covered by the chocolate
    // one.
    EXPECT_EQ(panel(screen, FlavorBlendControlLayer::RIGHT_PANEL)->getChildrenCount(), 1u);
    EXPECT_EQ(message(screen), "Caramel");
    EXPECT_TRUE(blendButton(screen)->isEnabled());

    // The left tile moved onto the right panel: the pair is one tile short again.
    drag(centreOf(panel(screen, FlavorBlendControlLayer::LEFT_PANEL)),
         centreOf(panel(screen, FlavorBlendControlLayer::RIGHT_PANEL)), 5);
    tickFrames(1);
    // Picking a tile up empties its panel, so moving Vanilla to the right leaves nothing on the
    // left. The chocolate tile it lands on is replaced.
    EXPECT_EQ(control->getLeftItem(), nullptr);
    EXPECT_EQ(panel(screen, FlavorBlendControlLayer::LEFT_PANEL)->getChildrenCount(), 0u);
    ASSERT_NE(control->getRightItem(), nullptr);
    EXPECT_EQ(control->getRightItem()->getItemId(), VANILLA) << "the picked-up item goes where it is dropped";
    EXPECT_FALSE(blendButton(screen)->isEnabled());
    EXPECT_EQ(resultTile(screen), nullptr);

    // Picked up and dropped nowhere: gone.
    drag(centreOf(panel(screen, FlavorBlendControlLayer::RIGHT_PANEL)), Vec2(600, 1100), 5);
    // The drop point lies near the upper right corner of the 640 by 1136 screen, away from both
    // panels. The item is only taken off the panel.
    tickFrames(1);
    EXPECT_EQ(control->getRightItem(), nullptr);
    EXPECT_EQ(control->getDragSprite(), nullptr) << "no drag sprite left behind";
}

TEST_F(BlendScreenTest, ABlendAsksTheServerShowsWhatItMadeAndBooksTheStocks) {
    // The smaller stock of 230 allows 200 of each, which leaves 30 Vanilla and 60 Chocolate. The
    // checks after the reply rest on these numbers.
    FlavorBlendLayer* screen = openWithPair(VANILLA, 230, CHOCOLATE, 260);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(blendButton(screen)->isEnabled());

    tap(blendButton(screen));
    // The button goes off with the tap, before the effect has run, so a second tap cannot start
    // another blend.
    EXPECT_FALSE(blendButton(screen)->isEnabled()) << "one blend at a time";
    engine::Node* effect = WidgetUtil::seekNodeByName(screen, "flavor_blend_effect");
    ASSERT_NE(effect, nullptr) << "the effect over the screen";
    for (const char* side : {"Panel_left", "Panel_right"})
        EXPECT_NE(childOf<engine::Sprite>(WidgetUtil::seekNodeByName(effect, side)), nullptr)
            << "a copy of each material's picture in " << side;
    // The request waits for the effect to end, so the log is still empty here and must have
    // exactly one entry after the reply.
    EXPECT_TRUE(sent(API_UPDATE_SYNTH_RESULT).empty()) << "nothing asked before the effect ends";
    tick(1.2);
    EXPECT_EQ(WidgetUtil::seekNodeByName(screen, "flavor_blend_effect"), nullptr) << "the effect is gone";
    // Checked before the replies are settled. The screen listens only between sending the request
    // and receiving its reply.
    EXPECT_TRUE(screen->isWaitingForBlend());
    ASSERT_TRUE(settle());

    const std::vector<devserver::LogEntry> blends = sent(API_UPDATE_SYNTH_RESULT);
    ASSERT_EQ(blends.size(), 1u);
    // Vanilla is 1, 3, 3 and Chocolate 2, 3, 3. The amount comes last and is negative because it
    // is taken from both stocks.
    EXPECT_EQ(blends[0].whereFields, (std::vector<std::string>{"1", "3", "3", "2", "3", "3", "-200"}))
        << "each material's id, kind and its recipe's category, then minus the amount";
    EXPECT_FALSE(screen->isWaitingForBlend()) << "the listener went with its reply";
    FlavorBlendResultDialog* dialog = childOf<FlavorBlendResultDialog>(screen);
    ASSERT_NE(dialog, nullptr) << "what the blend made, in the item info dialog";
    auto* name = WidgetUtil::seekWidget<engine::ui::Text>(dialog, "Text_item_name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getString(), "Caramel");
    // 230 - 200 = 30 and 260 - 200 = 60, booked in the local item data once the reply is in.
    EXPECT_EQ(owned(ITEM_KIND_FLAVOR, VANILLA), 30);
    EXPECT_EQ(owned(ITEM_KIND_FLAVOR, CHOCOLATE), 60);
    EXPECT_EQ(owned(ITEM_KIND_FLAVOR, CARAMEL), 200) << "the result's count as the server sent it";
    FlavorBlendControlLayer* control = screen->getControlLayer();
    EXPECT_EQ(countOf(control->getLeftItem()), "30") << "the tiles show the stock left";
    EXPECT_EQ(countOf(control->getRightItem()), "60");
    // The new check finds 30 and 60, both short of 100, so the same pair is now refused and the
    // button stays off.
    EXPECT_EQ(message(screen), "ブレンドにはそれぞれ100個以上必要です。") << "and the pair is checked again";
    EXPECT_FALSE(blendButton(screen)->isEnabled());
    // The position is not used. The call is made for the failure it records when no cell shows
    // Caramel.
    cellOf(screen, CARAMEL);  // the strip lists the new flavour

    // The dialog lies over the screen, so it is closed before the home button is tapped.
    tap(WidgetUtil::seekNodeByName(dialog, "Button_ok"));
    tap(WidgetUtil::seekNodeByName(screen, "Button_home"));
    EXPECT_EQ(childOf<FlavorBlendLayer>(home), nullptr) << "home leaves the screen";
}

TEST_F(BlendScreenTest, AReplyWithoutAResultBooksNothing) {
    // A blend recipe the client has and the server lacks.
    addBlend(90, ITEM_KIND_FLAVOR, VANILLA, ITEM_KIND_FLAVOR, STRAWBERRY, CARAMEL);
    // The client knows this recipe, so the pair is accepted and the button comes on, with 100 of
    // each to blend. Only the server's reply can tell that nothing was made.
    FlavorBlendLayer* screen = openWithPair(VANILLA, 150, STRAWBERRY, 150);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(blendButton(screen)->isEnabled());
    blend(screen);
    ASSERT_TRUE(settle());
    // Gives a late booking or dialog some more time to appear before the checks say that neither
    // did.
    runFor(std::chrono::milliseconds(100));
    EXPECT_EQ(sent(API_UPDATE_SYNTH_RESULT).size(), 1u);
    // The stocks are reduced only when a result comes back, so both stay at 150 and the pair
    // remains good for another try.
    EXPECT_EQ(owned(ITEM_KIND_FLAVOR, VANILLA), 150) << "nothing was blended";
    EXPECT_EQ(owned(ITEM_KIND_FLAVOR, STRAWBERRY), 150);
    EXPECT_EQ(owned(ITEM_KIND_FLAVOR, CARAMEL), 0);
    EXPECT_EQ(childOf<FlavorBlendResultDialog>(screen), nullptr) << "nothing to show";
    EXPECT_FALSE(screen->isWaitingForBlend());
    EXPECT_TRUE(blendButton(screen)->isEnabled()) << "the pair may be tried again";
}

TEST_F(BlendScreenTest, MaterialsThatAreNoRecipesSendNothingAndLeaveNoListener) {
    FlavorBlendLayer* screen = openBlend();
    ASSERT_NE(screen, nullptr);
    // Milk and sugar have a blend recipe, but they are toppings, not recipes (the strip of this screen
    // does not list materials, so the pair is put to the screen directly).
    FlavorBlendItemNode* milk = FlavorBlendItemNode::create();
    FlavorBlendItemNode* sugar = FlavorBlendItemNode::create();
    milk->initItemData(own(ITEM_KIND_TOPPING, MILK, 100));
    sugar->initItemData(own(ITEM_KIND_TOPPING, SUGAR, 100));
    // With 100 of each the pair passes the check, so the tap in blend reaches an enabled button
    // and it is the later step that declines.
    ASSERT_TRUE(screen->checkCanBlend(milk, sugar));
    EXPECT_EQ(message(screen), "Vanilla");
    blend(screen);
    // A listener left behind here would keep the screen waiting for a reply that cannot come, and
    // the home button does nothing while it waits.
    EXPECT_FALSE(screen->isWaitingForBlend()) << "no request, so no listener";
    EXPECT_FALSE(blendButton(screen)->isEnabled()) << "the button stays off";
    ASSERT_TRUE(settle());
    EXPECT_TRUE(sent(API_UPDATE_SYNTH_RESULT).empty());
    EXPECT_EQ(owned(ITEM_KIND_TOPPING, MILK), 100);
    tap(WidgetUtil::seekNodeByName(screen, "Button_home"));
    EXPECT_EQ(childOf<FlavorBlendLayer>(home), nullptr) << "the screen can be left";
}

TEST_F(BlendScreenTest, TheScreenWaitsForItsReplyAndLeavingBeforeItIsSafe) {
    FlavorBlendLayer* screen = openWithPair(VANILLA, 150, CHOCOLATE, 150);
    ASSERT_NE(screen, nullptr);
    blend(screen);
    ASSERT_TRUE(screen->isWaitingForBlend());
    // The button is refused only because of the pending reply. The other tests leave the screen
    // through it without trouble.
    tap(WidgetUtil::seekNodeByName(screen, "Button_home"));
    EXPECT_EQ(screen->getParent(), home) << "home does nothing while the blend's reply is awaited";
    // Takes the screen away without its button, as when its parent drops it. The pointer must not
    // be used after this.
    screen->removeFromParent();
    ASSERT_TRUE(settle()) << "the reply arrives after the screen went, and nothing takes it";
    EXPECT_EQ(sent(API_UPDATE_SYNTH_RESULT).size(), 1u);
    // The request did reach the server, but the local stock is booked by the screen, so it keeps
    // the old count.
    EXPECT_EQ(owned(ITEM_KIND_FLAVOR, VANILLA), 150) << "the screen that would have booked it is gone";
}

TEST_F(BlendScreenTest, TheScreenShowsItsPictureBookOnTheFirstVisitOnly) {
    // Undoes what SetUp stored, so this screen counts as a first visit.
    store()->saveBooleanData(LOCAL_KEY_TUTORIAL_FLAVOR_BLEND, false);
    FlavorBlendLayer* screen = openBlend();
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(childOf<TutorialLayer>(screen), nullptr);
    // The flag is stored as soon as the book is shown, not when it is closed, so leaving the
    // screen early does not bring it back.
    EXPECT_TRUE(store()->getBooleanData(LOCAL_KEY_TUTORIAL_FLAVOR_BLEND));
    screen->removeFromParent();
    ASSERT_TRUE(settle());
    // A new screen object, so the only thing that can tell it about the first visit is the stored
    // flag.
    screen = openBlend();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(childOf<TutorialLayer>(screen), nullptr);
}

}  // namespace
