// The start of every run: the splash's two seconds, then the title's login road against the fake game
// server over loopback (login, player creation, server time, the probe catalogue, the manifest check)
// and the ways it ends early, each read back from the server's request log.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/AssetsManager.h"
#include "engine/base/Clock.h"
#include "engine/sprite/Sprite.h"
#include "engine/system/UserDefault.h"
#include "manager/UUIDUtility.h"
#include "network/ServerAPI.h"
#include "scene/SplashScene.h"
#include "scene/TitleScene.h"
#include "tests/game/support/GameStateFixture.h"
#include "tests/game/support/StartupRoad.h"
#include "ui/WidgetUtil.h"

namespace {

using gamestate::ServerFixture;

// Drives the real title scene against the fake server while the scenes that follow it are probes
// that merely record their names. A test picks a device UUID, publishes a remote manifest version,
// starts the title and taps it, then runs frames until a scene has been created or a popup has a
// title. What happened is then read from the server's API list and the probe list. The UUID and
// the published version must be set before the tap, because the login and the manifest check
// depend on them.
constexpr const char* NEW_UUID = "3b241101-e2bb-4255-8caf-4136c566a962";
constexpr const char* WORLD_UUID = "0f8fad5b-d9cb-469f-a165-70867728950e";  // assets/devworld/player.json
// The version written to the local manifest. Publishing the same number means up to date, and
// LOCAL_VERSION + 1 means an update is waiting.
constexpr int LOCAL_VERSION = 1;
using startuproad::APP_UPDATE_TITLE;
using startuproad::CONNECT_ERROR_TITLE;
using startuproad::MAINTENANCE_TITLE;

// Builds a manifest without packs, so two manifests from here differ in nothing but their version.
// Local, published, backup and built-in copies are made with it.
std::string manifestText(int version) {
    return R"({"format": "qor-manifest-1", "version": )" + std::to_string(version) +
           R"(, "versionUrl": "manifest/version.manifest", "projectUrl": "manifest/project.manifest", )"
           R"("packUrl": "pack/", "packs": []})";
}

// The temporary stream is closed at the end of the statement, so the text is in the file on
// return. The folder must exist already, because ofstream does not create one.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Tests whether the file can be opened for reading.
bool fileExists(const std::string& path) {
    return static_cast<bool>(std::ifstream(path));
}

class SplashTitleTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        srand48(3101);
        // The base fixture has run by now, so this puts the real title in place for its scene
        // number, and the later scenes stay probes. The loopback server used on the next line also
        // comes from the base.
        GameManager::setSceneFactory(SCENE_TITLE, &TitleScene::createScene);
        engine::AssetsManager::setServerBase(loopback->baseUrl() + "/Glaston/data");
        // File names are appended directly to this path throughout the tests, so it has to end
        // with a separator.
        storage = engine::FileUtils::getInstance()->getWritablePath() + TitleScene::STORAGE_FOLDER;
        engine::FileUtils::getInstance()->createDirectory(storage);
        writeFile(storage + TitleScene::LOCAL_MANIFEST, manifestText(LOCAL_VERSION));
        // The terms and the parental gate were agreed to on an earlier start.
        store()->saveBooleanData(LOCAL_KEY_LICENSE, true);
        store()->saveBooleanData(LOCAL_KEY_ADULT_APPROVAL, true);
        // No player id at the start, so an id seen after the login road came from the server's
        // replies.
        manager()->setRID(0);
    }

    void TearDown() override {
        ServerFixture::TearDown();
        // Undoes the title factory set in SetUp, so that later tests find the probes again.
        sceneprobe::install();
    }

    // The id is stored before init() runs, so it is already in place when the manager sets itself
    // up.
    void useUuid(const char* uuid) {
        engine::UserDefault::getInstance()->setStringForKey(UUIDUtility::LOGIN_ID_KEY, uuid);
        manager()->init();
    }

    // Replaces the version manifest the server hands out. Whether the title sees an update depends
    // on how this number compares with LOCAL_VERSION.
    void publishVersion(int version) {
        server->withWorld([&](devserver::World& world) {
            world.publishDataFile("manifest/version.manifest", manifestText(version));
            return 0;
        });
    }

    // Null when no node of that name is found or when it is not a TitleScene, since dynamic_cast
    // passes a null through. Tests use that to tell that the title is not up yet.
    TitleScene* title() const { return dynamic_cast<TitleScene*>(find("TitleScene")); }

    // A title running and entered, as the game-state manager makes it.
    TitleScene* startTitle() {
        runScene(TitleScene::createScene());
        // One frame lets the scene be entered before it is looked up by name.
        tickFrames(1);
        TitleScene* layer = title();
        // gtest's ASSERT macros need a function returning void, so this one only records the
        // failure. Callers must check the returned pointer themselves.
        EXPECT_NE(layer, nullptr) << "the title should be running: " << dumpScene();
        return layer;
    }

    // One fixed point serves two purposes: on a waiting title the tap starts the login, and with
    // the connection-error popup up it goes to the popup.
    void tapTitle() { tap(engine::Vec2(320, 568)); }

    // Searches the whole list of recorded scenes, so it is true wherever the name stands. Tests
    // that care about extra scenes compare the full list instead.
    bool sceneCreated(const std::string& name) const {
        for (const std::string& created : sceneprobe::created())
            if (created == name) return true;
        return false;
    }

    // Empty while no popup is shown, which is what the runUntil conditions wait on.
    std::string popupTitle() const { return startuproad::popupTitle(title()); }

    std::string storage;
};

TEST_F(SplashTitleTest, SplashShowsTwoSecondsThenFadesToTheTitle) {
    useUuid(NEW_UUID);
    runScene(SplashScene::createScene());
    tickFrames(1);
    ASSERT_NE(find("SplashScene"), nullptr) << dumpScene();
    auto* picture = dynamic_cast<engine::Sprite*>(find("SplashScene")->getChildren().at(0));
    ASSERT_NE(picture, nullptr) << dumpScene();
    EXPECT_FLOAT_EQ(picture->getBoundingBox().size.width, director()->getVisibleSize().width)
        << "the splash picture should fill the visible width";
    tick(1.9);
    EXPECT_EQ(title(), nullptr) << "the splash should still be up before 2 s: " << dumpScene();
    // The 0.2 s pass the 2 s mark, as 1.9 + 0.2 = 2.1, and the 0.6 s then cover the 0.5 s fade
    // with a little to spare.
    tick(0.2 + 0.6);
    ASSERT_NE(title(), nullptr) << "after 2 s and the 0.5 s fade the title should run: " << dumpScene();
    // Finding the title by name is not enough, as it could still be inside the fade. Here it must
    // be a direct child of the running scene.
    EXPECT_EQ(dynamic_cast<TitleScene*>(runningScene()->getChildren().at(1)), title())
        << "the fade should have finished and left the title as the running scene";
    EXPECT_TRUE(server->apis().empty()) << "the splash and the untouched title send nothing";
}

TEST_F(SplashTitleTest, TheTitlePictureIsDrawnFromTheGameClock) {
    // A layout with all six pictures and their sheet, which the built-in title lacks.
    std::string children;
    // Adds a comma before every entry but the first, so the joined text is a valid JSON list of
    // Image_1 to Image_6.
    for (int i = 1; i <= 6; ++i)
        children += std::string(i > 1 ? "," : "") + "{\"type\": \"Node\", \"name\": \"Image_" +
                    std::to_string(i) + "\"}";
    const std::string folder = tempDir() + "/title/";
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->createDirectory(folder);
    writeFile(folder + "title_page.csb",
              "{\"format\": \"qor-layout\", \"version\": 1, \"root\": {\"type\": "
              "\"Node\", \"name\": \"Layer\", \"children\": [" +
                  children + "]}}");
    writeFile(folder + "title_page_2.plist", "<plist version=\"1.0\"><dict/></plist>");
    // The temporary folder comes first, so its title_page.csb is found ahead of the built-in one.
    // The default root stays in the list for the other resources.
    files->setSearchPaths({folder, files->getDefaultResourceRootPath()});

    // Two instants whose seeds pick different pictures: the title must follow the game's clock.
    const std::time_t instants[] = {1700000000, 1700000002};
    for (const std::time_t at : instants) {
        // The clock counts microseconds, so 1700000000 s becomes 1700000000000000. The cast comes
        // before the multiplication to have it done in the clock's own type.
        engine::Clock::setMicros(static_cast<engine::Micros>(at) * 1000000);
        // The layer is created but not run, so the picture must have been chosen by the time
        // create() returns.
        TitleScene* layer = TitleScene::create();
        ASSERT_NE(layer, nullptr);
        // Stays -1 if no picture is visible, which fails the comparison below just as -2 does,
        // because the expected index is 0 to 5.
        int shown = -1;
        for (int i = 0; i < 6; ++i) {
            engine::Node* image = WidgetUtil::seekNodeByName(layer, "Image_" + std::to_string(i + 1));
            ASSERT_NE(image, nullptr);
            if (image->isVisible()) shown = shown == -1 ? i : -2;  // -2: more than one
        }
        // Seeding comes after the title was created. Done earlier, it would hand the title the
        // right sequence even if it ignored the clock. The check takes the first number after the
        // seed, so the title must draw its picture with its own first number too.
        srand48(static_cast<long>(at));
        EXPECT_EQ(shown, lrand48() % 6)
            << "at " << at << ": the picture should come from a seed of the clock";
    }
}

// The longest road: the server does not know this UUID, so the login reply names no player and the
// title has to create one before it goes on.
TEST_F(SplashTitleTest, FirstStartCreatesThePlayerThenChecksTheManifests) {
    useUuid(NEW_UUID);
    publishVersion(LOCAL_VERSION);
    TitleScene* layer = startTitle();
    ASSERT_NE(layer, nullptr);
    tapTitle();
    tapTitle();  // a second tap during the login
    // The busy flag is what tells a running login from a title waiting for a tap.
    EXPECT_TRUE(layer->isBusy());
    ASSERT_TRUE(runUntil([&] { return sceneCreated("InitDataScene"); }))
        << "an up-to-date check should lead to the initial data load; created "
        << sceneprobe::created().size() << " scenes, requests " << server->apis().size();
    // Lets late requests arrive before the log is compared, so a duplicate from the second tap
    // would show up.
    settle();
    EXPECT_EQ(server->apis(),
              (std::vector<int>{API_LOGIN, API_USER_MAKE, API_REQUEST_LOGIN_TIME, API_MASTER_AVATAR}))
        << "login without a player id, creation, server time, probe, once each (the second tap sends "
           "nothing)";
    ASSERT_EQ(server->requests(API_LOGIN).size(), 1u);
    // The login sends the UUID in its where part, while the creation and server time requests send
    // it in update.
    EXPECT_EQ(server->requests(API_LOGIN)[0].where, NEW_UUID) << "the login carries the device UUID";
    EXPECT_EQ(server->requests(API_USER_MAKE)[0].update, NEW_UUID) << "the creation carries the UUID";
    EXPECT_EQ(server->requests(API_REQUEST_LOGIN_TIME)[0].update, NEW_UUID);
    EXPECT_NE(manager()->getRID(), 0) << "the creation reply should have set the new player's id";
    EXPECT_EQ(sceneprobe::created(), std::vector<std::string>{"InitDataScene"});
}

// Same steps as the first start but with the UUID of a player in the server's world, so
// API_USER_MAKE must be missing from the list.
TEST_F(SplashTitleTest, ReturningPlayerSkipsTheCreation) {
    useUuid(WORLD_UUID);
    publishVersion(LOCAL_VERSION);
    ASSERT_NE(startTitle(), nullptr);
    tapTitle();
    ASSERT_TRUE(runUntil([&] { return sceneCreated("InitDataScene"); })) << dumpScene();
    EXPECT_EQ(server->apis(), (std::vector<int>{API_LOGIN, API_REQUEST_LOGIN_TIME, API_MASTER_AVATAR}))
        << "a login that names the player goes straight to the server time";
    EXPECT_EQ(manager()->getRID(), WORLD_PLAYER);
}

TEST_F(SplashTitleTest, ProbeErrorsStopAtTheirPopup) {
    struct Case {
        const char* what;
        // Runs after the server has been reset for the case, so it needs to set only what differs
        // from a normal login.
        std::function<void(devserver::GameServer&)> arrange;
        const char* popup;
    };
    const std::vector<Case> cases = {
        {"maintenance at the probe",
         [](devserver::GameServer& s) {
             devserver::Script script;
             script.errorId = 1000;
             script.maintenanceText = "メンテナンス中";
             // The script is tied to the probe's API, so the login and the server time before it
             // still succeed.
             s.script(API_MASTER_AVATAR, script);
         },
         MAINTENANCE_TITLE},
        {"app update needed", [](devserver::GameServer& s) { s.setAppUpdate(true); }, APP_UPDATE_TITLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one server and one fixture. Without these resets the maintenance script
        // of the first case would still answer the probe in the second.
        server->clearLog();
        server->clearScripts();
        server->setAppUpdate(false);
        sceneprobe::reset();
        GameManager::purge();
        // Set after the probe reset and the purge, so that neither can undo it. The title must be
        // the real one before startTitle().
        GameManager::setSceneFactory(SCENE_TITLE, &TitleScene::createScene);
        useUuid(WORLD_UUID);
        publishVersion(LOCAL_VERSION);
        c.arrange(*server);
        ASSERT_NE(startTitle(), nullptr);
        tapTitle();
        ASSERT_TRUE(runUntil([&] { return !popupTitle().empty(); })) << dumpScene();
        // The popup may appear before everything has run out. Settling first means a stray request
        // or a created scene would be caught by the checks below.
        settle();
        EXPECT_EQ(popupTitle(), c.popup);
        EXPECT_EQ(server->apis(), (std::vector<int>{API_LOGIN, API_REQUEST_LOGIN_TIME, API_MASTER_AVATAR}))
            << "the road ends at the probe";
        EXPECT_TRUE(sceneprobe::created().empty()) << "no manifest check and no next scene";
    }
}

TEST_F(SplashTitleTest, ALoginReplyWithoutAnApiIdEndsTheRoadAndTheTapGivesAFreshTitle) {
    struct Case {
        const char* what;
        const char* body;
    };
    // Each reaches the title as API id 0, which no step of the road waits for.
    const Case cases[] = {
        {"not JSON", "<html>proxy error</html>"},
        {"an empty object", "{}"},
        {"an array", "[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server->clearLog();
        sceneprobe::reset();
        GameManager::purge();
        GameManager::setSceneFactory(SCENE_TITLE, &TitleScene::createScene);
        useUuid(WORLD_UUID);
        publishVersion(LOCAL_VERSION);
        devserver::Script script;
        // Replaces the body of the login reply. The request itself still arrives, which is why
        // API_LOGIN is expected in the list.
        script.body = c.body;
        server->script(API_LOGIN, script);
        // Kept to compare with the title found after the popup's tap, and not to be used through
        // this pointer once the scene has been replaced.
        TitleScene* first = startTitle();
        ASSERT_NE(first, nullptr);
        tapTitle();
        ASSERT_TRUE(runUntil([&] { return !popupTitle().empty(); }))
            << "the player would be left on a title that no tap moves\n"
            << dumpScene();
        settle();
        EXPECT_EQ(popupTitle(), CONNECT_ERROR_TITLE) << "the transport's connection-error popup stays up";
        // Counts the popups among the title's direct children, each match adding 1. A second one
        // from the title on top of the transport's would give 2.
        int popups = 0;
        for (engine::Node* child : title()->getChildren())
            popups += dynamic_cast<ErrorPopup*>(child) != nullptr;
        EXPECT_EQ(popups, 1) << "one popup for one reply";
        EXPECT_EQ(server->apis(), std::vector<int>{API_LOGIN}) << "no server time and no probe after it";
        EXPECT_TRUE(sceneprobe::created().empty()) << "no manifest check";

        tapTitle();
        // The frames give the replacement title time to be made and entered before it is looked
        // up.
        tickFrames(2);
        TitleScene* fresh = title();
        ASSERT_NE(fresh, nullptr) << dumpScene();
        EXPECT_NE(fresh, first) << "the popup's tap should make a new title";
        EXPECT_FALSE(fresh->isBusy()) << "and the new one should wait for a tap";
    }
}

// Two separate reasons to update: a newer remote version (2 against 1), or an earlier failed
// download even though both versions are 1. The same versions without the error flag lead to
// InitDataScene, as the first-start test shows.
TEST_F(SplashTitleTest, ManifestCheckChoosesTheNextScene) {
    struct Case {
        const char* what;
        int remoteVersion;
        bool updateError;
        const char* next;
    };
    const Case cases[] = {
        {"new version", LOCAL_VERSION + 1, false, "UpdateScene"},
        {"up to date after a failed download", LOCAL_VERSION, true, "UpdateScene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server->clearLog();
        sceneprobe::reset();
        GameManager::setSceneFactory(SCENE_TITLE, &TitleScene::createScene);
        // Written in both cases, so a case does not depend on the value an earlier one left in the
        // store.
        store()->saveBooleanData(LOCAL_KEY_UPDATE_ERROR, c.updateError);
        if (c.updateError) {
            // Stands for the manifests set aside by the failed download. The title has to rename
            // them back, so after the run the .bak names are gone and the plain names exist.
            writeFile(storage + "version.manifest.bak", manifestText(LOCAL_VERSION));
            writeFile(storage + "project.manifest.bak", manifestText(LOCAL_VERSION));
        }
        useUuid(WORLD_UUID);
        publishVersion(c.remoteVersion);
        ASSERT_NE(startTitle(), nullptr);
        tapTitle();
        // Waits for whichever scene comes first, so a wrong choice fails in the comparison below,
        // with its name, instead of running out the wait.
        ASSERT_TRUE(runUntil([&] { return !sceneprobe::created().empty(); })) << dumpScene();
        EXPECT_EQ(sceneprobe::created(), std::vector<std::string>{c.next});
        if (c.updateError) {
            EXPECT_FALSE(fileExists(storage + "version.manifest.bak"))
                << "the kept version manifest is put back";
            EXPECT_FALSE(fileExists(storage + "project.manifest.bak"))
                << "the kept project manifest is put back";
            EXPECT_TRUE(fileExists(storage + "version.manifest"));
            EXPECT_TRUE(fileExists(storage + TitleScene::LOCAL_MANIFEST));
        }
    }
}

TEST_F(SplashTitleTest, FailedManifestCheckShowsTheConnectionError) {
    useUuid(WORLD_UUID);
    server->withWorld([](devserver::World& world) {
        // The login road succeeds and the manifest is served, but its text is not JSON, so the
        // failure lies in the check alone.
        world.publishDataFile("manifest/version.manifest", "<html>not found</html>");
        return 0;
    });
    ASSERT_NE(startTitle(), nullptr);
    tapTitle();
    ASSERT_TRUE(runUntil([&] { return !popupTitle().empty(); })) << dumpScene();
    EXPECT_EQ(popupTitle(), CONNECT_ERROR_TITLE) << "a failed check should not leave the title waiting";
    EXPECT_TRUE(sceneprobe::created().empty());
    // The flag matters beyond this run: if it were set, the next start would go to UpdateScene
    // even with equal versions.
    EXPECT_FALSE(store()->getBooleanData(LOCAL_KEY_UPDATE_ERROR))
        << "a failed check is not a failed download";
}

// No version is published, because cancelling must not get as far as a manifest check.
TEST_F(SplashTitleTest, RepairCancelStartsACreateUpPeriodAndSendsNothing) {
    useUuid(WORLD_UUID);
    ASSERT_NE(startTitle(), nullptr);
    tap(find("butten_dataup"));
    tickFrames(1);
    ASSERT_NE(find("check_for_repair"), nullptr) << "the repair button opens the dialog: " << dumpScene();
    tap(find("Button_cancel"));
    tickFrames(1);
    EXPECT_EQ(find("check_for_repair"), nullptr) << "cancel closes the dialog";
    EXPECT_TRUE(manager()->isDoubleCreate()) << "cancel starts a create-up period";
    EXPECT_FALSE(title()->isBusy());
    // Gives a login started by mistake time to reach the server, without which the empty list
    // would prove little.
    settle();
    EXPECT_TRUE(server->apis().empty()) << "neither the repair button nor cancel logs in";
}

TEST_F(SplashTitleTest, RepairOkDeletesTheDownloadsThenLogsIn) {
    useUuid(WORLD_UUID);
    publishVersion(LOCAL_VERSION);
    // The built-in manifest the check falls back on once the downloaded one is gone.
    const std::string builtIn = tempDir() + "/builtin/";
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->createDirectory(builtIn);
    writeFile(builtIn + TitleScene::LOCAL_MANIFEST, manifestText(LOCAL_VERSION));
    std::vector<std::string> paths = files->getSearchPaths();
    // Appended at the end, so this copy is found only when the folders before it lack the
    // manifest, which is the case after the repair has deleted the storage.
    paths.push_back(builtIn);
    files->setSearchPaths(paths);
    files->createDirectory(storage + "05");
    writeFile(storage + "05/shop.png", "downloaded");

    ASSERT_NE(startTitle(), nullptr);
    tap(find("butten_dataup"));
    tickFrames(1);
    tap(find("Button_ok"));
    tickFrames(1);
    // Checked one frame after the tap, before the login has started, so the deletion cannot be the
    // work of a later step.
    EXPECT_FALSE(fileExists(storage + "05/shop.png")) << "OK deletes the downloaded data at once";
    EXPECT_TRUE(server->apis().empty()) << "the login waits for the dialog's second";
    // The wait covers the dialog's one second as well as the login road. No tap is made here, so
    // the login must come from the dialog.
    ASSERT_TRUE(runUntil([&] { return sceneCreated("InitDataScene"); })) << dumpScene();
    EXPECT_EQ(server->apis(), (std::vector<int>{API_LOGIN, API_REQUEST_LOGIN_TIME, API_MASTER_AVATAR}))
        << "after a second the title's login runs as after a tap";
}

TEST_F(SplashTitleTest, RepairButtonDoesNothingDuringALogin) {
    useUuid(WORLD_UUID);
    publishVersion(LOCAL_VERSION);
    ASSERT_NE(startTitle(), nullptr);
    tapTitle();
    // No frame is run between the two taps, so the login cannot have finished when the repair
    // button is hit.
    tap(find("butten_dataup"));
    tickFrames(1);
    EXPECT_EQ(find("check_for_repair"), nullptr) << "no repair dialog while the login runs";
    ASSERT_TRUE(runUntil([&] { return sceneCreated("InitDataScene"); })) << dumpScene();
    // Counted after the road has reached its end, so a second login begun by the button would have
    // had time to be logged.
    EXPECT_EQ(server->count(API_LOGIN), 1) << "one login chain, not two";
}

}  // namespace
