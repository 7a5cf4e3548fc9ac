// Scripted replies, transport faults, frame delays, held replies and switches, in process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ServerTestSupport.h"

namespace devserver {
namespace {

using test::kPlayerRid;
using test::kPlayerUuid;
using test::makeBody;
using test::readReply;

// Each test gets its own server, driven in two ways: answer() calls handle() and has the reply at
// once, while post() queues a request whose outcome arrives as the test advances frames.
class ServerScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        srand48(1103);
        server = test::makeServer();
        // makeServer has already reported why loading failed; this fatal check keeps the test body
        // from running on a null pointer.
        ASSERT_TRUE(server);
    }

    // Posts a body; the delivered outcome lands in `delivered` at the frame it is due.
    void post(int api, const std::string& update = "", const std::string& where = "", int rid = kPlayerRid) {
        // The frame is read when the callback runs, not when the request is posted. The callback
        // captures this, so it must not be called after the fixture is gone.
        server->post(makeBody(rid, api, update, where), [this](const GameServer::Outcome& outcome) {
            delivered.push_back({server->frame(), outcome});
        });
    }

    std::string answer(int api, const std::string& update = "", const std::string& where = "") {
        return server->handle(makeBody(kPlayerRid, api, update, where)).body;
    }

    struct Delivered {
        int frame;
        GameServer::Outcome outcome;
    };
    // Declared before server and so destroyed after it, which keeps the vector alive for as long
    // as the server can hold callbacks that write to it.
    std::vector<Delivered> delivered;
    std::unique_ptr<GameServer> server;
};

TEST_F(ServerScriptTest, ScriptedRecordsOnceOrAlways) {
    Script once;
    once.list = 26;
    once.records = std::vector<std::map<std::string, std::string>>{{{"NAME", "Scripted"}, {"LEVEL", "9"}}};
    server->script(3030, once);
    const auto first = readReply(answer(3030));
    ASSERT_EQ(first.records.size(), 1u);
    EXPECT_EQ(first.records[0].at("NAME"), "Scripted");
    EXPECT_FALSE(first.records[0].count("EXP"))
        << "a scripted record carries only the keys given (slot shifting)";
    EXPECT_EQ(readReply(answer(3030)).records[0].at("NAME"), "Kotori") << "a one-shot script is used once";

    Script always;
    always.sticky = true;
    always.phpId = 3031;
    // The script is keyed by the requested id 3040 but puts 3031 in the header, so the reads below
    // can tell a scripted reply from an ordinary one, and the second shows it was not used up.
    server->script(3040, always);
    EXPECT_EQ(readReply(answer(3040)).phpId, 3031);
    EXPECT_EQ(readReply(answer(3040)).phpId, 3031) << "a sticky script stays";
    EXPECT_EQ(server->last(3040)->outcome, LogEntry::Outcome::Scripted);

    Script onlyKindTwo;
    onlyKindTwo.matchWhere = "2";
    onlyKindTwo.param = R"("not an object")";
    server->script(3050, onlyKindTwo);
    // Kind 3 is asked first: had it used up the one-shot script, the kind 2 request below would
    // get an ordinary reply.
    EXPECT_EQ(readReply(answer(3050, "", "3")).records.empty(), false)
        << "a script matching where 2 leaves kind 3";
    // The text is searched directly, because readReply decodes only object and array params and
    // would show nothing of a string.
    EXPECT_NE(answer(3050, "", "2").find(R"("param":"not an object")"), std::string::npos)
        << "raw param verbatim";
}

TEST_F(ServerScriptTest, HeaderAndParamShapes) {
    struct Case {
        const char* name;
        Script script;
        const char* expected;  // a piece of the written body
    };
    Script list0;
    list0.list = 0;
    Script list99;
    list99.list = 99;
    Script status;
    status.status = 5;
    Script object;
    object.paramAsObject = true;
    Script emptyValue;
    emptyValue.records = std::vector<std::map<std::string, std::string>>{{{"LAYOUT_ID", ""}}};
    // Header numbers are written as their bitwise complement, ~n = -n - 1: 0 becomes -1, 99
    // becomes -100 and 5 becomes -6. The trailing comma matters, as "res_id":-1 alone would also
    // match -100. MQ== is base64 for "1", and the closing }] shows that LAYOUT_ID is the record's
    // only key.
    const Case cases[] = {
        {"list 0", list0, R"("res_id":-1,)"},
        {"a list outside 1..88", list99, R"("res_id":-100,)"},
        {"a status", status, R"("status":-6,)"},
        {"param as an object", object, R"("param":{"LAYOUT_ID":"MQ==")"},
        {"an empty string value", emptyValue, R"("param":[{"LAYOUT_ID":""}])"},
    };
    for (const Case& c : cases) {
        server->script(3040, c.script);
        // Matching the written text catches what readReply hides: it returns 0 both for a list of
        // 0 and for a missing res_id.
        const std::string written = answer(3040);
        EXPECT_NE(written.find(c.expected), std::string::npos)
            << c.name << ": expected " << c.expected << " in " << written;
    }
}

TEST_F(ServerScriptTest, ErrorIdsHaveTheirShapes) {
    Script maintenance;
    maintenance.errorId = 1000;
    maintenance.maintenanceText = "Maintenance until 15:00";
    server->script(1000, maintenance);
    const auto down = readReply(answer(1000));
    EXPECT_EQ(down.errorId, 1000);
    EXPECT_TRUE(down.paramIsObject) << "maintenance needs \"param\" as an object";
    EXPECT_EQ(down.menteText, "Maintenance until 15:00");

    Script maintenanceArray;
    maintenanceArray.errorId = 1000;
    maintenanceArray.param = std::string("[]");
    server->script(1000, maintenanceArray);
    const auto keepText = readReply(answer(1000));
    EXPECT_EQ(keepText.errorId, 1000);
    EXPECT_TRUE(keepText.hasParam && !keepText.paramIsObject) << "maintenance with \"param\" not an object";

    Script update;
    update.errorId = 2000;
    server->script(1000, update);
    const auto outdated = readReply(answer(1000));
    EXPECT_EQ(outdated.errorId, 2000);
    EXPECT_FALSE(outdated.records.empty()) << "an app-update reply still carries its records";

    for (const int id : {3000, 2, 77}) {
        Script error;
        error.errorId = id;
        server->script(3030, error);
        const auto reply = readReply(answer(3030));
        EXPECT_EQ(reply.errorId, id);
        EXPECT_FALSE(reply.hasParam) << "error " << id << " replies carry no param";
    }
}

TEST_F(ServerScriptTest, BrokenBodiesAndTransfers) {
    Script empty;
    empty.body = "";
    server->script(3030, empty);
    EXPECT_EQ(answer(3030), "") << "an empty body";
    Script truncated;
    // The body stops inside a string, so parsing fails and readReply returns with json still
    // false.
    truncated.body = R"({"php_id": -3031, "param": [{"NAME": "S2)";
    server->script(3030, truncated);
    EXPECT_FALSE(readReply(answer(3030)).json) << "a truncated body";

    // Two failed transfers: the world takes only the third try's write.
    server->failTransfers(2030, 2);
    // The first update value is the level read back through 3030: it starts at 2 and becomes 9
    // only when the third send gets through. The 3030 read between the sends does not use up one
    // of the two failures, which are counted for 2030.
    const std::string save = makeBody(kPlayerRid, 2030, "9,0,0,0,0,0,0,1,1");
    EXPECT_EQ(server->handle(save).kind, GameServer::Outcome::Kind::Failed);
    EXPECT_EQ(readReply(answer(3030)).integer(0, "LEVEL"), 2)
        << "a failed transfer leaves the world as it was";
    EXPECT_EQ(server->handle(save).kind, GameServer::Outcome::Kind::Failed);
    EXPECT_EQ(server->handle(save).kind, GameServer::Outcome::Kind::Answer) << "the third try gets through";
    EXPECT_EQ(readReply(answer(3030)).integer(0, "LEVEL"), 9);

    Script status;
    status.httpStatus = 500;
    server->script(2030, status);
    // Level 7 is sent here and 5 below, both different from the stored 9, so either write taking
    // effect would show in the read after it.
    EXPECT_EQ(server->handle(makeBody(kPlayerRid, 2030, "7,0,0,0,0,0,0,1,1")).httpStatus, 500);
    EXPECT_EQ(readReply(answer(3030)).integer(0, "LEVEL"), 9)
        << "a 500 is a failed transfer: its resend writes";

    Script noWrite;
    noWrite.errorId = 3000;
    noWrite.applyWrite = false;
    server->script(2030, noWrite);
    EXPECT_EQ(readReply(server->handle(makeBody(kPlayerRid, 2030, "5,0,0,0,0,0,0,1,1")).body).errorId, 3000);
    EXPECT_EQ(readReply(answer(3030)).integer(0, "LEVEL"), 9) << "a scripted error that skips the write";
}

TEST_F(ServerScriptTest, RepliesComeInRequestOrderAfterTheirDelay) {
    // Both requests are posted at frame 0, making 3030 due at frame 3 and 3040 at frame 1. The
    // later request waits behind the earlier one, so both arrive at frame 3 in posting order.
    post(3030);
    Script quick;
    quick.delay = 1;
    server->script(3040, quick);
    post(3040);
    server->advanceFrame();
    EXPECT_TRUE(delivered.empty()) << "3040 is due next frame, but 3030 before it is not: order holds";
    server->advanceFrame();
    EXPECT_TRUE(delivered.empty()) << "the default delay is 3 frames";
    server->advanceFrame();
    ASSERT_EQ(delivered.size(), 2u) << "both replies are delivered at frame 3";
    EXPECT_EQ(readReply(delivered[0].outcome.body).phpId, 3030);
    EXPECT_EQ(readReply(delivered[1].outcome.body).phpId, 3040);
    EXPECT_EQ(delivered[0].frame, 3);
}

TEST_F(ServerScriptTest, HeldRepliesWaitForTheirRelease) {
    // With a delay of 1, ten frames are far more than either reply needs, so an empty list points
    // to the hold and not to the delay.
    server->setDelay(1);
    Script hold;
    hold.hold = true;
    server->script(2030, hold);
    post(2030, "2,150,0,0,0,0,3,99500,30");
    post(3230);
    for (int i = 0; i < 10; ++i)
        server->advanceFrame();
    EXPECT_TRUE(delivered.empty()) << "a held reply keeps itself and the later ones back";
    // The request is in the log already, though its reply has not been delivered, so its sequence
    // number can be read here.
    const std::uint64_t seq = server->last(2030)->seq;
    EXPECT_TRUE(server->isHeld(seq));
    server->releaseApi(2030);
    server->advanceFrame();
    ASSERT_EQ(delivered.size(), 2u) << "released, both replies arrive in order";
    EXPECT_TRUE(server->last(2030)->released);
}

TEST_F(ServerScriptTest, SwitchesAndTheLog) {
    // Each switch is turned off before the next is turned on, so a reply shows the effect of one
    // switch alone.
    server->setMaintenance(std::string("Back soon"));
    EXPECT_EQ(readReply(answer(3030)).menteText, "Back soon");
    server->setMaintenance(std::nullopt);
    server->setAppUpdate(true);
    EXPECT_EQ(readReply(answer(3030)).errorId, 2000);
    server->setAppUpdate(false);
    server->setRejectAll(true);
    EXPECT_EQ(answer(3030).rfind("ERR ", 0), 0u) << "reject-everything answers the refusal text";
    server->setRejectAll(false);

    const std::string refused = server->handle("user_id=-1&php_id=-3031").body;
    EXPECT_EQ(refused.rfind("ERR ", 0), 0u) << "a malformed body is answered \"ERR <reason>\", not JSON";
    // The two entries are the reject-everything refusal and the malformed body, so another refused
    // request added above would change this count.
    ASSERT_EQ(server->rejections().size(), 2u);
    EXPECT_EQ(server->rejections().back().body, "user_id=-1&php_id=-3031")
        << "the log keeps the refused body";

    server->handle(makeBody(kPlayerRid, 2000, "", kPlayerUuid));
    server->handle(makeBody(kPlayerRid, 2040, "x"));
    EXPECT_TRUE(server->last(2040)->badValue) << "a value that does not fit its format";
    // A bad value gets a JSON reply with error id 1, not the "ERR " text. This second send also
    // counts towards the 2 expected at the end.
    EXPECT_EQ(readReply(server->handle(makeBody(kPlayerRid, 2040, "x")).body).errorId, 1);
    server->handle(makeBody(kPlayerRid, 4321));
    EXPECT_TRUE(server->last(4321)->unknownId) << "an id the world does not know is acknowledged and flagged";
    // The lookup is per id, so the login is still found after the later 2040 and 4321 requests.
    const auto login = server->last(2000);
    EXPECT_EQ(login->whereFields, std::vector<std::string>{kPlayerUuid}) << "the log keeps the parsed fields";
    EXPECT_EQ(login->userId, kPlayerRid);
    EXPECT_EQ(server->count(2040), 2);
}

}  // namespace
}  // namespace devserver
