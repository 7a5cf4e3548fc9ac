// The director: the frame order, scene replacement (last request wins), transitions and their hooks,
// stop/start animation, pause, end, and the live count after a screen closes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThread.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/TransitionFade.h"
#include "tests/engine/core/Probe.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;
using qor::test::EngineFixture;
using qor::test::joined;
using qor::test::Log;
using qor::test::ProbeLayer;
using qor::test::ProbeScene;

// Drives the director frame by frame and checks in what order timers, queued tasks, scene changes
// and destruction happen. Within a frame, timers run in step 1, tasks posted to the main thread in
// step 2, a requested scene change in step 3 and the autorelease drain in step 5. Probe scenes and
// layers append "name.event" entries to the shared log, which some tests clear after their setup
// so that the comparison covers only the frames of interest.
class DirectorTest : public EngineFixture {
protected:
    Log log;  // outlives the nodes, which are destroyed with the director at TearDown
};

TEST_F(DirectorTest, MetricsAreTheDesignSizeWithOrWithoutAView) {
    EXPECT_EQ(director()->getWinSize(), Size(640, 1136));
    GLView* view = GLView::create("QOR");
    view->setDesignResolutionSize(640, 1136, ResolutionPolicy::SHOW_ALL);
    director()->setOpenGLView(view);
    // Sizes in points stay at 640 by 1136, and only the pixel size is multiplied: 1280 by 2272.
    director()->setContentScaleFactor(2);
    EXPECT_EQ(director()->getOpenGLView()->getViewName(), "QOR");
    EXPECT_EQ(director()->getVisibleSize(), Size(640, 1136));
    EXPECT_EQ(director()->getVisibleOrigin(), Vec2::ZERO);
    EXPECT_EQ(director()->getWinSizeInPixels(), Size(1280, 2272));
}

TEST_F(DirectorTest, ReplacementExitsTheOldSceneBeforeTheNewOneEntersAndTheLastRequestWins) {
    runScene(ProbeScene::create("A", &log));
    log.clear();
    director()->replaceScene(ProbeScene::create("B", &log));
    // Supersedes B before any frame has applied it, so B leaves no entry but its destruction.
    director()->replaceScene(ProbeScene::create("C", &log));
    EXPECT_EQ(director()->getRunningScene()->getName(), "A") << "a request should wait for step 3";
    tickFrames(1);
    EXPECT_EQ(joined(log), "A.exitStart A.exit A.cleanup C.enter C.enterDone B.destroyed A.destroyed")
        << "the superseded scene should never enter; the old scene exits before the new one enters";
    EXPECT_EQ(runningScene()->getName(), "C");
}

TEST_F(DirectorTest, ATransitionRunsBothScenesThenHandsOverInStepThree) {
    auto* a = ProbeScene::create("A", &log);
    runScene(a);
    a->addChild(LayerColor::create());
    log.clear();
    auto* b = ProbeScene::create("B", &log);
    b->addChild(ProbeLayer::create("b", &log));
    director()->replaceScene(TransitionFade::create(0.5f, b, Color3B::WHITE));
    // Enters the transition in step 3. B's enterDone is held back until the fade is over.
    tickFrames(1);
    EXPECT_EQ(joined(log), "A.exitStart B.enter b.enter") << "entering a transition";
    EXPECT_EQ(runningScene()->getChildrenCount(), 1u)
        << "while a transition runs the running scene has only its camera, no second child";
    EXPECT_FALSE(director()->getEventDispatcher()->isEnabled()) << "touches are off during a transition";
    EXPECT_TRUE(a->isRunning()) << "the out-scene keeps running during the transition";
    log.clear();
    // The transition entered in step 3, after that frame's step 1, so the fade's time starts with
    // this tick. 0.45 s leaves 0.05 s of the 0.5 s for the tick below.
    tick(0.45);
    EXPECT_TRUE(log.empty()) << "nothing should change while the fade runs: " << joined(log);
    // Has to wait for the fade rather than cut it short. B still gets its enterDone before its
    // exitStart, so its hooks stay paired although it is replaced in the step that completes it.
    director()->replaceScene(ProbeScene::create("late", &log));
    tick(0.05);
    EXPECT_EQ(joined(log),
              "A.exit B.enterDone b.enterDone A.cleanup "
              "B.exitStart b.exitStart B.exit b.exit B.cleanup b.cleanup late.enter late.enterDone "
              "A.destroyed B.destroyed b.destroyed")
        << "the finished transition completes first (out-scene exits, in-scene's transition finishes, "
           "out-scene cleaned up), then the request made during it applies in the same step";
    EXPECT_EQ(runningScene()->getName(), "late");
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled()) << "touches should be back on";
}

TEST_F(DirectorTest, ATransitionWithNothingRunningAppliesItsSceneAsAPlainOne) {
    auto* b = ProbeScene::create("B", &log);
    // There is no old scene to fade from, so the 1 s duration does not apply and one frame is
    // enough.
    director()->runWithScene(TransitionFade::create(1, b));
    tickFrames(1);
    EXPECT_EQ(runningScene(), b);
    EXPECT_EQ(joined(log), "B.enter B.enterDone");
}

TEST_F(DirectorTest, FrameOrderStepOneThenQueueThenSceneThenDrain) {
    runScene(Scene::create());
    Node* node = Node::create();
    runningScene()->addChild(node);
    auto* next = ProbeScene::create("next", &log);
    // Keeps the raw pointer used by the task and compared below valid, whatever the pool drains in
    // between. The release at the end matches it.
    next->retain();
    std::string order;
    bool removedAlive = false;
    auto* doomed = ProbeLayer::create("doomed", &log);
    runningScene()->addChild(doomed);
    node->scheduleOnce(
        [&](float) {
            order += "timer ";
            doomed->removeFromParent();
            MainThread::post([&] {
                order += "task ";
                // Looks for the log entry instead of touching doomed, which would be a dangling
                // pointer if the node had died.
                removedAlive = std::find(log.begin(), log.end(), "doomed.destroyed") == log.end();
                director()->replaceScene(next);
            });
        },
        0, "step1");
    tickFrames(1);
    EXPECT_EQ(order, "timer task ") << "a task posted during step 1 should arrive in the same frame's step 2";
    EXPECT_TRUE(removedAlive) << "a node removed in step 1 should still be alive in step 2";
    EXPECT_EQ(runningScene(), next) << "a replacement asked in step 2 should apply in step 3 of that frame";
    EXPECT_NE(std::find(log.begin(), log.end(), "doomed.destroyed"), log.end()) << "and die at step 5";
    next->release();
}

TEST_F(DirectorTest, StoppedAnimationRunsNothingAndTheFirstFrameAfterStartHasNoTime) {
    runScene(Scene::create());
    // Starts at -1 so that a real dt of 0 can be told from an update that never ran.
    float lastDt = -1;
    int updates = 0;
    runningScene()->schedule(
        [&](float dt) {
            lastDt = dt;
            ++updates;
        },
        "u");
    int delivered = 0;
    director()->stopAnimation();
    MainThread::post([&] { ++delivered; });
    const Micros before = Clock::micros();
    tick(1.0);
    EXPECT_EQ(Clock::micros() - before, 1'000'000) << "a stopped director still advances the virtual clock";
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(delivered, 0) << "queued tasks wait while the animation is stopped";
    director()->startAnimation();
    // The second spent stopped must not reach the timers as one big step, so this frame carries no
    // time and the next one has the usual 1/60 s.
    tickFrames(1);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(lastDt, 0.0f) << "the first frame after startAnimation should run with dt = 0";
    EXPECT_EQ(delivered, 1);
    tickFrames(1);
    EXPECT_NEAR(lastDt, 1.0f / 60, 1e-4);
}

TEST_F(DirectorTest, PauseSkipsStepOneOnlyAndEndStopsLaterFrames) {
    runScene(Scene::create());
    int updates = 0;
    int delivered = 0;
    runningScene()->schedule([&](float) { ++updates; }, "u");
    director()->pause();
    MainThread::post([&] { ++delivered; });
    // Two frames run but the task is delivered once: pausing holds back timers, not the queue.
    tickFrames(2);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(delivered, 1) << "a paused director still delivers queued work";
    director()->resume();
    tickFrames(1);
    EXPECT_EQ(updates, 1);
    Scene* scene = runningScene();
    director()->end();
    tickFrames(3);
    EXPECT_TRUE(director()->isEnded());
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(scene->isRunning()) << "end leaves the running scene as it is";
}

TEST_F(DirectorTest, ClosingAScreenBringsTheLiveCountBackToItsBaseline) {
    runScene(Scene::create());
    // Taken with the scene already running, so only what the screen adds is measured.
    const std::size_t baseline = Ref::liveCount();
    Layer* screen = LayerColor::create(Color4B(0, 0, 0, 40));
    runningScene()->addChild(screen);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, screen);
    // This action does not end by itself, so it goes away only if the removal stops it. The
    // listener, the repeating timer and the child have to go with the screen in the same way.
    screen->runAction(RepeatForever::create(MoveBy::create(1, Vec2(1, 0))));
    screen->schedule([](float) {}, 0.1f, "tick");
    screen->addChild(Node::create());
    tick(0.2);
    screen->removeFromParent();
    // One frame is needed because removed nodes die at the drain, not inside removeFromParent.
    tickFrames(1);
    expectLiveCountAt(baseline, "after the screen closed and a frame drained");
}

TEST_F(DirectorTest, ATaskStillQueuedAtTheEndOfATestMayHoldANode) {
    runScene(Scene::create());
    Node* node = Node::create();
    runningScene()->addChild(node);
    // The deleter gives up a reference instead of deleting, so the shared pointer needs one of its
    // own to give up: the retain on the next line. The copy in the queued task is the last to go,
    // since the local holder ends with the test body.
    std::shared_ptr<Node> holder(node, [](Node* n) { n->release(); });
    node->retain();
    MainThread::post([holder] {});  // never delivered: the fixture drops it before the director goes
}

}  // namespace
