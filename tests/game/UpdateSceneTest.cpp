// The asset update end to end against the fake data server on loopback: up to date, a new version
// downloaded and unpacked into the search paths, a download that keeps failing, and the tip pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/assets/AssetsManager.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "scene/UpdateScene.h"
#include "tests/game/support/AssetPacks.h"
#include "tests/game/support/GameStateFixture.h"
#include "ui/ErrorPopup.h"

namespace {

using assetpacks::manifestText;
using assetpacks::storedZip;

// Runs the update scene against the loopback server, with the scene probe noting which scene is
// asked for next. Tests publish data first and then start the scene, since it begins its check as
// soon as it runs.
class UpdateSceneTest : public gamestate::ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        srand48(102);
        // The failed count is static and outlives a scene, so a count left by an earlier test
        // would shorten the retries here. The server base can only be set once the base fixture
        // has its loopback server running.
        UpdateScene::resetFailedCount();
        engine::AssetsManager::setServerBase(loopback->baseUrl() + "/Glaston/data");
        storage = engine::FileUtils::getInstance()->getWritablePath() + "data/";
    }
    // The tips test takes the probe out, so it is put back here, which also holds when that test
    // stops at a failed assertion.
    void TearDown() override {
        // Every later test of the program may switch scenes.
        sceneprobe::install();
        ServerFixture::TearDown();
    }

    // Version 2 with one pack "05": its file on the server holds `pack`, the manifest names `listed`.
    void publishVersion2(const std::string& pack, const std::string& listed) {
        // The manifest's checksum comes from `listed`, so passing the same archive twice gives a
        // download that verifies, and two different ones give a download that never does.
        const std::string entry = assetpacks::packEntry("05", "05-v2.zip", listed);
        server->withWorld([&](devserver::World& world) {
            world.setDataVersion(2);
            // The version manifest names only the new version. The pack is listed in the project
            // manifest alone.
            world.publishDataFile("manifest/version.manifest", manifestText(2, ""));
            world.publishDataFile("manifest/project.manifest", manifestText(2, entry));
            world.publishDataFile("pack/05-v2.zip", pack);
            return 0;
        });
    }
    UpdateScene* start() {
        // The search paths are set before the scene is created, so that it finds its local
        // manifest.
        manager()->setSearchPath();
        engine::Scene* scene = UpdateScene::createScene();
        runScene(scene);
        // The update layer is the scene's second child. If that order changed, the cast would give
        // null, which is why callers that use the result check it.
        return dynamic_cast<UpdateScene*>(scene->getChildren().at(1));
    }
    bool runUntilSwitch() {
        // Any scene already noted ends the wait at once, so a test that starts the scene a second
        // time has to reset the probe first.
        return runUntil([] { return !sceneprobe::created().empty(); });
    }
    ErrorPopup* popup(engine::Node* layer) const {
        // Only direct children are looked at, so the popup has to be added to the update layer
        // itself.
        for (engine::Node* child : layer->getChildren()) {
            if (auto* found = dynamic_cast<ErrorPopup*>(child)) return found;
        }
        return nullptr;
    }
    static std::string read(const std::string& path) {
        return engine::FileUtils::getInstance()->getStringFromFile(path);
    }

    std::string storage;
};

TEST_F(UpdateSceneTest, AlreadyUpToDateGoesToTheInitialDataLoad) {
    start();
    ASSERT_TRUE(runUntilSwitch()) << "the same version on both sides should end the scene";
    EXPECT_EQ(sceneprobe::created(), std::vector<std::string>{"InitDataScene"});
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(storage + "project.manifest.bak"))
        << "nothing was downloaded, so nothing is backed up";
}

TEST_F(UpdateSceneTest, ANewVersionIsDownloadedUnpackedAndSearched) {
    const std::string pack = storedZip({{"update_probe.txt", "version 2"}});
    publishVersion2(pack, pack);
    // The mark is set beforehand so that finding it cleared at the end proves something.
    store()->saveBooleanData(LOCAL_KEY_UPDATE_ERROR, true);
    UpdateScene* scene = start();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(runUntilSwitch()) << "the update should finish";
    EXPECT_EQ(sceneprobe::created(), std::vector<std::string>{"InitDataScene"});
    EXPECT_EQ(read(storage + "05/update_probe.txt"), "version 2") << "the pack unpacks into its folder";
    // Asking by bare name finds the file only if the pack's folder has become a search path; the
    // read above used the full path and could not show that.
    EXPECT_EQ(engine::FileUtils::getInstance()->fullPathForFilename("update_probe.txt"),
              storage + "05/update_probe.txt")
        << "the renewed search paths should find the downloaded file";
    EXPECT_EQ(read(storage + "project.manifest.bak"), read(storage + "project.manifest"));
    EXPECT_NE(read(storage + "project.manifest.bak").find("05-v2.zip"), std::string::npos)
        << "the backup is the new project manifest";
    EXPECT_EQ(read(storage + "version.manifest.bak"), read(storage + "version.manifest"));
    EXPECT_FALSE(store()->getBooleanData(LOCAL_KEY_UPDATE_ERROR))
        << "a finished update clears the failure mark";
    auto* text = dynamic_cast<engine::ui::Text*>(find("Text_DL"));
    auto* bar = dynamic_cast<engine::ui::LoadingBar*>(find("LoadingBar_progress"));
    ASSERT_NE(text, nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(text->getString(), "100%") << "the last progress shows the whole download";
    EXPECT_FLOAT_EQ(bar->getPercent(), 100);
}

TEST_F(UpdateSceneTest, BackupsReplaceTheOldCopiesWholeInsteadOfRewritingThem) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->createDirectory(storage);
    const std::string earlier = manifestText(1, "");
    const std::string current = manifestText(2, assetpacks::packEntry("05", "05-v2.zip", "x"));
    for (const char* name : {"project.manifest", "version.manifest"}) {
        ASSERT_TRUE(files->writeStringToFile(earlier, storage + name + std::string(".bak")));
        ASSERT_TRUE(files->writeStringToFile(current, storage + name));
    }
    // A reader of the old backup, as the title's restore after a crash would be.
    std::ifstream reader(storage + "project.manifest.bak", std::ios::binary);
    ASSERT_TRUE(reader.is_open());

    engine::Scene* scene = UpdateScene::createScene();
    ASSERT_NE(scene, nullptr);
    // The backup step is called directly, without running the scene or any download.
    dynamic_cast<UpdateScene*>(scene->getChildren().at(1))->backupManifestFile();

    const std::string seen((std::istreambuf_iterator<char>(reader)), std::istreambuf_iterator<char>());
    EXPECT_EQ(seen, earlier) << "the old backup was rewritten in place: a crash midway would leave it torn";
    for (const char* name : {"project.manifest", "version.manifest"}) {
        EXPECT_EQ(read(storage + name + std::string(".bak")), current)
            << name << ": the backup is the new copy";
        // The new copy is first written under this name and then moved over the backup, so the
        // name must be free again afterwards.
        EXPECT_FALSE(std::filesystem::exists(storage + name + std::string(".bak.tmp")))
            << name << ": no temporary file may be left";
    }
}

TEST_F(UpdateSceneTest, AFailingDownloadRetriesFourTimesThenMarksTheFailure) {
    // A checksum that the served file never matches fails every pass.
    publishVersion2(storedZip({{"update_probe.txt", "broken"}}), storedZip({{"update_probe.txt", "sound"}}));
    // An earlier finished update left its backups.
    const std::string earlier = manifestText(1, "");
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->createDirectory(storage);
    ASSERT_TRUE(files->writeStringToFile(earlier, storage + "project.manifest.bak"));
    UpdateScene* scene = start();
    ASSERT_NE(scene, nullptr);
    // The first pass and four retries make five failures before the popup appears.
    ASSERT_TRUE(runUntil([&] { return popup(scene) != nullptr; }))
        << "the fifth failed pass should show the download-error popup";
    EXPECT_EQ(UpdateScene::getFailedCount(), 0) << "giving up resets the count of failed attempts";
    EXPECT_TRUE(store()->getBooleanData(LOCAL_KEY_UPDATE_ERROR))
        << "the failure is marked so that the next title restores the backups";
    EXPECT_FALSE(files->isFileExist(storage + "05/update_probe.txt"))
        << "an unverified pack is never unpacked";
    EXPECT_EQ(read(storage + "project.manifest.bak"), earlier) << "the backups stay for the restore";
    // The extra time would let a scene change that was already under way show up before the check.
    settle();
    EXPECT_TRUE(sceneprobe::created().empty()) << "the scene waits behind the popup";
    tap(popup(scene));
    tickFrames(2);
    EXPECT_EQ(sceneprobe::created(), std::vector<std::string>{"TitleScene"})
        << "its tap returns to the title";

    // The next start runs the update again; with the pack served right it finishes and clears the mark.
    const std::string pack = storedZip({{"update_probe.txt", "sound"}});
    // The version is still 2. The failed run never took it over locally, so the same version is
    // downloaded again, now with a matching checksum.
    publishVersion2(pack, pack);
    // The probe still holds the title from the popup's tap, which would end the wait below before
    // the update had run.
    sceneprobe::reset();
    start();
    ASSERT_TRUE(runUntilSwitch());
    EXPECT_EQ(sceneprobe::created(), std::vector<std::string>{"InitDataScene"});
    EXPECT_FALSE(store()->getBooleanData(LOCAL_KEY_UPDATE_ERROR));
    EXPECT_EQ(read(storage + "05/update_probe.txt"), "sound");
}

TEST_F(UpdateSceneTest, TapsPageThroughTheTipsInACircle) {
    // Without any local manifest the scene only asks for the title, which is not there to come.
    sceneprobe::uninstall();
    engine::Scene* scene = UpdateScene::createScene();
    runScene(scene);
    engine::TextureCache* cache = director()->getTextureCache();
    // The newest tip is the panel's last child, since a fading one stays in front of it in the
    // list. Tips are told apart by comparing texture pointers with those in the cache.
    const auto shown = [this]() -> engine::Texture2D* {
        engine::Node* panel = find("Panel_tips");
        if (!panel || panel->getChildren().empty()) return nullptr;
        auto* sprite = dynamic_cast<engine::Sprite*>(panel->getChildren().back());
        return sprite ? sprite->getTexture() : nullptr;
    };
    const engine::Vec2 centre(320, 568);
    tick(0.6);
    ASSERT_NE(shown(), nullptr) << "the first tip should be on screen";
    EXPECT_EQ(shown(), cache->getTextureForKey("tips/Tips01.png"));
    tap(centre);
    // The second tap comes 0.1 seconds into the fade. Had it counted, the third tip would be
    // showing after the wait instead of the second.
    tick(0.1);
    tap(centre);  // while the tip fades: ignored
    tick(1.1);
    EXPECT_EQ(shown(), cache->getTextureForKey("tips/Tips02.png"))
        << "a tap during a fade must not skip a tip";
    // Starting from the second tip, the taps for 3 to 11 show the tips of those numbers and the
    // tap for 12 wraps to the first, so the circle holds eleven pictures. Each wait of 1.1 seconds
    // outlasts the fade, so no tap is lost.
    for (int n = 3; n <= 12; ++n) {
        tap(centre);
        tick(1.1);
    }
    EXPECT_EQ(shown(), cache->getTextureForKey("tips/Tips01.png"))
        << "the twelfth picture is the first again";
    ASSERT_NE(find("Panel_tips"), nullptr);
    EXPECT_EQ(find("Panel_tips")->getChildrenCount(), 1u) << "faded tips leave the panel";
    EXPECT_TRUE(sceneprobe::created().empty());
}

}  // namespace
