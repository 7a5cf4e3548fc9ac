// The start-up road tests' fixture: the application delegate launched over the fake server on loopback,
// the road's expected requests, the scenes the run went through, and the steps a player takes on it.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AssetPacks.h"
#include "GameStateFixture.h"
#include "StartupRoad.h"
#include "app/AppDelegate.h"
#include "desktop/Printable.h"
#include "engine/assets/AssetsManager.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpTransport.h"
#include "engine/scene/Scene.h"
#include "engine/system/FileUtils.h"
#include "engine/system/UserDefault.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "home/HomeLayer.h"
#include "manager/UUIDUtility.h"
#include "network/ServerAPI.h"
#include "platform/DesktopJavaBridge.h"
#include "platform/Services.h"
#include "scene/InitDataScene.h"
#include "scene/MainScene.h"
#include "scene/RegisterScene.h"
#include "scene/SplashScene.h"
#include "scene/TitleScene.h"
#include "scene/UpdateScene.h"

namespace startuproad {

using Road = std::vector<std::string>;

constexpr long SEED = 3100;
constexpr const char* WORLD_UUID = "0f8fad5b-d9cb-469f-a165-70867728950e";  // assets/devworld/player.json
constexpr int LAYOUT = 1;  // the shop layout of the world's player and of a new one
constexpr int SAVED_TUTORIAL_RECORD = 5;
constexpr int RESUMED_STEP = 17;  // where record 5 resumes
constexpr int FINISHED_TUTORIAL_RECORD = 20;
constexpr double SPLASH_SECONDS = 2.6;  // two seconds and the fade to the title
constexpr const char* DATA_PATH = "/Glaston/data/";

// A request as the road tests write it: "api", then ":where" and "=update" when the request has them.
// As the host prints it: the device id masked, so that no failure message shows it.
inline std::string describe(const devserver::LogEntry& entry) {
    std::string text = std::to_string(entry.api);
    if (!entry.where.empty()) text += ":" + desktop::printable(entry.where);
    if (!entry.update.empty()) text += "=" + desktop::printable(entry.update);
    return text;
}

// One request a line, for the failure messages (gtest shows only the first 32 of a list).
inline std::string lines(const Road& road) {
    std::string text;
    for (const std::string& request : road)
        text += "\n  " + request;
    return text;
}

inline Road operator+(Road road, const Road& more) {
    road.insert(road.end(), more.begin(), more.end());
    return road;
}

inline Road login(const std::string& uuid, bool created) {
    const std::string id = desktop::masked(uuid);
    Road road = {"2000:" + id};
    if (created) road.push_back("2010=" + id);
    return road + Road{"3550=" + id, "1000"};
}

inline Road initialLoad() {
    Road road;
    for (int api : startuproad::MASTER_ORDER)
        road.push_back(std::to_string(api));
    const std::string layout = std::to_string(LAYOUT);
    return road + Road{"3290",   "3050:1",         "3050:2", "3050:3", "3050:4", "3050:7", "3050:8",
                       "3050:9", "3040",           "3080",   "3090",   "3100",   "3030",   "3060",
                       "3230",   "3400:" + layout, "3460",   "3470",   "3510",   "3520",   "3540"};
}

inline Road registration(const std::string& owner, const std::string& shop, int avatar) {
    return {"3360:" + owner, "3360:" + shop, "2020=" + owner + "," + shop + "," + std::to_string(avatar),
            "3050:2",        "3050:3",       "3050:4",
            "3050:7",        "3050:8",       "3050:9"};
}

inline Road mainEntry() {
    const std::string layout = std::to_string(LAYOUT);
    return {"3370:" + layout, "3350:" + layout, "2350", "3180", "3190", "3540"};
}

// The world's showcase has an empty slot, which the first check of a process cancels (id 0).
inline const Road ICE_CHECK = {"2490=0"};

inline Road returningRoad() {
    return login(WORLD_UUID, false) + initialLoad() + ICE_CHECK + mainEntry();
}

inline std::string sceneName(engine::Node* layer) {
    if (dynamic_cast<SplashScene*>(layer)) return "SplashScene";
    if (dynamic_cast<TitleScene*>(layer)) return "TitleScene";
    if (dynamic_cast<UpdateScene*>(layer)) return "UpdateScene";
    if (dynamic_cast<InitDataScene*>(layer)) return "InitDataScene";
    if (dynamic_cast<RegisterScene*>(layer)) return "RegisterScene";
    if (dynamic_cast<MainScene*>(layer)) return "MainScene";
    return "";
}

// Answers every transfer on the spot from the fake server, without a socket, so that a reply is in
// before the frame that sent its request is over.
class InProcessTransport : public engine::network::HttpTransport {
public:
    explicit InProcessTransport(devserver::GameServer& server) : m_server(server) {}

    void start(const engine::network::HttpTransfer& transfer,
               std::function<void(engine::network::HttpResult)> done) override {
        ++m_transfers;
        engine::network::HttpResult result;
        const std::size_t data = transfer.url.find(DATA_PATH);
        if (transfer.method == engine::network::HttpTransfer::Method::POST) {
            const devserver::GameServer::Outcome outcome =
                m_server.handle(std::string(transfer.body.begin(), transfer.body.end()));
            result.completed = outcome.kind != devserver::GameServer::Outcome::Kind::Closed;
            result.status =
                outcome.kind == devserver::GameServer::Outcome::Kind::Answer ? outcome.httpStatus : 503;
            result.body.assign(outcome.body.begin(), outcome.body.end());
        } else if (data != std::string::npos) {
            const auto bytes = m_server.dataFile(transfer.url.substr(data + std::strlen(DATA_PATH)));
            result.completed = true;
            result.status = bytes ? 200 : 404;
            if (bytes) result.body.assign(bytes->begin(), bytes->end());
        }
        done(std::move(result));
    }

    int transfers() const { return m_transfers; }

private:
    devserver::GameServer& m_server;
    std::atomic<int> m_transfers{0};
};

class RoadFixture : public gamestate::ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        if (HasFatalFailure()) return;
        freshDevice();
    }

    void TearDown() override {
        forgetTrail();
        delegate.reset();
        engine::network::HttpClient::setTransport(nullptr);
        ServerFixture::TearDown();
        sceneprobe::install();
    }

    // A device that never ran the game, but whose player agreed to the terms and the parental gate
    // (the cases about them walk through them instead).
    void freshDevice() {
        srand48(SEED);
        platform::services().reset();
        platform::services().desktopJava()->seedUuids(SEED);
        UpdateScene::resetFailedCount();
        InitDataScene::resetIceDataChecked();
        manager()->setRID(0);
        store()->saveBooleanData(LOCAL_KEY_LICENSE, true);
        store()->saveBooleanData(LOCAL_KEY_ADULT_APPROVAL, true);
    }

    void launch() {
        delegate.reset(appInitEntry());
        ASSERT_TRUE(delegate->applicationDidFinishLaunching());
        // The launch points both servers at production; this test's fake takes over.
        GameConnect::setServerBase(loopback->baseUrl());
        engine::AssetsManager::setServerBase(loopback->baseUrl() + "/Glaston/data");
        frames(1);
    }

    // As after the app was killed and started again: what is stored stays, the rest starts afresh.
    void relaunch() {
        delegate.reset();
        GameConnect::purge();
        engine::network::HttpClient::destroyInstance();
        restartStore();
        resetGame();
        UpdateScene::resetFailedCount();
        InitDataScene::resetIceDataChecked();
        launch();
    }

    // The world's player on this device, registered on an earlier start and at tutorial record 5.
    void returningPlayer() {
        engine::UserDefault::getInstance()->setStringForKey(UUIDUtility::LOGIN_ID_KEY, WORLD_UUID);
        store()->saveBooleanData(LOCAL_KEY_REGISTERED, true);
        store()->saveIntegerData(LOCAL_KEY_TUTORIAL_STEP, SAVED_TUTORIAL_RECORD);
    }

    // The world's player past the tutorial, from the launch to the home of the main scene.
    void startOnTheHub(HomeLayer*& home) {
        returningPlayer();
        store()->saveBooleanData(LOCAL_KEY_TUTORIAL, true);
        store()->saveIntegerData(LOCAL_KEY_TUTORIAL_STEP, FINISHED_TUTORIAL_RECORD);
        ASSERT_NO_FATAL_FAILURE(startAndTap());
        ASSERT_TRUE(untilScene("MainScene")) << dumpScene();
        auto* main = dynamic_cast<MainScene*>(mainLayer());
        ASSERT_NE(main, nullptr);
        home = main->getHome();
        ASSERT_NE(home, nullptr) << "the main scene shows the home";
    }
    // A field of the world player's status as the fake server holds it.
    std::int64_t worldStatus(const char* field) {
        return server->withWorld([field](devserver::World& world) {
            return world.player(loopbackworld::WORLD_PLAYER)->single("status").integer(field);
        });
    }

    // Another device and another server: nothing stored, nothing known, the same seed.
    void freshStart() {
        forgetTrail();
        delegate.reset();
        GameConnect::purge();
        engine::network::HttpClient::destroyInstance();
        engine::network::HttpClient::setTransport(nullptr);
        stopWorld();
        server.reset();
        restartStore();
        resetGame();
        for (const auto& entry : std::filesystem::directory_iterator(tempDir()))
            std::filesystem::remove_all(entry.path());
        startWorld();
        if (HasFatalFailure()) return;
        freshDevice();
    }

    // Data version `version` with pack "05", whose served file holds `served` and whose manifest entry
    // names the size and checksum of `listed`.
    void publishVersion(int version, const std::string& served, const std::string& listed) {
        const std::string file = "05-v" + std::to_string(version) + ".zip";
        const std::string project =
            assetpacks::manifestText(version, assetpacks::packEntry("05", file, listed));
        server->withWorld([&](devserver::World& world) {
            world.setDataVersion(version);
            world.publishDataFile("manifest/version.manifest", assetpacks::manifestText(version, ""));
            world.publishDataFile("manifest/project.manifest", project);
            world.publishDataFile("pack/" + file, served);
            return 0;
        });
    }

    std::string storage() {
        return engine::FileUtils::getInstance()->getWritablePath() + TitleScene::STORAGE_FOLDER;
    }
    static std::string read(const std::string& path) {
        return engine::FileUtils::getInstance()->getStringFromFile(path);
    }
    static void write(const std::string& path, const std::string& text) {
        ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(text, path)) << path;
    }

    // Launched (again, when a run came before) and past the splash, on the title.
    void startTitle() {
        forgetTrail();
        if (delegate)
            relaunch();
        else
            launch();
        frames(static_cast<int>(SPLASH_SECONDS * 60));
        ASSERT_EQ(trail, (Road{"SplashScene", "TitleScene"})) << dumpScene();
    }
    void startAndTap() {
        ASSERT_NO_FATAL_FAILURE(startTitle());
        tapTitle();
    }

    // A first start's terms and parental gate on the title, agreed to as a player would: accept the
    // terms, then type the sum the gate asks for.
    void agreeOnTheTitle() {
        ASSERT_NE(find("Button_license"), nullptr) << "the terms are shown first: " << dumpScene();
        tap(find("Button_license"));
        frames(1);
        auto* question = dynamic_cast<engine::ui::Text*>(find("Text_issue"));
        ASSERT_NE(question, nullptr) << "accepting the terms opens the gate: " << dumpScene();
        int first = 0;
        int second = 0;
        ASSERT_EQ(std::sscanf(question->getString().c_str(), "%d+%d=?", &first, &second), 2)
            << question->getString();
        startuproad::type(dynamic_cast<engine::ui::EditBox*>(find("TextField_input")),
                          std::to_string(first + second));
        tap(find("Button_ok"));
        frames(1);
        EXPECT_EQ(find("Text_issue"), nullptr) << "the right sum closes the gate: " << dumpScene();
        EXPECT_TRUE(store()->getBooleanData(LOCAL_KEY_LICENSE));
        EXPECT_TRUE(store()->getBooleanData(LOCAL_KEY_ADULT_APPROVAL));
    }
    // A device whose player has not yet seen the terms or the gate.
    static void notAgreed() {
        store()->saveBooleanData(LOCAL_KEY_LICENSE, false);
        store()->saveBooleanData(LOCAL_KEY_ADULT_APPROVAL, false);
    }

    void tapTitle() { tap(engine::Vec2(320, 568)); }

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            tickFrames(1);
            watch();
        }
    }

    // Frames in real time (the transfers take it) until `done` holds.
    bool until(const std::function<bool()>& done) {
        return runUntil([&] {
            watch();
            return done();
        });
    }
    bool untilScene(const std::string& name) {
        return until([&] { return !trail.empty() && trail.back() == name; });
    }
    // Until the log holds `road`'s length, then a little longer for anything that should not come.
    void untilLogged(const Road& road) {
        until([&] { return server->log().size() >= road.size(); });
        runFor(std::chrono::milliseconds(50));
        watch();
    }

    // Notes each new main layer of the running scene (kept, so that a fresh title is never mistaken for
    // the old one at the same address).
    void watch() {
        engine::Scene* scene = runningScene();
        if (!scene || scene->getChildrenCount() < 2) return;
        engine::Node* layer = scene->getChildren().at(1);
        const std::string name = sceneName(layer);
        if (name.empty() || layer == watched) return;
        layer->retain();
        if (watched) watched->release();
        watched = layer;
        trail.push_back(name);
    }
    void forgetTrail() {
        if (watched) watched->release();
        watched = nullptr;
        trail.clear();
    }

    Road requests() const {
        Road out;
        for (const auto& entry : server->log())
            out.push_back(describe(entry));
        return out;
    }
    // Every request from `from` on carries `player`, the ones before it no player; none is flagged.
    void expectSentBy(int player, std::size_t from) const {
        const auto log = server->log();
        for (std::size_t i = 0; i < log.size(); ++i) {
            const devserver::LogEntry& entry = log[i];
            EXPECT_EQ(entry.userId, i < from ? 0 : player) << "request " << i << ": " << describe(entry);
            EXPECT_FALSE(entry.rejected || entry.foreignWrite || entry.ownExpected || entry.unknownId ||
                         entry.badValue)
                << "request " << i << " is flagged: " << describe(entry) << " " << entry.reason;
        }
    }
    engine::Node* mainLayer() const {
        engine::Scene* scene = runningScene();
        return scene && scene->getChildrenCount() >= 2 ? scene->getChildren().at(1) : nullptr;
    }
    std::string popupTitle() const { return startuproad::popupTitle(mainLayer()); }
    engine::ui::Widget* widget(const std::string& name) const {
        return dynamic_cast<engine::ui::Widget*>(find(name));
    }

    // The registration with the first avatar and these names, up to the confirmation's OK.
    void confirmNames(const std::string& owner, const std::string& shop) {
        auto* layer = dynamic_cast<RegisterScene*>(mainLayer());
        ASSERT_NE(layer, nullptr) << dumpScene();
        tap(find("Button_ok"));
        ASSERT_EQ(layer->getPage(), 1);
        startuproad::type(layer->getOwnerEditBox(), owner);
        startuproad::type(layer->getShopEditBox(), shop);
        tap(find("Button_ok"));
        ASSERT_TRUE(until([&] { return layer->getPage() == 2; })) << "both names should pass";
        tap(find("Button_ok"));
    }
    // The same, then "Go" once the save and the item lists are in.
    void registerPlayer(const std::string& owner, const std::string& shop) {
        ASSERT_NO_FATAL_FAILURE(confirmNames(owner, shop));
        ASSERT_TRUE(until([&] { return widget("Button_go") && widget("Button_go")->isEnabled(); }))
            << "the save and the item lists should enable Go: " << dumpScene();
        tap(find("Button_go"));
    }

    // A run ended on the title's popup: its tap gives a fresh title, whose tap goes the returning
    // player's whole road to the main scene.
    void expectTheNextTitleGoesTheWholeRoad() {
        tap(startuproad::errorPopup(mainLayer()));
        frames(2);
        ASSERT_EQ(trail, (Road{"SplashScene", "TitleScene", "TitleScene"})) << "its tap gives a fresh title";
        server->clearLog();
        tapTitle();
        ASSERT_TRUE(untilScene("MainScene")) << dumpScene();
        untilLogged(returningRoad());
        EXPECT_EQ(requests(), returningRoad()) << lines(requests());
    }

    std::unique_ptr<AppDelegate> delegate;
    Road trail;
    engine::Node* watched = nullptr;
};

}  // namespace startuproad
