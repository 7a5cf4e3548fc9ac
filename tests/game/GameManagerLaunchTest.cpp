// The game-state manager's launch steps: the device identity and registered flag, the file search paths
// with the downloaded packs, and the download folder, on real files in a temporary writable folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "desktop/Printable.h"
#include "manager/UUIDUtility.h"
#include "tests/game/support/GameStateFixture.h"

namespace {

using gamestate::GameStateFixture;

class GameManagerLaunchTest : public GameStateFixture {
protected:
    void SetUp() override {
        GameStateFixture::SetUp();
        srand48(1117);
    }
};

// A restart is imitated by dropping the manager and reopening the store. What survives must then
// have been written to storage, not merely held in memory.
TEST_F(GameManagerLaunchTest, InitTakesTheDeviceIdentityAndTheRegisteredFlag) {
    manager()->init();
    const std::string first = manager()->getUUID();
    EXPECT_TRUE(UUIDUtility::checkUUID(first.c_str()))
        << "a fresh device gets a UUID made and stored: " << desktop::printable(first);
    EXPECT_FALSE(manager()->isRegistered());
    manager()->Regitered();

    // Both steps are needed: a manager left alive would answer from its own fields, and a store
    // left open could answer from memory.
    GameManager::purge();
    restartStore();
    manager()->init();
    EXPECT_TRUE(manager()->getUUID() == first) << "the stored UUID is kept across a restart";
    EXPECT_TRUE(manager()->isRegistered()) << "the registered flag comes back from local key 1";
}

// The search takes the first folder that holds a file, so the order of the list decides which pack
// wins.
TEST_F(GameManagerLaunchTest, SearchPathsPutLaterPacksFirstAndNothingTwice) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string root = files->getDefaultResourceRootPath();
    const std::string w = files->getWritablePath();
    std::vector<std::string> expected = {w + "data"};
    // Packs 23 to 18 come first, then 15 to 2. Numbers 16 and 17 have no entry, which is why there
    // are two loops.
    for (int pack = 23; pack >= 18; --pack)
        expected.push_back(w + "data/" + std::to_string(pack));
    for (int pack = 15; pack >= 2; --pack) {
        char name[16];
        // Numbers below 10 are padded to two digits, so pack 5 gives "data/05".
        std::snprintf(name, sizeof(name), "data/%02d", pack);
        expected.push_back(w + name);
    }
    // The jp folder stands before its parent, so its files win over files of the same name in 01.
    expected.push_back(w + "data/01/jp");
    expected.push_back(w + "data/01");
    expected.push_back(root);
    expected.push_back("Manifests");

    manager()->setSearchPath();
    EXPECT_EQ(files->getSearchPaths(), expected) << "later packs win, the manifests come last";
    manager()->setSearchPath();
    EXPECT_EQ(files->getSearchPaths(), expected) << "running it again after an update adds nothing twice";

    // A downloaded file now wins over the built-in one of the same name.
    files->createDirectory(w + "data/05");
    files->writeStringToFile("pack", w + "data/05/Indicator.csb");
    // Nothing but the new file in pack 05 has changed, and the search paths are not set again.
    EXPECT_EQ(files->fullPathForFilename("Indicator.csb"), w + "data/05/Indicator.csb");
}

// The folder holds a real file throughout, so an unforced call that removed it would be noticed.
TEST_F(GameManagerLaunchTest, DownloadFolderGoesOnlyWhenForced) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string folder = files->getWritablePath() + "data/";
    files->createDirectory(folder);
    files->writeStringToFile("png", folder + "x.png");
    EXPECT_FALSE(manager()->checkDummyData()) << "the listing names only the manifests";
    manager()->removeDummyData(false);
    EXPECT_TRUE(files->isFileExist(folder + "x.png"))
        << "the launch check must not wipe the downloaded packs";
    manager()->removeDummyData(true);
    EXPECT_FALSE(files->isDirectoryExist(folder)) << "the repair removes the folder with everything in it";
    manager()->removeDummyData(true);  // nothing left: harmless
}

}  // namespace
