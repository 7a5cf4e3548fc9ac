// The flavour-slot popup over the home against the fake server, on the virtual clock: its rows for the
// slot counts, a countdown that finishes its row, collecting and discarding with their requests, the
// recipe picker with the holding cap, the recipe detail's batch with and without the gold, and closing
// and blending, which give the home its flavour button back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/SettingParamData.h"
#include "data/UserItemData.h"
#include "engine/base/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "manager/LocalSaveData.h"
#include "manager/Utility.h"
#include "network/GameConnect.h"
#include "network/ServerAPI.h"
#include "production/FlavorBlendLayer.h"
#include "production/FlavorCreateCheckLayer.h"
#include "production/FlavorCreateLayer.h"
#include "production/SelectFlavorCreate.h"
#include "production/SelectFlavorItem.h"
#include "tests/game/support/FlavorMakingFixture.h"
#include "ui/DefaultCheckDialog.h"
#include "ui/DefaultMessageBox.h"
#include "ui/TutorialLayer.h"

namespace {

using production::RECIPE;
using production::RECIPE_TIME;

// Id of the second recipe the player owns. No flavour of it is ever held here, so its picker row
// stays selectable beside the vanilla row that the cap cases change.
constexpr int STRAWBERRY = 2;
// Written into the vanilla recipe in SetUp. The gold tests use it as their boundary: 299 is one
// short, and 305 pays and leaves 5.
constexpr int COST = 300;

// The helpers follow the player's path: openPopup() puts the popup on the home, openPicker() goes
// from an empty row to the recipe picker, and a tap on a picker row leads to the detail, whose
// create handler fills the slot. Picker and detail are both children of the popup, while the
// message box and the blend screen belong to the home, so childOf must be given the right parent.
// Slots and batches are set before the popup opens.
class FlavorSlotPopupTest : public production::FlavorMakingFixture {
protected:
    void SetUp() override {
        FlavorMakingFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function; without this check
        // the lines below would go on with a half-built fixture.
        if (HasFatalFailure()) return;
        srand48(4102);
        addVanilla(10, 10);
        // Edits the master row in place, so whoever looks the recipe up later sees this cost and
        // caption.
        _ICE_RECIPE_MASTER_DATA_PARAM* vanilla = IceRecipeMasterData::getInstance()->getDataFromID(RECIPE);
        vanilla->COST = COST;
        // The size limit cuts a longer text to the fixed array and keeps its terminating zero.
        std::snprintf(vanilla->CAPTION, sizeof vanilla->CAPTION, "%s", "Smooth and sweet.");
        addRecipe({STRAWBERRY, 2, 14, 30, 1, 1, ITEM_KIND_FLAVOR, "Strawberry"}, 2);
        // Owning the recipe is what puts it in the picker, which therefore lists two rows: vanilla
        // at 0 and strawberry at 1.
        own(ITEM_KIND_RECIPE, STRAWBERRY, 1);
        // The picker's picture book has been seen (one test shows it).
        store()->saveBooleanData(LOCAL_KEY_TUTORIAL_FLAVOR_CREATE, true);
    }

    // The popup as the home opens it, its opening animation played.
    SelectFlavorCreate* openPopup() {
        home->showFlavorPopup();
        // One virtual second is enough for the opening animation; until it has played, the close
        // button is disabled.
        tick(1);
        SelectFlavorCreate* popup = childOf<SelectFlavorCreate>(home);
        // EXPECT, because a fatal assertion cannot be used in a function that returns a value. The
        // null still comes back, so callers assert on it themselves before going on.
        EXPECT_NE(popup, nullptr) << "the popup on the home";
        return popup;
    }

    engine::ui::Widget* flavorButton() const {
        return WidgetUtil::seekWidget<engine::ui::Widget>(home, "Button_make_flavor");
    }

    // Passes a null popup through as a null row, which leaves the failure to the caller's own
    // check.
    static SelectFlavorItem* row(SelectFlavorCreate* popup, int index) {
        return popup ? popup->getRow(index) : nullptr;
    }

    // A missing label gives a text such as "<no Text_counter>", so a failed comparison names the
    // node that was not found and cannot match an expected value by accident.
    static std::string textOf(engine::Node* root, const char* name) {
        auto* text = root ? WidgetUtil::seekWidget<engine::ui::Text>(root, name) : nullptr;
        return text ? text->getString() : "<no " + std::string(name) + ">";
    }

    // Taps the row's button of that name (a failure when the row's layout has none).
    void tapRowButton(SelectFlavorCreate* popup, int index, const char* name) {
        SelectFlavorItem* found = row(popup, index);
        ASSERT_NE(found, nullptr) << "row " << index;
        // Searches from the row and not from the popup, because rows of the same kind have buttons
        // of the same name.
        engine::Node* button = WidgetUtil::seekNodeByName(found, name);
        // A fatal assertion here leaves only this helper and the test carries on, so callers still
        // need a check of their own on what the tap should have brought about.
        ASSERT_NE(button, nullptr) << "row " << index << " (kind " << found->getKind() << ") has no " << name;
        tap(button);
    }

    // The picker over the popup for an empty slot.
    FlavorCreateLayer* openPicker(SelectFlavorCreate* popup, int index) {
        // Works only on an empty slot's row, the kind whose layout has this button; for other
        // kinds tapRowButton reports the row's kind and the missing name.
        tapRowButton(popup, index, "Button_create");
        tickFrames(2);
        return childOf<FlavorCreateLayer>(popup);
    }

    // The picker's row of that place in the list.
    static engine::ui::Widget* pickerRow(FlavorCreateLayer* picker, int index) {
        // The index counts owned recipes in list order, not recipe ids. A missing picker or list
        // gives null.
        return picker && picker->getListView() ? picker->getListView()->getItem(index) : nullptr;
    }

    // Ends a touch on the detail's offered create handler, as a button of it would.
    static void create(FlavorCreateCheckLayer* detail) {
        // The handler is called directly because the layout's buy button is hidden and offers
        // nothing to tap. The button made here serves only as the sender argument.
        engine::ui::Button* button = engine::ui::Button::create();
        detail->buttonCreateEvent(button, engine::ui::Widget::TouchEventType::ENDED);
    }
};

// Slots 0 and 1 hold batches in both cases. With 3 of 6 unlocked, slot 2 is empty and a single
// locked row follows, four rows in all; with 5 of 5 there are three empty rows and nothing left to
// offer.
TEST_F(FlavorSlotPopupTest, TheRowsFollowTheSlotCountsWithALockedRowOnlyWhileASlotIsLeftToBuy) {
    // Loads the table of levels that unlock slots, which the locked row needs for its "level 5"
    // text checked below.
    GameConnect::getInstance()->requestMasterSelect(API_MASTER_SLOT_NUM_LEVEL);
    ASSERT_TRUE(settle());
    struct Case {
        const char* name;
        int unlocked, maximum;
        std::vector<int> kinds;
    };
    const Case cases[] = {
        {"3 of 6: the 4th slot offered locked, no rows beyond it",
         3,
         6,
         {FLAVOR_ROW_CREATING, FLAVOR_ROW_COMPLETE, FLAVOR_ROW_EMPTY, FLAVOR_ROW_LOCKED}},
        {"all 5 unlocked: no locked row",
         5,
         5,
         {FLAVOR_ROW_CREATING, FLAVOR_ROW_COMPLETE, FLAVOR_ROW_EMPTY, FLAVOR_ROW_EMPTY, FLAVOR_ROW_EMPTY}},
    };
    // Indexed by row kind, so the order must match the values of the FLAVOR_ROW constants;
    // renumbering those means reordering this array.
    const char* const buttons[] = {"Button_open", "Button_get", "Button_nowcomplete", "Button_create"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setSlots(c.unlocked, c.maximum);
        // The stir game saved more than the time left: this popup counts to the completion date anyway.
        makeBatch(0, RECIPE, 20, 100)->TIME_SAVE_TIME = 500;
        // The last argument is the seconds left: -1 is already past, so row 1 opens complete. Slot
        // 0 above has 100 seconds to go and 500 saved; if savings were subtracted it would be
        // complete as well, and the expected kind would not match.
        makeBatch(1, RECIPE, 20, -1);
        SelectFlavorCreate* popup = openPopup();
        ASSERT_NE(popup, nullptr);
        // Fatal, because the loop below takes one row for each expected kind.
        ASSERT_EQ(popup->getListView()->getItems().size(), c.kinds.size());
        for (std::size_t i = 0; i < c.kinds.size(); ++i) {
            SCOPED_TRACE("row " + std::to_string(i));
            SelectFlavorItem* r = row(popup, int(i));
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->getKind(), c.kinds[i]);
            // Slots count from 0 in the data and from 1 on the label.
            EXPECT_EQ(textOf(r, "Text_slotno"), std::to_string(i + 1));
            EXPECT_NE(WidgetUtil::seekNodeByName(r, buttons[c.kinds[i]]), nullptr) << "the kind's button";
            const engine::Node* background = WidgetUtil::seekNodeByName(r, "Sprite_bg");
            ASSERT_NE(background, nullptr);
            EXPECT_FLOAT_EQ(r->getContentSize().height, background->getContentSize().height + 24)
                << "a row is its background with 12 points above and below";
        }
        EXPECT_EQ(textOf(row(popup, 0), "Text_flavorname"), "Vanilla");
        EXPECT_EQ(row(popup, 0)->getSlotNode()->getChildByName("Panel_flavor")->getChildrenCount(), 1u)
            << "the flavour's thumbnail";
        char left[Utility::TIMER_STRING_SIZE];
        // Worked out after openPopup has used a second, so about 99 of the 100 seconds are left.
        // The text comes from the game's own formatter, which keeps its layout out of this test.
        Utility::converTimerToString(long(slot(0)->COMPLETION_DATE) - long(engine::Clock::seconds()), left);
        EXPECT_EQ(textOf(row(popup, 0), "Text_counter"), left) << "to the completion date, savings ignored";
        // Only the first case has a locked row at index 3; in the second that row is an empty slot
        // without the level text.
        if (c.kinds.back() == FLAVOR_ROW_LOCKED) {
            EXPECT_EQ(textOf(row(popup, 3), "Text_open_level"), "レベル5で使えます")
                << "the 4th slot's level";
        }
        // The old popup has to go before the next case, or childOf could find it instead of the
        // new one.
        popup->removeFromParent();
    }
}

// The batch holds 17 units while the recipe's stock is 20, so the credited number tells which of
// the two was used.
TEST_F(FlavorSlotPopupTest, AFinishedCountdownTurnsTheRowCollectableAndCollectingCreditsTheBatch) {
    setSlots(3, 6);
    makeBatch(0, RECIPE, 17, 1);
    SelectFlavorCreate* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(row(popup, 0)->getKind(), FLAVOR_ROW_CREATING);
    // Brings the clock to about 3.5 seconds after a batch with one second to run was made, so the
    // check does not hang on the exact second of completion.
    tick(2.5);
    ASSERT_EQ(row(popup, 0)->getKind(), FLAVOR_ROW_COMPLETE)
        << "past its completion date the row is finished";
    EXPECT_TRUE(slot(0)->complete);
    // Two more seconds would show a countdown that kept running and changed the finished row
    // again.
    tick(2);
    EXPECT_EQ(row(popup, 0)->getKind(), FLAVOR_ROW_COMPLETE) << "and stays so, with its collect button";
    // Takes out the requests made so far, so that the count below covers the collecting alone.
    takeRequests();

    tapRowButton(popup, 0, "Button_get");
    EXPECT_EQ(UserItemData::getInstance()->getItemNumber(ITEM_KIND_FLAVOR, RECIPE), 17)
        << "the batch's 17 units, not the recipe's stock of 20";
    EXPECT_EQ(slot(0)->ICE_RECIPE_ID, 0) << "the slot is emptied";
    EXPECT_EQ(row(popup, 0)->getKind(), FLAVOR_ROW_EMPTY);
    EXPECT_NE(WidgetUtil::seekNodeByName(row(popup, 0), "Button_create"), nullptr);
    ASSERT_TRUE(settle());
    const std::vector<devserver::LogEntry> collects = sent(API_SAVE_FLAVOR_GET);
    ASSERT_EQ(collects.size(), 1u);
    // The recipe is still 1 although the slot ends up emptied, so the request must be built before
    // the slot is cleaned; a cleaned slot would send 0 in its place.
    EXPECT_EQ(collects[0].updateFields, (std::vector<std::string>{"0", "1"})) << "slot, recipe";
}

// Answers the same question twice on one open popup, first with cancel and then with OK, so the
// single delete request at the end also proves that cancelling sent nothing.
TEST_F(FlavorSlotPopupTest, DiscardingAsksFirstAndOnlyOkEmptiesTheSlot) {
    setSlots(3, 6);
    makeBatch(1, RECIPE, 20, 300);
    SelectFlavorCreate* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    takeRequests();

    tapRowButton(popup, 1, "Button_drop");
    DefaultCheckDialog* question = childOf<DefaultCheckDialog>(popup);
    ASSERT_NE(question, nullptr) << "a question over the popup";
    EXPECT_EQ(textOf(question, "Text_message"),
              "作っているフレーバーをすてますか？\nすてたフレーバーはもどりません。");
    tap(WidgetUtil::seekNodeByName(question, "Button_cancel"));
    EXPECT_EQ(childOf<DefaultCheckDialog>(popup), nullptr);
    EXPECT_EQ(row(popup, 1)->getKind(), FLAVOR_ROW_CREATING) << "cancelled: the batch stays";

    tapRowButton(popup, 1, "Button_drop");
    // Fetched again, since the first question was closed by cancel and this is a new dialog.
    question = childOf<DefaultCheckDialog>(popup);
    ASSERT_NE(question, nullptr);
    tap(WidgetUtil::seekNodeByName(question, "Button_ok"));
    EXPECT_EQ(question->getParent(), nullptr) << "OK closes the question";
    EXPECT_EQ(slot(1)->ICE_RECIPE_ID, 0);
    EXPECT_EQ(row(popup, 1)->getKind(), FLAVOR_ROW_EMPTY);
    // The discarded batch had 300 seconds to run. Two seconds more give a countdown left behind
    // the chance to write into the emptied row.
    tick(2);
    EXPECT_EQ(row(popup, 1)->getKind(), FLAVOR_ROW_EMPTY) << "the countdown of the batch that went stopped";
    EXPECT_EQ(UserItemData::getInstance()->getItemNumber(ITEM_KIND_FLAVOR, RECIPE), 0)
        << "nothing is credited";
    ASSERT_TRUE(settle());
    const std::vector<devserver::LogEntry> deletes = sent(API_SAVE_FLAVOR_DELETE);
    ASSERT_EQ(deletes.size(), 1u) << "one delete, for the OK";
    EXPECT_EQ(deletes[0].updateFields, (std::vector<std::string>{"1"}));
}

// The row is greyed once the number held reaches the cap: with a cap of 50, 49 stays free while 50
// and 80 are greyed. Without the setting even 5000 is free, and a missing flavour record counts as
// holding nothing.
TEST_F(FlavorSlotPopupTest, ThePickerGreysARecipeHeldAtTheCapAndOnlyWithTheSetting) {
    struct Case {
        const char* name;
        int cap;    // 0: no setting row
        int owned;  // -1: no flavour record
        bool greyed;
    };
    const Case cases[] = {
        {"no setting 129: no cap", 0, 5000, false},
        {"one below the cap", 50, 49, false},
        {"at the cap", 50, 50, true},
        {"above the cap", 50, 80, true},
        {"no flavour record", 50, -1, false},
    };
    setSlots(3, 6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the setting row of the case before, so a case with cap 0 really runs without one.
        // It has to come before setSetting, which would otherwise be undone.
        SettingParamData::purge();
        if (c.cap) setSetting(SETTING_ITEM_HOLD_MAX, c.cap);
        // Cleared for each case, so that an owned value of -1 leaves no record at all and not
        // merely one with a zero count.
        UserItemData::getInstance()->getFlavorData()->clear();
        if (c.owned >= 0) own(ITEM_KIND_FLAVOR, RECIPE, c.owned);
        SelectFlavorCreate* popup = openPopup();
        ASSERT_NE(popup, nullptr);
        FlavorCreateLayer* picker = openPicker(popup, 0);
        ASSERT_NE(picker, nullptr) << "the picker over the popup";
        EXPECT_EQ(picker->getSlotNo(), 0);
        ASSERT_EQ(picker->getListView()->getItems().size(), 2u) << "one row per owned recipe";
        engine::ui::Widget* vanilla = pickerRow(picker, 0);
        EXPECT_EQ(textOf(vanilla, "Text_flavor_name"), "Vanilla");
        EXPECT_EQ(textOf(vanilla, "Text_taste_level"), "11");
        EXPECT_EQ(textOf(vanilla, "Text_value_level"), "20");
        EXPECT_EQ(WidgetUtil::seekNodeByName(vanilla, "Panel_rare")->getChildrenCount(), 2u) << "two stars";
        // Touch and tint are checked separately, because a row could look grey and still open the
        // detail, or the reverse.
        EXPECT_EQ(vanilla->isTouchEnabled(), !c.greyed);
        EXPECT_EQ(vanilla->getDisplayedColor() != engine::Color3B::WHITE, c.greyed);
        EXPECT_TRUE(pickerRow(picker, 1)->isTouchEnabled()) << "the other recipe is not held";

        // A greyed row is tapped as well, to show that it ignores the touch and leaves the picker
        // open.
        tap(vanilla);
        tickFrames(2);
        // The detail is looked for on the popup and not on the picker, because it has to outlive
        // the picker that closes after the choice.
        FlavorCreateCheckLayer* detail = childOf<FlavorCreateCheckLayer>(popup);
        EXPECT_EQ(detail != nullptr, !c.greyed) << "a greyed row opens nothing";
        EXPECT_EQ(childOf<FlavorCreateLayer>(popup) == nullptr, !c.greyed)
            << "a choice closes the picker at the next frame";
        popup->removeFromParent();
        tickFrames(1);
    }
}

// Runs the same road twice on one popup: first with 299 gold, one below the cost, then with 305.
// Only the second may change the slot, the gold or the server.
TEST_F(FlavorSlotPopupTest, TheDetailStartsTheBatchForGoldOrSaysTheGoldIsShort) {
    setSlots(3, 6);
    SelectFlavorCreate* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    // Slot 2 and not 0, so a slot number lost on the way from row to picker to detail would show.
    FlavorCreateLayer* picker = openPicker(popup, 2);
    ASSERT_NE(picker, nullptr);
    tap(pickerRow(picker, 0));
    tickFrames(2);
    FlavorCreateCheckLayer* detail = childOf<FlavorCreateCheckLayer>(popup);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->getSlotNo(), 2);
    EXPECT_EQ(textOf(detail, "Text_flavor_name"), "Vanilla");
    EXPECT_EQ(textOf(detail, "Text_flavor_caption"), "Smooth and sweet.");
    EXPECT_EQ(textOf(detail, "Text_flavor_timer"), "00:10:00");
    EXPECT_EQ(textOf(detail, "Text_flavor_stock"), "20");
    EXPECT_TRUE(shown(detail, "Sprite_ice_category")) << "the recipe's taste type";
    EXPECT_FALSE(shown(detail, "Button_buy")) << "the layout's buy button is not offered";

    // Short of gold: the home says so and nothing changes.
    UserData::getInstance()->getUserData()->GOLD = COST - 1;
    // Placed before the failed attempt, so the single save counted at the end also proves that
    // being short of gold sent nothing.
    takeRequests();
    create(detail);
    EXPECT_EQ(detail->getParent(), nullptr) << "the detail closes either way";
    DefaultMessageBox* box = childOf<DefaultMessageBox>(home);
    ASSERT_NE(box, nullptr) << "the not-enough-gold box on the home";
    EXPECT_EQ(slot(2)->ICE_RECIPE_ID, 0);
    EXPECT_EQ(UserData::getInstance()->getUserData()->GOLD, COST - 1);
    box->removeFromParent();

    // The popup stayed open, but the picker and the detail closed with the first attempt, so both
    // are opened again and the old pointers replaced.
    picker = openPicker(popup, 2);
    ASSERT_NE(picker, nullptr);
    tap(pickerRow(picker, 0));
    tickFrames(2);
    detail = childOf<FlavorCreateCheckLayer>(popup);
    ASSERT_NE(detail, nullptr);
    UserData::getInstance()->getUserData()->GOLD = COST + 5;
    // Read before the batch starts; the tolerance of one below covers the clock stepping to the
    // next second in between.
    const long now = long(engine::Clock::seconds());
    create(detail);
    EXPECT_EQ(detail->getParent(), nullptr);
    EXPECT_EQ(slot(2)->ICE_RECIPE_ID, RECIPE);
    EXPECT_EQ(slot(2)->NUM, 20) << "a batch of the recipe's stock";
    EXPECT_STREQ(slot(2)->NAME, "Vanilla");
    EXPECT_NEAR(slot(2)->COMPLETION_DATE - now, RECIPE_TIME, 1);
    EXPECT_EQ(UserData::getInstance()->getUserData()->GOLD, 5) << "the recipe's cost in gold";
    EXPECT_EQ(UserItemData::getInstance()->getItemNumber(ITEM_KIND_TOPPING, production::MATERIAL_1), 10)
        << "this road takes no materials";
    EXPECT_EQ(row(popup, 2)->getKind(), FLAVOR_ROW_CREATING) << "the popup's row is making";
    ASSERT_TRUE(settle());
    const std::vector<devserver::LogEntry> saves = sent(API_SAVE_FLAVOR);
    ASSERT_EQ(saves.size(), 1u) << "only the batch with the gold";
    // Field 0 is the recipe id, followed by the slot, the name and the count.
    EXPECT_EQ(saves[0].updateFields[0], "1");
    EXPECT_EQ(saves[0].updateFields[1], "2") << "the slot";
    EXPECT_EQ(saves[0].updateFields[3], "20") << "the count";
    EXPECT_EQ(sent(API_SAVE_USER_STATUS).size(), 1u) << "and the status with the gold spent";
}

// Opens the popup by hand first, because openPopup() would play the opening animation that the
// first check needs still running.
TEST_F(FlavorSlotPopupTest, ClosingAfterItsAnimationAndBlendingGiveTheHomeItsFlavourButtonBack) {
    setSlots(3, 6);
    ASSERT_NE(flavorButton(), nullptr);
    // Disabled here by the test itself, so finding the button enabled later can only be the work
    // of the popup's closing.
    home->enableFlavorButton(false);
    home->showFlavorPopup();
    SelectFlavorCreate* popup = childOf<SelectFlavorCreate>(home);
    ASSERT_NE(popup, nullptr);
    auto* close = WidgetUtil::seekWidget<engine::ui::Widget>(popup, "Button_close");
    ASSERT_NE(close, nullptr);
    EXPECT_FALSE(close->isEnabled()) << "no closing while the popup opens";
    tick(1);
    EXPECT_TRUE(close->isEnabled());
    tap(close);
    // The tap only starts the closing: the popup stays on the home and the button stays disabled
    // until the animation has played.
    EXPECT_EQ(popup->getParent(), home) << "the closing animation plays first";
    EXPECT_FALSE(flavorButton()->isEnabled());
    tick(1);
    EXPECT_EQ(childOf<SelectFlavorCreate>(home), nullptr) << "then the popup goes";
    EXPECT_TRUE(flavorButton()->isEnabled()) << "and the home's make-flavour button is back";

    // Disabled once more for the second way out. Blending gets no extra second afterwards, since
    // it replaces the popup without a closing animation.
    home->enableFlavorButton(false);
    popup = openPopup();
    ASSERT_NE(popup, nullptr);
    tap(WidgetUtil::seekNodeByName(popup, "Button_blend"));
    EXPECT_EQ(childOf<SelectFlavorCreate>(home), nullptr) << "the blend screen replaces the popup";
    EXPECT_NE(childOf<FlavorBlendLayer>(home), nullptr);
    EXPECT_TRUE(flavorButton()->isEnabled());
}

TEST_F(FlavorSlotPopupTest, ThePickerShowsItsPictureBookOnTheFirstVisitOnly) {
    // Takes back the "seen" flag that SetUp stored for the other tests.
    store()->saveBooleanData(LOCAL_KEY_TUTORIAL_FLAVOR_CREATE, false);
    setSlots(3, 6);
    SelectFlavorCreate* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    FlavorCreateLayer* picker = openPicker(popup, 0);
    ASSERT_NE(picker, nullptr);
    EXPECT_NE(childOf<TutorialLayer>(picker), nullptr) << "the book on the first visit";
    // The flag is stored as soon as the book is shown, not when the player closes it.
    EXPECT_TRUE(store()->getBooleanData(LOCAL_KEY_TUTORIAL_FLAVOR_CREATE));
    // Only the picker is removed; the popup and its empty slot stay, so the second visit differs
    // from the first in nothing but the stored flag.
    picker->removeFromParent();
    picker = openPicker(popup, 0);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(childOf<TutorialLayer>(picker), nullptr) << "not again";
}

}  // namespace
