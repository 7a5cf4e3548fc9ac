// The whole start-up road with the scenes the application delegate registers, from the launch to where
// each run ends, over real HTTP on loopback against the fake server on the dev world: the requests in
// the server's log, the scenes in the order they ran, and the popup a run ends in.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/Printable.h"
#include "devserver/GameServer.h"
#include "engine/network/HttpClient.h"
#include "engine/system/FileUtils.h"
#include "network/ServerAPI.h"
#include "scene/MainScene.h"
#include "tests/game/support/AssetPacks.h"
#include "tests/game/support/StartupRoadFixture.h"

namespace {

using startuproad::APP_UPDATE_TITLE;
using startuproad::CONNECT_ERROR_TITLE;
using startuproad::describe;
using startuproad::initialLoad;
using startuproad::InProcessTransport;
using startuproad::lines;
using startuproad::login;
using startuproad::mainEntry;
using startuproad::MAINTENANCE_TITLE;
using startuproad::registration;
using startuproad::RESUMED_STEP;
using startuproad::returningRoad;
using startuproad::Road;
using startuproad::WORLD_UUID;
using startuproad::operator+;
using StartupRoadTest = startuproad::RoadFixture;

// The one test here that checks all a new device gains on its first road: the player, the
// registration flag, the tutorial version and the tutorial's first step. It starts with the terms
// open, so the title cannot be tapped through until agreeOnTheTitle() has run.
TEST_F(StartupRoadTest, AFirstStartAgreesRegistersThePlayerAndEntersTheMainScene) {
    notAgreed();
    // A fatal failure inside a helper leaves only that helper. Wrapped like this it ends the test
    // as well, so the steps below never run on a title that did not come up.
    ASSERT_NO_FATAL_FAILURE(startTitle());
    ASSERT_NO_FATAL_FAILURE(agreeOnTheTitle());
    // This has to be looked at before tapTitle(): the tap sets off the login, and after it an
    // empty log could no longer be told from one the terms had written to.
    EXPECT_TRUE(server->log().empty()) << "the terms and the gate send nothing" << lines(requests());
    tapTitle();
    ASSERT_TRUE(untilScene("RegisterScene")) << dumpScene();
    ASSERT_NO_FATAL_FAILURE(registerPlayer("Hanako", "Sweets"));
    ASSERT_TRUE(untilScene("MainScene")) << dumpScene();
    // The launch made the UUID, so the test cannot know it beforehand. It is read back here, and
    // the expected road is built from it only afterwards.
    const std::string uuid = manager()->getUUID();
    ASSERT_EQ(uuid.size(), 36u) << "the launch made the device's UUID";
    // The true stands for a device without a player, whose login road also creates one. Roads of a
    // device that has its player pass false.
    const Road expected =
        login(uuid, true) + initialLoad() + registration("Hanako", "Sweets", 1) + mainEntry();
    // Reaching the scene does not mean that the requests of its entry are in the server's log yet.
    // Comparing without this wait would make the result depend on timing.
    untilLogged(expected);
    EXPECT_EQ(requests(), expected) << lines(requests());
    EXPECT_EQ(trail, (Road{"SplashScene", "TitleScene", "InitDataScene", "RegisterScene", "MainScene"}));
    EXPECT_NE(manager()->getRID(), 0) << "the creation gave the device a player";
    // The number is how many requests at the head of the road go out before the process knows its
    // player: two here, one for a returning player, none when the same process logs in again.
    expectSentBy(manager()->getRID(), 2);
    EXPECT_TRUE(manager()->isRegistered());
    EXPECT_EQ(store()->getIntegerData(LOCAL_KEY_TUTORIAL_VERSION), 2);
    auto* main = dynamic_cast<MainScene*>(mainLayer());
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->getTutorialStep(), 1) << "a first run opens the tutorial's first step";
    EXPECT_EQ(popupTitle(), "");
}

TEST_F(StartupRoadTest, AReturningPlayerGoesFromTheLoadStraightToTheMainScene) {
    returningPlayer();
    ASSERT_NO_FATAL_FAILURE(startAndTap());
    ASSERT_TRUE(untilScene("MainScene")) << dumpScene();
    const Road expected = returningRoad();
    untilLogged(expected);
    EXPECT_EQ(requests(), expected) << lines(requests());
    EXPECT_EQ(trail, (Road{"SplashScene", "TitleScene", "InitDataScene", "MainScene"}));
    expectSentBy(WORLD_PLAYER, 1);
    auto* main = dynamic_cast<MainScene*>(mainLayer());
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->getTutorialStep(), RESUMED_STEP) << "the saved progress resumes";
}

// Covers the store's recovery from outside: the file is cut in half between restartStore() and the
// launch, and the proof is that the login still carries the old UUID and ends with the old
// player's id.
TEST_F(StartupRoadTest, AStoreFileTornByACrashStillLogsTheSamePlayerIn) {
    returningPlayer();
    restartStore();
    // Half the file, as a crash or a failing card may leave it: it no longer parses.
    const std::string file =
        engine::FileUtils::getInstance()->getWritablePath() + engine::UserDefault::kFileName;
    const std::string whole = read(file);
    // Guards the test itself. If the login were not in this file, cutting it would lose nothing
    // that matters and the checks below would pass without proving anything.
    ASSERT_NE(whole.find(WORLD_UUID), std::string::npos) << "the store should hold the device's login";
    write(file, whole.substr(0, whole.size() / 2));

    ASSERT_NO_FATAL_FAILURE(startAndTap());
    ASSERT_TRUE(untilScene("MainScene")) << "a lost store would make a new player and register it\n"
                                         << dumpScene();
    untilLogged(returningRoad());
    EXPECT_EQ(requests(), returningRoad()) << "the same device login, no new player" << lines(requests());
    EXPECT_EQ(manager()->getRID(), WORLD_PLAYER);
}

// Both cases share one server and one device, and their order matters: the app update stays
// switched on once it is set, so it comes last, while the maintenance case must still be able to
// go the whole road afterwards.
TEST_F(StartupRoadTest, MaintenanceOrAnAppUpdateAtTheProbeEndsInItsPopup) {
    struct Case {
        const char* what;
        std::function<void(devserver::GameServer&)> arrange;
        const char* popup;
        // Whether a tap on the popup leads back to a title. Where it ends the application instead,
        // there is no title from which the recovery could be walked.
        bool tapGivesATitle;
    };
    const Case cases[] = {
        {"maintenance at the probe",
         [](devserver::GameServer& s) {
             devserver::Script script;
             script.errorId = 1000;
             script.maintenanceText = "メンテナンス中";
             s.script(API_MASTER_AVATAR, script);
         },
         MAINTENANCE_TITLE, true},
        // Its tap opens the store and ends the application.
        {"app update needed", [](devserver::GameServer& s) { s.setAppUpdate(true); }, APP_UPDATE_TITLE,
         false},
    };
    returningPlayer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log runs on from case to case. Without this the second case would also find the
        // login and the whole road that the first one walked after its popup.
        server->clearLog();
        c.arrange(*server);
        ASSERT_NO_FATAL_FAILURE(startAndTap());
        // No scene change marks the end of this road, so the popup's title is what the test waits
        // for.
        ASSERT_TRUE(until([&] { return !popupTitle().empty(); })) << dumpScene();
        untilLogged(login(WORLD_UUID, false));
        EXPECT_EQ(popupTitle(), c.popup);
        // login() reaches up to the probe and includes it, so a road that stops there equals
        // login() alone, with nothing of the load behind it.
        EXPECT_EQ(requests(), login(WORLD_UUID, false)) << "the road ends at the probe" << lines(requests());
        // The trail starts over with each launch, which is why the second case does not see the
        // scenes of the first one's recovery.
        EXPECT_EQ(trail, (Road{"SplashScene", "TitleScene"})) << "no manifest check and no next scene";
        if (c.tapGivesATitle) {
            // The maintenance is over: its flag went with the old title, and the next tap goes on.
            ASSERT_NO_FATAL_FAILURE(expectTheNextTitleGoesTheWholeRoad());
        }
    }
}

TEST_F(StartupRoadTest, ANewDataVersionIsDownloadedThenTheLoadGoesOn) {
    returningPlayer();
    const std::string pack = assetpacks::storedZip({{"road_probe.txt", "version 2"}});
    // The same pack is given twice, so what is downloaded matches its checksum. The
    // failed-download test passes two different packs to break exactly that.
    publishVersion(2, pack, pack);
    ASSERT_NO_FATAL_FAILURE(startAndTap());
    ASSERT_TRUE(untilScene("MainScene")) << dumpScene();
    untilLogged(returningRoad());
    // Downloads do not show in requests(), so this road equals the one of a start without an
    // update. That the update ran is seen from the trail and from the files.
    EXPECT_EQ(requests(), returningRoad()) << lines(requests());
    EXPECT_EQ(trail, (Road{"SplashScene", "TitleScene", "UpdateScene", "InitDataScene", "MainScene"}));
    EXPECT_EQ(read(storage() + "05/road_probe.txt"), "version 2");
    EXPECT_EQ(engine::FileUtils::getInstance()->fullPathForFilename("road_probe.txt"),
              storage() + "05/road_probe.txt")
        << "the load runs with the downloaded pack searched first";
    // After a finished download the backup equals the live manifest. It is this copy that a later
    // start puts back when an update has failed.
    EXPECT_EQ(read(storage() + "project.manifest.bak"), read(storage() + "project.manifest"));
    EXPECT_FALSE(store()->getBooleanData(LOCAL_KEY_UPDATE_ERROR));
}

// A phone pays for every new connection, a TLS handshake on top: the road keeps one for its requests
// and one for its downloads.
TEST_F(StartupRoadTest, TheRoadKeepsToTwoConnections) {
    const struct {
        const char* what;
        bool firstStart;  // else a returning player who downloads a new data version
    } cases[] = {{"a returning player with a new data version", false}, {"a first start", true}};
    // The two cases cover both kinds of traffic: the first mixes requests with a pack download,
    // the second has the longer road with the creation and the registration.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case leaves behind a device with a player and a downloaded pack. A first start
        // needs neither, so the fixture is set up anew for each case.
        freshStart();
        ASSERT_FALSE(HasFatalFailure());
        Road expected;
        if (c.firstStart) {
            ASSERT_NO_FATAL_FAILURE(startAndTap());
            ASSERT_TRUE(untilScene("RegisterScene")) << dumpScene();
            ASSERT_NO_FATAL_FAILURE(registerPlayer("Hanako", "Sweets"));
            expected = login(manager()->getUUID(), true) + initialLoad() +
                       registration("Hanako", "Sweets", 1) + mainEntry();
        } else {
            returningPlayer();
            const std::string pack = assetpacks::storedZip({{"road_probe.txt", "version 2"}});
            publishVersion(2, pack, pack);
            ASSERT_NO_FATAL_FAILURE(startAndTap());
            expected = returningRoad();
        }
        ASSERT_TRUE(untilScene("MainScene")) << dumpScene();
        untilLogged(expected);
        EXPECT_EQ(requests(), expected) << lines(requests());
        // The lower bound shows that the traffic really went over loopback. A road that bypassed
        // the sockets would count 0 connections and still pass the upper bound.
        EXPECT_GE(loopback->connections(), 1);
        EXPECT_LE(loopback->connections(), 2)
            << "the " << expected.size()
            << " requests and the downloads should share two connections, not open "
            << loopback->connections();
    }
}

// Two launches in one test. The first tries version 3, fails and leaves the mark and the backups;
// the second has nothing new to fetch, yet must go through the update scene because of the mark
// and come out with version 2 intact.
TEST_F(StartupRoadTest, AFailedDownloadIsMarkedAndTheNextStartRestoresTheManifestsAndUpdatesAgain) {
    returningPlayer();
    // An earlier start brought version 2 and kept its manifests.
    const std::string pack2 = assetpacks::storedZip({{"road_probe.txt", "version 2"}});
    // The version manifest is written without pack entries; the project manifest below carries the
    // one for pack 05. They are kept as texts so that the files can be compared with them after
    // the restore.
    const std::string version2 = assetpacks::manifestText(2, "");
    const std::string project2 = assetpacks::manifestText(2, assetpacks::packEntry("05", "05-v2.zip", pack2));
    engine::FileUtils::getInstance()->createDirectory(storage() + "05");
    write(storage() + "05/road_probe.txt", "version 2");
    // Writes four files: both manifests and a .bak of each, with equal contents. That is the state
    // a finished update to version 2 leaves, and the backups are what the restore needs.
    for (const char* suffix : {"", ".bak"}) {
        write(storage() + "version.manifest" + suffix, version2);
        write(storage() + "project.manifest" + suffix, project2);
    }
    // Version 3's pack never matches its checksum.
    publishVersion(3, assetpacks::storedZip({{"road_probe.txt", "broken"}}),
                   assetpacks::storedZip({{"road_probe.txt", "version 3"}}));
    ASSERT_NO_FATAL_FAILURE(startAndTap());
    ASSERT_TRUE(until([&] { return !popupTitle().empty(); })) << dumpScene();
    EXPECT_EQ(popupTitle(), CONNECT_ERROR_TITLE) << "the download-error popup";
    EXPECT_EQ(trail, (Road{"SplashScene", "TitleScene", "UpdateScene"}));
    EXPECT_TRUE(store()->getBooleanData(LOCAL_KEY_UPDATE_ERROR)) << "the failure is marked";
    EXPECT_EQ(read(storage() + "project.manifest.bak"), project2) << "the backups stay for the restore";
    // The road stops after the login. None of the load's requests may go out while the assets are
    // half updated.
    EXPECT_EQ(requests(), login(WORLD_UUID, false)) << lines(requests());

    // Version 3 is withdrawn; the next start finds version 2 up to date, but the mark sends it through
    // the asset update once more with the backups put back.
    publishVersion(2, pack2, pack2);
    // Only the second launch is to be measured; the login of the failed one would otherwise stand
    // in front of its road.
    server->clearLog();
    ASSERT_NO_FATAL_FAILURE(startAndTap());
    ASSERT_TRUE(untilScene("MainScene")) << dumpScene();
    untilLogged(returningRoad());
    EXPECT_EQ(requests(), returningRoad()) << lines(requests());
    EXPECT_EQ(trail, (Road{"SplashScene", "TitleScene", "UpdateScene", "InitDataScene", "MainScene"}));
    // A restore uses the backups up, unlike a finished download, which leaves a .bak beside each
    // manifest.
    for (const char* name : {"version.manifest", "project.manifest"})
        EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(storage() + name + ".bak"))
            << name << " is put back";
    EXPECT_EQ(read(storage() + "version.manifest"), version2);
    EXPECT_EQ(read(storage() + "project.manifest"), project2);
    EXPECT_EQ(read(storage() + "05/road_probe.txt"), "version 2");
    EXPECT_TRUE(store()->getBooleanData(LOCAL_KEY_UPDATE_ERROR))
        << "only a finished download clears the mark, and nothing was downloaded";
}

// Five failures of each, one after the other in one road: the sixth try of each gets through only when
// every success renews the resends the transfer allows.
TEST_F(StartupRoadTest, TransfersThatFailFewerTimesThanTheResendsAllowRecover) {
    // Five is the most a transfer survives: the first try and four resends fail, the fifth resend
    // gets through. Three requests make 15 failures, so one allowance of five for the whole road
    // would be used up by the login alone.
    const int failures = 5;
    // The three requests as requests() writes them, in the order of the API numbers in the loop
    // below. The two lists must be changed together, or the repeats are expected at the wrong
    // place.
    const std::vector<std::string> failing = {"2000:" + desktop::masked(WORLD_UUID),
                                              "3550=" + desktop::masked(WORLD_UUID), "3040"};
    for (int api : {API_LOGIN, API_REQUEST_LOGIN_TIME, API_GET_USER_SHOP})
        server->failTransfers(api, failures);
    returningPlayer();
    ASSERT_NO_FATAL_FAILURE(startAndTap());
    ASSERT_TRUE(untilScene("MainScene")) << dumpScene();
    Road expected = returningRoad();
    // Puts five copies in front of the request's first place in the road, which makes six in a
    // row. The place is looked up anew for each request, since an insert invalidates iterators
    // into the road.
    for (const std::string& request : failing)
        expected.insert(std::find(expected.begin(), expected.end(), request), failures, request);
    untilLogged(expected);
    EXPECT_EQ(requests(), expected) << "each failed transfer is resent at once" << lines(requests());
    EXPECT_EQ(trail, (Road{"SplashScene", "TitleScene", "InitDataScene", "MainScene"}));
    EXPECT_EQ(popupTitle(), "");
}

// Two ways to lose the road before the load: a transfer that uses up its resends, and a reply that
// arrives but cannot be read. Both end in the same popup, and neither may leave anything behind
// that hinders the next try.
TEST_F(StartupRoadTest, ALostTransferOrAnUndecodableLoginEndsOnTheTitleWhoseNextTapGoesTheWholeRoad) {
    struct Case {
        const char* what;
        std::function<void(devserver::GameServer&)> arrange;
        Road sent;
    };
    // Six failures are one more than the resends can absorb: the first try and five resends are
    // all lost, so the log holds 6 entries of that request. The unreadable login did arrive, so it
    // is not resent and stands in the log once.
    const Case cases[] = {
        {"the server time lost after five resends",
         [](devserver::GameServer& s) { s.failTransfers(API_REQUEST_LOGIN_TIME, 6); },
         Road{"2000:" + desktop::masked(WORLD_UUID)} + Road(6, "3550=" + desktop::masked(WORLD_UUID))},
        {"a login reply that does not decode",
         [](devserver::GameServer& s) {
             devserver::Script script;
             script.body = "<html>proxy error</html>";
             s.script(API_LOGIN, script);
         },
         Road{"2000:" + desktop::masked(WORLD_UUID)}},
    };
    returningPlayer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server->clearLog();
        c.arrange(*server);
        ASSERT_NO_FATAL_FAILURE(startAndTap());
        ASSERT_TRUE(until([&] { return !popupTitle().empty(); })) << dumpScene();
        untilLogged(c.sent);
        EXPECT_EQ(popupTitle(), CONNECT_ERROR_TITLE);
        EXPECT_EQ(requests(), c.sent) << lines(requests());
        EXPECT_EQ(trail, (Road{"SplashScene", "TitleScene"}));

        // The load never got as far as the ice check before, so this one is the process's first.
        ASSERT_NO_FATAL_FAILURE(expectTheNextTitleGoesTheWholeRoad());
    }
}

// The player exists on the server from the creation on, but is registered on the device only by "Go".
TEST_F(StartupRoadTest, AFailedNameSaveLogsInAsTheCreatedPlayerAndRegistersAgain) {
    // The server answers the name save with an error and, with applyWrite off, keeps nothing of
    // it. The player made just before stays, without names.
    devserver::Script failed;
    failed.errorId = 1;
    failed.applyWrite = false;
    server->script(2020, failed);
    ASSERT_NO_FATAL_FAILURE(startAndTap());
    ASSERT_TRUE(untilScene("RegisterScene")) << dumpScene();
    // Goes only as far as confirming the names. registerPlayer() would go on to "Go", which this
    // run does not reach because the save fails.
    ASSERT_NO_FATAL_FAILURE(confirmNames("Hanako", "Sweets"));
    ASSERT_TRUE(until([&] { return !popupTitle().empty(); })) << dumpScene();
    EXPECT_EQ(popupTitle(), CONNECT_ERROR_TITLE);
    EXPECT_FALSE(manager()->isRegistered());
    const int created = manager()->getRID();

    // Back to the title within the same process, not by a new launch. The trail therefore runs on,
    // with the title as its fifth scene.
    tap(startuproad::errorPopup(mainLayer()));
    frames(2);
    ASSERT_EQ(trail, (Road{"SplashScene", "TitleScene", "InitDataScene", "RegisterScene", "TitleScene"}));
    server->clearLog();
    tapTitle();
    // Waits for either scene, so that wrongly skipping the registration is reported at once by the
    // next check instead of by a wait that runs out.
    ASSERT_TRUE(until([&] { return trail.back() == "RegisterScene" || trail.back() == "MainScene"; }))
        << dumpScene();
    ASSERT_EQ(trail.back(), "RegisterScene") << "the device's player is still to be registered";
    ASSERT_NO_FATAL_FAILURE(registerPlayer("Hanako", "Sweets"));
    ASSERT_TRUE(untilScene("MainScene")) << dumpScene();
    const std::string uuid = manager()->getUUID();
    const Road expected =
        login(uuid, false) + initialLoad() + registration("Hanako", "Sweets", 1) + mainEntry();
    untilLogged(expected);
    EXPECT_EQ(requests(), expected) << "no second player is made" << lines(requests());
    EXPECT_EQ(manager()->getRID(), created);
    expectSentBy(created, 0);  // the process still knows its player at the login
}

TEST_F(StartupRoadTest, AServerThatAnswersAtOnceReachesTheMainSceneJustTheSame) {
    const struct {
        const char* what;
        bool inProcess;  // else loopback without a delay
    } cases[] = {{"answered in process, without a socket", true}, {"loopback without a delay", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshStart();
        ASSERT_FALSE(HasFatalFailure());
        // Made after freshStart() so that it is bound to the server of this case. The test keeps
        // its own pointer to read the transfer count at the end; in the loopback case the object
        // is never installed.
        auto inProcess = std::make_shared<InProcessTransport>(*server);
        if (c.inProcess)
            engine::network::HttpClient::setTransport(inProcess);
        else
            server->setDelay(0);
        ASSERT_NO_FATAL_FAILURE(startAndTap());
        ASSERT_TRUE(untilScene("RegisterScene")) << dumpScene();
        ASSERT_NO_FATAL_FAILURE(registerPlayer("Hanako", "Sweets"));
        ASSERT_TRUE(untilScene("MainScene")) << dumpScene();
        const Road expected = login(manager()->getUUID(), true) + initialLoad() +
                              registration("Hanako", "Sweets", 1) + mainEntry();
        untilLogged(expected);
        EXPECT_EQ(requests(), expected) << lines(requests());
        EXPECT_EQ(popupTitle(), "");
        if (c.inProcess) {
            // Must be strictly more than the logged requests, since the manifest passes through
            // the transport too but does not show in requests(). A count of 0 would mean that the
            // road had not used this transport.
            EXPECT_GT(inProcess->transfers(), int(expected.size())) << "the requests and the manifest";
        }
    }
}

TEST_F(StartupRoadTest, OneSeedAndOneServerGiveOneRequestLog) {
    std::vector<std::vector<std::string>> runs;
    for (int run = 0; run < 2; ++run) {
        // Both runs must begin from the same state. Anything carried over from the first would
        // show as a difference between the logs.
        freshStart();
        ASSERT_FALSE(HasFatalFailure());
        notAgreed();
        ASSERT_NO_FATAL_FAILURE(startTitle());
        ASSERT_NO_FATAL_FAILURE(agreeOnTheTitle());
        tapTitle();
        ASSERT_TRUE(untilScene("RegisterScene")) << dumpScene();
        ASSERT_NO_FATAL_FAILURE(registerPlayer("Hanako", "Sweets"));
        ASSERT_TRUE(untilScene("MainScene")) << dumpScene();
        const Road expected = login(manager()->getUUID(), true) + initialLoad() +
                              registration("Hanako", "Sweets", 1) + mainEntry();
        untilLogged(expected);
        // Each run is first held against the expected road, so two runs that go wrong in the same
        // way cannot pass as equal.
        ASSERT_EQ(requests(), expected) << lines(requests());
        std::vector<std::string> decoded;
        // Takes in the sender's id and the whole body besides the description, so that runs whose
        // roads look alike but whose contents differ are told apart.
        for (const auto& entry : server->log())
            decoded.push_back(std::to_string(entry.userId) + " " + describe(entry) + " " + entry.body);
        runs.push_back(decoded);
    }
    EXPECT_EQ(runs[0], runs[1]) << lines(runs[0]) << "\n--" << lines(runs[1]);
}

}  // namespace
