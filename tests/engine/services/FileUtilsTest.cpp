/*
 * Checks file lookup and file changes on real temporary folders. The fixture recreates the
 * FileUtils singleton for each test, with one folder as resource root and another as writable
 * path. The first test builds the search path the way the game does and sees which copy of a file
 * is found; the second covers removing, renaming and writing.
 */
#include "engine/system/FileUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/EngineFixture.h"

namespace {

using engine::FileUtils;

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        srand48(5);
        FileUtils::destroyInstance();
        files()->setDefaultResourceRootPath(root);
        files()->setWritablePath(writable);
    }
    void TearDown() override { FileUtils::destroyInstance(); }
    FileUtils* files() { return FileUtils::getInstance(); }
    // Creates the parent folder first, since writeStringToFile fails when it is absent. The path
    // must contain a slash, because everything before the last one is taken as the folder.
    void put(const std::string& path, const std::string& text) {
        const auto slash = path.find_last_of('/');
        ASSERT_TRUE(files()->createDirectory(path.substr(0, slash)));
        ASSERT_TRUE(files()->writeStringToFile(text, path));
    }

    // The game's own search-path set-up: insert each pack folder of the writable data folder unless
    // already present, then append "Manifests".
    void gameSetSearchPath() {
        std::vector<std::string> paths = files()->getSearchPaths();
        const std::string data = files()->getWritablePath() + "data";
        std::vector<std::string> packs = {data + "/01", data + "/01/jp"};
        // Folder names have two digits, so numbers below 10 get a leading zero: 2 becomes "02".
        for (int i = 2; i <= 15; ++i)
            packs.push_back(data + "/" + (i < 10 ? "0" : "") + std::to_string(i));
        for (int i = 18; i <= 23; ++i)
            packs.push_back(data + "/" + std::to_string(i));
        // Added last and therefore inserted last at the front, which puts the data folder ahead of
        // every pack.
        packs.push_back(data);
        for (const std::string& pack : packs) {
            // Inserting at the front reverses the list: 02 ends up before 01, and 23 before 18. An
            // entry already present keeps its place, so a second run leaves the order alone.
            if (std::find(paths.begin(), paths.end(), pack) == paths.end()) paths.insert(paths.begin(), pack);
        }
        if (std::find(paths.begin(), paths.end(), "Manifests") == paths.end()) paths.push_back("Manifests");
        files()->setSearchPaths(paths);
    }

    // Each TempDir is declared before the string built from its path, because members are
    // initialised in declaration order.
    qor::test::TempDir rootDir;
    const std::string root = rootDir.path() + "/";
    qor::test::TempDir writableDir;
    const std::string writable = writableDir.path() + "/";
};

TEST_F(FileUtilsTest, SearchPathOrderLetsLaterPacksWin) {
    EXPECT_EQ(files()->getSearchPaths(), std::vector<std::string>{root})
        << "the search paths should start as the resource root alone";
    const std::string data = writable + "data";
    put(root + "a.png", "root");
    put(root + "Manifests/project.manifest", "built-in");
    put(data + "/01/a.png", "01");
    put(data + "/01/b.png", "01");
    put(data + "/02/b.png", "02");
    put(data + "/23/c.png", "23");
    put(data + "/18/c.png", "18");

    gameSetSearchPath();
    const std::vector<std::string> once = files()->getSearchPaths();
    gameSetSearchPath();
    EXPECT_EQ(files()->getSearchPaths(), once) << "running the set-up again (after an update) adds nothing";
    // The packs are 01, 01/jp, 02 to 15 and 18 to 23, so 2 + 14 + 6 = 22; root, data and Manifests
    // make 25.
    ASSERT_EQ(once.size(), 25u) << "root, data, 22 pack folders and Manifests";
    EXPECT_EQ(once.front(), data);
    EXPECT_EQ(once.back(), "Manifests") << "a relative entry is stored as given";

    // The file a.png also lies in the root, which comes after the packs. The manifest is found by
    // its bare name because the relative "Manifests" entry is looked up under the resource root.
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {{"a.png", "01"}, {"b.png", "02"}, {"c.png", "23"}, {"project.manifest", "built-in"}};
    for (const auto& c : cases) {
        EXPECT_EQ(files()->getStringFromFile(c.name), c.expected) << "which copy of " << c.name << " wins";
    }
    EXPECT_EQ(files()->fullPathForFilename("missing.png"), "");
    EXPECT_EQ(files()->fullPathForFilename(""), "");
    // An absolute path to an existing file comes back unchanged, without a search.
    EXPECT_EQ(files()->fullPathForFilename(data + "/02/b.png"), data + "/02/b.png");
}

TEST_F(FileUtilsTest, RemoveRenameAndWriteRules) {
    const std::string w = files()->getWritablePath();
    put(w + "dir/inner/x.txt", "x");
    EXPECT_FALSE(files()->removeFile(w + "dir")) << "removeFile must not delete a folder";
    EXPECT_FALSE(files()->removeFile(w + "")) << "removeFile of the writable folder itself must fail";
    EXPECT_FALSE(files()->removeFile(""));
    EXPECT_TRUE(files()->isDirectoryExist(w + "dir"));

    put(w + "a.txt", "A");
    put(w + "b.txt", "B");
    EXPECT_TRUE(files()->renameFile(w, "a.txt", "b.txt")) << "rename should replace an existing target";
    EXPECT_EQ(files()->getStringFromFile(w + "b.txt"), "A");
    // The rename above already moved a.txt away, so this two-path form has no source left.
    EXPECT_FALSE(files()->renameFile(w + "a.txt", w + "c.txt")) << "a missing source cannot be renamed";

    EXPECT_FALSE(files()->writeStringToFile("x", w + "no/such/folder/f.txt"));
    // The folder goes with everything in it, and the trailing slash is accepted.
    EXPECT_TRUE(files()->removeDirectory(w + "dir/"));
    EXPECT_FALSE(files()->isDirectoryExist(w + "dir"));
    EXPECT_TRUE(files()->removeFile(w + "b.txt"));
    EXPECT_TRUE(files()->getDataFromFile(w + "b.txt").isNull());
}

}  // namespace
