// The initial data load end to end against the fake server on loopback: the catalogues at once, the
// player-data chain one request at a time, the switch that ends it, and transfer failures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "scene/InitDataScene.h"
#include "tests/game/support/GameStateFixture.h"
#include "tests/game/support/StartupRoad.h"
#include "ui/ErrorPopup.h"

namespace {

using startuproad::MASTER_ORDER;

// The player-data steps as "api" or "api:where".
const std::vector<std::string> USER_STEPS = {
    "3290", "3050:1", "3050:2", "3050:3", "3050:4", "3050:7", "3050:8", "3050:9", "3040", "3080", "3090",
    "3100", "3030",   "3060",   "3230",   "3400",   "3460",   "3470",   "3510",   "3520", "3540"};

// Each test runs a real InitDataScene against the fake server and judges it by two traces: the
// server's request log and the scenes that sceneprobe saw created. Scripts for the server have to
// be set before runScene, because entering the scene sends the catalogue requests at once.
class InitDataSceneTest : public gamestate::ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        srand48(103);
        // This mark is static and outlives the scene, so without the reset one test's finished ice
        // check would still count in the next.
        InitDataScene::resetIceDataChecked();
        // The layer after the camera: where the error popups go.
        scene = InitDataScene::createScene();
        ASSERT_NE(scene, nullptr);
        // The cast gives null if the second child is some other node. A failed assertion leaves
        // SetUp early, which is why TearDown tests layer before releasing it.
        layer = dynamic_cast<InitDataScene*>(scene->getChildren().at(1));
        ASSERT_NE(layer, nullptr);
        // Read after the switch has replaced its scene.
        layer->retain();
    }
    void TearDown() override {
        if (layer) layer->release();
        ServerFixture::TearDown();
    }

    // A new scene over fresh tables and a cleared server, for the next case of a table.
    void freshScene() {
        // SetUp runs once per test, so a table of cases has to redo its work here. The log and
        // scripts are cleared before the game is reset, and the player id and server address are
        // set after that reset and before the scene is created, so they hold when the new load
        // starts.
        sceneprobe::reset();
        server->clearLog();
        server->clearScripts();
        resetGame();
        InitDataScene::resetIceDataChecked();
        manager()->setRID(WORLD_PLAYER);
        GameConnect::setServerBase(loopback->baseUrl());
        scene = InitDataScene::createScene();
        // Gives back the reference held on the previous layer before the pointer is overwritten.
        // The retain below takes one on the new layer, so the single release in TearDown stays
        // balanced however many cases ran.
        layer->release();
        layer = dynamic_cast<InitDataScene*>(scene->getChildren().at(1));
        layer->retain();
    }

    // The requests after the catalogues, as USER_STEPS writes them.
    std::vector<std::string> userSteps() const {
        // Catalogue requests have numbers below 2000 and are skipped. 3050 is sent seven times for
        // different tables, so its where part is added to tell the steps apart: 3050 with where
        // "1" becomes "3050:1", while 3290 stays "3290".
        std::vector<std::string> steps;
        for (const auto& entry : server->log()) {
            if (entry.api < 2000) continue;
            steps.push_back(std::to_string(entry.api) + (entry.api == 3050 ? ":" + entry.where : ""));
        }
        return steps;
    }
    std::vector<int> firstApis(std::size_t n) const {
        std::vector<int> apis = server->apis();
        // Cut only when longer: resize would fill a shorter list up with zeros and hide how many
        // requests really went out.
        if (apis.size() > n) apis.resize(n);
        return apis;
    }
    ErrorPopup* popup() const {
        // Looks at the layer's direct children and returns the first popup, or null. The tests
        // poll it as a condition while they wait.
        for (engine::Node* child : layer->getChildren()) {
            if (auto* found = dynamic_cast<ErrorPopup*>(child)) return found;
        }
        return nullptr;
    }

    // The scene is not retained here, so it must not be used once a switch has replaced it. The
    // layer is, and stays readable.
    engine::Scene* scene = nullptr;
    InitDataScene* layer = nullptr;
};

TEST_F(InitDataSceneTest, LoadsEverythingAndGoesOnByTheRegisteredFlag) {
    // Regitered and setBackupRID change the game's state for good, so each case depends on the
    // freshScene call that ends the one before it. Both are called before runScene, since the
    // chain and its final switch go by them.
    struct Case {
        const char* name;
        bool registered;
        bool visiting;
        const char* scene;
    };
    const Case cases[] = {
        {"first run", false, false, "RegisterScene"},
        {"registered", true, false, "MainScene"},
        {"own id kept aside", true, true, "MainScene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.registered) manager()->Regitered();
        if (c.visiting) manager()->setBackupRID(WORLD_PLAYER);
        runScene(scene);
        // Read straight after entering, before replies have been handled. A load that sent the
        // catalogues one by one would show fewer than 22 here.
        EXPECT_EQ(GameConnect::getInstance()->getPendingCount(), 22)
            << "all 22 catalogues should be sent together on entering";
        ASSERT_TRUE(runUntil([] { return !sceneprobe::created().empty(); }))
            << "the load should end in a scene switch; requests so far: " << server->log().size();
        EXPECT_EQ(firstApis(22), MASTER_ORDER) << "the catalogues go out first, in their fixed order";
        std::vector<std::string> expected = USER_STEPS;
        // Indexes 13 to 15 of USER_STEPS are 3060, 3230 and 3400, which are steps 14 to 16 when
        // counted from one. The list shrinks from 21 steps to 18.
        if (c.visiting) expected.erase(expected.begin() + 13, expected.begin() + 16);
        if (c.registered && !c.visiting) {
            // The first main-scene entry lets the showcase and the stock check their ices.
            EXPECT_TRUE(InitDataScene::isIceDataChecked());
        }
        // Cancels are removed from the end, and just while the list is longer than expected. One
        // that slipped in between two steps would stay and fail the comparison.
        std::vector<std::string> steps = userSteps();
        // The ice check's cancels may follow the last step.
        while (steps.size() > expected.size() && steps.back() == "2490")
            steps.pop_back();
        EXPECT_EQ(steps, expected) << "the player data goes out one step after the other, 14-16 left "
                                      "out while the own id is kept aside";
        EXPECT_EQ(sceneprobe::created(), std::vector<std::string>{c.scene})
            << "the finish should switch once, by the registered flag";
        // Gives late replies, such as those to the cancels, time to arrive. Each of them also
        // leaves nothing pending, which is the very condition that moves the chain on, so a
        // finished load has to ignore it.
        settle();
        EXPECT_EQ(sceneprobe::created().size(), 1u) << "later replies must not finish a second time";
        // The empty test comes first so that back() is not called on an empty log.
        EXPECT_FALSE(server->log().empty() || server->log().back().rejected);

        freshScene();  // the next case starts afresh
    }
}

TEST_F(InitDataSceneTest, AReplyWhileOthersArePendingDoesNotAdvance) {
    // One of the 22 catalogue replies is held back, so the pending count stops at 1 instead of 0.
    // The other 21 each give the scene a chance to go on too early.
    devserver::Script held;
    held.hold = true;
    server->script(1460, held);
    runScene(scene);
    ASSERT_TRUE(runUntil([this] { return GameConnect::getInstance()->getPendingCount() == 1; }))
        << "21 catalogue replies should arrive while the last one is held";
    settle();
    EXPECT_EQ(server->count(3290), 0) << "no step may start while a catalogue is pending";
    // The held reply takes the pending count to 0 and so starts the player data. The wait is for a
    // count of exactly 1: step 1 goes out once, not once per catalogue.
    server->releaseAll();
    ASSERT_TRUE(runUntil([this] { return server->count(3290) == 1; }))
        << "the reply that leaves nothing pending should start step 1";
}

TEST_F(InitDataSceneTest, ATransferFailureThatRecoversGoesOn) {
    // Three failures stay below the six that bring up the popup, so the fourth sending gets
    // through and the chain goes on from there.
    server->failTransfers(3290, 3);
    runScene(scene);
    ASSERT_TRUE(runUntil([] { return !sceneprobe::created().empty(); }))
        << "resent transfers should carry the chain on to its end";
    EXPECT_EQ(sceneprobe::created(), std::vector<std::string>{"RegisterScene"});
    EXPECT_EQ(popup(), nullptr) << "a recovered transfer shows no error";
}

TEST_F(InitDataSceneTest, ATransferThatFailsForGoodShowsTheConnectionError) {
    // Six failures in a row use up the resends. Request 3040 lies in the middle of the chain, so
    // there are finished steps before it and unsent ones after it.
    server->failTransfers(3040, 6);
    runScene(scene);
    ASSERT_TRUE(runUntil([this] { return popup() != nullptr; }))
        << "the sixth failure of a step should show the connection-error popup on the scene";
    // Waiting once more shows that the load has really stopped: 3080 follows 3040 in the chain and
    // would have been sent by now.
    settle();
    EXPECT_TRUE(sceneprobe::created().empty()) << "the chain waits behind the popup";
    EXPECT_EQ(server->count(3080), 0) << "no step after the lost one may be sent";
    // The tap asks for the title scene, and the frames after it let the switch take place.
    tap(popup());
    tickFrames(2);
    EXPECT_EQ(sceneprobe::created(), std::vector<std::string>{"TitleScene"})
        << "its tap returns to the title";
}

TEST_F(InitDataSceneTest, AFailedReplyEndsTheLoadBehindItsPopup) {
    struct Case {
        const char* name;
        int api;
        std::string body;  // empty: the error id below
        int errorId;
        const char* popup;
        int firstUnsent;  // a request the chain would have sent next
    };
    // The cases cover a failure among the requests sent together and one in the chain. After a bad
    // catalogue the next request would be 3290, the first player step, because the other
    // catalogues are already out. After 3040 it would be 3080, and after 3290 it would be 3050.
    const Case cases[] = {
        {"a catalogue that is not JSON", 1030, "<html>502</html>", 0, startuproad::CONNECT_ERROR_TITLE, 3290},
        {"maintenance at a player step", 3040, "", 1000, startuproad::MAINTENANCE_TITLE, 3080},
        {"an app update at a player step", 3290, "", 2000, startuproad::APP_UPDATE_TITLE, 3050},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before the script is set, because it clears the server's scripts. On the
        // first pass it replaces the scene that SetUp made.
        freshScene();
        devserver::Script script;
        // A case fails either by its body or by its error id. An empty body means that the server
        // answers with the error id, such as 1000 for maintenance.
        if (c.body.empty())
            script.errorId = c.errorId;
        else
            script.body = c.body;
        server->script(c.api, script);

        runScene(scene);
        ASSERT_TRUE(runUntil([this] { return popup() != nullptr; }))
            << "the failed reply should show its popup";
        settle();
        EXPECT_EQ(startuproad::popupTitle(layer), c.popup);
        EXPECT_TRUE(sceneprobe::created().empty())
            << "the load went on and its next scene replaced the popup, with a table missing";
        EXPECT_EQ(server->count(c.firstUnsent), 0) << "no request may follow the failed one";
        // popup() stops at the first one it finds, so a second popup would go unnoticed without
        // this count.
        int popups = 0;
        for (engine::Node* child : layer->getChildren())
            popups += dynamic_cast<ErrorPopup*>(child) != nullptr;
        EXPECT_EQ(popups, 1) << "one popup, which stays until its tap";
        if (c.errorId == 2000) continue;  // its tap opens the store page and ends the app
        tap(popup());
        tickFrames(2);
        EXPECT_EQ(sceneprobe::created(), std::vector<std::string>{"TitleScene"}) << "its tap gives the title";
    }
}

}  // namespace
