// A node that removes itself or its parent from inside its own callbacks (touch, listener, action, timer)
// stays alive until the frame ends; under the sanitizers this shows any use after free.
#include <gtest/gtest.h>

#include <functional>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;
using qor::test::EngineFixture;

// A dialog that removes itself (or its owner) and then reads its own members, as the game's popups do.
class Dialog : public Layer {
public:
    static Dialog* create(bool removeParent) {
        auto* d = new Dialog();
        d->init();
        d->_removeParent = removeParent;
        d->autorelease();
        return d;
    }
    void close() {
        Node* victim = _removeParent ? getParent() : this;
        victim->removeFromParent();
        closedCount += 1;  // a member read and write after the removal
        _closedName = getName() + " closed";
    }
    void onTimer(float) { close(); }

    int closedCount = 0;

private:
    bool _removeParent = false;
    std::string _closedName;
};

class SelfRemovalTest : public EngineFixture {
protected:
    // A scene with owner -> dialog; returns the dialog.
    Dialog* open(bool removeParent) {
        runScene(Scene::create());
        Layer* owner = Layer::create();
        runningScene()->addChild(owner);
        Dialog* dialog = Dialog::create(removeParent);
        owner->addChild(dialog);
        return dialog;
    }
};

struct RemovalPath {
    const char* name;
    std::function<void(SelfRemovalTest&, Dialog*)> trigger;
};

TEST_F(SelfRemovalTest, RemovingSelfOrParentInsideAnyCallbackIsSafe) {
    const RemovalPath paths[] = {
        {"touch",
         [](SelfRemovalTest& t, Dialog* d) {
             auto* l = EventListenerTouchOneByOne::create();
             l->setSwallowTouches(true);
             l->onTouchBegan = [](Touch*, Event*) { return true; };
             l->onTouchEnded = [d](Touch*, Event*) { d->close(); };
             d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, d);
             t.tap(Vec2(10, 10));
         }},
        {"custom listener",
         [](SelfRemovalTest&, Dialog* d) {
             auto* l = EventListenerCustom::create("EVENT_CLOSE", [d](EventCustom*) {
                 d->getEventDispatcher()->removeCustomEventListeners("EVENT_CLOSE");  // as a chain ender does
                 d->close();
             });
             l->setOwner(d);
             d->getEventDispatcher()->addEventListenerWithFixedPriority(l, 1);
             d->getEventDispatcher()->dispatchCustomEvent("EVENT_CLOSE");
         }},
        {"action",
         [](SelfRemovalTest& t, Dialog* d) {
             d->runAction(
                 Sequence::create(DelayTime::create(0.05f), CallFunc::create([d] { d->close(); }), nullptr));
             t.tick(0.05);
         }},
        {"timer",
         [](SelfRemovalTest& t, Dialog* d) {
             d->scheduleOnce(schedule_selector(Dialog::onTimer), 0.05f);
             t.tick(0.05);
         }},
    };
    for (bool removeParent : {false, true}) {
        for (const auto& path : paths) {
            SCOPED_TRACE(std::string(path.name) +
                         (removeParent ? ", removing the parent" : ", removing itself"));
            Dialog* dialog = open(removeParent);
            Node* owner = dialog->getParent();
            dialog->retain();  // the test looks at both after the frame that frees them
            owner->retain();
            path.trigger(*this, dialog);
            EXPECT_EQ(dialog->closedCount, 1) << "the callback should have run once and read its members";
            EXPECT_EQ(runningScene()->getChildrenCount(), removeParent ? 1u : 2u);
            EXPECT_EQ(removeParent ? owner->getParent() : dialog->getParent(), nullptr);
            owner->release();
            dialog->release();
            tickFrames(1);
        }
    }
}

TEST_F(SelfRemovalTest, AListenerRemovedMidTouchGetsNoLaterPhases) {
    runScene(Scene::create());
    Dialog* dialog = Dialog::create(false);
    runningScene()->addChild(dialog);
    int moved = 0;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    l->onTouchMoved = [&, dialog](Touch*, Event*) {
        ++moved;
        dialog->close();  // its node goes, and with the node's destruction its listener
    };
    dialog->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, dialog);
    press(Vec2(1, 1));
    move(Vec2(2, 2));
    tickFrames(1);
    move(Vec2(3, 3));
    release(Vec2(3, 3));
    EXPECT_EQ(moved, 1);
}

}  // namespace
