// Timers and per-frame updates at 1/60 s frames: the timer table, re-arming, unscheduling and scheduling
// inside callbacks, order, pausing, clean-up and dead targets.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scheduler/Scheduler.h"
#include "tests/engine/core/RefHolder.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;
using qor::test::EngineFixture;

std::string framesText(const std::vector<std::uint64_t>& frames) {
    std::string out;
    for (auto f : frames)
        out += (out.empty() ? "" : ",") + std::to_string(f);
    return out;
}

// A layer with a selector timer that records the frame of each fire and its argument.
class Ticker : public Layer {
public:
    static Ticker* create() {
        auto* t = new Ticker();
        t->init();
        t->autorelease();
        return t;
    }
    void onTick(float elapsed) {
        fires.push_back(Director::getInstance()->getTotalFrames() +
                        1);  // the frame now running, counted from 1
        arguments.push_back(elapsed);
        // Runs after the fire has been recorded, so a callback can use fires.size() to tell which
        // fire it is in.
        if (onFire) onFire();
    }
    void update(float dt) override { updates.push_back(dt); }

    std::vector<std::uint64_t> fires;
    std::vector<float> arguments;
    std::vector<float> updates;
    std::function<void()> onFire;
};

class SchedulerTest : public EngineFixture {
protected:
    // Puts a new ticker into a new running scene, because timers of a node that is not running are
    // held back. In the timer table this also gives every case its own timers and empty records.
    Ticker* startTicker() {
        runScene(Scene::create());
        Ticker* ticker = Ticker::create();
        runningScene()->addChild(ticker);
        return ticker;
    }
};

struct TimerCase {
    const char* name;
    float interval;
    // The number of fires after the first one, so 0 means a single fire and 2 means three.
    unsigned int repeat;
    float delay;
    int frames;
    const char* expectedFrames;  // counted from the first frame after scheduling
};

TEST_F(SchedulerTest, TimerTableAtSixtyFramesPerSecond) {
    // At 60 frames a second 0.1 s is 6 frames. With a delay of 0.05 s and an interval of 0.1 s the
    // fires come at frame 3 and frame 3 + 6 = 9. The 0.02 s timer uses up its carried time at
    // frame 6, since 6 frames are exactly 5 intervals, so it skips frame 7.
    const TimerCase cases[] = {
        {"every 0.1 s fires at 0.1, 0.2, 0.3 s", 0.1f, REPEAT_FOREVER, 0, 20, "6,12,18"},
        {"interval 0 fires every frame", 0, REPEAT_FOREVER, 0, 4, "1,2,3,4"},
        {"0.01 s fires once a frame, never twice", 0.01f, REPEAT_FOREVER, 0, 4, "1,2,3,4"},
        {"0.02 s carries its remainder", 0.02f, REPEAT_FOREVER, 0, 9, "2,3,4,5,6,8,9"},
        {"first after 0.1 s, then every 0.1 s", 0.1f, REPEAT_FOREVER, 0.1f, 13, "6,12"},
        {"delay 0.05 then 0.1 s, repeat 1: two fires", 0.1f, 1, 0.05f, 30, "3,9"},
        {"once after 0.25 s", 0, 0, 0.25f, 30, "15"},
        {"repeat 2 fires three times", 0, 2, 0, 6, "1,2,3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ticker* ticker = startTicker();
        // The frame count runs on from case to case, so the fires are compared relative to the
        // frame at which the timer was scheduled.
        const std::uint64_t base = framesRun();
        ticker->schedule(schedule_selector(Ticker::onTick), c.interval, c.repeat, c.delay);
        tickFrames(c.frames);
        std::vector<std::uint64_t> relative;
        for (auto f : ticker->fires)
            relative.push_back(f - base);
        EXPECT_EQ(framesText(relative), c.expectedFrames);
    }
}

TEST_F(SchedulerTest, ATimerArgumentIsItsElapsedTimeAndALongFrameLeavesNoBacklog) {
    Ticker* ticker = startTicker();
    ticker->schedule(schedule_selector(Ticker::onTick), 0.1f);
    director()->tick(1'000'000);  // a one-second hitch
    ASSERT_EQ(ticker->fires.size(), 1u) << "a long frame should fire an interval timer once, not ten times";
    // The argument is the time that really passed since the last fire, not the interval of 0.1 s
    // the timer was set to.
    EXPECT_FLOAT_EQ(ticker->arguments[0], 1.0f);
    // One microsecond is enough: the long frame left a carry of a full 0.1 s. This fire uses it
    // up, so the 0.05 s that follow stay short of the next interval.
    director()->tick(1);
    EXPECT_EQ(ticker->fires.size(), 2u) << "the carry is capped at one interval, so it fires again at once";
    director()->tick(50'000);
    EXPECT_EQ(ticker->fires.size(), 2u) << "after that it is back on its interval";
}

TEST_F(SchedulerTest, ReArmingInsideTheCallbackRestartsTheCountWithTheNewSettings) {
    Ticker* ticker = startTicker();
    const std::uint64_t base = framesRun();
    ticker->onFire = [ticker] {
        // Only the first fire re-arms the timer. Without the check each fire would schedule
        // another, and the record would go on at frames 12, 15 and 18.
        if (ticker->fires.size() == 1) ticker->schedule(schedule_selector(Ticker::onTick), 0.05f, 0, 0);
    };
    ticker->schedule(schedule_selector(Ticker::onTick), 0.1f, 0, 0);  // a single fire...
    tickFrames(20);
    std::vector<std::uint64_t> relative;
    for (auto f : ticker->fires)
        relative.push_back(f - base);
    // The first fire comes after 0.1 s at frame 6, and 0.05 s more is 3 frames, which gives 9.
    EXPECT_EQ(framesText(relative), "6,9")
        << "...re-armed inside its callback it should not be removed, and count 0.05 s from the next frame";
}

TEST_F(SchedulerTest, UnschedulingInsideACallbackTakesEffectAtOnce) {
    Ticker* ticker = startTicker();
    int other = 0;
    ticker->onFire = [ticker] { ticker->unschedule(schedule_selector(Ticker::onTick)); };
    ticker->schedule(schedule_selector(Ticker::onTick));
    ticker->schedule([&](float) { ++other; }, "other");
    // It is scheduled before "later" and so runs ahead of it in the same step. By the time "later"
    // would have its turn it is already unscheduled.
    ticker->schedule([ticker](float) { ticker->unschedule("later"); }, "remover");
    int later = 0;
    ticker->schedule([&](float) { ++later; }, "later");
    tickFrames(3);
    EXPECT_EQ(ticker->fires.size(), 1u);
    EXPECT_EQ(other, 3) << "unscheduling one timer should not disturb the others";
    EXPECT_EQ(later, 0) << "a timer unscheduled earlier in the same step should not be called in it";
    EXPECT_FALSE(ticker->isScheduled(schedule_selector(Ticker::onTick)));
}

TEST_F(SchedulerTest, WhatIsScheduledInsideAStepCountsFromTheNextFrame) {
    Ticker* ticker = startTicker();
    std::vector<std::string> calls;
    ticker->scheduleOnce(
        [&](float) {
            // framesRun() already counts the frame in progress, so a call in the last frame
            // carries the same number as the one read after tickFrames().
            calls.push_back("once@" + std::to_string(framesRun()));
            ticker->schedule([&](float) { calls.push_back("inner@" + std::to_string(framesRun())); },
                             "inner");
            // Updates run before timers within a frame, so this one has missed the first frame.
            // That leaves two calls in the three frames.
            ticker->scheduleUpdate();
        },
        0, "outer");
    tickFrames(3);
    // Names a frame by its distance from the last one run: at(2) is the first of the three and
    // at(0) the last.
    const auto at = [&](int back) { return std::to_string(framesRun() - back); };
    EXPECT_EQ(calls, (std::vector<std::string>{"once@" + at(2), "inner@" + at(1), "inner@" + at(0)}))
        << "a timer scheduled inside a timer callback should first fire in the next frame";
    EXPECT_EQ(ticker->updates.size(), 2u) << "an update scheduled in step 1 should start in the next frame";
}

TEST_F(SchedulerTest, UpdatesRunByPriorityThenOrderAndBeforeTimers) {
    runScene(Scene::create());
    std::vector<std::string> order;
    Scheduler* scheduler = director()->getScheduler();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    for (Node* n : {a, b, c})
        runningScene()->addChild(n);
    // Scheduled before the update functions and still expected last, because the timers of a frame
    // run after its updates.
    c->schedule([&](float) { order.push_back("timer"); }, "t");
    scheduler->scheduleUpdateFunction([&](float) { order.push_back("b+1"); }, b, 1, false);
    scheduler->scheduleUpdateFunction([&](float) { order.push_back("a0"); }, a, 0, false);
    scheduler->scheduleUpdateFunction([&](float) { order.push_back("c0"); }, c, 0, false);
    // The target is a node that never enters the stage. It is called all the same because it is
    // registered here as not paused; the scheduler goes by that flag.
    scheduler->scheduleUpdateFunction([&](float) { order.push_back("c-5"); }, Node::create(), -5, false);
    tickFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"c-5", "a0", "c0", "b+1", "timer"}));
}

TEST_F(SchedulerTest, PausedTargetsDoNotAccumulateTimeAndNodesOffStageWaitForEnter) {
    Ticker* ticker = startTicker();
    ticker->schedule(schedule_selector(Ticker::onTick), 0.1f);
    tickFrames(3);  // 0.05 s counted
    ticker->pause();
    tickFrames(30);
    EXPECT_TRUE(ticker->fires.empty()) << "a paused node's timer should not fire";
    ticker->resume();
    // The 3 frames before the pause and these 2 make 5, or 0.083 s. The sixth counted frame
    // reaches 0.1 s and fires; had the 30 paused frames counted, the timer would have fired right
    // away.
    tickFrames(2);
    EXPECT_TRUE(ticker->fires.empty()) << "time while paused should not count (0.083 s so far)";
    tickFrames(1);
    EXPECT_EQ(ticker->fires.size(), 1u);

    Ticker* offStage = Ticker::create();
    // Three frames pass before a parent takes the node, and their drains would destroy it without
    // this reference. After addChild() the scene holds it, so the reference can be given back.
    offStage->retain();
    offStage->schedule(schedule_selector(Ticker::onTick));
    tickFrames(3);
    EXPECT_TRUE(offStage->fires.empty()) << "a node that is not running should not be called";
    runningScene()->addChild(offStage);
    offStage->release();
    tickFrames(1);
    EXPECT_EQ(offStage->fires.size(), 1u) << "the timer should run from the node's enter";
}

TEST_F(SchedulerTest, CleanupDropsTimersForGoodAndADeadRefTargetIsNeverCalled) {
    Ticker* ticker = startTicker();
    // Removal takes away the parent's reference; this one guarantees that the same node, with
    // whatever timers it still had, can be added again.
    ticker->retain();
    ticker->schedule(schedule_selector(Ticker::onTick));
    ticker->scheduleUpdate();
    ticker->removeFromParent();
    runningScene()->addChild(ticker);
    ticker->release();
    tickFrames(2);
    EXPECT_TRUE(ticker->fires.empty()) << "timers removed by clean-up should not come back on re-enter";
    EXPECT_TRUE(ticker->updates.empty());

    // This target is a bare Ref and not a node, so there is no exit or clean-up to remove its
    // timer. Its destruction is the only thing that can.
    struct Plain : Ref {};
    auto* target = new Plain();
    int calls = 0;
    director()->getScheduler()->schedule([&](float) { ++calls; }, target, 0, false, "k");
    tickFrames(1);
    target->release();
    tickFrames(2);
    EXPECT_EQ(calls, 1) << "a destroyed target's timers should go with it";
}

// Holds a reference for as long as the callback that owns it lives.
using qor::test::Holder;

TEST_F(SchedulerTest, ATargetKeptAliveOnlyByItsOwnTimerCanBeUnscheduled) {
    struct Plain : Ref {};
    Scheduler* scheduler = director()->getScheduler();
    auto* target = new Plain();
    // The callback retains the very target it is scheduled for, which makes a cycle: the timer
    // keeps the target alive, and the target's death is what would remove the timer.
    scheduler->schedule([holder = Holder(target)](float) {}, target, 0, false, "owner");
    // A second timer and an update give the scheduler more entries for the same target, so there
    // is still something left to remove when the target dies partway through.
    scheduler->schedule([](float) {}, target, 0, false, "other");
    scheduler->scheduleUpdateFunction([](float) {}, target, 0, false);
    target->release();  // the first timer's callback now holds the only reference
    // Read while the target is still alive, so exactly one object fewer is expected afterwards.
    const std::size_t live = Ref::liveCount();
    // Once this returns the target is gone and the pointer must not be used again. Dropping the
    // "owner" callback releases the last reference in the middle of the call.
    scheduler->unscheduleAllForTarget(target);
    if (live > 0) {  // the count is kept only in builds with assertions
        EXPECT_EQ(Ref::liveCount(), live - 1) << "dropping the callback should destroy the target";
    }
    EXPECT_EQ(scheduler->timerCount(), 0u)
        << "the target's death unschedules it again from inside the first removal; nothing may be left";
    // A frame after the removal steps the scheduler once more, so an entry left behind for the
    // dead target would be reached here.
    tickFrames(1);
}

}  // namespace
