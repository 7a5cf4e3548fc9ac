// The shop floor's zoomable view on the frame loop: zoom limits for several floors, a pinch that keeps
// the point between the fingers where it was, a drag's zero first step and its clamping, inertia, the
// bounce beyond the limit and its spring back, children going into the content, and what the delegate
// hears.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "tests/support/EngineFixture.h"
#include "ui/ScrollViewCustom.h"

namespace {

using engine::Rect;
using engine::Size;
using engine::Vec2;

// The shop map's drawing area.
const Size kFloorMap(1024, 1024);

// Counts the delegate's calls and compares each sender with the view under test. A test that
// expects strangers to be 0 therefore proves that the view passes itself, not some other pointer.
struct Recorder : ScrollViewCustomDelegate {
    ScrollViewCustom* expected = nullptr;
    int scrolls = 0, zooms = 0, strangers = 0;
    void scrollViewDidScroll(ScrollViewCustom* view) override {
        ++scrolls;
        if (view != expected) ++strangers;
    }
    void scrollViewDidZoom(ScrollViewCustom* view) override {
        ++zooms;
        if (view != expected) ++strangers;
    }
};

class ScrollViewCustomTest : public qor::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        srand48(2116);
    }

    // A view over the 1024 x 1024 map whose content is positioned by its unscaled lower-left corner,
    // as the shop floor sets it, with the map centred in the view.
    ScrollViewCustom* build(const Size& viewSize, bool bounce, float minScale, float maxScale,
                            float viewScale = 1.0f) {
        // The view is fully configured before the scene runs. The recorder is attached ahead of
        // the first setContentOffset, so set-up itself may leave counts behind, and a test that
        // counts events zeroes them first.
        engine::Scene* scene = engine::Scene::create();
        ScrollViewCustom* view = ScrollViewCustom::create(viewSize, nullptr);
        view->setContentSize(kFloorMap);
        view->getContainer()->setIgnoreAnchorPointForPosition(true);
        view->setBounceable(bounce);
        view->setMinScale(minScale);
        view->setMaxScale(maxScale);
        view->setScale(viewScale);
        view->setPosition(Vec2(20, 40));
        recorder.expected = view;
        view->setDelegate(&recorder);
        // Half the view less half the map: a 640 x 800 view gets (320 - 512, 400 - 512) = (-192,
        // -112), which leaves 192 points of map hidden on the left and on the right.
        view->setContentOffset(Vec2(viewSize.width / 2 - 512, viewSize.height / 2 - 512));
        scene->addChild(view);
        runScene(scene);
        return view;
    }

    static Vec2 viewCentre(ScrollViewCustom* view) {
        const Rect rect = view->getViewRect();
        return Vec2(rect.getMidX(), rect.getMidY());
    }
    // onScreen and underScreen are inverses as long as the content does not move. A test turns a
    // screen point into a content point before a gesture and back again afterwards to see whether
    // it shifted.
    static Vec2 onScreen(ScrollViewCustom* view, const Vec2& contentPoint) {
        return view->getContainer()->convertToWorldSpace(contentPoint);
    }
    static Vec2 underScreen(ScrollViewCustom* view, const Vec2& screenPoint) {
        return view->getContainer()->convertToNodeSpace(screenPoint);
    }
    static bool contentCoversView(ScrollViewCustom* view) {
        // The map's rectangle goes through the content's whole transform, so scale, anchor point
        // and offset all count, and it can be compared with the view's rectangle in world
        // coordinates.
        const Rect content =
            view->getContainer()->getNodeToWorldTransform().applyToRect(Rect(Vec2::ZERO, kFloorMap));
        const Rect shown = view->getViewRect();
        // Scaled edges that should coincide with the view's edges can differ by float rounding,
        // which is not a gap.
        constexpr float slack = 1e-3f;
        return content.getMinX() <= shown.getMinX() + slack && content.getMinY() <= shown.getMinY() + slack &&
               content.getMaxX() >= shown.getMaxX() - slack && content.getMaxY() >= shown.getMaxY() - slack;
    }

    // Two fingers `from` apart across the centre, spread or closed to `to` apart in ten steps, lifted.
    void pinch(const Vec2& centre, float from, float to) {
        // The second argument is the finger's id. Both fingers must be down before the first move,
        // or the gesture would begin as a one-finger drag.
        press(centre - Vec2(from / 2, 0), 0);
        press(centre + Vec2(from / 2, 0), 1);
        for (int step = 1; step <= 10; ++step) {
            // Half the distance at this step: from 100 to 200 it runs 55, 60, ... up to 100. The
            // fingers move one after the other, so between the two calls the pair is briefly
            // uneven; only the state after both moves is exact.
            const float half = (from + (to - from) * float(step) / 10) / 2;
            move(centre - Vec2(half, 0), 0);
            move(centre + Vec2(half, 0), 1);
        }
        release(centre - Vec2(to / 2, 0), 0);
        release(centre + Vec2(to / 2, 0), 1);
    }

    Recorder recorder;
};

TEST_F(ScrollViewCustomTest, PinchZoomStaysWithinTheFloorsLimits) {
    struct Case {
        Size view;
        float minScale;  // the larger of the view's sides over the map's 1024
        float fingersFrom, fingersTo;
        float expected;
    };
    // The minimum scales follow from the map: 800 / 1024 = 0.78125, 1024 / 1024 = 1 and 480 / 1024
    // = 0.46875. Each view starts at scale 1, so the fingers' ratio is the scale asked for: 200 to
    // 180 asks 0.9, while 200 to 50 asks 0.25 and ends at 0.46875.
    const std::vector<Case> cases = {
        {Size(640, 800), 0.78125f, 100, 200, 2.0f},      // spread to twice the distance
        {Size(640, 800), 0.78125f, 100, 400, 2.0f},      // four times, held at the maximum
        {Size(640, 800), 0.78125f, 200, 180, 0.9f},      // a little closer
        {Size(640, 800), 0.78125f, 200, 100, 0.78125f},  // half asked, held at the minimum
        {Size(1024, 600), 1.0f, 200, 100, 1.0f},         // a floor as wide as the map cannot zoom out
        {Size(320, 480), 0.46875f, 200, 50, 0.46875f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "floor " << c.view.width << " x " << c.view.height << ", fingers "
                                        << c.fingersFrom << " -> " << c.fingersTo);
        // A new view for each floor, because the zoom scale and the anchor point left by one pinch
        // would change the next result.
        ScrollViewCustom* view = build(c.view, false, c.minScale, 2.0f);
        pinch(viewCentre(view), c.fingersFrom, c.fingersTo);
        EXPECT_NEAR(view->getZoomScale(), c.expected, 1e-4f)
            << "the scale is the finger ratio held between the floor's limits";
        const Vec2 offset = view->getContentOffset();
        const Vec2 low = view->minContainerOffset(), high = view->maxContainerOffset();
        EXPECT_TRUE(offset.x >= low.x - 1e-3f && offset.x <= high.x + 1e-3f && offset.y >= low.y - 1e-3f &&
                    offset.y <= high.y + 1e-3f)
            << "without bounce the offset stays within its limits after a zoom";
        EXPECT_TRUE(contentCoversView(view)) << "the scaled map still covers the whole view";
        // The pinch has left the anchor point at the fingers' midpoint. Going back to scale 1
        // shows that this leftover anchor does not leak into the offset limits.
        view->setZoomScale(1.0f);
        EXPECT_EQ(view->maxContainerOffset(), Vec2::ZERO)
            << "at scale 1 the maximum offset is (0, 0) whatever the anchor point";
    }
}

TEST_F(ScrollViewCustomTest, PinchKeepsThePointBetweenTheFingersStill) {
    // Scaled like the shop floor's view node, and already zoomed in a little.
    ScrollViewCustom* view = build(Size(640, 800), false, 0.78125f, 2.0f, 1.5f);
    // Starting away from scale 1 tells a scale that is multiplied by the finger ratio from one
    // that is replaced by it: 1.2 x 1.5 gives 1.8, not 1.5. The result also stays below the
    // maximum of 2, so no limit hides an error.
    view->setZoomScale(1.2f);
    view->setContentOffset(view->getContentOffset() + Vec2(-40, 25));
    // Off the view's centre, so that a zoom which simply kept the centre in place would fail.
    const Vec2 centre = viewCentre(view) + Vec2(60, -90);
    // Both content points are taken before any finger is down, because the second press moves the
    // anchor point and the offset has to make up for it.
    const Vec2 between = underScreen(view, centre);
    const Vec2 elsewhere = centre + Vec2(130, 170);
    const Vec2 elsewhereContent = underScreen(view, elsewhere);

    press(centre - Vec2(50, 0), 0);
    press(centre + Vec2(50, 0), 1);
    const Vec2 anchor = view->getContainer()->getAnchorPoint();
    EXPECT_NEAR(anchor.x, between.x / kFloorMap.width, 1e-4f) << "the anchor moves to the fingers' midpoint";
    EXPECT_NEAR(anchor.y, between.y / kFloorMap.height, 1e-4f);
    // A new anchor point on scaled content would shift the picture by itself. A point 130 by 170
    // away from the fingers shows that the content as a whole stays in place, not just the
    // midpoint.
    const Vec2 stayed = onScreen(view, elsewhereContent);
    EXPECT_NEAR(stayed.x, elsewhere.x, 1e-2f) << "moving the anchor moves nothing on screen";
    EXPECT_NEAR(stayed.y, elsewhere.y, 1e-2f);

    for (int step = 1; step <= 10; ++step) {
        // From 52.5 to 75 on each side, so the distance ends at 150 after starting at 100.
        const float half = 50 + 25 * float(step) / 10;
        move(centre - Vec2(half, 0), 0);
        move(centre + Vec2(half, 0), 1);
    }
    EXPECT_NEAR(view->getZoomScale(), 1.8f, 1e-4f)
        << "the scale at the pinch's start times the ratio of the finger distances (150 / 100)";
    const Vec2 still = onScreen(view, between);
    EXPECT_NEAR(still.x, centre.x, 1e-2f) << "the point between the fingers stays under them";
    EXPECT_NEAR(still.y, centre.y, 1e-2f);
    release(centre - Vec2(75, 0), 0);
    release(centre + Vec2(75, 0), 1);
    EXPECT_FALSE(view->isDragging());
    EXPECT_EQ(recorder.strangers, 0) << "the delegate hears of this view";
}

TEST_F(ScrollViewCustomTest, DragStartsWithAZeroStepAndNeverShowsPastTheMap) {
    ScrollViewCustom* view = build(Size(640, 800), false, 0.78125f, 2.0f);
    const Vec2 start = view->getContentOffset();
    const Vec2 at = viewCentre(view);
    press(at);
    // Below the slop the touch is not yet a drag, so the content must not react to it at all.
    move(at + Vec2(5, 0));
    EXPECT_FALSE(view->isTouchMoved()) << "5 points are inside the 7/160 inch slop";
    move(at + Vec2(12, 0));
    EXPECT_TRUE(view->isTouchMoved());
    EXPECT_EQ(view->getContentOffset(), start) << "the move that passes the slop is a zero step";
    // Measured from the move that passed the slop, not from the press: 32 - 12 = 20 across and 10
    // - 0 = 10 up. Counting from the press would make the content jump by the slop distance.
    move(at + Vec2(32, 10));
    EXPECT_EQ(view->getContentOffset(), start + Vec2(20, 10)) << "then the content follows the finger";
    // Far more than the 172 points that are left to the right after the first 20, so every further
    // move pushes against the limit.
    for (int x = 60; x <= 900; x += 60)
        move(at + Vec2(float(x), 600));
    EXPECT_EQ(view->getContentOffset(), view->maxContainerOffset())
        << "without bounce it stops at the map's edge";
    EXPECT_TRUE(contentCoversView(view));
    // Released straight after a step of 60 points towards the edge, so there is real speed left
    // that the clamping has to hold back for the next second.
    release(at + Vec2(900, 600));
    tick(1.0);
    EXPECT_EQ(view->getContentOffset(), view->maxContainerOffset()) << "inertia cannot pass the edge either";
    EXPECT_TRUE(contentCoversView(view));
}

TEST_F(ScrollViewCustomTest, InertiaCarriesTheLastStepAndSlowsDownEachFrame) {
    ScrollViewCustom* view = build(Size(640, 800), false, 0.78125f, 2.0f);
    const Vec2 at = viewCentre(view);
    press(at);
    // Equal steps of 5 after the first move, so that the speed at release is known whatever the
    // slop swallowed.
    for (int x = 10; x <= 25; x += 5)
        move(at - Vec2(float(x), 0));
    release(at - Vec2(25, 0));
    const float released = view->getContentOffset().x;
    tickFrames(1);
    EXPECT_FLOAT_EQ(view->getContentOffset().x, released - 5) << "the first frame moves by the last step";
    tickFrames(1);
    EXPECT_FLOAT_EQ(view->getContentOffset().x, released - 5 - 4.75f)
        << "each frame's step is 0.95 of the last";
    // Step k is 5 x 0.95^k: step 31 is still about 1.02 points, step 32 would be 0.97 and is not
    // made. The sum is 5 x (1 - 0.95^32) / 0.05 = 80.63. The content ends near -288, short of the
    // -384 where a 640-wide view meets the map's right edge, so clamping plays no part.
    tick(3.0);
    const float settled = view->getContentOffset().x;
    EXPECT_NEAR(settled, released - 80.63f, 0.05f)
        << "32 steps of 5 x 0.95^k: it stops once a step is at most 1 point";
    tick(0.5);
    EXPECT_EQ(view->getContentOffset().x, settled) << "and then it stays";
}

TEST_F(ScrollViewCustomTest, BounceDragsAtAThirdPastTheLimitAndSpringsBack) {
    ScrollViewCustom* view = build(Size(640, 800), true, 0.78125f, 2.0f);
    // Puts the map's left edge exactly on the view's left edge, so the next move to the right
    // starts at the limit.
    view->setContentOffset(Vec2(0, view->getContentOffset().y));
    const Vec2 at = viewCentre(view);
    press(at);
    move(at + Vec2(10, 0));  // the zero step
    move(at + Vec2(30, 0));
    EXPECT_FLOAT_EQ(view->getContentOffset().x, 20) << "from the limit itself the finger's whole move counts";
    // The content is already at 20, beyond the limit of 0, so these 20 points of finger count as
    // 20 x 0.35 = 7.
    move(at + Vec2(50, 0));
    EXPECT_FLOAT_EQ(view->getContentOffset().x, 27) << "past the limit the content moves 0.35 of the finger";
    // A last step of one point leaves next to no speed, so what the following ticks show is the
    // spring back and not inertia.
    move(at + Vec2(51, 0));
    release(at + Vec2(51, 0));
    // The two ticks lie on either side of the 0.15 s: at 0.1 s the content is still on its way, at
    // 0.2 s it has arrived.
    tick(0.1);
    EXPECT_GT(view->getContentOffset().x, 0) << "the spring back takes 0.15 s";
    tick(0.1);
    EXPECT_EQ(view->getContentOffset().x, 0) << "and ends on the limit";
}

TEST_F(ScrollViewCustomTest, ZoomToTheSameScaleTellsNobody) {
    ScrollViewCustom* view = build(Size(640, 800), false, 0.78125f, 2.0f);
    // Setting up the view has already moved its offset with the delegate attached, so the counts
    // start again here.
    recorder.scrolls = recorder.zooms = 0;
    view->setZoomScale(1.0f);
    EXPECT_EQ(recorder.zooms + recorder.scrolls, 0) << "the scale is 1 already: nothing happens";
    view->setZoomScale(1.5f);
    EXPECT_EQ(recorder.zooms, 1);
    EXPECT_EQ(recorder.scrolls, 1) << "a zoom re-applies the offset, which reports a scroll";
    // 0.5 lies below the view's minimum of 0.78125, so the animation has to aim at the limit and
    // not at the value asked for.
    view->setZoomScale(0.5f, true);
    tick(0.15);
    EXPECT_NEAR(view->getZoomScale(), 0.78125f, 1e-4f) << "an animated zoom also ends at the limit";
    EXPECT_EQ(recorder.strangers, 0);
}

TEST_F(ScrollViewCustomTest, ChildrenGoIntoTheContent) {
    ScrollViewCustom* view = build(Size(640, 800), false, 1.0f, 1.0f);
    engine::Node* content = view->getContainer();
    engine::Node* figure = engine::Node::create();
    engine::Node* named = engine::Node::create();
    view->addChild(figure);
    // The overload with an order and a name must lead to the content as well, or children added
    // this way would not scroll with the map.
    view->addChild(named, 3, std::string("figure"));
    EXPECT_EQ(figure->getParent(), content) << "a child of the view is a child of its content";
    EXPECT_EQ(content->getChildByName("figure"), named);
    view->removeChild(figure);
    EXPECT_EQ(figure->getParent(), nullptr);
    EXPECT_EQ(content->getChildrenCount(), 1u);

    engine::Layer* other = engine::Layer::create();
    // From here on the view must forward to the new content: the child added below has to land in
    // it for the later counts to mean anything.
    view->setContainer(other);
    EXPECT_EQ(named->getParent(), nullptr) << "a new content takes the old content's children with it";
    EXPECT_EQ(content->getParent(), nullptr);
    EXPECT_EQ(other->getParent(), view);
    EXPECT_EQ(other->getAnchorPoint(), Vec2::ZERO);
    view->addChild(engine::Node::create());
    view->removeAllChildren();
    EXPECT_EQ(other->getChildrenCount(), 0u) << "removing all children empties the content";
    EXPECT_EQ(view->getChildrenCount(), 0u) << "and takes the content away";
}

}  // namespace
