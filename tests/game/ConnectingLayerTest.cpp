// The wait overlays against the fake game server over loopback: requests behind one overlay, the last
// overlay ending the chain's listeners, touches held back, and the download overlay's event, body and
// failure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Data.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/scene/LayerColor.h"
#include "network/GameConnect.h"
#include "network/ReceiveData.h"
#include "network/ServerAPI.h"
#include "tests/game/support/GameStateFixture.h"
#include "ui/ActivityIndicator.h"
#include "ui/ConnectingLayer.h"
#include "ui/DownloadingLayer.h"

namespace {

using gamestate::GameStateFixture;
using gamestate::ServerFixture;

// Needs the game state but no server, as the indicator sends nothing.
class ActivityIndicatorTest : public GameStateFixture {};

TEST_F(ActivityIndicatorTest, LoadsOnFirstStartAndHidesWhenStopped) {
    engine::Layer* host = runWithMainLayer();
    ActivityIndicator* indicator = ActivityIndicator::createIndicator();
    ASSERT_NE(indicator, nullptr);
    // A width of 0 here against 64 after the first start shows that the node is loaded by
    // starting, not by creating.
    EXPECT_EQ(indicator->getLayerSize().width, 0) << "nothing is loaded before the first start";
    indicator->retain();  // kept across its removal to look at it

    indicator->startAnimation(host);
    indicator->startAnimation(host);  // already running: nothing more
    EXPECT_EQ(indicator->getParent(), host);
    EXPECT_EQ(indicator->getLocalZOrder(), 50);
    EXPECT_EQ(indicator->getLayerSize().width, 64) << "the size of the node of \"Indicator.csb\"";
    // The node is looked up once and used to the end of the test. That works because the indicator
    // keeps it through stops and restarts, and the retain above keeps the indicator.
    engine::Node* node = qor::test::findNode(indicator, "Indicator");
    ASSERT_NE(node, nullptr) << dumpScene();
    EXPECT_TRUE(node->isVisible());
    // One action also proves that the second start was ignored; starting twice could otherwise
    // have put two timelines on the node.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << "the timeline loops on the node";
    tick(1.0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << "a looping timeline never ends";

    // Stopping takes the indicator off its parent, so from here the test's own reference is what
    // keeps it and its node alive.
    indicator->stopAnimation();
    EXPECT_EQ(indicator->getParent(), nullptr);
    EXPECT_FALSE(node->isVisible()) << "hidden while stopped";
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // The setting is changed while stopped. The next start must bring the hidden node back, and
    // the next stop must leave it visible.
    indicator->setHidesWhenStopped(false);
    indicator->startAnimation(host);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << "a restart plays the kept timeline again";
    indicator->stopAnimation();
    EXPECT_TRUE(node->isVisible()) << "with hiding off a stopped indicator stays visible";
    // Balances the retain. The indicator has no parent by now, so neither it nor its node may be
    // used after this line.
    indicator->release();
}

class ConnectingLayerTest : public ServerFixture {
protected:
    // The seed is fixed for repeatable random numbers, and the main layer is made last, once the
    // server fixture stands.
    void SetUp() override {
        ServerFixture::SetUp();
        srand48(2101);
        layer = runWithMainLayer();
    }

    // An overlay on the main layer that records the API id of every reply it hands on.
    ConnectingLayer* addOverlay() {
        // The callback stores the reply's id rather than its pointer, so the record stays valid
        // after the reply has been deleted. It is set before the overlay enters the scene, so no
        // reply can find it missing.
        ConnectingLayer* overlay = ConnectingLayer::create();
        overlay->setCallback([this](ReceiveData* reply) { calledBack.push_back(reply->getPhpId()); });
        layer->addChild(overlay);
        return overlay;
    }

    // A scene listener after the overlays (priority 2) that notes whether each reply was already taken.
    void addSceneListener() {
        auto* listener = engine::EventListenerCustom::create(
            EVENT_PHP_COMPLETED,
            [this](engine::EventCustom* event) { sceneSawReply.push_back(peekReply(event) != nullptr); });
        // Lower fixed priorities are called first, so at 2 this listener sees what the overlays
        // have left of an event.
        dispatcher()->addEventListenerWithFixedPriority(listener, 2);
    }

    // Looks at direct children of the main layer, where addOverlay() puts them, and adds 1 for
    // each successful cast. It reads the layer, so it must not be called after the scene is gone.
    int overlaysOnScreen() const {
        int count = 0;
        for (engine::Node* child : layer->getChildren())
            count += dynamic_cast<ConnectingLayer*>(child) != nullptr;
        return count;
    }

    engine::EventDispatcher* dispatcher() const { return director()->getEventDispatcher(); }

    // Borrowed from the running scene, not owned by the fixture.
    engine::Layer* layer = nullptr;
    std::vector<int> calledBack;
    std::vector<bool> sceneSawReply;
};

TEST_F(ConnectingLayerTest, OnlyTheLastOfThreeRepliesReachesTheCallback) {
    addSceneListener();
    GameConnect* connect = GameConnect::getInstance();
    // The requests go out before the overlay is added and before a frame runs, so it has three
    // replies to wait for. The first two must not end the wait.
    connect->requestMasterSelect(API_MASTER_SETTING_PARAM);
    connect->requestMasterSelect(API_MASTER_AVATAR_CATEGORY);
    connect->requestMasterSelect(API_MASTER_LEVELUP_EXP);
    addOverlay();
    tickFrames(1);
    EXPECT_NE(qor::test::findNode(layer, "Indicator"), nullptr)
        << "the busy indicator shows once the overlay has entered:\n"
        << dumpScene();

    ASSERT_TRUE(runUntil([&] { return overlaysOnScreen() == 0; })) << "the overlay should remove itself";
    EXPECT_EQ(calledBack, std::vector<int>{API_MASTER_LEVELUP_EXP}) << "only the reply that ends the chain";
    // Two entries for three replies: the scene listener hears the first and second, already taken,
    // and is removed before the third could reach it.
    EXPECT_EQ(sceneSawReply, (std::vector<bool>{false, false}))
        << "the overlay deletes the earlier replies, and its exit removes the scene listener before the last";
    EXPECT_EQ(dispatcher()->listenerCount(EVENT_PHP_COMPLETED), 0u)
        << "the last overlay removes every listener of the event, the scene's included";
    EXPECT_EQ(ConnectingLayer::getLiveCount(), 0);
    // Lets remaining work finish before the server's count is read, so a repeated request would be
    // seen.
    settle();
    EXPECT_EQ(server->count(API_MASTER_LEVELUP_EXP), 1);
}

TEST_F(ConnectingLayerTest, OverlayAddedAfterItsReplyWaitsForTheNextOne) {
    addSceneListener();
    GameConnect::getInstance()->requestMasterSelect(API_MASTER_SETTING_PARAM);
    // Without an overlay the scene's listener notes the reply, which proves the event has passed
    // before the overlay is added.
    ASSERT_TRUE(runUntil([&] { return !sceneSawReply.empty(); }));
    addOverlay();
    settle();
    EXPECT_EQ(overlaysOnScreen(), 1) << "nothing pending is not enough: the overlay waits for an event";
    EXPECT_TRUE(calledBack.empty());

    // A later request is what frees the waiting overlay, and the callback gets that reply, not the
    // one it missed.
    GameConnect::getInstance()->requestMasterSelect(API_MASTER_AVATAR_CATEGORY);
    ASSERT_TRUE(runUntil([&] { return overlaysOnScreen() == 0; }));
    EXPECT_EQ(calledBack, std::vector<int>{API_MASTER_AVATAR_CATEGORY});
}

TEST_F(ConnectingLayerTest, TwoOverlaysOneReplyBothGoneOneCallback) {
    GameConnect::getInstance()->requestMasterSelect(API_MASTER_SETTING_PARAM);
    addOverlay();
    addOverlay();
    // Both overlays have to go although there is one reply. An overlay that waited for a reply of
    // its own would stay and hold back touches.
    ASSERT_TRUE(runUntil([&] { return overlaysOnScreen() == 0; })) << dumpScene();
    EXPECT_EQ(calledBack, std::vector<int>{API_MASTER_SETTING_PARAM})
        << "the first takes the reply, the second none";
    EXPECT_EQ(dispatcher()->listenerCount(EVENT_PHP_COMPLETED), 0u);
}

TEST_F(ConnectingLayerTest, TouchesBelowAreHeldBackWhileItWaits) {
    int below = 0;
    engine::LayerColor* button = engine::LayerColor::create(engine::Color4B(255, 0, 0, 255));
    // The counter is a local variable that the button's listener adds to, so it must live as long
    // as touches are sent. The button sits at order -1, below the overlay.
    qor::test::countTouchesReaching(button, below);
    layer->addChild(button, -1);

    GameConnect::getInstance()->requestMasterSelect(API_MASTER_SETTING_PARAM);
    addOverlay();
    tap(engine::Vec2(320, 568));
    EXPECT_EQ(below, 0) << "the overlay swallows every touch";
    ASSERT_TRUE(runUntil([&] { return overlaysOnScreen() == 0; }));
    tickFrames(1);
    // Taps the same point as before, so the earlier 0 is shown to come from the overlay and not
    // from a button that could not be hit.
    tap(engine::Vec2(320, 568));
    EXPECT_EQ(below, 1) << "after the overlay has gone the touch reaches the screen";
}

class DownloadingLayerTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        srand48(2102);
        layer = runWithMainLayer();
    }

    // The path is relative to the server's data folder, the same form that dataFile() takes, so a
    // test can compare a download with its source.
    std::string dataUrl(const std::string& path) const {
        return loopback->baseUrl() + "/Glaston/data/" + path;
    }
    // Counts direct children of the main layer; an overlay that was created but never added does
    // not show here.
    int downloadsOnScreen() const {
        int count = 0;
        for (engine::Node* child : layer->getChildren())
            count += dynamic_cast<DownloadingLayer*>(child) != nullptr;
        return count;
    }

    engine::Layer* layer = nullptr;
};

TEST_F(DownloadingLayerTest, EventNameFollowsTheFileName) {
    // For each address: whether download() should report a request as sent, and the event name it
    // should have chosen.
    struct Case {
        const char* url;
        bool sent;
        const char* event;
    };
    const std::string base = "http://127.0.0.1:1/Glaston/data/";
    // The name is a fixed prefix plus whatever follows the last slash, or the whole text if there
    // is no slash. An address ending in a slash leaves just the prefix with its underscore. An
    // empty or null address sends nothing and keeps the name without the underscore.
    const std::vector<Case> cases = {
        {"http://127.0.0.1:1/Glaston/data/banner_3.png", true, "EVENT_DOWNLOAD_COMPLETED_banner_3.png"},
        {"http://127.0.0.1:1/Glaston/data/", true, "EVENT_DOWNLOAD_COMPLETED_"},
        {"banner.png", true, "EVENT_DOWNLOAD_COMPLETED_banner.png"},
        {"", false, "EVENT_DOWNLOAD_COMPLETED"},
        {nullptr, false, "EVENT_DOWNLOAD_COMPLETED"},
    };
    for (const Case& c : cases) {
        DownloadingLayer* overlay = DownloadingLayer::create();
        ASSERT_NE(overlay, nullptr);
        // The name is settled by the call itself, so these checks need no answer from a server.
        // The fallback text keeps a null pointer from being streamed into the message.
        EXPECT_EQ(overlay->download(c.url, [](engine::Data*) {}), c.sent) << (c.url ? c.url : "(null)");
        EXPECT_EQ(overlay->getEventName(), c.event) << (c.url ? c.url : "(null)");
    }
    // The overlays never went on screen: their transfers let them go without a call.
    settle();
}

TEST_F(DownloadingLayerTest, BodyReachesTheCallbackAndTheOverlayGoes) {
    const std::string expected = *server->dataFile("gacha/gacha_00001.png");
    // A list rather than one string, so that a second call of the callback would be noticed too.
    std::vector<std::string> bodies;
    DownloadingLayer* overlay = DownloadingLayer::create();
    layer->addChild(overlay);
    // The temporary address string lives until this whole statement ends, which covers the
    // download() call. The body is copied with its explicit size because image data can contain
    // zero bytes.
    ASSERT_TRUE(overlay->download(dataUrl("gacha/gacha_00001.png").c_str(), [&](engine::Data* data) {
        bodies.push_back(data ? std::string(reinterpret_cast<const char*>(data->getBytes()), data->getSize())
                              : "<null>");
    }));
    // The listener is registered under the name of this one file, so a download of another file
    // does not wake this overlay.
    EXPECT_EQ(director()->getEventDispatcher()->listenerCount("EVENT_DOWNLOAD_COMPLETED_gacha_00001.png"),
              1u);
    ASSERT_TRUE(runUntil([&] { return !bodies.empty(); }));
    EXPECT_EQ(bodies, std::vector<std::string>{expected}) << "the callback gets the file's bytes once";
    EXPECT_EQ(downloadsOnScreen(), 0) << "the overlay removes itself after the callback";
    EXPECT_EQ(director()->getEventDispatcher()->listenerCount("EVENT_DOWNLOAD_COMPLETED_gacha_00001.png"),
              0u);
}

TEST_F(DownloadingLayerTest, FailedDownloadCallsBackWithNullAndFreesTheScreen) {
    std::vector<bool> gotData;
    DownloadingLayer* overlay = DownloadingLayer::create();
    layer->addChild(overlay);
    // The request itself is sent, so download() still returns true; the failure arrives later
    // through the callback as null data.
    ASSERT_TRUE(overlay->download(dataUrl("gacha/no_such_banner.png").c_str(),
                                  [&](engine::Data* data) { gotData.push_back(data != nullptr); }));
    ASSERT_TRUE(runUntil([&] { return !gotData.empty(); })) << "a failed download must not lock the screen";
    EXPECT_EQ(gotData, std::vector<bool>{false}) << "the callback is told there is no body";
    // The overlay goes after a failure just as after a success, otherwise it would stay over the
    // screen.
    EXPECT_EQ(downloadsOnScreen(), 0);
}

TEST_F(DownloadingLayerTest, OverlayClosedWhileItsDownloadRunsHearsNothing) {
    int calls = 0;
    DownloadingLayer* overlay = DownloadingLayer::create();
    layer->addChild(overlay);
    ASSERT_TRUE(overlay->download(dataUrl("gacha/gacha_00002.png").c_str(), [&](engine::Data*) { ++calls; }));
    // Happens before a frame has run, so the transfer is still open. The overlay pointer must not
    // be used after this.
    overlay->removeFromParentAndCleanup(true);
    // Gives the transfer time to end; without it the count would be 0 merely because no response
    // had come yet.
    settle();
    EXPECT_EQ(calls, 0) << "a response for an overlay that has gone calls nothing";
    // The leak check at the end shows the transfer let the overlay go.
}

TEST_F(ConnectingLayerTest, AnOverlayThatGoesWithTheDirectorIsNoLongerCounted) {
    GameConnect::getInstance()->requestMasterSelect(API_MASTER_SETTING_PARAM);
    addOverlay();
    tickFrames(1);
    // Confirms that the overlay is alive and counted first, so the 0 below is a real change.
    ASSERT_EQ(ConnectingLayer::getLiveCount(), 1);
    // The director takes its scene away without an exit, as when the game ends.
    engine::Director::destroyInstance();
    // The scene has gone with the director, so the fixture's layer pointer is no longer valid and
    // the static count is read instead of the layer's children.
    EXPECT_EQ(ConnectingLayer::getLiveCount(), 0) << "a later wait on the count would never end";
    // Creates a fresh director, so that code running after the test body finds one.
    engine::Director::getInstance();
}

}  // namespace
