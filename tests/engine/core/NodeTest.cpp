// Nodes: children order, lifecycle on add and remove, transforms, cascading colour, bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>

#include "engine/actions/Action.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/Touch.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/LayerMultiplex.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"
#include "tests/engine/core/Probe.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;
using qor::test::EngineFixture;
using qor::test::joined;
using qor::test::Log;
using qor::test::ProbeLayer;
using qor::test::ProbeNode;

class NodeTest : public EngineFixture {
protected:
    Log log;  // outlives the nodes, which are destroyed with the director at TearDown
};

// Compares both coordinates with a tolerance of 0.001, since rotations and matrix products in
// floating point rarely give the round numbers written in the tests.
void expectNear(const Vec2& actual, const Vec2& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

TEST_F(NodeTest, SceneHoldsItsCameraFirstSoTheGamesFirstNodeIsTheSecondChild) {
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer, -100);
    // One child was added but two are counted, because the scene brings its camera along. This is
    // an ASSERT since the lines below read the children at 0 and 1, which must exist.
    ASSERT_EQ(scene->getChildrenCount(), 2u);
    EXPECT_EQ(scene->getChildren().at(0), scene->getDefaultCamera());
    EXPECT_EQ(scene->getChildren().at(0)->getName(), "__DefaultCamera");
    EXPECT_EQ(scene->getChildren().at(1), layer)
        << "even a negative z should not move the game's node before the built-in camera";
    EXPECT_NE(dynamic_cast<Camera*>(scene->getChildren().at(0)), nullptr);
    // typeid gives the type of the object itself only through a reference; applied to the pointer
    // it would name the pointer's type. Unlike dynamic_cast, this comparison also fails for a
    // class derived from Layer.
    const Node& second = *scene->getChildren().at(1);
    EXPECT_TRUE(typeid(second) == typeid(Layer)) << "the second child is exactly a Layer";
    EXPECT_EQ(scene->getContentSize(), Size(640, 1136));
    EXPECT_TRUE(scene->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(layer->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
    EXPECT_EQ(layer->getContentSize(), Size(640, 1136));
}

TEST_F(NodeTest, ChildrenStaySortedByZThenArrivalAndAReorderMovesAfterEquals) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    parent->addChild(a, 1);
    parent->addChild(b, 0);
    parent->addChild(c, 1);
    // Reads the children in their stored order and turns each pointer into its letter, so an order
    // can be compared as a short string.
    auto order = [&] {
        std::string out;
        for (Node* n : parent->getChildren())
            out += n == a ? "a" : n == b ? "b" : "c";
        return out;
    };
    // `b` has the lowest z. `a` and `c` share z 1 and keep their order of arrival.
    EXPECT_EQ(order(), "bac");
    a->setLocalZOrder(1);  // the same z changes nothing
    EXPECT_EQ(order(), "bac");
    parent->reorderChild(b, 1);
    EXPECT_EQ(order(), "acb") << "a child given a new z should move after the children of equal z";
    // `a` ends with the z it started from, but each of the two calls is a real change. It
    // therefore arrives anew at z 1, behind `c` and `b`.
    a->setLocalZOrder(5);
    a->setLocalZOrder(1);
    EXPECT_EQ(order(), "cba") << "every z change takes a new order of arrival";
    // No scene holds these nodes, so draining the pool here destroys them inside the test and not
    // at some later frame.
    AutoreleasePool::drain();
}

TEST_F(NodeTest, AddingToARunningParentEntersTheChildBeforeAddChildReturns) {
    runScene(Scene::create());
    auto* parent = ProbeLayer::create("P", &log);
    runningScene()->addChild(parent);
    auto* child = ProbeNode::create("C", &log);
    auto* grandchild = ProbeNode::create("G", &log);
    // The child is not on stage yet, so adding the grandchild logs nothing. Its enter comes with
    // the child's, when the parent that is already running takes the child in.
    child->addChild(grandchild);
    parent->addChild(child);
    // The whole subtree enters before any of it gets enterDone, and within each step the parent
    // comes before its child.
    EXPECT_EQ(joined(log), "P.enter P.enterDone C.enter G.enter C.enterDone G.enterDone");
    EXPECT_TRUE(grandchild->isRunning());

    log.clear();
    // The child was created after the last frame, so the autorelease pool still holds it. That is
    // why the pointer may be used after the removal, up to the next tickFrames().
    child->removeFromParent();
    EXPECT_EQ(joined(log), "C.exitStart G.exitStart C.exit G.exit C.cleanup G.cleanup")
        << "removal should exit the subtree, then clean it up, all before removeChild returns";
    EXPECT_EQ(child->getParent(), nullptr);
    log.clear();
    tickFrames(1);
    EXPECT_EQ(joined(log), "C.destroyed G.destroyed")
        << "the removed child should live until the frame's drain";
}

TEST_F(NodeTest, AddingDuringATransitionOnlyEntersTheChild) {
    runScene(Scene::create());
    Scene* next = Scene::create();
    director()->replaceScene(TransitionScene::create(1.0f, next));
    // A single frame is far shorter than the one-second transition, so `next` is on stage but its
    // transition is unfinished. The ASSERT makes sure of that state before the child is added.
    tickFrames(1);
    ASSERT_FALSE(next->isTransitionFinished());
    next->addChild(ProbeNode::create("C", &log));
    EXPECT_EQ(joined(log), "C.enter") << "a transitioning parent should give only onEnter";
}

TEST_F(NodeTest, BadInputDoesNothing) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(nullptr);
    parent->addChild(parent);
    parent->removeChild(nullptr);
    // From here on the calls use real nodes in wrong relations. The checks below show that the one
    // valid addChild() is all that took effect: `child` keeps its first parent and `parent` gains
    // none.
    parent->removeChild(child);  // not its child
    child->removeFromParent();   // no parent
    parent->addChild(child);
    child->addChild(parent);  // a cycle
    Node* other = Node::create();
    other->addChild(child);  // already has a parent
    EXPECT_EQ(child->getParent(), parent);
    EXPECT_EQ(parent->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(parent->getChildByTag(12345), nullptr);
    EXPECT_EQ(parent->getChildByName("missing"), nullptr);
    parent->removeChildByTag(12345);
    parent->removeChildByName("missing");
    // The null ends the list of layers. With a single page the valid index is 0, so -1 and 1 are
    // the nearest wrong values on both sides.
    LayerMultiplex* multiplex = LayerMultiplex::create(Layer::create(), nullptr);
    multiplex->switchTo(-1);
    multiplex->switchTo(1);
    EXPECT_EQ(multiplex->getEnabledLayerIndex(), 0) << "an index out of range should change nothing";
    EXPECT_EQ(parent->convertTouchToNodeSpace(nullptr), Vec2::ZERO);
    EXPECT_EQ(parent->getChildren().at(-1), nullptr) << "a negative child index should find nothing";
    EXPECT_EQ(parent->getChildren().at(1), nullptr);
    EXPECT_EQ(parent->runAction(nullptr), nullptr);
    parent->stopAction(nullptr);
    director()->replaceScene(nullptr);
    director()->getEventDispatcher()->dispatchEvent(nullptr);
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(nullptr, 1);
    director()->getEventDispatcher()->removeEventListener(nullptr);
    director()->getScheduler()->schedule([](float) {}, nullptr, 0, false, "no target");
    director()->injectTouch(TouchPhase::ENDED, 42, Vec2::ZERO);  // never began
    // Runs a frame so that anything the calls above might have queued, such as a scene change or a
    // timer, would take effect before the check.
    tickFrames(1);
    EXPECT_EQ(runningScene(), nullptr);
    AutoreleasePool::drain();
}

TEST_F(NodeTest, IgnoreAnchorPlacesTheUnscaledLowerLeftCornerAtThePosition) {
    Node* node = Node::create();
    node->setContentSize(Size(100, 50));
    node->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    node->setPosition(10, 20);
    node->setScale(2);
    // The anchor of a 100 by 50 node with a middle anchor is the local point (50, 25). Scaling is
    // about the anchor, so the factor 2 does not move that point.
    expectNear(node->convertToWorldSpace(Vec2(50, 25)), Vec2(10, 20),
               "the anchor should sit at the position");
    node->setIgnoreAnchorPointForPosition(true);
    // The anchor now lies at (10 + 50, 20 + 25) = (60, 45). The corner is the doubled half size
    // away from it: (60 - 100, 45 - 50) = (-40, -5).
    expectNear(node->convertToWorldSpace(Vec2(50, 25)), Vec2(60, 45),
               "with the anchor ignored the anchor sits at position + anchor in points");
    expectNear(node->convertToWorldSpace(Vec2(0, 0)), Vec2(-40, -5), "scaling is still about the anchor");
    node->setScale(1);
    // At scale 1 the corner is one plain half size from the anchor: (60 - 50, 45 - 25) = (10, 20),
    // the position itself.
    expectNear(node->convertToWorldSpace(Vec2(0, 0)), Vec2(10, 20),
               "unscaled, the lower-left corner is the position");
    AutoreleasePool::drain();
}

TEST_F(NodeTest, ConversionsRoundTripThroughRotatedAndMirroredAncestors) {
    Node* root = Node::create();
    Node* middle = Node::create();
    Node* leaf = Node::create();
    root->addChild(middle);
    middle->addChild(leaf);
    root->setPosition(100, 200);
    root->setRotation(90);  // clockwise
    // A negative x scale mirrors the space, so the conversions have to invert a transform that
    // turns orientation round and not just one that rotates and stretches.
    middle->setScale(-2, 1);
    middle->setPosition(10, 0);
    leaf->setContentSize(Size(4, 4));
    leaf->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    leaf->setPosition(5, 0);
    // leaf origin → (3,-2) in leaf's parent space... walk it by hand: leaf (0,0) is (-2,-2) from its anchor,
    // in middle space (3,-2); mirrored and doubled (−6,−2) plus (10,0) = (4,−2); rotated 90° clockwise
    // (x, y) → (y, −x) = (−2, −4); plus (100, 200).
    expectNear(leaf->convertToWorldSpace(Vec2::ZERO), Vec2(98, 196), "world position through the ancestors");
    const Vec2 world(37.5f, -12.25f);
    expectNear(leaf->convertToWorldSpace(leaf->convertToNodeSpace(world)), world, "round trip");
    // The AR calls measure from the anchor and not from the lower-left corner, so they need a
    // round trip of their own.
    expectNear(leaf->convertToNodeSpaceAR(leaf->convertToWorldSpaceAR(Vec2(1, 1))), Vec2(1, 1),
               "AR round trip");
    Touch touch;
    // The touch is put at the world position of the leaf's local point (1, 3), so converting it
    // back must return that same point.
    touch.setTouchInfo(0, leaf->convertToWorldSpace(Vec2(1, 3)));
    expectNear(leaf->convertTouchToNodeSpace(&touch), Vec2(1, 3), "touch location in node space");
    AutoreleasePool::drain();
}

TEST_F(NodeTest, BoundingBoxIsTheTransformedContentRect) {
    Node* node = Node::create();
    node->setContentSize(Size(10, 20));
    node->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    node->setPosition(100, 100);
    node->setRotation(90);
    // A quarter turn about the centre swaps the sides: the 10 by 20 node covers 20 by 10 around
    // (100, 100), which is 90 to 110 across and 95 to 105 up.
    const Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), 90, 1e-4);
    EXPECT_NEAR(box.getMaxX(), 110, 1e-4);
    EXPECT_NEAR(box.getMinY(), 95, 1e-4);
    EXPECT_NEAR(box.getMaxY(), 105, 1e-4);
    AutoreleasePool::drain();
}

TEST_F(NodeTest, CascadingOpacityAndColourMultiplyDownTheTree) {
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 255) << "without cascading the child shows its own opacity";
    parent->setCascadeOpacityEnabled(true);
    child->setOpacity(128);
    // Each opacity is a fraction of 255. The product 128 * 128 / 255 is 64 in integer division,
    // and the grandchild stays at 255 because cascading is switched on node by node.
    EXPECT_EQ(child->getDisplayedOpacity(), 128 * 128 / 255);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255) << "the child itself does not cascade";
    child->setCascadeColorEnabled(true);
    child->setColor(Color3B(200, 100, 50));
    EXPECT_EQ(grandchild->getDisplayedColor(), Color3B(200, 100, 50));
    // The colour's alpha becomes the layer's opacity and the other three parts its colour, so the
    // two can be read and changed separately.
    LayerColor* dim = LayerColor::create(Color4B(0, 0, 0, 40));
    EXPECT_EQ(dim->getOpacity(), 40);
    EXPECT_EQ(dim->getColor(), Color3B::BLACK);
    EXPECT_EQ(dim->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    AutoreleasePool::drain();
}

TEST_F(NodeTest, MultiplexSwitchExitsAndEntersThePagesEvenForTheShownOne) {
    runScene(Scene::create());
    auto* first = ProbeLayer::create("A", &log);
    auto* second = ProbeLayer::create("B", &log);
    LayerMultiplex* multiplex = LayerMultiplex::create(first, second, nullptr);
    runningScene()->addChild(multiplex);
    // Adding the multiplex to the running scene made page A enter. Those entries are dropped so
    // that the log begins with the first switch.
    log.clear();
    multiplex->switchTo(1);
    // Page 1 is already showing, yet the switch is carried out in full: B exits, is cleaned up and
    // enters again.
    multiplex->switchTo(1);
    EXPECT_EQ(
        joined(log),
        "A.exitStart A.exit A.cleanup B.enter B.enterDone B.exitStart B.exit B.cleanup B.enter B.enterDone");
    // The frame's drain takes away the pool's references. What is left on page A, which is off
    // stage and no longer a child, must be the multiplex's own.
    tickFrames(1);
    EXPECT_EQ(multiplex->getChildrenCount(), 1u);
    EXPECT_EQ(first->getReferenceCount(), 1u) << "the multiplex should keep its pages for its whole life";
}

}  // namespace
