// The gesture listener on the virtual clock: long taps at the 0.1 s checks around the 0.2 s threshold,
// swipes around the 150-point threshold and their directions, what one recognised gesture shuts out,
// a second finger and a cancelled touch.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "tests/support/EngineFixture.h"
#include "ui/EventListenerGesture.h"

namespace {

using engine::Vec2;
using Swipe = EventListenerGesture::SwipeDirection;

// Touches in these tests start here or at a stated offset from here, so a case can be read from
// its travel alone.
const Vec2 START(320, 568);

// One onSwipe call as it arrived, kept so a test can check the count, the direction and the ratio
// afterwards.
struct SwipeSeen {
    Swipe direction;
    float ratio;
};

// The listener's callbacks only append to the vectors below, and the tests compare those after
// driving the touch. Nothing empties the vectors between cases, so a test that loops or starts a
// second touch has to clear the ones it counts.
class GestureListenerTest : public qor::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        srand48(2117);
        engine::Scene* scene = engine::Scene::create();
        owner = engine::Layer::create();
        scene->addChild(owner);
        runScene(scene);
        listener = EventListenerGesture::create();
        ASSERT_NE(listener, nullptr);
        listener->onTap = [this](Vec2 step) { taps.push_back(step); };
        listener->onLongTapBegan = [this](Vec2 location) {
            longTaps.push_back(location);
            // Stores the delay in frames since the press, not an absolute frame number, so the
            // expected value does not depend on how many frames ran before.
            longTapFrames.push_back(framesRun() - pressFrame);
        };
        listener->onLongTapEnded = [this](Vec2 step) { longTapEnds.push_back(step); };
        listener->onSwipe = [this](Swipe direction, float ratio) { swipes.push_back({direction, ratio}); };
        // The listener is tied to the owner layer, so it is registered last, when the layer is
        // already in the running scene.
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, owner);
    }

    // The frame is noted after press() returns, so frames that press() itself may run are not
    // counted in the long tap's delay. A second finger goes through plain press(), which leaves
    // pressFrame alone.
    void pressAt(const Vec2& location, int id = 0) {
        press(location, id);
        pressFrame = framesRun();
    }

    engine::Layer* owner = nullptr;
    EventListenerGesture* listener = nullptr;
    std::uint64_t pressFrame = 0;
    std::vector<Vec2> taps, longTaps, longTapEnds;
    std::vector<std::uint64_t> longTapFrames;
    std::vector<SwipeSeen> swipes;
};

// The comparison is strict and happens only at the checks. Held still, the check at 0.2 s sees
// exactly 0.2 s and passes over it, so the long tap comes at 0.3 s, which is frame 18 at 60 frames
// a second. One extra microsecond makes the elapsed time 0.200001 s at frame 12, and that check
// already fires.
TEST_F(GestureListenerTest, ALongTapComesAtTheFirstCheckPastTheThreshold) {
    struct Case {
        const char* name;
        engine::Micros clockAhead;  // the wall clock runs this far ahead of the frames from the press on
        double holdSeconds;
        int longTapFrame;  // frames after the press, 0 for none
        bool tap;
    };
    const std::vector<Case> cases = {
        {"held still: the 0.2 s check sees exactly the threshold, the 0.3 s one passes it", 0, 0.4, 18,
         false},
        {"1 us past the threshold at the 0.2 s check", 1, 0.4, 12, false},
        {"lifted at 0.15 s", 0, 0.15, 0, true},
        {"lifted at 0.25 s, before the check that would pass", 0, 0.25, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        taps.clear();
        longTaps.clear();
        longTapEnds.clear();
        longTapFrames.clear();
        pressAt(START);
        // The clock moves after the press has been timed, so the extra time counts as holding
        // time. The checks still fall on the same frames, which is why the second case expects
        // frame 12 and not an earlier one.
        engine::Clock::advance(c.clockAhead);
        tick(c.holdSeconds);
        if (c.longTapFrame) {
            // This must be an ASSERT, because the lines below index the first element.
            ASSERT_EQ(longTapFrames.size(), 1u) << "a held finger gets exactly one long tap";
            EXPECT_EQ(longTapFrames[0], std::uint64_t(c.longTapFrame))
                << "the long tap should come at the 0.1 s check that first sees more than 0.2 s";
            EXPECT_EQ(listener->getGestureType(), EventListenerGesture::GESTURE_LONG_TAP);
            EXPECT_EQ(longTaps[0], START) << "the long tap gets the latest location";
        } else {
            EXPECT_TRUE(longTaps.empty()) << "no check had passed the threshold yet";
        }
        release(START);
        EXPECT_EQ(taps.size(), c.tap ? 1u : 0u) << "a touch that is no long tap ends as a tap";
        EXPECT_EQ(longTapEnds.size(), c.tap ? 0u : 1u) << "a long tap ends with its own callback";
        EXPECT_EQ(listener->getGestureType(), EventListenerGesture::GESTURE_NONE);
        // Half a second covers several more checks. One left running after the release would add a
        // long tap to the count below.
        tick(0.5);
        EXPECT_EQ(longTaps.size(), c.tap ? 0u : 1u) << "the check stops with the touch";
    }
}

// The distance is cut to whole points and must then exceed 150, so 150.9 becomes 150 and fails
// while 151 passes. Only the longer axis is measured, and a tie goes to the horizontal one: (149,
// 151) is an upward swipe of 151 / 150, and (200, 200) is one to the right.
TEST_F(GestureListenerTest, ASwipeNeedsMoreThanTheThresholdOnTheAxisThatDecides) {
    struct Case {
        const char* name;
        Vec2 travel;
        bool swipe;
        // Direction and ratio are read only when swipe is true; the other cases fill them with
        // placeholders.
        Swipe direction;
        float ratio;
    };
    const std::vector<Case> cases = {
        {"150 points right is not a swipe", {150, 0}, false, {}, 0},
        {"150.9 points truncates to 150", {150.9f, 0}, false, {}, 0},
        {"151 points right", {151, 0}, true, EventListenerGesture::SWIPE_RIGHT, 151.0f / 150},
        {"151 points left", {-151, 0}, true, EventListenerGesture::SWIPE_LEFT, 151.0f / 150},
        {"151 points up", {0, 151}, true, EventListenerGesture::SWIPE_UP, 151.0f / 150},
        {"151 points down", {0, -151}, true, EventListenerGesture::SWIPE_DOWN, 151.0f / 150},
        {"equal axes: the horizontal one decides",
         {200, 200},
         true,
         EventListenerGesture::SWIPE_RIGHT,
         200.0f / 150},
        {"equal axes to the left and down",
         {-200, -200},
         true,
         EventListenerGesture::SWIPE_LEFT,
         200.0f / 150},
        {"the longer axis decides even below the threshold on it",
         {400, 149},
         true,
         EventListenerGesture::SWIPE_RIGHT,
         400.0f / 150},
        {"a steep slide is measured vertically only",
         {149, 151},
         true,
         EventListenerGesture::SWIPE_UP,
         151.0f / 150},
        {"vertically 150 with a shorter sideways part", {100, 150}, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        swipes.clear();
        taps.clear();
        pressAt(START);
        // The first quarter stays under the threshold in each case, at most 100 points for a
        // travel of 400. For 151 points the second step is only 113.25, so a swipe there shows
        // that the distance is taken from the press and not from the last step.
        move(START + c.travel * 0.25f);
        move(START + c.travel);
        ASSERT_EQ(swipes.size(), c.swipe ? 1u : 0u)
            << "travel (" << c.travel.x << ", " << c.travel.y << ") decided wrongly";
        if (c.swipe) {
            EXPECT_EQ(swipes[0].direction, c.direction);
            EXPECT_FLOAT_EQ(swipes[0].ratio, c.ratio) << "the ratio is the distance in thresholds";
            move(START + c.travel * 2.0f);
            EXPECT_EQ(swipes.size(), 1u) << "a swipe is reported once, when the slide first passes";
        }
        release(START);
        tick(0.1);
    }
}

TEST_F(GestureListenerTest, OneRecognisedGestureShutsOutTheOther) {
    pressAt(START);
    move(START + Vec2(0, 160));
    ASSERT_EQ(swipes.size(), 1u);
    // Long enough for a long tap on its own, so the empty list shows that the swipe has blocked
    // it.
    tick(0.5);
    EXPECT_TRUE(longTaps.empty()) << "after a swipe no long tap follows";
    release(START + Vec2(0, 160));
    EXPECT_TRUE(taps.empty() && longTapEnds.empty()) << "a swipe ends without a callback";

    swipes.clear();
    pressAt(START);
    tick(0.3);
    ASSERT_EQ(longTaps.size(), 1u);
    // Twice the swipe threshold, so only the earlier long tap can keep this from being reported.
    move(START + Vec2(300, 0));
    EXPECT_TRUE(swipes.empty()) << "after a long tap, moving the finger gives no swipe";
    // The last move ended at (300, 0) from the start and the release is at (300, 10), so the final
    // step is (0, 10).
    release(START + Vec2(300, 10));
    ASSERT_EQ(longTapEnds.size(), 1u);
    EXPECT_EQ(longTapEnds[0], Vec2(0, 10)) << "the end callbacks get the touch's last step, not its location";
}

TEST_F(GestureListenerTest, ASecondFingerIsRefusedAndACancelReportsNothing) {
    pressAt(START, 0);
    press(START + Vec2(10, 0), 1);
    // The second finger travels far enough for a swipe, and its release could pass for a tap. Both
    // lists must stay empty while the first finger is still down.
    move(START + Vec2(300, 0), 1);
    release(START + Vec2(300, 0), 1);
    EXPECT_TRUE(swipes.empty() && taps.empty()) << "the second finger should not be followed at all";
    release(START, 0);
    EXPECT_EQ(taps.size(), 1u) << "the first finger still ends as a tap";

    taps.clear();
    pressAt(START);
    // One check has run by now and found too little time. If the cancel left the check going, the
    // next half second would bring a long tap.
    tick(0.1);
    cancel(START);
    tick(0.5);
    EXPECT_TRUE(taps.empty() && longTaps.empty()) << "a cancelled touch reports nothing and stops its check";
    // A listener that still held the cancelled touch as its current one would refuse this press
    // like a second finger.
    pressAt(START);
    release(START);
    EXPECT_EQ(taps.size(), 1u) << "after a cancel the next touch is followed again";
}

TEST_F(GestureListenerTest, ThresholdsTakeOnlyPositiveValuesAndCloneCarriesThem) {
    // Zero and negative values are ignored and the defaults of 0.2 s and 150 points stay, as the
    // getters show. Zero is tried on one setter and a negative value on the other.
    listener->setLongTapThreshouldSeconds(0.0f);
    listener->setSwipeThreshouldDistance(-5.0f);
    EXPECT_FLOAT_EQ(listener->getLongTapThreshouldSeconds(), 0.2f);
    EXPECT_FLOAT_EQ(listener->getSwipeThreshouldDistance(), 150.0f);
    listener->setLongTapThreshouldSeconds(0.05f);
    listener->setSwipeThreshouldDistance(40.0f);

    EventListenerGesture* copy = listener->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->checkAvailable());
    // The original is taken out before the copy goes in, so the recorded gestures can come only
    // from the copy. They reach the same vectors because the callbacks were cloned along with the
    // thresholds.
    director()->getEventDispatcher()->removeEventListener(listener);
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(copy, owner);
    pressAt(START);
    // 41 points passes the copied 40 but would be far below the default of 150.
    move(START + Vec2(-41, 0));
    ASSERT_EQ(swipes.size(), 1u) << "the clone should swipe at its copied 40-point threshold";
    EXPECT_EQ(swipes[0].direction, EventListenerGesture::SWIPE_LEFT);
    release(START + Vec2(-41, 0));
    pressAt(START);
    // The first check comes at 0.1 s, which is past 0.05 s but short of the default 0.2 s, so a
    // long tap here needs the copied value.
    tick(0.1);
    EXPECT_EQ(longTaps.size(), 1u) << "and long-tap at its copied 0.05 s threshold, at the first check";
    release(START);
}

}  // namespace
