// The server over real loopback HTTP: a hand-built body gets its scripted reply; data files are served.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "ServerTestSupport.h"
#include "devserver/LoopbackServer.h"

namespace devserver {
namespace {

class ServerLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        srand48(1103);
        server = test::makeServer();
        ASSERT_TRUE(server);
        loopback = LoopbackServer::start(*server);
        ASSERT_TRUE(loopback) << "the loopback listener should bind a free port";
    }

    // The result is empty only when no HTTP response arrived; an error status still gives a
    // result, so callers check the two separately. The 30-second read timeout has to outlast the
    // held reply tested below.
    httplib::Result post(const std::string& body) {
        httplib::Client client("127.0.0.1", loopback->port());
        client.set_read_timeout(30, 0);
        return client.Post("/ice/index.php", body, "application/x-www-form-urlencoded");
    }

    std::unique_ptr<GameServer> server;
    // Declared after server so that it is destroyed first: the listener answers from *server and
    // must not outlive it.
    std::unique_ptr<LoopbackServer> loopback;
};

TEST_F(ServerLoopbackTest, HandBuiltBodyGetsItsScriptedReply) {
    Script scripted;
    scripted.list = 26;
    scripted.records = std::vector<std::map<std::string, std::string>>{{{"NAME", "Loop"}, {"LEVEL", "4"}}};
    server->script(3030, scripted);
    const auto result =
        post("user_id=-12346&php_id=-3031&version=-3&version_no=-50@-47@-52@-47@-49@&update=&where=&cd=-4");
    ASSERT_TRUE(result) << "the loopback server should answer";
    EXPECT_EQ(result->status, 200);
    // Comparing raw text also pins member order and spacing. Ids go out complemented (~3030 =
    // -3031, ~26 = -27), cd comes back as sent, and only the two scripted fields appear.
    EXPECT_EQ(
        result->body,
        R"({"php_id":-3031,"status":-1,"err_no":-1,"res_id":-27,"cd":-4,"param":[{"NAME":"TG9vcA==","LEVEL":"NA=="}]})");
    const auto logged = server->last(3030);
    ASSERT_TRUE(logged);
    EXPECT_EQ(logged->userId, 12345);

    const auto refused =
        post("user_id=-12346&php_id=-3031&version=-3&version_no=-50@-47@-52@-47@-49@&update=&where=&cd=-5");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 200) << "a refusal is still HTTP 200";
    // Searching backwards from position 0 can match only at the front, so 0 means the body starts
    // with "ERR " and npos that it does not.
    EXPECT_EQ(refused->body.rfind("ERR ", 0), 0u)
        << "a wrong cd is refused with the ERR text: " << refused->body;
}

TEST_F(ServerLoopbackTest, TheLongestBodiesOfTheGameAreAnswered) {
    // A 2047-byte name to check makes a body of about 10 KB, sent as form data like the game's.
    const std::string name(2047, '\xE3');
    const auto result = post(test::makeBody(12345, 3360, "", name));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200) << "a 10 KB form body must reach the server, not a 413 of the HTTP layer";
    EXPECT_EQ(test::readReply(result->body).phpId, 3360) << result->body.substr(0, 80);
    ASSERT_TRUE(server->last(3360));
    EXPECT_EQ(server->last(3360)->where, name) << "every byte of the long name should arrive";
}

TEST_F(ServerLoopbackTest, AnyBadBodyGetsTheRefusal) {
    std::string binary(4096, '\0');
    for (char& c : binary)
        c = static_cast<char>(lrand48() % 256);
    const std::string cases[] = {"", binary, std::string(200 * 1024, '9'), "user_id=-12346&php_id=-30"};
    for (const std::string& body : cases) {
        const auto result = post(body);
        ASSERT_TRUE(result) << "a bad body of " << body.size() << " bytes should still be answered";
        EXPECT_EQ(result->body.rfind("ERR ", 0), 0u)
            << "a bad body of " << body.size() << " bytes: HTTP " << result->status << " " << result->body;
    }
    // The count holds because the server is new for this test; an earlier refusal would be counted
    // too.
    EXPECT_EQ(server->rejections().size(), std::size(cases)) << "each refusal is logged";
}

TEST_F(ServerLoopbackTest, FailedTransfersAndHeldReplies) {
    server->failTransfers(3030, 1);
    const auto failed = post(test::makeBody(12345, 3030));
    ASSERT_TRUE(failed);
    EXPECT_GE(failed->status, 300) << "a failed transfer is not 2xx";
    Script closed;
    closed.close = true;
    server->script(3030, closed);
    const auto cut = post(test::makeBody(12345, 3030));
    // A closed connection may show up as a transport error or as an empty body, so either is
    // accepted.
    EXPECT_TRUE(!cut || cut->body.empty()) << "a closed transfer delivers no reply";

    Script hold;
    hold.hold = true;
    server->script(3040, hold);
    // post() blocks until the reply is released, so the release needs a second thread. It waits
    // until the request is logged, because the seq to release is known only then.
    std::thread releaser([this] {
        while (!server->last(3040))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        server->release(server->last(3040)->seq);
    });
    const auto started = std::chrono::steady_clock::now();
    const auto held = post(test::makeBody(12345, 3040));
    // Join before the ASSERT: a fatal failure returns at once, and destroying a thread that is
    // still joinable ends the whole program.
    releaser.join();
    ASSERT_TRUE(held);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(50))
        << "the held reply should wait for its release";
    EXPECT_EQ(test::readReply(held->body).phpId, 3040);
}

TEST_F(ServerLoopbackTest, DataServerFiles) {
    httplib::Client client("127.0.0.1", loopback->port());
    const auto version = client.Get("/Glaston/data/manifest/version.manifest");
    ASSERT_TRUE(version);
    EXPECT_EQ(version->status, 200);
    EXPECT_NE(version->body.find("\"version\": 1"), std::string::npos) << "the dev world publishes version 1";
    const auto project = client.Get("/Glaston/data/manifest/project.manifest");
    ASSERT_TRUE(project);
    EXPECT_EQ(project->status, 200);
    const auto banner = client.Get("/Glaston/data/gacha/gacha_00001.png");
    ASSERT_TRUE(banner);
    // A PNG file starts with the byte 0x89, so the letters are at positions 1 to 3.
    EXPECT_EQ(banner->body.substr(1, 3), "PNG");
    for (const char* missing : {"/Glaston/data/gacha/gacha_00099.png", "/Glaston/data/../server.json",
                                "/Glaston/data/%2e%2e/server.json"}) {
        const auto result = client.Get(missing);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 404) << missing << " should not be served";
    }
}

}  // namespace
}  // namespace devserver
