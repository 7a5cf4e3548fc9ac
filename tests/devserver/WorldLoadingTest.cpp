// Loading the world from files: a record that lacks a key of its list is refused by name, and the
// server's clock resets the daily counters at its midnight.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "ServerTestSupport.h"

namespace devserver {
namespace {

namespace fs = std::filesystem;

// Each test gets its own copy of the dev world, so it can overwrite catalogues or save into the
// folder without changing the repository's files or another test's world.
class ServerWorldLoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        srand48(1106);
        // Tests run in parallel processes with the same seed: the folder name must not come from it.
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id separates parallel runs, and the test name separates tests that share one
        // process.
        folder = fs::temp_directory_path() / ("devworld-" + std::to_string(getpid()) + "-" + test->name());
        // The copy has to be recursive because write() puts files into subfolders such as
        // catalogues, and an ofstream does not create missing folders.
        fs::copy(test::devWorldFolder(), folder, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(folder); }

    // The temporary stream replaces the old content and closes at the end of the statement, so the
    // file is complete on disk before the next GameServer::create reads it.
    void write(const std::string& relative, const std::string& text) {
        std::ofstream(folder / relative) << text;
    }

    fs::path folder;
};

TEST_F(ServerWorldLoadingTest, RecordsMissingAKeyAreRefusedByName) {
    // The first row is complete and only the second lacks EXP, so checking just the first record
    // of a list would not be enough.
    write("catalogues/1120.json", R"({"list": 7, "records": [{"LEVEL": 1, "EXP": 0}, {"LEVEL": 2}]})");
    std::string error;
    EXPECT_FALSE(GameServer::create(folder.string(), &error)) << "a level row without EXP must not load";
    EXPECT_NE(error.find("1120.json"), std::string::npos) << "the error names the file: " << error;
    EXPECT_NE(error.find("\"EXP\""), std::string::npos) << "the error names the key: " << error;

    // Here the key is present but 1.5 has the wrong type, which must stop the load as well.
    write("catalogues/1120.json", R"({"list": 7, "records": [{"LEVEL": 1, "EXP": 1.5}]})");
    EXPECT_FALSE(GameServer::create(folder.string(), &error)) << "a value that is neither integer nor string";
    write("catalogues/1120.json", R"({"list": 7, "records": [)");
    EXPECT_FALSE(GameServer::create(folder.string(), &error)) << "broken JSON";
    EXPECT_NE(error.find("1120.json"), std::string::npos) << error;
}

TEST_F(ServerWorldLoadingTest, ANewCatalogueIsOneFile) {
    write("catalogues/1380.json",
          R"({"list": 49, "records": [{"JUDGE_ID": 1, "NAME": "Chef", "TASTE": "sweet", "MSG_UNMATCH": "Hm.",
              "MSG_MATCH_OWN": "Yes!", "MSG_MATCH_FRIEND": "Nice.", "MSG_MATCH_BOTH": "Wow!", "WEIGHT": 5}]})");
    // Nothing but the JSON file is added before the load, so the reply below can only come from
    // what the file holds.
    std::unique_ptr<GameServer> server = GameServer::create(folder.string());
    ASSERT_TRUE(server);
    const test::ReadReply reply = test::readReply(server->handle(test::makeBody(0, 1380)).body);
    EXPECT_EQ(reply.list, 49);
    ASSERT_EQ(reply.records.size(), 1u) << "the judge catalogue answers from its file";
    EXPECT_EQ(reply.records[0].at("MSG_MATCH_BOTH"), "Wow!");
}

TEST_F(ServerWorldLoadingTest, ASavedWorldLoadsWithItsChanges) {
    std::unique_ptr<GameServer> server = GameServer::create(folder.string());
    ASSERT_TRUE(server);
    server->handle(test::makeBody(0, 2000, "", test::kPlayerUuid));
    // The eighth number is the gold, so 777 is the value looked for after the reload.
    server->handle(test::makeBody(test::kPlayerRid, 2030, "4,500,0,0,0,0,3,777,12"));
    server->handle(test::makeBody(0, 2010, "new-device"));
    std::string error;
    // The world is saved over the folder it was loaded from, and withWorld hands back the result
    // of save.
    ASSERT_TRUE(server->withWorld([&](World& world) { return world.save(folder.string(), error); })) << error;

    // The second server shares only the files with the first, so whatever it knows of the changes
    // must have been written by save.
    std::unique_ptr<GameServer> reloaded = GameServer::create(folder.string(), &error);
    ASSERT_TRUE(reloaded) << "a saved world should load again: " << error;
    const auto status = test::readReply(reloaded->handle(test::makeBody(test::kPlayerRid, 3030)).body);
    EXPECT_EQ(status.integer(0, "GOLD"), 777) << "the saved status comes back";
    // An unknown device would get RID 0, so a positive id shows that the player was stored
    // together with the device text.
    const auto login = test::readReply(reloaded->handle(test::makeBody(0, 2000, "", "new-device")).body);
    EXPECT_GT(login.integer(0, "RID"), 0) << "the player made before the save is kept";
    const auto made = test::readReply(reloaded->handle(test::makeBody(0, 2010, "another-device")).body);
    // If numbering started over after a load, the second new player would get the id that
    // new-device already has.
    EXPECT_GT(made.integer(0, "RID"), login.integer(0, "RID")) << "ids are not given twice";
}

TEST_F(ServerWorldLoadingTest, MidnightResetsTheDailyCounters) {
    std::unique_ptr<GameServer> server = GameServer::create(folder.string());
    ASSERT_TRUE(server);
    // 2024-05-01 23:59:50 in the world's zone (UTC+9).
    std::int64_t now = 1714575590;
    // The time source reads the local variable through a reference, so changing now moves the
    // server's clock without another call.
    server->withWorld([&now](World& world) { world.setTimeSource([&now] { return now; }); });
    // Each call sends a new 3460 request, so the count is worked out at the clock's current time.
    const auto today = [&server] {
        return test::readReply(server->handle(test::makeBody(test::kPlayerRid, 3460)).body)
            .integer(0, "GOOD_TODAY_ICE");
    };
    const auto time = test::readReply(server->handle(test::makeBody(test::kPlayerRid, 3550, "x")).body);
    EXPECT_EQ(time.records[0].at("time"), "2024-05-01 23:59:50") << "the time text is in the world's zone";
    EXPECT_EQ(today(), 1) << "the dev player gave one ice like today";
    // Twenty seconds after 23:59:50 it is 00:00:10 on 2 May, just past midnight in UTC+9, while in
    // UTC the date is still 1 May.
    now += 20;
    EXPECT_EQ(today(), 0) << "the server's midnight resets today's likes";
}

}  // namespace
}  // namespace devserver
