// The widget press state machine, propagation to scroll views and the list's selection, driven through
// the real dispatcher with touches in design points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/label/Label.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Vec2;
using engine::ui::Widget;
using Type = Widget::TouchEventType;

// Joins the phases into one string, so a whole touch compares in a single expectation. An empty
// list gives "(none)" rather than an empty string.
std::string phases(const std::vector<Type>& seen) {
    // Indexed by the enum's integer value, so the names must stay in the enumerators' order.
    static const char* const kNames[] = {"BEGAN", "MOVED", "ENDED", "CANCELED"};
    std::string out;
    for (Type t : seen)
        out += std::string(out.empty() ? "" : " ") + kNames[int(t)];
    return out.empty() ? "(none)" : out;
}

// Shared base for the touch tests. Buttons made by addButton report into the two members below, so
// a test that makes several touches clears them in between to judge each one alone.
class WidgetTest : public qor::test::UiFixture {
protected:
    // A 100 × 40 button centred at (320, 568), recording its phases and clicks.
    engine::ui::Button* addButton(engine::Node* parent, const Vec2& position = Vec2(320, 568)) {
        auto* button = engine::ui::Button::create();
        // Must be off for the fixed size to hold, since an adapting button takes the size of its
        // picture.
        button->ignoreContentAdaptWithSize(false);
        button->setContentSize(engine::Size(100, 40));
        button->setPosition(position);
        button->addTouchEventListener([this](engine::Ref*, Type type) { seen.push_back(type); });
        button->addClickEventListener([this](engine::Ref*) { ++clicks; });
        parent->addChild(button);
        return button;
    }

    std::vector<Type> seen;
    int clicks = 0;
};

TEST_F(WidgetTest, PressPhasesInsideAndDraggedOff) {
    struct Case {
        const char* name;
        std::vector<Vec2> moves;
        Vec2 release;
        std::string expected;
        int clicks;
    };
    // The button covers x 270..370 and y 548..588, so (370, 588) is its exact corner. What counts
    // is where the finger is at release: a drag that leaves and comes back still ends with ENDED
    // and a click.
    const std::vector<Case> cases = {
        {"tap inside", {}, {320, 568}, "BEGAN ENDED", 1},
        {"move inside", {{330, 570}}, {330, 570}, "BEGAN MOVED ENDED", 1},
        {"dragged off", {{600, 900}}, {600, 900}, "BEGAN MOVED CANCELED", 0},
        {"off and back on", {{600, 900}, {321, 569}}, {321, 569}, "BEGAN MOVED MOVED ENDED", 1},
        {"edge counts as inside", {}, {370, 588}, "BEGAN ENDED", 1},
    };
    for (const Case& c : cases) {
        // Each case gets a new scene and button, so no press state carries over; the recorders
        // belong to the fixture and are cleared by hand.
        engine::Scene* scene = engine::Scene::create();
        addButton(scene);
        runScene(scene);
        seen.clear();
        clicks = 0;
        press(Vec2(320, 568));
        for (const Vec2& m : c.moves)
            move(m);
        release(c.release);
        EXPECT_EQ(phases(seen), c.expected) << c.name;
        EXPECT_EQ(clicks, c.clicks) << c.name << ": the click follows ENDED only";
    }
}

TEST_F(WidgetTest, ButtonDisabledDuringItsOwnPressStillGetsItsEnd) {
    engine::Scene* scene = engine::Scene::create();
    auto* button = addButton(scene);
    // This replaces the listener set by addButton. If both ran, each phase would be recorded twice
    // and the expected strings below would not match.
    button->addTouchEventListener([&](engine::Ref* sender, Type type) {
        seen.push_back(type);
        // Disabling in the middle of the press must not cut the touch off: the same widget still
        // has to get MOVED and ENDED, and it is ENDED that enables it again.
        if (type == Type::BEGAN) static_cast<Widget*>(sender)->setEnabled(false);
        if (type == Type::ENDED) static_cast<Widget*>(sender)->setEnabled(true);
    });
    runScene(scene);

    press(Vec2(320, 568));
    move(Vec2(322, 568));
    release(Vec2(322, 568));
    EXPECT_EQ(phases(seen), "BEGAN MOVED ENDED")
        << "a button that disables itself in BEGAN (the game's press prologue) must still end its touch";

    seen.clear();
    button->setEnabled(false);
    tap(Vec2(320, 568));
    EXPECT_EQ(phases(seen), "(none)") << "a disabled button takes no new touch";

    // Enabled again first, so that being invisible is the only reason left for refusing the tap.
    button->setEnabled(true);
    button->setVisible(false);
    tap(Vec2(320, 568));
    EXPECT_EQ(phases(seen), "(none)") << "an invisible button takes no touch";
}

TEST_F(WidgetTest, ClippingPanelHidesTouchesOutsideIt) {
    engine::Scene* scene = engine::Scene::create();
    auto* panel = engine::ui::Layout::create();
    panel->setContentSize(engine::Size(100, 100));
    // The panel covers world x 300..400 and y 500..600. The button inside it is centred at world
    // (400, 550) and reaches x 350..450, so both taps below hit the button's own rectangle.
    panel->setPosition(Vec2(300, 500));
    panel->setClippingEnabled(true);
    scene->addChild(panel);
    addButton(panel, Vec2(100, 50));  // spans x 50..150 in the panel: half of it outside
    runScene(scene);

    tap(Vec2(420, 550));  // panel x 120: on the button, outside the panel
    EXPECT_EQ(phases(seen), "(none)")
        << "the part of a button clipped away by its panel must not take touches";
    // Panel x 80 is inside both the panel and the button, which shows that the first tap was lost
    // to clipping and not to a misplaced button.
    tap(Vec2(380, 550));
    EXPECT_EQ(phases(seen), "BEGAN ENDED");
}

// Tests must call build() before they touch view or button, which are null until then.
class ScrollTest : public WidgetTest {
protected:
    // A vertical 100 × 100 view at (270, 518) with a 100 × 300 inner container and a button inside.
    void build() {
        engine::Scene* scene = engine::Scene::create();
        view = engine::ui::ScrollView::create();
        view->setContentSize(engine::Size(100, 100));
        view->setPosition(Vec2(270, 518));
        view->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
        // 300 high in a view of 100 leaves 200 to scroll: the inner y runs from -200, showing the
        // top, to 0, showing the bottom.
        view->setInnerContainerSize(engine::Size(100, 300));
        scene->addChild(view);
        button = addButton(view, Vec2(50, 250));
        runScene(scene);
    }

    engine::ui::ScrollView* view = nullptr;
    engine::ui::Button* button = nullptr;
};

TEST_F(ScrollTest, DragOnAChildScrollsWithinBoundsAndCancelsTheChild) {
    build();
    ASSERT_EQ(view->getInnerContainerPosition(), Vec2(0, -200)) << "a vertical view starts at the top";
    ASSERT_EQ(button->getParent(), view->getInnerContainer()) << "children go into the inner container";

    // The button's world centre: view origin + inner position + button position.
    const Vec2 onButton(320, 518 - 200 + 250);
    press(onButton);
    move(onButton + Vec2(0, -1));
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -200))
        << "a move within the touch slop must not scroll";
    // Following the finger would put the inner container at -240, past the -200 limit.
    move(onButton + Vec2(5, -40));
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -200))
        << "dragging down at the top stays clamped (no overshoot)";
    // The scroll is measured from the press point, not from the previous move: -200 + 60 = -140.
    // Adding the 100 points since the last move to the clamped position would give -100.
    move(onButton + Vec2(5, 60));
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -140))
        << "the inner container follows the finger on y only";
    // The button has moved up 60 with the finger, so the release is still over it. Position alone
    // would give ENDED and a click; the scroll is what turns it into CANCELED.
    release(onButton + Vec2(5, 60));
    EXPECT_EQ(phases(seen), "BEGAN MOVED MOVED MOVED CANCELED")
        << "once the view scrolls, the pressed child must end CANCELED";
    EXPECT_EQ(clicks, 0);

    seen.clear();
    // The button now covers y 608..648, so this press lands below it, on the view itself. The drag
    // asks for -140 + 300 = 160 and is held at 0.
    press(Vec2(300, 530));
    move(Vec2(300, 830));
    release(Vec2(300, 830));
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, 0))
        << "a long drag up stops at the bottom of the range";
}

TEST_F(ScrollTest, SmallMoveStillClicksAndJumpsAndPercentScrolls) {
    build();
    const Vec2 onButton(320, 518 - 200 + 250);
    press(onButton);
    move(onButton + Vec2(0, 1));
    release(onButton + Vec2(0, 1));
    EXPECT_EQ(phases(seen), "BEGAN MOVED ENDED") << "a move below the slop is still a tap";
    EXPECT_EQ(clicks, 1);

    view->jumpToBottom();
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, 0));
    // Percent counts from the top: 50 is halfway between -200 and 0. The scroll starts at 0, the
    // bottom, so after half of its 0.5 s it has covered 50 of the 100 points.
    view->scrollToPercentVertical(50, 0.5f, true);
    tick(0.25);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -50)
        << "half way through a linear scroll to the middle";
    tick(0.25);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -100) << "percent 50 is the middle of the range";
}

TEST_F(WidgetTest, ListLaysOutFromTheTopAndSelectsOnTouch) {
    engine::Scene* scene = engine::Scene::create();
    auto* list = engine::ui::ListView::create();
    list->setContentSize(engine::Size(100, 100));
    list->setPosition(Vec2(270, 518));
    list->setItemsMargin(10);
    scene->addChild(list);
    for (int i = 0; i < 4; ++i) {
        // The temporary parent is there only because addButton needs one. The item is detached
        // again before the list takes it, and keeps the listeners that addButton gave it.
        auto* item = addButton(engine::Node::create());
        item->removeFromParentAndCleanup(false);
        item->setContentSize(engine::Size(100, 30));
        list->pushBackCustomItem(item);
    }
    std::vector<std::string> events;
    list->addEventListener([&](engine::Ref*, engine::ui::ListView::EventType type) {
        // The selected index is read inside the callback, so the log also proves that the index is
        // already set when START arrives.
        events.push_back(
            (type == engine::ui::ListView::EventType::ON_SELECTED_ITEM_START ? "start " : "end ") +
            std::to_string(list->getCurSelectedIndex()));
    });
    runScene(scene);

    EXPECT_EQ(list->getInnerContainerSize(), engine::Size(100, 150)) << "4 × 30 + 3 × 10 margins";
    // Inner y grows upwards, so the first item hangs from the top edge at 150 with its centre at
    // 150 - 15 = 135. Each next one is 30 + 10 = 40 lower.
    EXPECT_EQ(list->getItem(0)->getPosition(), Vec2(50, 135)) << "the first item sits at the top";
    EXPECT_EQ(list->getItem(1)->getPosition(), Vec2(50, 95));
    EXPECT_EQ(list->getIndex(list->getItem(3)), 3);
    EXPECT_EQ(list->getIndex(nullptr), -1);

    // Item 1 at inner y 80..110, inner at -50: world y 548..578.
    tap(Vec2(320, 560));
    EXPECT_EQ(events, (std::vector<std::string>{"start 1", "end 1"}));
    events.clear();
    // START is sent on touch down, before anyone can know that the touch will become a scroll, so
    // it stays in the log; only the END is dropped.
    drag(Vec2(320, 560), Vec2(320, 600));
    EXPECT_EQ(events, (std::vector<std::string>{"start 1"})) << "a touch that scrolled sends no END";

    list->removeItem(0);
    EXPECT_EQ(list->getItems().size(), 3u);
    // Removing an item lays the list out again: 3 × 30 + 2 × 10 = 110.
    EXPECT_EQ(list->getInnerContainerSize(), engine::Size(100, 110));
}

TEST_F(WidgetTest, EditBoxTypingNotifiesItsDelegate) {
    // Writes each delegate call into one log, so the test checks the order of the calls as well as
    // their content.
    struct Recorder : engine::ui::EditBoxDelegate {
        std::vector<std::string> log;
        void editBoxEditingDidBegin(engine::ui::EditBox*) override { log.push_back("begin"); }
        void editBoxEditingDidEnd(engine::ui::EditBox*) override { log.push_back("end"); }
        void editBoxTextChanged(engine::ui::EditBox* box, const std::string& text) override {
            log.push_back("changed " + text);
            if (text == "ab1") box->setText("ab");  // the game's own filters rewrite from inside
        }
        void editBoxReturn(engine::ui::EditBox*) override { log.push_back("return"); }
    } recorder;
    engine::Scene* scene = engine::Scene::create();
    auto* box = engine::ui::EditBox::create(engine::Size(200, 40), nullptr);
    box->setPosition(Vec2(320, 568));
    // The limit counts code points, not bytes: the full text below is 3 code points but 5 bytes
    // long.
    box->setMaxLength(3);
    box->setDelegate(&recorder);
    scene->addChild(box);
    runScene(scene);

    tap(Vec2(320, 568));
    // One call with two code points notifies twice, once after each.
    box->typeText("a\xE3\x81\x82");
    // The 1 fills the box, so the x is dropped and sends no change.
    box->typeText("1x");
    box->deleteBackward();
    box->endEditing();
    // The literal is split before the 1 because a hex escape takes in every hex digit that
    // follows: written together, \x82 and 1 would be read as \x821.
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"begin", "changed a", "changed a\xE3\x81\x82",
                                                      "changed a\xE3\x81\x82"
                                                      "1",
                                                      "changed a\xE3\x81\x82", "end", "return"}))
        << "a tap begins editing; typing stops at 3 code points; return follows the end";
    // The recorder lives on this test's stack while the box stays in the scene, so the pointer is
    // cleared before the recorder goes away.
    box->setDelegate(nullptr);
}

}  // namespace

namespace {

class ButtonPictureTest : public qor::test::UiFixture {};

TEST_F(ButtonPictureTest, ShownPictureFollowsStateAndFallsBackToNormal) {
    auto* button = engine::ui::Button::create("quad.png", "hit.png", "");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getContentSize(), engine::Size(2, 2))
        << "an adapting button takes its normal picture's size";
    EXPECT_EQ(button->getShownRenderer(), button->getRendererNormal());
    button->setHighlighted(true);
    EXPECT_EQ(button->getShownRenderer(), button->getRendererClicked())
        << "pressed shows the pressed picture";
    // The highlight from above is still set, so this also checks that a button that is not bright
    // does not show its pressed picture.
    button->setBright(false);
    EXPECT_EQ(button->getShownRenderer(), button->getRendererNormal())
        << "not bright without a disabled picture falls back to normal";
    // Loading the picture is enough to change what is shown; the state is not set again.
    button->loadTextureDisabled("hit.png");
    EXPECT_EQ(button->getShownRenderer(), button->getRendererDisabled());
    button->setTitleText("Go");
    EXPECT_EQ(button->getTitleRenderer()->getPosition(), Vec2(1, 1)) << "the title sits at the centre";

    auto* text = engine::ui::Text::create("abcdef", "", 10);
    EXPECT_EQ(text->getContentSize(), engine::Size(30, 12.5f)) << "an adapting text takes the measured size";
    text->setTextAreaSize(engine::Size(20, 0));
    EXPECT_EQ(text->getContentSize(), engine::Size(20, 25))
        << "an area of height 0 grows with the wrapped text";
    // Twelve code points at four a line make three lines of 12.5. The new string is measured again
    // within the same area width.
    text->setString("abcdefghijkl");
    EXPECT_EQ(text->getContentSize(), engine::Size(20, 37.5f));
}

}  // namespace

namespace {

class PageViewTest : public qor::test::UiFixture {};

TEST_F(PageViewTest, ScrollToPageTurnsOverTimeAndDragsTurnPastHalf) {
    engine::Scene* scene = engine::Scene::create();
    auto* pages = engine::ui::PageView::create();
    pages->setContentSize(engine::Size(200, 100));
    pages->setPosition(Vec2(100, 100));
    for (int i = 0; i < 3; ++i)
        pages->addPage(engine::ui::Layout::create());
    int turns = 0;
    // Counts the events of any type, so the checks below also catch one sent too early or twice.
    pages->addEventListener([&](engine::Ref*, engine::ui::PageView::EventType) { ++turns; });
    scene->addChild(pages);
    runScene(scene);
    ASSERT_EQ(pages->getPages().size(), 3u);
    EXPECT_EQ(pages->getPage(1)->getPosition(), Vec2(200, 0))
        << "pages lie side by side, each the view's size";

    pages->scrollToPage(1);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1) << "the index changes at once";
    // Page 1 travels from 200 to 0 in the view, so half of the time leaves it at 100. The index
    // has already changed while the event still waits for the scroll to arrive.
    tick(0.15);
    EXPECT_EQ(turns, 0);
    EXPECT_FLOAT_EQ(pages->getPage(1)->getPositionX(), 100) << "half way through the 0.3 s scroll";
    tick(0.15);
    EXPECT_EQ(turns, 1) << "TURNING is sent when the scroll arrives";
    EXPECT_FLOAT_EQ(pages->getPage(1)->getPositionX(), 0);

    // The finger moves 120 to the left, and half a page is 100. The tick after it gives the page
    // time to settle before the next drag starts.
    drag(Vec2(250, 150), Vec2(130, 150), 4);
    tick(0.3);
    EXPECT_EQ(pages->getCurrentPageIndex(), 2) << "a release more than half a page on turns to the next page";
    // Only 50 to the right, so the page does not turn back to 1.
    drag(Vec2(150, 150), Vec2(200, 150), 4);
    tick(0.3);
    EXPECT_EQ(pages->getCurrentPageIndex(), 2) << "less than half a page springs back";
    // Three pages make 2 the last index, so a request for 7 stays there.
    pages->scrollToPage(7);
    EXPECT_EQ(pages->getCurrentPageIndex(), 2) << "the index is clamped";
}

}  // namespace
