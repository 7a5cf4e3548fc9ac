// The confirmation dialogs and message boxes on their layouts in a running scene: no touch reaches the
// screen below any of them, their closing buttons act only at the end of a touch, replaced handlers take
// over the close, the balance and release-rank texts, the message box's panel growing about its centre,
// the shared boxes, the like box's count, and a layout that does not load.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "data/IcecupMasterData.h"
#include "data/SettingParamData.h"
#include "data/UserData.h"
#include "data/UserGoodCountData.h"
#include "data/UserSalesData.h"
#include "engine/audio/AudioEngine.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "manager/SoundManager.h"
#include "tests/game/support/GameStateFixture.h"
#include "tests/support/EngineFixture.h"
#include "ui/DefaultCheckDialog.h"
#include "ui/DefaultMessageBox.h"
#include "ui/FriendGoodMessageBox.h"
#include "ui/HeaderLayer.h"
#include "ui/PaidActionDialogs.h"

namespace {

using qor::test::findNode;
using qor::test::worldCenter;

// This comes to 30 points, the height one extra line must add to the panel; a change of the
// layout's font size or line spacing has to be followed here.
constexpr float LINE_HEIGHT = 24 * 1.25f;  // the message box's text: font size 24

// Looks the text up under the given root, not in the whole scene, so dialogs that share node names
// can be open side by side. A node that is missing or not a text gives a marker string with its
// name, which makes the caller's comparison fail readably instead of dereferencing null.
std::string textOf(engine::Node* root, const std::string& name) {
    auto* text = dynamic_cast<engine::ui::Text*>(findNode(root, name));
    return text ? text->getString() : "<no text " + name + ">";
}

// One row of the table the loops below run through. The factory is kept as a function, so each
// pass builds a fresh dialog under its own trace name, and the returned type is the common Layer
// base, which is all those loops need.
struct DialogKind {
    const char* name;
    std::function<engine::Layer*()> make;
    const char* closeButton;
    // An index into qorSESoundFile, resolved to a file name by effectsPlayed. The rows closed by
    // Button_cancel expect 17 and those closed by Button_ok expect 3.
    int sound;
};

// The table is built on the first call and shared by reference afterwards. Three tests walk it
// (blocking, closing and the missing layout), so a new dialog gets all three checks from one added
// row.
const std::vector<DialogKind>& everyDialog() {
    static const std::vector<DialogKind> kinds = {
        {"check dialog", [] { return DefaultCheckDialog::create(); }, "Button_cancel", 17},
        {"check dialog with tickets", [] { return DefaultCheckDialogWithTicket::create(); }, "Button_cancel",
         17},
        {"check dialog with gold", [] { return DefaultCheckDialogWithGold::create(); }, "Button_cancel", 17},
        {"add-slot dialog", [] { return AddSlotCheckDialog::create(); }, "Button_cancel", 17},
        {"create-up", [] { return CreateUpCheckDialog::create(); }, "Button_cancel", 17},
        {"popularity-up", [] { return PopularityUpCheckDialog::create(); }, "Button_cancel", 17},
        {"cleaning", [] { return CleaningCheckDialog::create(); }, "Button_cancel", 17},
        {"friend cleaning", [] { return FriendCleaningCheckDialog::create(); }, "Button_cancel", 17},
        {"date change", [] { return DateChangeCheckDialog::create(); }, "Button_ok", 3},
        {"message box", [] { return DefaultMessageBox::create(); }, "Button_ok", 3},
        {"like box", [] { return FriendGoodMessageBox::create(); }, "Button_ok", 3},
    };
    return kinds;
}

class ModalDialogTest : public gamestate::GameStateFixture {
protected:
    // The base fixture comes first, as the main layer needs its running engine. The fixed seed
    // makes the drand48 family give the same numbers in every run, and the touch counter is
    // attached to the main layer before any dialog is laid over it.
    void SetUp() override {
        GameStateFixture::SetUp();
        srand48(2110);
        engine::AudioEngine::end();
        mainLayer = runWithMainLayer();
        qor::test::countTouchesReaching(mainLayer, touchesBelow);
    }
    // The frame cache and the audio engine are singletons that would outlive the test, so both are
    // dropped here, ahead of the base fixture's own teardown, and the next test does not start
    // with leftover frames or logged calls.
    void TearDown() override {
        engine::SpriteFrameCache::destroyInstance();
        engine::AudioEngine::end();
        GameStateFixture::TearDown();
    }

    // Puts the dialog on the main layer and hands back the same pointer with its concrete type, so
    // callers can go on to use that type's setters. A null dialog is recorded as a failure but
    // still returned, because gtest's ASSERT macros cannot be used in a function that returns a
    // value; the caller has to stop on null itself.
    template <class Dialog>
    Dialog* add(Dialog* dialog) {
        EXPECT_NE(dialog, nullptr) << "the dialog should build on the game's layouts";
        if (dialog) mainLayer->addChild(dialog);
        return dialog;
    }

    // Counts the logged calls that begin with "playEffect", the file of that index and a space.
    // The closing space keeps a file name from matching a longer one that starts with it. The
    // count runs from the last clearCalls, so a test that loops must clear the log for each row.
    static int effectsPlayed(int no) {
        int played = 0;
        for (const std::string& call : engine::AudioEngine::getInstance()->calls())
            if (call.rfind(std::string("playEffect ") + qorSESoundFile[no].file + " ", 0) == 0) ++played;
        return played;
    }

    // Parent of every dialog under test: a dialog whose parent is still this layer counts as open,
    // one with a null parent as closed.
    engine::Layer* mainLayer = nullptr;
    // Counts touches that got past the dialogs. It adds up over a whole test unless the test
    // resets it, so in a loop that expects 0 a single leak also fails the rows after it.
    int touchesBelow = 0;
};

TEST_F(ModalDialogTest, NoTouchOffTheButtonsReachesTheScreenBelowAnyDialog) {
    // The first two points lie one unit inside opposite corners of the 640 by 1136 screen, the
    // third and fifth lie above and to the left of the middle, and (320, 568) is the middle
    // itself, so a tap on the box is tried as well as taps around it.
    const engine::Vec2 places[] = {{1, 1}, {639, 1135}, {320, 1000}, {320, 568}, {40, 568}};
    for (const DialogKind& kind : everyDialog()) {
        SCOPED_TRACE(kind.name);
        engine::Layer* dialog = add(kind.make());
        ASSERT_NE(dialog, nullptr);
        // This must hold before the taps mean anything: a dialog whose layout failed to load has
        // one child and lets touches through, as the last test shows, so the taps would then
        // report the wrong problem.
        ASSERT_EQ(dialog->getChildrenCount(), 2u) << "the dim and the loaded layout\n" << dumpScene();
        EXPECT_EQ(dialog->getPosition(), engine::Vec2(320, 568)) << "the dialog sits centred on the screen";
        for (const engine::Vec2& place : places)
            tap(place);
        EXPECT_EQ(touchesBelow, 0) << kind.name << " let a tap through to the screen below";
        EXPECT_EQ(dialog->getParent(), mainLayer) << "a tap off the buttons should not close " << kind.name;
        // The taps leave the dialog open, so it is taken away by hand; left in place, it would go
        // on swallowing touches and hide a leak in the next kind.
        dialog->removeFromParent();
        tickFrames(1);
    }
}

// Each dialog gets two presses on its closing button. The first slides off and must change
// nothing, and the second ends on the button and must close the dialog, which also proves that the
// cancelled press left the button usable.
TEST_F(ModalDialogTest, TheClosingButtonActsAtTheEndOfATouchAndASlideOffKeepsTheDialog) {
    for (const DialogKind& kind : everyDialog()) {
        SCOPED_TRACE(kind.name);
        // Several kinds share a sound, so without this the effects of earlier rows would be
        // counted for this one.
        engine::AudioEngine::getInstance()->clearCalls();
        engine::Layer* dialog = add(kind.make());
        ASSERT_NE(dialog, nullptr);
        auto* button = dynamic_cast<engine::ui::Button*>(findNode(dialog, kind.closeButton));
        ASSERT_NE(button, nullptr) << dumpScene();
        // Taken once, while the dialog is still on the scene, and reused for both presses.
        const engine::Vec2 onButton = worldCenter(button);

        press(onButton);
        EXPECT_FALSE(button->isEnabled()) << "the button is held off while pressed";
        // This point is one of the places the previous test taps as being off every button, so the
        // touch both leaves the button and ends outside it.
        move({320, 1000});
        release({320, 1000});
        EXPECT_EQ(dialog->getParent(), mainLayer) << "a press that slid off must keep " << kind.name;
        EXPECT_TRUE(button->isEnabled()) << "the slid-off press gives the button back";
        EXPECT_EQ(effectsPlayed(kind.sound), 0) << "a slid-off press plays nothing";

        press(onButton);
        // Together with the check after the release, this pins the close to the end of the touch;
        // a dialog that closed on the press would fail here.
        EXPECT_EQ(dialog->getParent(), mainLayer) << "nothing happens before the touch ends";
        release(onButton);
        // The test holds no reference of its own to the dialog, so the closed dialog is read here,
        // ahead of the frame run at the end of the row.
        EXPECT_EQ(dialog->getParent(), nullptr) << kind.closeButton << " should close " << kind.name;
        EXPECT_EQ(effectsPlayed(kind.sound), 1) << "closing plays effect " << kind.sound;
        EXPECT_EQ(touchesBelow, 0);
        tickFrames(1);
    }
}

// Installing a handler replaces the built-in close instead of adding to it. After the tap the
// counter must be 1 and the dialog still open, so whoever installs a handler is also responsible
// for removing the dialog.
TEST_F(ModalDialogTest, AnInstalledHandlerTakesOverTheClose) {
    int cancels = 0;
    DefaultCheckDialog* dialog = add(DefaultCheckDialog::create());
    ASSERT_NE(dialog, nullptr);
    dialog->setCancelEvent([&cancels](engine::Ref*, engine::ui::Widget::TouchEventType type) {
        // The handler is told the phase of the touch, so it counts the end alone; counting every
        // phase would make one tap look like several. The counter is a local held by reference, so
        // the handler must not run after the test body has ended.
        if (type == engine::ui::Widget::TouchEventType::ENDED) ++cancels;
    });
    tap(find("Button_cancel"));
    EXPECT_EQ(cancels, 1) << "the caller's cancel handler should run";
    EXPECT_EQ(dialog->getParent(), mainLayer) << "the default close is gone: the caller's handler closes";
    tap(find("Button_ok"));
    EXPECT_EQ(dialog->getParent(), mainLayer) << "the plain dialog has no OK handler of its own";
    // Both the dialog and the message box have a Button_ok, and find searches by name alone, so
    // the dialog has to go before the box's button is looked up.
    dialog->removeFromParent();

    int oks = 0;
    DefaultMessageBox* box = add(DefaultMessageBox::create());
    ASSERT_NE(box, nullptr);
    box->setOkEvent([&oks](engine::Ref*, engine::ui::Widget::TouchEventType type) {
        if (type == engine::ui::Widget::TouchEventType::ENDED) ++oks;
    });
    tap(find("Button_ok"));
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(box->getParent(), mainLayer) << "the box's close is replaced as well";
}

TEST_F(ModalDialogTest, BalancesMatchTheHeaderAndTheReleaseRankFillsItsOwnText) {
    _USER_STATUS_DATA_PARAM* status = UserData::getInstance()->getUserData();
    // COIN is the balance the dialogs show as tickets, while the gold they show is GOLD plus the
    // sales still pending: 1000 + 250 gives the expected 1250.
    status->COIN = 37;
    status->GOLD = 1000;
    UserSalesData::getInstance()->addSales(250);
    HeaderLayer* header = HeaderLayer::createLayer();
    ASSERT_NE(header, nullptr);
    mainLayer->addChild(header);
    // The header's texts are filled by this call, so it comes after the balances have been set;
    // called earlier, it could not match the dialog.
    header->initUserData();

    DefaultCheckDialogWithGold* gold = add(DefaultCheckDialogWithGold::create());
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(textOf(gold, "Text_user_gold"), "1250") << "gold plus the sales not saved yet";
    EXPECT_EQ(textOf(gold, "Text_user_gold"), textOf(header, "Text_gold"))
        << "the dialog and the header show the same gold";
    DefaultCheckDialogWithTicket* tickets = add(DefaultCheckDialogWithTicket::create());
    ASSERT_NE(tickets, nullptr);
    EXPECT_EQ(textOf(tickets, "Text_user_ticket"), "37");

    AddSlotCheckDialog* slot = add(AddSlotCheckDialog::create());
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(textOf(slot, "Text_user_ticket"), "37");
    engine::Node* rank = findNode(slot, "Text_release_rank");
    ASSERT_NE(rank, nullptr);
    // Read before the first setReleaseRank call, since this text is both the value rank 0 must
    // keep and the format that a real rank is put into.
    const std::string layoutText = textOf(slot, "Text_release_rank");
    // Rank 0 has to be tried first. Rank 12 overwrites the format with the finished sentence,
    // after which the comparison with the layout's text could no longer hold.
    slot->setReleaseRank(0);
    EXPECT_EQ(textOf(slot, "Text_release_rank"), layoutText) << "rank 0 leaves the layout's text";
    EXPECT_FALSE(rank->isVisible()) << "rank 0 leaves the text hidden";
    slot->setReleaseRank(12);
    EXPECT_EQ(textOf(slot, "Text_release_rank"), "ランク12で解放されます")
        << "the layout's text is the format";
    EXPECT_TRUE(rank->isVisible());
}

TEST_F(ModalDialogTest, ALongerMessageGrowsTheBoxAboutItsCentreAndAShorterOneLeavesIt) {
    DefaultMessageBox* box = add(DefaultMessageBox::create());
    ASSERT_NE(box, nullptr);
    engine::Node* panel = findNode(box, "panel_header_l");
    engine::Node* ok = findNode(box, "Button_ok");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(ok, nullptr);
    // The three measures are taken before any message is set, because every later check is a
    // difference from the untouched layout.
    const float height = panel->getContentSize().height;
    const engine::Vec2 centre = worldCenter(panel);
    const float okAboveBottom = ok->getPositionY();

    box->setMessage("一行のお知らせ");
    EXPECT_FLOAT_EQ(panel->getContentSize().height, height) << "a message of the layout's one line";

    // Two lines need 30 points more than the layout's one line. With the centre held, the top edge
    // rises by 15 and the bottom edge drops by 15.
    box->setMessage("一行目\n二行目");
    EXPECT_FLOAT_EQ(panel->getContentSize().height, height + LINE_HEIGHT) << "one more line, one line taller";
    EXPECT_FLOAT_EQ(worldCenter(panel).x, centre.x);
    EXPECT_FLOAT_EQ(worldCenter(panel).y, centre.y) << "half the growth up and half down";
    EXPECT_FLOAT_EQ(worldCenter(findNode(box, "Text_message")).y, centre.y) << "the message stays centred";
    // The button's position is relative to its parent, so an unchanged value means that it moved
    // down together with the panel's lower edge.
    EXPECT_FLOAT_EQ(ok->getPositionY(), okAboveBottom) << "the panel's layout keeps OK at its bottom margin";

    // The box keeps the largest height it has reached: going back to one line leaves the extra 30
    // points in place, so a box reused for several messages does not jump back.
    box->setMessage("短い");
    EXPECT_FLOAT_EQ(panel->getContentSize().height, height + LINE_HEIGHT)
        << "a shorter message never shrinks it";

    // A second, fresh box while the grown one is still open. Its height equals the original
    // measure, so the growth belongs to one box and is not carried to the next, and a hidden title
    // takes nothing off the panel.
    DefaultMessageBox* noTitle = add(DefaultMessageBox::createNoTitleDialog());
    ASSERT_NE(noTitle, nullptr);
    EXPECT_FALSE(findNode(noTitle, "Image_title")->isVisible());
    EXPECT_FLOAT_EQ(findNode(noTitle, "panel_header_l")->getContentSize().height, height)
        << "the hidden title keeps its room";
}

TEST_F(ModalDialogTest, TheSharedBoxesAndDialogsCarryTheirTitlesAndMessages) {
    // The bought item's name is looked up by id, so a cup is registered under 987654 before the
    // factories run. The record goes to the master data with push and is not freed here.
    _ICECUP_MASTER_DATA_PARAM* cup = IcecupMasterData::createParam();
    cup->ICE_CUP_ID = 987654;
    // The size limit keeps the copy within the fixed NAME array and always ends it with a zero
    // byte.
    std::snprintf(cup->NAME, sizeof cup->NAME, "Waffle Cone");
    IcecupMasterData::getInstance()->push(cup);
    // Holding the factories as functions delays each dialog until its own row runs, so no dialog
    // is open under another while its title and message are read.
    const struct {
        const char* name;
        std::function<engine::Layer*()> make;
        const char* titleFrame;
        const char* message;
    } cases[] = {
        {"not enough gold", [] { return DefaultMessageBox::createNotEnoughGoldDialog(); },
         "09_shop_gacha/09_shop_gacha_0024.png", "ゴールドが足りません。"},
        {"finish-now refused", [] { return DefaultMessageBox::createNowCompleteErrorDialog(); },
         "00_common_2/00_common_2_0001.png",
         "残り10秒以下のフレーバーは、すぐに完成させることができません。"},
        {"item bought", [] { return DefaultMessageBox::createBuyItemDialog(2, 987654); },
         "09_shop_gacha/09_shop_gacha_0027.png", "「Waffle Cone」を購入しました！"},
        {"not enough tickets", [] { return DefaultCheckDialog::createNotEnoughTicketDialog(); },
         "09_shop_gacha/09_shop_gacha_0025.png", "チケットが足りません。\nチケットを購入しますか？"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Layer* dialog = add(c.make());
        ASSERT_NE(dialog, nullptr);
        auto* title = dynamic_cast<engine::ui::ImageView*>(findNode(dialog, "Image_title"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getTextureFile(), c.titleFrame);
        EXPECT_EQ(title->getContentSize(), engine::Size(240, 60)) << "the title takes its picture's size";
        EXPECT_EQ(textOf(dialog, "Text_message"), c.message);
        dialog->removeFromParent();
    }
    DefaultCheckDialog* shortage = add(DefaultCheckDialog::createNotEnoughTicketDialog());
    ASSERT_NE(shortage, nullptr);
    auto* ok = dynamic_cast<engine::ui::Button*>(findNode(shortage, "Button_ok"));
    ASSERT_NE(ok, nullptr);
    const engine::SpriteFrame* buyTicket =
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("button/button_buy_ticket.png");
    ASSERT_NE(buyTicket, nullptr);
    // The pictures are compared by their rectangle in the texture, for the normal, clicked and
    // disabled looks alike; a look left on the layout's picture would show up as soon as the
    // button was pressed or disabled.
    for (const engine::Sprite* look :
         {ok->getRendererNormal(), ok->getRendererClicked(), ok->getRendererDisabled()})
        EXPECT_EQ(look->getTextureRect(), buyTicket->getRect())
            << "every look of OK is the buy-ticket button";
    tap(ok);
    EXPECT_EQ(shortage->getParent(), nullptr) << "with no ticket shop yet, its OK ends the shortage";
    // The shortage dialog was the one child left, as the loop removed its own, so a count of 0
    // shows that nothing was opened in its place.
    EXPECT_EQ(mainLayer->getChildrenCount(), 0u) << "and opens nothing";
}

// The number shown is the maximum less the likes given, never below 0: 3 of 10 leaves 7, and 12 of
// 10 shows 0, not -2. The red text has to go with that 0.
TEST_F(ModalDialogTest, TheLikeBoxCountsWhatIsLeftTodayAndTurnsRedAtTheMaximum) {
    const engine::Color4B red(255, 0, 0, 255);
    const struct {
        const char* name;
        int given;
        int maximum;
        const char* left;
        bool isRed;
    } cases[] = {
        {"some left", 3, 10, "7", false},
        {"one left", 9, 10, "1", false},
        {"at the maximum", 10, 10, "0", true},
        {"past the maximum", 12, 10, "0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FriendGoodMessageBox* box = add(FriendGoodMessageBox::create());
        ASSERT_NE(box, nullptr);
        box->setCount(c.given, c.maximum);
        EXPECT_EQ(textOf(box, "Text_num_count"), c.left);
        EXPECT_EQ(textOf(box, "Text_num_max"), std::to_string(c.maximum));
        auto* count = dynamic_cast<engine::ui::Text*>(findNode(box, "Text_num_count"));
        // Comparing the two truth values checks both directions at once: red when none are left
        // and not red while some are.
        EXPECT_EQ(count->getTextColor() == red, c.isRed) << "red exactly when none are left";
        box->removeFromParent();
    }

    // The daily maximum comes from the like kind's setting, 10 without one; the text from the key.
    FriendGoodMessageBox* box = add(FriendGoodMessageBox::create());
    ASSERT_NE(box, nullptr);
    // No likes are counted on this box, so the remaining count equals the maximum of 10. The
    // message is chosen by the key, and the empty argument has no place to go in this text.
    box->setMessageFromKey("NotEnoughGold", "", 2);
    EXPECT_EQ(textOf(box, "Text_message"), "ゴールドが足りません。");
    EXPECT_EQ(textOf(box, "Text_num_max"), "10");
    EXPECT_EQ(textOf(box, "Text_num_count"), "10");
    box->setMessageFromKey("BuyItemMessage", "Mika", 7);
    EXPECT_EQ(textOf(box, "Text_message"), "「Mika」を購入しました！")
        << "the argument fills the key's format";
    EXPECT_EQ(textOf(box, "Text_num_max"), "10") << "any other kind has the default maximum";
}

TEST_F(ModalDialogTest, ADialogWhoseLayoutDoesNotLoadIsOnlyADimThatBlocksNothing) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The search paths and the default root are both pointed at the temporary directory, so that
    // the layouts are not found through either of them.
    files->setSearchPaths({tempDir() + "/"});
    files->setDefaultResourceRootPath(tempDir() + "/");
    for (const DialogKind& kind : everyDialog()) {
        SCOPED_TRACE(kind.name);
        // Here the tap is expected to get through, so the counter starts from 0 for each kind and
        // the check can ask for exactly 1.
        touchesBelow = 0;
        engine::Layer* dialog = add(kind.make());
        ASSERT_NE(dialog, nullptr) << "a missing layout still gives a dialog";
        // The tests above count two children for a loaded dialog; the missing one is the layout.
        // The factory still returns an object, so callers do not get null for a layout that
        // failed.
        EXPECT_EQ(dialog->getChildrenCount(), 1u) << "only the dim";
        tap({10, 10});
        EXPECT_EQ(touchesBelow, 1) << "without its layout the dialog does not block";
        dialog->removeFromParent();
    }
}

}  // namespace
