// The slide-out transition on the virtual clock (ease, offset, draw order, the scene it ends in) and the
// loading overlay's falling pictures and their end event.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "tests/game/support/GameStateFixture.h"
#include "ui/LoadingLayer.h"
#include "ui/TransitionMoveOutB.h"

namespace {

using gamestate::GameStateFixture;

// The expected heights in these tests are worked out from this value, so it has to equal the
// height of the window that the fixture sets up.
constexpr float WINDOW_HEIGHT = 1136;

class TransitionTest : public GameStateFixture {
protected:
    void SetUp() override {
        GameStateFixture::SetUp();
        srand48(2104);
    }

    // The name is on the layer inside the scene, so find() can tell which scene's content is on
    // display.
    engine::Scene* namedScene(const char* name) {
        engine::Scene* scene = engine::Scene::create();
        engine::Layer* layer = engine::Layer::create();
        layer->setName(name);
        scene->addChild(layer);
        return scene;
    }
};

TEST_F(TransitionTest, OldSceneSlidesDownEasedAndTheNewOneStaysInPlace) {
    struct Case {
        int offset;
        float endY;
    };
    // The end height is the offset minus the window height: -100 - 1136 = -1236 and 0 - 1136 =
    // -1136. Half-way through, the old scene should be at about -874 and -803.
    for (const Case c : {Case{-100, -100 - WINDOW_HEIGHT}, Case{0, -WINDOW_HEIGHT}}) {
        engine::Scene* old = runScene(namedScene("Old"));
        engine::Scene* next = namedScene("New");
        TransitionMoveOutB* move = TransitionMoveOutB::create(1.0f, next);
        ASSERT_NE(move, nullptr);
        move->setOffsetY(c.offset);
        director()->replaceScene(move);
        // The replacement takes effect on the next frame, so one frame must pass before the
        // transition is the running scene and its second can be measured.
        tickFrames(1);
        ASSERT_EQ(runningScene(), move);
        tick(0.5);
        // Ease-out of rate 2: the way done after half the time is sqrt(0.5).
        EXPECT_NEAR(old->getPositionY(), c.endY * std::sqrt(0.5f), 1.0f) << "offset " << c.offset;
        EXPECT_EQ(next->getPosition(), engine::Vec2::ZERO) << "the new scene does not move";
        EXPECT_EQ(runningScene(), move) << "still sliding after half the time";
        tick(0.5);
        EXPECT_EQ(runningScene(), next) << "after 1 s the new scene runs:\n" << dumpScene();
        EXPECT_NE(find("New"), nullptr);
    }
    EXPECT_EQ(TransitionMoveOutB::create(1.0f, nullptr), nullptr) << "no scene, no transition";
}

// Runs the transition's action on a plain node, so the end position can be read after the move. In
// the real transition the old scene has left the stage by then.
TEST_F(TransitionTest, MoveEndsAtTheOffsetBelowTheWindow) {
    for (const int offset : {-100, 0, 50}) {
        engine::Scene* host = runScene(namedScene("Host"));
        TransitionMoveOutB* move = TransitionMoveOutB::create(1.0f, namedScene("New"));
        move->setOffsetY(offset);
        engine::Node* probe = engine::Node::create();
        host->addChild(probe);
        // The probe hangs on the running scene so that its action advances with the clock.
        probe->runAction(move->easeActionWithAction(move->action()));
        // A little more than the duration of 1 s, so the action has surely reached its end value.
        // Offset 50, for example, ends at 50 - 1136 = -1086.
        tick(1.05);
        EXPECT_FLOAT_EQ(probe->getPositionY(), offset - WINDOW_HEIGHT) << "offset " << offset;
        EXPECT_FLOAT_EQ(probe->getPositionX(), 0);
    }
}

TEST_F(TransitionTest, OldSceneIsDrawnOnTopAndTouchesWaitUntilTheEnd) {
    engine::Scene* old = runScene(namedScene("Old"));
    engine::Scene* next = namedScene("New");
    director()->replaceScene(TransitionMoveOutB::create(1.0f, next));
    tickFrames(2);
    // The dispatcher's scene-graph order follows the drawing order: a listener of the scene drawn last
    // hears a touch first.
    std::vector<const char*> heard;
    // Both listeners are added in the same way, old scene first, and the one for the new scene
    // last. Only the drawing order should decide who hears the touch first.
    for (auto [scene, name] : {std::pair<engine::Scene*, const char*>{old, "old"}, {next, "new"}}) {
        auto* listener = engine::EventListenerTouchOneByOne::create();
        // The name is copied into a capture of its own because a structured binding cannot be
        // captured directly before C++20. The text it points to is a literal and outlives the
        // listener.
        listener->onTouchBegan = [&heard, name = name](engine::Touch*, engine::Event*) {
            heard.push_back(name);
            // Returning false leaves the touch unclaimed, so it goes on to the other listener and
            // both names are recorded.
            return false;
        };
        // namedScene adds one child, so index 1 counts on the scene having a child of its own
        // before that layer.
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                 scene->getChildren().at(1));
    }
    tap(engine::Vec2(10, 10));
    EXPECT_TRUE(heard.empty()) << "touches are dropped while the transition runs";
    // The running transition keeps the dispatcher switched off. It is switched on for a single tap
    // to reveal the order, then off again so the transition finds it as before.
    director()->getEventDispatcher()->setEnabled(true);
    tap(engine::Vec2(10, 10));
    director()->getEventDispatcher()->setEnabled(false);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_STREQ(heard[0], "old") << "the old scene lies above the new one while it slides away";
}

// Counts end events from before the overlay is created, so an event sent inside startAnimation is
// counted too.
class LoadingLayerTest : public GameStateFixture {
protected:
    void SetUp() override {
        GameStateFixture::SetUp();
        srand48(2105);
        director()->getEventDispatcher()->addCustomEventListener(EVENT_LOADING_ANIMATION_END,
                                                                 [this](engine::EventCustom*) { ++ends; });
    }

    // Looks at direct children only and keeps their order, which the grid test uses as row x 3 +
    // column.
    static std::vector<engine::Sprite*> pictures(engine::Node* layer) {
        std::vector<engine::Sprite*> found;
        for (engine::Node* child : layer->getChildren()) {
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) found.push_back(sprite);
        }
        return found;
    }

    int ends = 0;
};

TEST_F(LoadingLayerTest, FifteenPicturesFallIntoTheGridAndTheEndComesOnce) {
    engine::Layer* host = runWithMainLayer();
    LoadingLayer* loading = LoadingLayer::createLoadingLayer();
    ASSERT_NE(loading, nullptr);
    loading->startAnimation(host);
    loading->startAnimation(host);  // already running: nothing more
    EXPECT_EQ(loading->getParent(), host);
    EXPECT_EQ(loading->getLocalZOrder(), 30);
    const std::vector<engine::Sprite*> falling = pictures(loading);
    // Five rows of three columns. Index 5 is row 1, column 2, index 12 is row 4, column 0, and
    // index 14 is the last picture of row 4.
    ASSERT_EQ(falling.size(), 15u) << dumpScene();
    EXPECT_EQ(loading->getFallingCount(), 15);

    // Row 0, column 0 starts 2250 points above the top edge and falls 2250 + 1136 - 900 points.
    EXPECT_FLOAT_EQ(falling[0]->getPositionX(), 0);
    EXPECT_FLOAT_EQ(falling[0]->getPositionY(), WINDOW_HEIGHT + 2250);
    EXPECT_EQ(falling[0]->getLocalZOrder(), 30);
    // The order rises by one for each row, from 30 in row 0 to 34 in row 4.
    EXPECT_EQ(falling[14]->getLocalZOrder(), 34) << "lower rows lie above";
    for (const engine::Sprite* sprite : falling) {
        EXPECT_GE(sprite->getScale(), 1.5f);
        EXPECT_LE(sprite->getScale(), 1.7f);
    }

    // The longest fall, 2486 points at 1000 points a second, ends after 2.486 s.
    tick(2.45);
    EXPECT_EQ(ends, 0) << "the first row is still falling";
    EXPECT_FLOAT_EQ(falling[12]->getPositionY(), 0) << "row 4, column 0 has landed at height 0";
    EXPECT_FLOAT_EQ(falling[5]->getPositionX(), 600);
    // The row bases go down by 225 from 900, which gives 675 for row 1 and 0 for row 4; each
    // column adds 90.
    EXPECT_FLOAT_EQ(falling[5]->getPositionY(), 180 + 675) << "row 1, column 2 lands at 90 x 2 + 675";
    // Brings the total to 2.50 s, just past the 2.486 s of the longest fall.
    tick(0.05);
    EXPECT_EQ(ends, 1) << "the end event comes once the fifteenth picture has landed";
    EXPECT_FLOAT_EQ(falling[0]->getPositionY(), 900);
    tick(1.0);
    EXPECT_EQ(ends, 1) << "and only once";

    loading->setHidesWhenStopped(true);
    EXPECT_TRUE(loading->isVisible()) << "hidden only while stopped";
    loading->stopAnimation();
    EXPECT_FALSE(loading->isVisible());
    EXPECT_EQ(loading->getParent(), nullptr) << "stopping takes the overlay off its parent";
}

TEST_F(LoadingLayerTest, WithoutPicturesTheEndComesAtOnce) {
    engine::Layer* host = runWithMainLayer();
    LoadingLayer* loading = LoadingLayer::createLoadingLayer();
    // Removed after the overlay is created and before it starts, so the start itself has to cope
    // with finding no frames.
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("loading_image.plist");
    loading->startAnimation(host);
    EXPECT_TRUE(pictures(loading).empty());
    // No time passes between start and check: with no picture to land, the event has to come from
    // the start call.
    EXPECT_EQ(ends, 1) << "with nothing falling the end must still be announced";
}

}  // namespace
