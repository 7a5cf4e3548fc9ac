// The drag layer over a real item strip, driven by touches on the virtual clock: the drag window and the
// long press at their exact ages (and a clock set back), the direction rule, drops inside and outside a
// target, a second finger, the tutorial's rules, and the list working again after a drag.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/sprite/Sprite.h"
#include "production/IceItemAdapter.h"
#include "production/IceItemTableView.h"
#include "production/ItemSelectHeaderLayer.h"
#include "production/ItemSelectTouchLayer.h"
#include "tests/game/support/ProductionFixture.h"

namespace {

using engine::Vec2;
using production::Row;

// A page's control layer as the production screens make one: it records long presses and drops, and
// takes a drop as placed when it ends on its target.
class RecordingTouchLayer : public ItemSelectTouchLayer {
public:
    // Follows the engine's two-step creation: a layer whose init fails is released at once and
    // null is returned. A good one is autoreleased, so it lasts only if it is retained, as
    // openPage does by adding it to the page.
    static RecordingTouchLayer* create() {
        auto* layer = new RecordingTouchLayer;
        if (!layer->init()) {
            layer->release();
            return nullptr;
        }
        layer->autorelease();
        return layer;
    }

    void onLongPressProcess(Vec2 point) override { longPresses.push_back(point); }
    void onTouchDraggingProcess(engine::Touch*, engine::Event*) override { ++dragSteps; }
    // The dragged item must be read inside this call, because the drag is cleared by the end of
    // the touch. An id of -1 records a drop that had no item.
    void onTouchDragDownProcess(engine::Touch* touch, engine::Event*) override {
        const _USER_ITEM_DATA_PARAM* item = getDragItem();
        drops.push_back({item ? item->ITEM_ID : -1, target.containsPoint(touch->getLocation())});
    }

    struct Drop {
        int itemId;
        bool onTarget;
    };
    // Covers x 200 to 440 and y 600 to 840, so (320, 720) is its centre and (320, 1000) lies above
    // it.
    engine::Rect target{200, 600, 240, 240};
    std::vector<Vec2> longPresses;
    std::vector<Drop> drops;
    // Counts the moves after the one that starts the drag; the starting move itself is not
    // included.
    int dragSteps = 0;
};

class DragTouchLayerTest : public production::ProductionFixture {
protected:
    void SetUp() override {
        ProductionFixture::SetUp();
        srand48(4138);
        // Six cups, more than the list shows at once, so that it can scroll.
        for (int id = 1; id <= 6; ++id) {
            addCup({id, id, 5, 10});
            own(ITEM_KIND_ICECUP, id, 1);
        }
        addRecipe({21, 1, 5, 10});
        addTopping({31, 1, 5, 10});
        own(ITEM_KIND_FLAVOR, 21, 1);
        own(ITEM_KIND_TOPPING, 31, 1);
        // An item can be lifted only if it has a picture, so every item made above gets one.
        writeThumbnails({1, 2, 3, 4, 5, 6, 21, 31});
        // The tests rely on the order this gives: cell 0 holds cup 1 and cell 1 holds cup 2.
        manager()->setSortType(ItemSelectHeaderLayer::LIST_ICECUP, 1);
        openPage();
    }

    // A page with the strip at its foot and the drag layer over both.
    void openPage() {
        // A second call within a test throws away the page from SetUp, so strip and layer are both
        // replaced here and older copies of them must not be used.
        main->removeAllChildren();
        strip = ItemSelectHeaderLayer::createLayer();
        strip->initItems(true, false);
        strip->setStartCategory(ItemSelectHeaderLayer::LIST_ICECUP);
        main->addChild(strip);
        layer = RecordingTouchLayer::create();
        layer->setSelectHeader(strip);
        // Added after the strip and so above it, which lets the layer swallow a touch before the
        // list gets it.
        main->addChild(layer);
        tickFrames(1);
    }

    // The world centre of cell `index` of the shown list.
    Vec2 cellPoint(long index) {
        engine::extension::TableViewCell* cell =
            strip->getActiveTableView()->getTableView()->cellAtIndex(index);
        // ASSERT_NE cannot be used in a function that returns a value, so a missing cell is
        // reported here and the caller goes on with the point (0, 0).
        EXPECT_NE(cell, nullptr);
        return cell ? cell->convertToWorldSpace(Vec2(ItemSelectHeaderLayer::CELL_WIDTH / 2, 40)) : Vec2();
    }

    // The offset falls as the content moves left, so a finger going left makes it smaller.
    float listOffset() { return strip->getActiveTableView()->getTableView()->getContentOffset().x; }

    ItemSelectHeaderLayer* strip = nullptr;
    RecordingTouchLayer* layer = nullptr;
};

TEST_F(DragTouchLayerTest, TheDragWindowAndTheLongPressAtTheirExactAges) {
    struct Case {
        const char* name;
        engine::Micros clockShift;  // applied right after the press: the wall clock against the frames
        int framesBeforeMove;
        bool drags;
        int longPressFrame;  // 0: none before the move
    };
    // At 60 frames a second, 15 frames are 0.25 s and 18 are 0.3 s. A drag may start only below
    // 0.25 s, and the long press fires from 0.3 s on. With a shift of -1 the age at frame 15 is
    // 249999 us, still inside the window, and at frame 18 it is 299999 us, so the long press comes
    // at frame 19. In the last case 60 frames leave the age near -9 s, below both limits.
    const std::vector<Case> cases = {
        {"a move at once", 0, 0, true, 0},
        {"at 14 frames (0.233 s)", 0, 14, true, 0},
        {"at exactly 0.25 s the window has closed", 0, 15, false, 0},
        {"1 us short of 0.25 s at that frame it is still open", -1, 15, true, 0},
        {"at 0.283 s, before the long press", 0, 17, false, 0},
        {"exactly 0.3 s is a long press, and a held press cannot drag after it", 0, 18, false, 18},
        {"1 us short of 0.3 s the long press waits a frame", -1, 19, false, 19},
        {"a clock set back neither fires the long press nor closes the window", -10000000, 60, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layer->longPresses.clear();
        layer->drops.clear();
        const Vec2 start = cellPoint(0);
        press(start);
        // The shift has to follow the press, which fixes the start time; made before it, the shift
        // would move both ends and leave the age unchanged. It is not undone, as each case
        // measures from its own press.
        engine::Clock::setMicros(engine::Clock::micros() + c.clockShift);
        int longPressFrame = 0;
        for (int frame = 1; frame <= c.framesBeforeMove; ++frame) {
            tickFrames(1);
            // Keeps the first frame only, so a long press that fired again would not change it;
            // the size check below catches repeats.
            if (!longPressFrame && !layer->longPresses.empty()) longPressFrame = frame;
        }
        EXPECT_EQ(longPressFrame, c.longPressFrame) << "the frame of the long press";
        if (c.longPressFrame) {
            ASSERT_EQ(layer->longPresses.size(), 1u) << "a long press fires once";
            EXPECT_EQ(layer->longPresses[0], start) << "at the press's start location";
        }
        // Straight up, so the direction rule is met and the age alone decides whether a drag
        // starts.
        move(start + Vec2(0, 30));
        EXPECT_EQ(layer->isDragging(), c.drags);
        EXPECT_EQ(layer->getDragSprite() != nullptr, c.drags) << "the drag sprite follows only a drag";
        move(start + Vec2(5, 200));
        release(start + Vec2(5, 200));
        EXPECT_EQ(layer->drops.size(), c.drags ? 1u : 0u) << "only a drag ends in a drop";
        EXPECT_FALSE(layer->isDragging() || layer->getDragSprite()) << "the end of the touch clears the drag";
        // Gives the list time to come to rest, since the next case asks for the position of cell 0
        // again.
        tick(0.5);
    }
}

TEST_F(DragTouchLayerTest, OnlyAMostlyVerticalStepStartsADrag) {
    struct Case {
        Vec2 step;
        bool drags;
    };
    // The comparison is strict and ignores signs. A step of (9.5, 20) passes because 19 is below
    // 20, (10, 20) fails because 20 is not, and a step of (0, 0) fails because 0 is not below 0.
    const std::vector<Case> cases = {
        {{0, 20}, true},   {{0, -20}, true},   {{9.5f, 20}, true}, {{-9.5f, -20}, true},
        {{10, 20}, false}, {{-10, 20}, false}, {{20, 5}, false},   {{0, 0}, false},
    };
    for (const Case& c : cases) {
        const Vec2 start = cellPoint(0);
        press(start);
        move(start + c.step);
        EXPECT_EQ(layer->isDragging(), c.drags)
            << "a first step of (" << c.step.x << ", " << c.step.y
            << ") must start a drag exactly when twice its sideways part is below its vertical part";
        release(start + c.step);
        tick(0.1);
    }
}

TEST_F(DragTouchLayerTest, TheDropHandsOverTheItemInsideAndOutsideTheTarget) {
    for (const bool onTarget : {true, false}) {
        layer->drops.clear();
        layer->dragSteps = 0;
        const Vec2 start = cellPoint(1);
        const Vec2 end = onTarget ? Vec2(320, 720) : Vec2(320, 1000);
        press(start);
        // This move only starts the drag; the two that follow are the ones dragSteps counts.
        move(start + Vec2(0, 20));
        ASSERT_TRUE(layer->isDragging());
        const float offset = listOffset();
        // Mostly sideways, which would not have started a drag. The direction rule applies to the
        // first step only, so the running drag goes on.
        move(start + Vec2(-200, 100));
        EXPECT_FLOAT_EQ(listOffset(), offset)
            << "a drag swallows the touch, so the list below does not scroll";
        move(end);
        EXPECT_EQ(layer->getDragSprite()->getPosition(), end) << "the drag sprite follows the finger";
        EXPECT_EQ(layer->dragSteps, 2);
        release(end);
        ASSERT_EQ(layer->drops.size(), 1u);
        EXPECT_EQ(layer->drops[0].itemId, 2) << "the dropped item is the lifted cell's";
        EXPECT_EQ(layer->drops[0].onTarget, onTarget);
        // The layer has no other children, so a count of zero shows that the sprite was removed
        // and not just hidden.
        EXPECT_EQ(layer->getChildrenCount(), 0u) << "the drag sprite leaves the layer";
        EXPECT_EQ(strip->getActiveTableView()->getSelectedCell(), nullptr) << "the lifted cell is forgotten";
        tick(0.1);
    }

    // Afterwards the list scrolls again under a sideways drag: it heard the end of the dragging touch.
    const float before = listOffset();
    // A sideways start cannot become a drag, so the touch goes to the list. The finger travels
    // 120, and the check asks for a clear move of more than 50 rather than an exact distance.
    drag(cellPoint(2), cellPoint(2) + Vec2(-120, 0), 6);
    EXPECT_LT(listOffset(), before - 50) << "the list should scroll with the finger after a drag";
    EXPECT_FALSE(layer->isDragging());
}

TEST_F(DragTouchLayerTest, ASecondFingerNeitherDragsNorDropsTheFirstOnesDrag) {
    const Vec2 first = cellPoint(0);
    press(first, 0);
    move(first + Vec2(0, 20), 0);
    ASSERT_TRUE(layer->isDragging());
    const Vec2 second = cellPoint(1);
    press(second, 1);
    // This step would start a drag if the finger were alone; it must neither start a second one
    // nor move the first one's sprite.
    move(second + Vec2(0, 30), 1);
    move(Vec2(100, 1000), 1);
    // Ends outside the target, so a drop wrongly taken from this finger could not be confused with
    // the real one, which ends inside it.
    release(Vec2(100, 1000), 1);
    EXPECT_TRUE(layer->isDragging())
        << "the second finger's release must leave the first finger's drag running";
    EXPECT_TRUE(layer->drops.empty()) << "and drop nothing";
    EXPECT_EQ(layer->getDragSprite()->getPosition(), first + Vec2(0, 20))
        << "the sprite stays with the first";
    move(Vec2(320, 700), 0);
    release(Vec2(320, 700), 0);
    ASSERT_EQ(layer->drops.size(), 1u);
    EXPECT_EQ(layer->drops[0].itemId, 1);
    EXPECT_TRUE(layer->drops[0].onTarget);
}

TEST_F(DragTouchLayerTest, AFingerOnTheListWhileAnotherDragsLetsGoOfTheListAtItsEnd) {
    // One finger rests on the work area, a second one on the list; the first then drags the item under
    // the second, whose release the dragging layer swallows.
    press(Vec2(320, 700), 0);
    const Vec2 onList = cellPoint(1);
    press(onList, 1);
    // Finger 0 did not start on a cell, so the item lifted is the one the list holds under finger
    // 1. The step of (0, 20) meets the direction rule.
    move(Vec2(320, 720), 0);
    ASSERT_TRUE(layer->isDragging());
    // The list does not see this release, because the drag swallows it. The layer itself must
    // therefore tell the list to let go when the drag ends.
    release(onList, 1);
    release(Vec2(320, 720), 0);
    ASSERT_EQ(layer->drops.size(), 1u);
    tick(0.5);

    const float before = listOffset();
    drag(cellPoint(2), cellPoint(2) + Vec2(-120, 0), 6);
    EXPECT_LT(listOffset(), before - 50)
        << "the list should scroll with one finger again: it must not go on holding the released finger";
}

TEST_F(DragTouchLayerTest, ACallerCancelsADragWithoutADrop) {
    const Vec2 start = cellPoint(0);
    press(start);
    move(start + Vec2(0, 20));
    ASSERT_TRUE(layer->isDragging());
    // Called directly and without a touch or event, so the cancel has to clear the running drag
    // without reading either argument.
    layer->onTouchCanceled(nullptr, nullptr);
    EXPECT_FALSE(layer->isDragging());
    EXPECT_EQ(layer->getDragSprite(), nullptr);
    EXPECT_EQ(layer->getDragItem(), nullptr);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    // The finger was still down, and this point lies inside the target, so a drag that had
    // survived would record a drop.
    release(Vec2(320, 700));
    EXPECT_TRUE(layer->drops.empty()) << "a cancelled drag drops nothing at the release";
}

TEST_F(DragTouchLayerTest, TheTutorialLetsOnlyItsItemsBeDragged) {
    struct Case {
        int step;  // 0: the tutorial has finished
        bool cup, flavor, topping;
    };
    // Steps 24 to 28 are the strict ones: 25 frees only the flavor, 28 only the topping, and the
    // others nothing. Steps 23 and 29 on either side free everything, while the earlier step 20
    // frees nothing.
    const std::vector<Case> cases = {
        {23, true, true, true},    {24, false, false, false}, {25, false, true, false},
        {26, false, false, false}, {27, false, false, false}, {28, false, false, true},
        {20, false, false, false}, {29, true, true, true},    {0, true, true, true},
    };
    for (const Case& c : cases) {
        // The flag marks the tutorial as finished and is written in every case, so an earlier
        // case's value cannot linger.
        store()->saveBooleanData(LOCAL_KEY_TUTORIAL, c.step == 0);
        sceneprobe::tutorialStep() = c.step;
        // Indexed by list number, so the order must match the LIST_ constants, and three entries
        // are enough only while LIST_COUNT is at most 3.
        const bool allowed[] = {c.cup, c.flavor, c.topping};
        for (int list = 0; list < ItemSelectHeaderLayer::LIST_COUNT; ++list) {
            // The page has to change first, because cellPoint looks in the active list. Flavor and
            // topping have one item each, so cell 0 is the only choice.
            strip->movePage(list);
            const Vec2 start = cellPoint(0);
            press(start);
            move(start + Vec2(0, 20));
            EXPECT_EQ(layer->isDragging(), allowed[list]) << "step " << c.step << ", list " << list;
            release(start + Vec2(0, 20));
            tick(0.1);
        }
    }
}

TEST_F(DragTouchLayerTest, AnItemWithoutAPictureCannotBeLifted) {
    // SetUp wrote no thumbnail for id 77. The test presses cell 0, so it relies on this cup being
    // sorted ahead of the other six.
    addCup({77, 0, 5, 10});
    own(ITEM_KIND_ICECUP, 77, 1);
    openPage();
    const Vec2 start = cellPoint(0);
    press(start);
    move(start + Vec2(0, 20));
    EXPECT_FALSE(layer->isDragging()) << "no picture, no drag sprite";
    release(start + Vec2(0, 20));
    // Without a cell there is nothing to copy a picture from, and the call must return null
    // instead of reading it.
    EXPECT_EQ(layer->setDragSprite(nullptr, Vec2()), nullptr);
}

}  // namespace
