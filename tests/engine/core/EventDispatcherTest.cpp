// The dispatcher: custom-event order and mutation during a dispatch, touch claims and swallowing,
// scene-graph order against fixed priorities, several touch ids.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "tests/engine/core/RefHolder.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;
using qor::test::EngineFixture;

// The helpers write into one shared list, `calls`, so a test checks both who was called and in
// what order by comparing a single string. Their callbacks capture `this` and append to that list,
// so they may run only while the fixture is alive.
class EventDispatcherTest : public EngineFixture {
protected:
    EventDispatcher* dispatcher() const { return director()->getEventDispatcher(); }

    // Registers a custom listener on "EVENT_TEST" that records its label and then runs `also`. The
    // order matters to the mutation tests: the label is in the list before `also` removes
    // listeners, adds some or dispatches again.
    EventListenerCustom* listen(const std::string& label, int priority,
                                std::function<void()> also = nullptr) {
        auto* l = EventListenerCustom::create("EVENT_TEST", [this, label, also](EventCustom*) {
            calls.push_back(label);
            // `also` is empty by default, and calling an empty std::function throws.
            if (also) also();
        });
        dispatcher()->addEventListenerWithFixedPriority(l, priority);
        return l;
    }

    // A touch listener on a node: records "label:phase", claims when `claim`, swallows when `swallow`.
    EventListenerTouchOneByOne* touchListener(const std::string& label, bool claim, bool swallow) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // The return value is the claim: true makes the listener a claimer that hears the later
        // phases, false ends its part in this touch. The touch id goes into the record, so touch 0
        // on "front" gives "front:began0".
        l->onTouchBegan = [this, label, claim](Touch* t, Event*) {
            calls.push_back(label + ":began" + std::to_string(t->getID()));
            return claim;
        };
        l->onTouchMoved = [this, label](Touch* t, Event*) {
            calls.push_back(label + ":moved" + std::to_string(t->getID()));
        };
        l->onTouchEnded = [this, label](Touch* t, Event*) {
            calls.push_back(label + ":ended" + std::to_string(t->getID()));
        };
        l->onTouchCancelled = [this, label](Touch* t, Event*) {
            calls.push_back(label + ":cancelled" + std::to_string(t->getID()));
        };
        // Returned unregistered, so the caller decides between scene-graph and fixed priority and
        // can still change the listener first.
        return l;
    }

    // The listener is tied to the node, so its turn follows from the node's place in the tree,
    // with `z` ordering it among its siblings. By default it claims the touch and lets it pass on
    // to others.
    Node* nodeWithListener(Node* parent, const std::string& label, int z, bool claim = true,
                           bool swallow = false) {
        Node* node = Node::create();
        node->setName(label);
        parent->addChild(node, z);
        dispatcher()->addEventListenerWithSceneGraphPriority(touchListener(label, claim, swallow), node);
        return node;
    }

    // Joins the records with single spaces. The separator is empty while nothing has been written,
    // so "m1" and "p2" give "m1 p2" with no space in front.
    std::string callsText() const {
        std::string out;
        for (const auto& c : calls)
            out += (out.empty() ? "" : " ") + c;
        return out;
    }

    std::vector<std::string> calls;
};

TEST_F(EventDispatcherTest, CustomEventsGoByPriorityThenRegistrationAndCarryTheirPayload) {
    // The priorities arrive as 2, 1, -1, 1 and must be called as -1, 1, 1, 2. The two listeners at
    // 1 show that a tie keeps the order of registration.
    listen("p2", 2);
    listen("p1-first", 1);
    listen("m1", -1);
    listen("p1-second", 1);
    int payload = 7;
    void* seen = nullptr;
    // This listener writes to `seen` and not to `calls`, so it is missing from the expected text
    // but still counts towards the five listeners at the end.
    dispatcher()->addCustomEventListener("EVENT_TEST", [&](EventCustom* e) { seen = e->getUserData(); });
    std::vector<std::string> observed;
    void* observedData = nullptr;
    dispatcher()->setCustomEventObserver([&](EventCustom& e) {
        observed.push_back(e.getEventName());
        observedData = e.getUserData();
    });
    dispatcher()->dispatchCustomEvent("EVENT_TEST", &payload);
    EXPECT_EQ(callsText(), "m1 p1-first p1-second p2");
    EXPECT_EQ(seen, &payload) << "the user data should pass through untouched";
    // Checked before the second dispatch below, so the observer has exactly one name to show.
    EXPECT_EQ(observed, std::vector<std::string>{"EVENT_TEST"});
    EXPECT_EQ(observedData, &payload) << "the observer sees the event itself, user data included";
    // An event without listeners must pass quietly and leave the registrations of "EVENT_TEST" as
    // they were: four from listen() and the payload listener.
    dispatcher()->dispatchCustomEvent("EVENT_NOBODY_LISTENS");
    EXPECT_EQ(dispatcher()->listenerCount("EVENT_TEST"), 5u);
}

// One way to remove listeners from inside a dispatch. `self` is the listener being called and
// `later` the one whose turn has not come yet; `expected` is the call record after that one
// dispatch.
struct RemovalCase {
    const char* name;
    std::function<void(EventDispatcher*, EventListener* self, EventListener* later)> remove;
    const char* expected;
};

TEST_F(EventDispatcherTest, ListenersRemovedDuringADispatchAreNotCalledLaterInIt) {
    // Three of the removals take `later` away before its turn, which leaves "first" alone in the
    // record. Removing itself must not cost the next listener its call, so that case expects both.
    const RemovalCase cases[] = {
        {"by listener",
         [](EventDispatcher* d, EventListener*, EventListener* later) { d->removeEventListener(later); },
         "first"},
        {"itself",
         [](EventDispatcher* d, EventListener* self, EventListener*) { d->removeEventListener(self); },
         "first later"},
        {"by name",
         [](EventDispatcher* d, EventListener*, EventListener*) {
             d->removeCustomEventListeners("EVENT_TEST");
         },
         "first"},
        {"all", [](EventDispatcher* d, EventListener*, EventListener*) { d->removeAllEventListeners(); },
         "first"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The "by listener" case leaves `first` registered, and its callback refers to the local
        // pointers of that pass. It has to be gone before the next pass dispatches.
        dispatcher()->removeAllEventListeners();
        calls.clear();
        // Both pointers exist before the callback is made and are captured by reference. They are
        // still null when the lambda is built and are read when the dispatch runs, after both have
        // been set.
        EventListener* later = nullptr;
        EventListener* first = nullptr;
        first = listen("first", 1, [&] { c.remove(dispatcher(), first, later); });
        later = listen("later", 2);
        dispatcher()->dispatchCustomEvent("EVENT_TEST");
        EXPECT_EQ(callsText(), c.expected);
    }
    tickFrames(1);
}

TEST_F(EventDispatcherTest, ListenersAddedDuringADispatchJoinOnlyDispatchesBegunLater) {
    bool added = false;
    bool nested = false;
    listen("outer", 1, [&] {
        // The flags are set before the action they guard. Without `nested` being true by then, the
        // inner dispatch would call this callback again and start another dispatch without end.
        if (!added) {
            added = true;
            listen("added", 1);
        }
        if (!nested) {
            nested = true;
            calls.push_back("[");
            dispatcher()->dispatchCustomEvent("EVENT_TEST");
            calls.push_back("]");
        }
    });
    // The outer dispatch records "outer", adds the listener and opens the bracket. The nested one
    // calls "outer", now with both flags set, and then "added". After the closing bracket the
    // outer dispatch ends without calling "added".
    dispatcher()->dispatchCustomEvent("EVENT_TEST");
    EXPECT_EQ(callsText(), "outer [ outer added ]")
        << "the nested dispatch began after the add and sees it; the outer one does not";
    calls.clear();
    dispatcher()->dispatchCustomEvent("EVENT_TEST");
    EXPECT_EQ(callsText(), "outer added");
}

TEST_F(EventDispatcherTest, SceneGraphOrderIsTheReverseOfDrawingGroupedByGlobalZ) {
    runScene(Scene::create());
    Layer* layer = Layer::create();
    runningScene()->addChild(layer);
    // The touch listeners in this test refuse the touch, so it travels through the whole order and
    // leaves one began per listener and no ended.
    dispatcher()->addEventListenerWithSceneGraphPriority(touchListener("layer", false, false), layer);
    nodeWithListener(layer, "below", -1, false);
    // A child with z 0 is drawn after its parent, so in the reversed order "aboveChild" comes
    // before "above". For the same reason "layer" comes before "below", whose negative z draws it
    // ahead of the layer.
    Node* above = nodeWithListener(layer, "above", 1, false);
    nodeWithListener(above, "aboveChild", 0, false);
    // Its local z of -5 would put it at the very end of the scene-graph listeners. The global z of
    // 10 moves it into a higher group, which is served before the whole group at 0.
    Node* top = nodeWithListener(layer, "globalTop", -5, false);
    top->setGlobalZOrder(10);
    Node* hidden = nodeWithListener(layer, "hidden", 2, false);
    hidden->setVisible(false);
    dispatcher()->addEventListenerWithFixedPriority(touchListener("fixed-1", false, false), -1);
    dispatcher()->addEventListenerWithFixedPriority(touchListener("fixed+1", false, false), 1);
    tap(Vec2(1, 1));
    EXPECT_EQ(callsText(),
              "fixed-1:began0 globalTop:began0 hidden:began0 aboveChild:began0 above:began0 layer:began0 "
              "below:began0 fixed+1:began0")
        << "negative fixed first, then last-drawn first (global z groups, invisible included), then positive";
}

TEST_F(EventDispatcherTest, ClaimsSwallowingAndLaterPhasesFollowTheClaimers) {
    runScene(Scene::create());
    // "front" has the highest z, so it is drawn last and asked first. Nobody swallows here, which
    // is why "bottom" is asked too, though it refuses and hears nothing more.
    Node* front = nodeWithListener(runningScene(), "front", 2, true, false);
    nodeWithListener(runningScene(), "back", 1, true, false);
    nodeWithListener(runningScene(), "bottom", 0, false, false);
    press(Vec2(5, 5));
    move(Vec2(6, 6));
    EXPECT_EQ(callsText(), "front:began0 back:began0 bottom:began0 front:moved0 back:moved0")
        << "a claim without swallowing lets the touch go on; only claimers get the moves";
    calls.clear();
    // The touch is still down and "back" still holds its claim. The replacement listener on the
    // same node never saw this touch begin, so the release must not reach it either.
    dispatcher()->removeEventListenersForTarget(front);
    auto* swallower = touchListener("front2", true, false);
    dispatcher()->addEventListenerWithSceneGraphPriority(swallower, front);
    release(Vec2(6, 6));
    EXPECT_EQ(callsText(), "back:ended0") << "a removed claimer gets no further phases";

    calls.clear();
    // A new touch, claimed by "front2" and "back" while neither swallows. Both claims have to
    // exist before swallowing is switched on, or there would be no later claimer to shut out.
    press(Vec2(1, 1));
    swallower->setSwallowTouches(true);  // turned on mid-touch
    move(Vec2(2, 2));
    EXPECT_EQ(callsText(), "front2:began0 back:began0 bottom:began0 front2:moved0")
        << "swallowing switched on mid-touch should keep the later claimers from the move";
    release(Vec2(2, 2));
    EXPECT_EQ(callsText(),
              "front2:began0 back:began0 bottom:began0 front2:moved0 front2:ended0 back:cancelled0")
        << "a claimer kept from the end of its touch should hear a cancel, or it would hold the touch for "
           "good";
    calls.clear();
    // Swallowing is now on from the start, so "back" and "bottom" are not asked at all. Having
    // made no claim, "back" gets no cancel this time.
    tap(Vec2(3, 3));
    EXPECT_EQ(callsText(), "front2:began0 front2:ended0") << "a swallowing claim at began ends the dispatch";
}

TEST_F(EventDispatcherTest, TwoTouchIdsAreClaimedAndEndedSeparately) {
    runScene(Scene::create());
    // The one listener claims and swallows both touches. A claim belongs to a touch id, so holding
    // touch 1 does not stop it from claiming touch 2.
    nodeWithListener(runningScene(), "n", 1, true, true);
    press(Vec2(1, 1), 1);
    press(Vec2(2, 2), 2);
    press(Vec2(9, 9), 1);  // already down: ignored
    // The second touch ends first, to show that its end leaves the claim on touch 1 in place: the
    // later move and cancel of id 1 still arrive.
    release(Vec2(2, 2), 2);
    move(Vec2(3, 3), 2);  // no longer down: ignored
    move(Vec2(4, 4), 1);
    cancel(Vec2(4, 4), 1);
    EXPECT_EQ(callsText(), "n:began1 n:began2 n:ended2 n:moved1 n:cancelled1");
    // One touch left through an end and the other through a cancel; both ways must free the touch
    // in the director.
    EXPECT_EQ(director()->getTouchCount(), 0u);
}

TEST_F(EventDispatcherTest, PausedAndOffStageNodesAndDisabledListenersGetNothing) {
    runScene(Scene::create());
    Node* paused = nodeWithListener(runningScene(), "paused", 3);
    // Pausing comes between the two registrations, so the test covers a listener that was there
    // when its node was paused and one added to a node already paused.
    paused->pause();
    dispatcher()->addEventListenerWithSceneGraphPriority(touchListener("pausedLater", true, false), paused);
    Node* offStage = Node::create();
    // No parent holds this node, so without the extra reference the autorelease pool's drain could
    // destroy it while the test still uses the pointer. The release at the end gives it back.
    offStage->retain();
    dispatcher()->addEventListenerWithSceneGraphPriority(touchListener("offStage", true, false), offStage);
    auto* disabled = touchListener("disabled", true, false);
    disabled->setEnabled(false);
    dispatcher()->addEventListenerWithFixedPriority(disabled, 5);
    nodeWithListener(runningScene(), "live", 1);
    tap(Vec2(1, 1));
    EXPECT_EQ(callsText(), "live:began0 live:ended0");
    dispatcher()->setEnabled(false);
    // The record is not cleared before this tap, so the text staying the same proves that the
    // second tap added nothing.
    tap(Vec2(1, 1));
    EXPECT_EQ(callsText(), "live:began0 live:ended0") << "with touch dispatch off touches are dropped";
    dispatcher()->setEnabled(true);
    dispatcher()->removeEventListenersForTarget(offStage);
    offStage->release();
}

TEST_F(EventDispatcherTest, RefusesUnavailableDuplicateAndZeroPriorityListeners) {
    auto* noBegan = EventListenerTouchOneByOne::create();
    dispatcher()->addEventListenerWithFixedPriority(noBegan, 1);
    EXPECT_FALSE(noBegan->isRegistered()) << "a touch listener without onTouchBegan should be refused";
    auto* l = touchListener("x", true, false);
    // The refusal must leave the listener usable: the same object is accepted at priority 1 just
    // below.
    dispatcher()->addEventListenerWithFixedPriority(l, 0);
    EXPECT_FALSE(l->isRegistered()) << "fixed priority 0 is reserved for the scene graph";
    dispatcher()->addEventListenerWithFixedPriority(l, 1);
    // Adding a listener that is already registered must not make a second entry, so the count
    // stays at 1.
    dispatcher()->addEventListenerWithFixedPriority(l, 2);
    EXPECT_EQ(dispatcher()->listenerCount(EventListenerTouchOneByOne::LISTENER_ID), 1u);
    // The clone copies the settings but not the registration: `l` is registered by now and the
    // copy is not. checkAvailable() being true shows that onTouchBegan came along, since a touch
    // listener without it is refused.
    auto* copy = l->clone();
    EXPECT_FALSE(copy->isRegistered());
    EXPECT_FALSE(copy->isSwallowTouches());
    EXPECT_TRUE(copy->checkAvailable());
    dispatcher()->addEventListenerWithSceneGraphPriority(copy, nullptr);
    EXPECT_FALSE(copy->isRegistered());
}

}  // namespace

namespace {

// The listener that owns the holder gives the reference up when it is destroyed.
using qor::test::Holder;

TEST_F(EventDispatcherTest, ReleasingAListenerThatOwnsANodeDuringRemoveAllIsSafe) {
    Node* node = Node::create();
    auto* own = touchListener("node", true, false);
    dispatcher()->addEventListenerWithSceneGraphPriority(own, node);
    auto* owner = EventListenerTouchOneByOne::create();
    // The callback owns a Holder, so the node lives as long as the callback does. Copies made
    // while the callback is stored each retain and release in balance.
    owner->onTouchBegan = [holder = Holder(node)](Touch*, Event*) { return holder.ref == nullptr; };
    dispatcher()->addEventListenerWithFixedPriority(owner, 1);
    // The frame's drain gives up the reference that create() left in the autorelease pool. Without
    // this frame the pool would still keep the node alive and removeAll could not destroy it.
    tickFrames(1);
    ASSERT_EQ(node->getReferenceCount(), 1u)
        << "the fixed listener's callback should hold the node's only reference";
    // Destroying the fixed listener destroys its callback, then the Holder, then the node. All of
    // that happens while the dispatcher is still busy removing listeners.
    dispatcher()->removeAllEventListeners();
    EXPECT_EQ(dispatcher()->listenerCount(EventListenerTouchOneByOne::LISTENER_ID), 0u)
        << "removing the fixed listener destroys the node, whose destructor removes its own listener; "
           "the dispatcher must not touch that listener again";
}

}  // namespace
