// Actions on the frame clock: interpolation values, completion frames, sequence carry-over, spawn,
// repeat-forever, remove-self, easing, pausing with the target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionTween.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;
using qor::test::EngineFixture;

// Runs actions on a node in a running scene and checks the node after a counted number of 1/60 s
// frames, so each expectation ties a duration to an exact frame. The usual path is startNode,
// runAction, tickFrames, then a look at the node's values. The order matters: an action takes its
// start values when it is run, and one started within a step waits for the next frame.
class ActionTest : public EngineFixture {
protected:
    // The scene owns the returned node through addChild, so the pointer is good only while that
    // scene lives. Calling this again runs a new scene with a node at its default values.
    Node* startNode() {
        runScene(Scene::create());
        Node* node = Node::create();
        runningScene()->addChild(node);
        return node;
    }
};

TEST_F(ActionTest, AFadeRunBetweenFramesEndsWhenItsFrameTimeIsReached) {
    Node* node = startNode();
    node->runAction(FadeOut::create(0.25f));
    tickFrames(14);
    EXPECT_GT(node->getOpacity(), 0) << "0.233 s into a 0.25 s fade it should not be done";
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    // Fifteen steps of 1/60 s have to add up to 0.25 s. A sum that fell just short through
    // rounding would leave the fade running for one more frame.
    tickFrames(1);
    EXPECT_EQ(node->getOpacity(), 0) << "the fade should end in the 15th frame (0.25 s)";
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << "a done action should be removed after its step";
}

struct InterpolationCase {
    const char* name;
    std::function<FiniteTimeAction*()> make;
    std::function<float(Node*)> read;
    float atOneThird;  // after 20 of 60 frames of a 1 s action
    float atEnd;
};

TEST_F(ActionTest, InterpolationTable) {
    // At f = 1/3 the fade gives 255 - 155/3 = 203.33, cut to 203, and the jump gives 90 * 4 * f *
    // (1 - f) = 80. RotateTo 270 turns by -90, so a third is -30. EaseOut with rate 2 moves by the
    // square root of f: 300 * 0.57735 = 173.205.
    const InterpolationCase cases[] = {
        {"MoveTo x", [] { return MoveTo::create(1, Vec2(300, 0)); },
         [](Node* n) { return n->getPositionX(); }, 100, 300},
        {"MoveBy y", [] { return MoveBy::create(1, Vec2(0, -60)); },
         [](Node* n) { return n->getPositionY(); }, -20, -60},
        {"ScaleTo", [] { return ScaleTo::create(1, 4); }, [](Node* n) { return n->getScaleY(); }, 2, 4},
        {"RotateTo the short way", [] { return RotateTo::create(1, 270); },
         [](Node* n) { return n->getRotation(); }, -30, -90},
        {"FadeTo truncates", [] { return FadeTo::create(1, 100); },
         [](Node* n) { return static_cast<float>(n->getOpacity()); }, 203, 100},
        {"TintTo truncates", [] { return TintTo::create(1, 0, 0, 0); },
         [](Node* n) { return static_cast<float>(n->getColor().r); }, 170, 0},
        {"JumpBy lifts and lands", [] { return JumpBy::create(1, Vec2(0, 0), 90, 1); },
         [](Node* n) { return n->getPositionY(); }, 80, 0},
        {"BezierBy",
         [] {
             // With the three points equal, y is 27 * (1 - (1 - f)^3), which at f = 1/3 is 27 - 8
             // = 19.
             return BezierBy::create(1, BezierConfig{Vec2(0, 27), Vec2(0, 27), Vec2(0, 27)});
         },
         [](Node* n) { return n->getPositionY(); }, 19, 27},
        {"EaseOut rate 2", [] { return EaseOut::create(MoveTo::create(1, Vec2(300, 0)), 2); },
         [](Node* n) { return n->getPositionX(); }, 173.205f, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = startNode();
        node->runAction(c.make());
        tickFrames(20);
        EXPECT_NEAR(c.read(node), c.atOneThird, 0.01f);
        tickFrames(40);
        EXPECT_FLOAT_EQ(c.read(node), c.atEnd) << "at f = 1 the exact end value should be set";
    }
}

TEST_F(ActionTest, SequenceCarriesLeftoverTimeAndRunsATrailingCallFuncInTheSameFrame) {
    Node* node = startNode();
    std::uint64_t calledAt = 0;
    node->runAction(Sequence::create(MoveBy::create(0.1f, Vec2(10, 0)), MoveBy::create(0.1f, Vec2(0, 10)),
                                     CallFunc::create([&] { calledAt = framesRun(); }), nullptr));
    const std::uint64_t base = framesRun();
    tickFrames(7);  // 0.1167 s: the first move is done and 0.0167 s has carried into the second
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    // 0.0167 s of a 0.1 s move over 10 units gives 1.6667. Were the leftover dropped, y would
    // still be 0 here.
    EXPECT_NEAR(node->getPositionY(), 1.6667f, 0.001f) << "the leftover time should carry into the next part";
    tickFrames(5);
    EXPECT_EQ(calledAt, base + 12) << "the trailing CallFunc should run in the frame the last move completes";
    EXPECT_FLOAT_EQ(node->getPositionY(), 10);
}

TEST_F(ActionTest, SpawnEndsWithItsLongestPartAndRepeatForeverRestartsWithCarry) {
    Node* node = startNode();
    node->runAction(Spawn::create(MoveTo::create(0.05f, Vec2(5, 0)), FadeTo::create(0.1f, 0), nullptr));
    tickFrames(3);
    EXPECT_FLOAT_EQ(node->getPositionX(), 5);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << "the spawn lasts as long as its longest part";
    tickFrames(3);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    int laps = 0;
    node->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.05f), CallFunc::create([&] { ++laps; }), nullptr)));
    // A lap is exactly 3 frames, so 30 frames give 10 laps. If rounding pushed each lap to a
    // fourth frame, the count would drop to 7.
    tickFrames(30);
    EXPECT_EQ(laps, 10) << "a 0.05 s loop should complete 10 times in 0.5 s without drifting";
    int instantLaps = 0;
    // A lap here uses up no time, so leftover time cannot end the loop. It has to stop after one
    // lap per step or the frame would not finish.
    node->runAction(
        RepeatForever::create(Sequence::create(CallFunc::create([&] { ++instantLaps; }), nullptr)));
    tickFrames(3);
    EXPECT_EQ(instantLaps, 3) << "a zero-length loop should run once per frame";
}

TEST_F(ActionTest, RemoveSelfStopsTheSequenceQuietly) {
    Node* node = startNode();
    node->retain();  // to look at it after its removal
    bool after = false;
    node->runAction(Sequence::create(DelayTime::create(0.05f), RemoveSelf::create(),
                                     CallFunc::create([&] { after = true; }), nullptr));
    // The delay ends in the third frame and RemoveSelf runs in that same frame, where the CallFunc
    // would also have been due.
    tickFrames(3);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_FALSE(after) << "nothing after a RemoveSelf should run";
    EXPECT_EQ(director()->getActionManager()->getNumberOfRunningActions(), 0u);
    node->release();
}

TEST_F(ActionTest, ActionsPauseWithTheTargetAndStartValuesAreTakenAtRunAction) {
    Node* node = startNode();
    node->setPosition(10, 0);
    node->runAction(MoveTo::create(0.1f, Vec2(20, 0)));
    node->setPosition(0, 0);  // too late: the start was taken already
    node->pause();
    tickFrames(10);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0) << "a paused node's action should not step";
    node->resume();
    // Three of six frames take the move half way from 10 to 20, which is 15. A start read after
    // the second setPosition would give 10.
    tickFrames(3);
    EXPECT_FLOAT_EQ(node->getPositionX(), 15) << "the move should go from the position at runAction";

    Node* offStage = Node::create();
    offStage->runAction(MoveTo::create(0.05f, Vec2(9, 9)));
    tickFrames(3);
    EXPECT_EQ(offStage->getPosition(), Vec2::ZERO) << "an action on a node that is not running waits";
    runningScene()->addChild(offStage);
    tickFrames(3);
    EXPECT_EQ(offStage->getPosition(), Vec2(9, 9));
}

TEST_F(ActionTest, AnActionStartedInsideAStepFirstStepsInTheNextFrame) {
    Node* node = startNode();
    // Both started actions have zero length, so a single step completes them. If either were
    // stepped in the frame that started it, the change would already show after the first tick.
    node->runAction(CallFunc::create([node] { node->runAction(MoveBy::create(0, Vec2(1, 0))); }));
    node->scheduleOnce([node](float) { node->runAction(FadeOut::create(0)); }, 0, "later");
    tickFrames(1);
    EXPECT_EQ(node->getPosition(), Vec2::ZERO) << "an action run by an action should wait for the next frame";
    EXPECT_EQ(node->getOpacity(), 255) << "an action run by a timer should wait for the next frame";
    tickFrames(1);
    EXPECT_EQ(node->getPosition(), Vec2(1, 0));
    EXPECT_EQ(node->getOpacity(), 0);
}

// Is both the tween's target and its delegate: ActionTween::create gets no delegate, so the calls
// have to reach the node the action runs on.
class Zoomer : public Node, public ActionTweenDelegate {
public:
    void updateTweenAction(float value, const std::string& key) override { seen.emplace_back(key, value); }
    std::vector<std::pair<std::string, float>> seen;
};

TEST_F(ActionTest, TweenCallsTheTargetsDelegateWithKeyAndValue) {
    runScene(Scene::create());
    auto* zoomer = new Zoomer();
    zoomer->autorelease();
    runningScene()->addChild(zoomer);
    zoomer->runAction(ActionTween::create(0.05f, "zoomScale", 1, 2));
    tickFrames(3);
    // 0.05 s is 3 frames with one call in each, and none at the start. ASSERT stops the test here
    // on a wrong size, since back() needs an element.
    ASSERT_EQ(zoomer->seen.size(), 3u);
    EXPECT_EQ(zoomer->seen.back(), (std::pair<std::string, float>("zoomScale", 2)));
}

}  // namespace
