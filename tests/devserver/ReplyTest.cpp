// Replies as the server writes them, checked against documents written by hand from the reply rules.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>

#include "devserver/Base64.h"
#include "devserver/KeyLists.h"
#include "devserver/Reply.h"

namespace devserver {
namespace {

// Builds Reply values in memory, writes them with writeReply and compares the JSON with documents
// written by hand. Records take a path of their own: recordByList picks the keys of a numbered
// list out of a Record as plain text, and writeReply then encodes that text as base64. The last
// two tests check the key lists and the base64 functions separately, without a Reply.
class ServerReplyTest : public ::testing::Test {
protected:
    void SetUp() override { srand48(1104); }

    // rapidjson compares objects without regard to member order but arrays in order, so these
    // checks do not pin the order of keys. The expected text is tested first, so a typing mistake
    // there is not blamed on the server. A fatal failure leaves only this helper, and the calling
    // test goes on.
    static void expectSameJson(const std::string& written, const std::string& expected, const char* what) {
        rapidjson::Document a;
        rapidjson::Document b;
        a.Parse(written.c_str());
        b.Parse(expected.c_str());
        ASSERT_FALSE(b.HasParseError()) << what << ": the expected document itself is broken";
        ASSERT_FALSE(a.HasParseError()) << what << ": the server wrote JSON that does not parse: " << written;
        EXPECT_TRUE(a == b) << what << ": expected\n  " << expected << "\nbut the server wrote\n  "
                            << written;
    }
};

TEST_F(ServerReplyTest, StatusReplyMatchesTheWorkedExample) {
    Record status;
    status.set("NAME", std::string("Kotori"));
    const std::pair<const char*, int> values[] = {
        {"LEVEL", 2},          {"EXP", 150},          {"MAKE_HELP", 0},  {"HELP_POINT", 0},
        {"FRIEND_PRESENT", 0}, {"RANDOM_PRESENT", 0}, {"FRIEND_NUM", 3}, {"GOLD", 99500},
        {"COIN", 30},          {"FRIEND_NUM_ALL", 3}, {"DATE_WEEK", 0}};
    for (const auto& [key, value] : values)
        status.set(key, value);
    Reply reply;
    reply.phpId = 3030;
    reply.list = 26;
    reply.cd = -4;
    reply.records.push_back(recordByList(status, 26));
    // Integers become decimal text before base64: 150 is written as "150", then "MTUw". The
    // envelope numbers are complemented instead, so 3030 gives -3031, list 26 gives -27 and error
    // 0 gives -1, while cd is already in its sent form and stays -4.
    expectSameJson(writeReply(reply),
                   R"({"php_id": -3031, "status": -1, "err_no": -1, "res_id": -27, "cd": -4,
                       "param": [{"NAME": "S290b3Jp", "LEVEL": "Mg==", "EXP": "MTUw", "MAKE_HELP": "MA==",
                                  "HELP_POINT": "MA==", "FRIEND_PRESENT": "MA==", "RANDOM_PRESENT": "MA==",
                                  "FRIEND_NUM": "Mw==", "GOLD": "OTk1MDA=", "COIN": "MzA=", "FRIEND_NUM_ALL": "Mw==",
                                  "DATE_WEEK": "MA=="}]})",
                   "3030 reply");
}

TEST_F(ServerReplyTest, ShapesOfTheProtocol) {
    Reply maintenance;
    maintenance.phpId = 1000;
    maintenance.errorId = 1000;
    maintenance.cd = -6;
    maintenance.maintenanceText = "Maintenance until 15:00";
    // No list is set here, and res_id comes out as -84, the complement of 83, the empty list. The
    // maintenance text takes the place of the records, so param is an object and not an array.
    // Status stays -1 even with an error; only err_no carries it.
    expectSameJson(writeReply(maintenance),
                   R"({"php_id": -1001, "status": -1, "err_no": -1001, "res_id": -84, "cd": -6,
                       "param": {"mente_text": "TWFpbnRlbmFuY2UgdW50aWwgMTU6MDA="}})",
                   "maintenance");

    // An acknowledgement still has one record in its array, an empty one; the array itself is not
    // empty.
    expectSameJson(writeReply(Reply::ack(2040, -4)),
                   R"({"php_id": -2041, "status": -1, "err_no": -1, "res_id": -84, "cd": -4, "param": [{}]})",
                   "acknowledgement");

    Record ice;
    ice.set("ICE_ID", 77);
    Reply newIce;
    newIce.phpId = 2080;
    newIce.list = 50;
    newIce.cd = -2;
    newIce.records.push_back(recordByList(ice, 50));
    expectSameJson(writeReply(newIce),
                   R"({"php_id": -2081, "status": -1, "err_no": -1, "res_id": -51, "cd": -2,
                       "param": [{"ICE_ID": "Nzc="}]})",
                   "new ice id");

    Record time;
    time.set("time", std::string("2024-05-01 23:00:00"));
    Reply clock;
    clock.phpId = 3550;
    clock.list = 86;
    clock.cd = -9;
    // Param::Object writes the single record directly as param, without the array around it.
    clock.param = Reply::Param::Object;
    clock.records.push_back(recordByList(time, 86));
    expectSameJson(writeReply(clock),
                   R"({"php_id": -3551, "status": -1, "err_no": -1, "res_id": -87, "cd": -9,
                       "param": {"time": "MjAyNC0wNS0wMSAyMzowMDowMA=="}})",
                   "server time as an object");

    Reply userError;
    userError.phpId = 3040;
    userError.errorId = 3000;
    userError.cd = -1;
    // Param::Absent drops the member entirely, which differs from the empty record of an
    // acknowledgement.
    userError.param = Reply::Param::Absent;
    expectSameJson(writeReply(userError),
                   R"({"php_id": -3041, "status": -1, "err_no": -3001, "res_id": -84, "cd": -1})",
                   "user-status error without param");
}

TEST_F(ServerReplyTest, EveryKeyOfEveryListIsWrittenWithZeroAsTheTextZero) {
    for (int list = kFirstKeyList; list <= kLastKeyList; ++list) {
        // An empty Record makes every key a missing one, so this shows the defaults for each list.
        const ReplyRecord written = recordByList(Record{}, list);
        const auto& keys = keyList(list);
        // Has to be fatal, since the loop below indexes written by the positions of keys.
        ASSERT_EQ(written.size(), keys.size()) << "list " << list << ": every key should be written";
        for (std::size_t i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(written[i].first, memberName(keys[i])) << "list " << list << ": keys keep their order";
            // The record still holds plain text at this point; "0" becomes "MA==" only when the
            // reply is written. Missing text keys stay empty.
            EXPECT_EQ(written[i].second, isTextKey(keys[i]) ? "" : "0")
                << "list " << list << " key " << keys[i]
                << ": a missing integer must go out as \"0\" (\"MA==\")";
        }
    }
    EXPECT_EQ(keyList(14).size(), 4u) << "list 14 has four keys";
    EXPECT_TRUE(keyList(kAckList).empty()) << "list 83 is the empty list";
    EXPECT_EQ(keyList(87), keyList(88)) << "lists 87 and 88 are the same";
    EXPECT_EQ(keyList(35), keyList(48)) << "lists 35 and 48 are the same";
    EXPECT_TRUE(keyList(0).empty() && keyList(89).empty()) << "numbers outside 1..88 have no keys";
}

TEST_F(ServerReplyTest, Base64RoundTripsAnyBytes) {
    const std::pair<const char*, const char*> known[] = {
        {"", ""}, {"0", "MA=="}, {"77", "Nzc="}, {"150", "MTUw"}, {"Kotori", "S290b3Jp"}};
    for (const auto& [plain, encoded] : known) {
        EXPECT_EQ(base64Encode(plain), encoded) << "encoding \"" << plain << "\"";
        EXPECT_EQ(base64Decode(encoded).value_or("<refused>"), plain) << "decoding \"" << encoded << "\"";
    }
    // Lengths run from 0 to 39, so all three padding cases can occur, and the bytes may include
    // zeros.
    for (int round = 0; round < 200; ++round) {
        std::string bytes(static_cast<std::size_t>(lrand48() % 40), '\0');
        for (char& c : bytes)
            c = static_cast<char>(lrand48() % 256);
        EXPECT_EQ(base64Decode(base64Encode(bytes)).value_or("<refused>"), bytes)
            << "round trip of random bytes";
    }
    // "MB==" has a valid length and alphabet, but B leaves a set bit among the four unused ones.
    // It would give the same byte as "MA==", so accepting it would allow two spellings of one
    // value.
    for (const char* bad : {"M", "MA=", "M===", "MA==MA==x", "M@==", "MB=="})
        EXPECT_FALSE(base64Decode(bad)) << "\"" << bad << "\" is not canonical base64 and should be refused";
}

}  // namespace
}  // namespace devserver
