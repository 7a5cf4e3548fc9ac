// The request envelope read from the server's side: the worked bodies decode, every malformed one is refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ServerTestSupport.h"
#include "devserver/RequestBody.h"

namespace devserver {
namespace {

// Feeds request bodies to decodeRequestBody and checks the decoded fields, or the refusal and its
// reason. Bodies come from three sources: complete literals, body(), which joins fields already in
// their sent form, and test::makeBody, which takes plain values. Since body() may compute cd with
// checkValue, a separate test pins that function to sums worked out by hand.
constexpr char kVersionNo[] = "-50@-47@-52@-47@-49@";

// Arguments are inserted as given, which lets a test pass broken fields. The "-3" given to
// checkValue must match the version written into the text below, or the computed cd would not fit
// the body.
std::string body(const std::string& userId, const std::string& phpId, const std::string& update,
                 const std::string& where, std::string cd) {
    // Bodies of the table that do not pin their cd get it from the byte sums, pinned by the test below.
    if (cd.empty()) cd = std::to_string(checkValue(userId, phpId, "-3", kVersionNo, update, where));
    return "user_id=" + userId + "&php_id=" + phpId + "&version=-3&version_no=" + kVersionNo +
           "&update=" + update + "&where=" + where + "&cd=" + cd;
}

class ServerBodyTest : public ::testing::Test {
protected:
    void SetUp() override { srand48(1102); }
};

TEST_F(ServerBodyTest, WorkedBodiesDecode) {
    struct Case {
        const char* name;
        std::string body;
        int userId;
        int api;
        std::string update;
        std::string where;
    };
    // Ids are complemented as whole numbers (~-12346 = 12345), and text byte by byte, each number
    // ending in @: "-52@" is ~-52 = 51, the character "3". Bytes count as signed, so 0xE3 is -29
    // and is sent as 28. Player 0 is sent as -1.
    const Case cases[] = {
        {"createParam(3030), player 12345",
         "user_id=-12346&php_id=-3031&version=-3&version_no=-50@-47@-52@-47@-49@&update=&where=&cd=-4", 12345,
         3030, "", ""},
        {"3050 where \"3\"", body("-12346", "-3051", "", "-52@", "-8"), 12345, 3050, "", "3"},
        {"3400 for player 77 where \"5\"", body("-78", "-3401", "", "-54@", "-4"), 77, 3400, "", "5"},
        {"no player yet", body("-1", "-2011", "-49@", "", ""), 0, 2010, "0", ""},
        {"\"1,2,3\"", body("-12346", "-2071", "-50@-45@-51@-45@-52@", "", ""), 12345, 2070, "1,2,3", ""},
        {"\"abc\"", body("-12346", "-3361", "", "-98@-99@-100@", ""), 12345, 3360, "", "abc"},
        {"UTF-8 \"\xE3\x81\x82\"", body("-12346", "-3361", "", "28@126@125@", ""), 12345, 3360, "",
         "\xE3\x81\x82"},
    };
    for (const Case& c : cases) {
        const std::string& text = c.body;
        RequestBody decoded;
        std::string reason;
        ASSERT_TRUE(decodeRequestBody(text, decoded, reason))
            << c.name << ": the body should decode, but was refused (" << reason << "): " << text;
        EXPECT_EQ(decoded.userId, c.userId) << c.name << ": the user id is complemented back";
        EXPECT_EQ(decoded.api, c.api) << c.name << ": the API id is complemented back";
        EXPECT_EQ(decoded.update, c.update) << c.name << ": update bytes";
        EXPECT_EQ(decoded.where, c.where) << c.name << ": where bytes";
    }
}

TEST_F(ServerBodyTest, CheckValueFollowsTheByteSums) {
    // The sum runs over the characters of the fields as sent, signs and @ included: 301 + 244 + 96
    // + 1072 = 1713. Its last digit 3 is then complemented to -4. Field names and separators add
    // nothing.
    EXPECT_EQ(checkValue("-12346", "-3031", "-3", kVersionNo, "", ""), -4) << "sum 1713 gives digit 3, cd -4";
    EXPECT_EQ(checkValue("-12346", "-3051", "-3", kVersionNo, "", "-52@"), -8)
        << "sum 1927 gives digit 7, cd -8";
    EXPECT_EQ(checkValue("-78", "-3401", "-3", kVersionNo, "", "-54@"), -4)
        << "sum 1783 gives digit 3, cd -4";
}

TEST_F(ServerBodyTest, LongValuesAreTakenWhole) {
    std::string text(300, 'x');
    // Bytes range from 1 to 255, so zero does not occur here; the fixed seed gives the same text
    // on every run.
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>(lrand48() % 255 + 1);
    const std::string built = test::makeBody(12345, 3360, "", text);
    RequestBody decoded;
    std::string reason;
    ASSERT_TRUE(decodeRequestBody(built, decoded, reason)) << "a 300-byte value should decode: " << reason;
    EXPECT_EQ(decoded.where, text) << "every byte of a 300-byte value should come back";
}

TEST_F(ServerBodyTest, MalformedBodiesAreRefused) {
    const std::string good = test::makeBody(12345, 3030);
    // The cd pair is last, so the final '=' marks where its value begins. Only that value is
    // replaced.
    const std::string wrongCd = good.substr(0, good.rfind('=') + 1) + "-5";
    struct Case {
        const char* name;
        std::string body;
    };
    // Several cases keep a matching cd, so the sum alone cannot refuse them: reordering the pairs
    // or dropping the empty where leaves 1713, and version -4 raises it to 1714, which fits cd -5.
    // A cd of -11 would stand for 10, which is no single digit. Byte values -129 and 128 lie just
    // outside a signed byte. The binary case gives its length because the text starts with a zero
    // byte. In the last case each 'a' is sent as "-98@", four characters, so where alone fills
    // kMaxBodyBytes and the other pairs exceed it.
    const Case cases[] = {
        {"empty body", ""},
        {"wrong check value", wrongCd},
        {"cd out of range", good.substr(0, good.rfind('=') + 1) + "-11"},
        {"pairs out of order",
         "php_id=-3031&user_id=-12346&version=-3&version_no=-50@-47@-52@-47@-49@&update=&where=&cd=-4"},
        {"a missing pair",
         "user_id=-12346&php_id=-3031&version=-3&version_no=-50@-47@-52@-47@-49@&update=&cd=-4"},
        {"an extra pair", good + "&x=1"},
        {"byte value -129", body("-12346", "-3361", "", "-129@", "-1")},
        {"byte value 128", body("-12346", "-3361", "", "128@", "-1")},
        {"no final @", body("-12346", "-3361", "", "-98@-99", "-1")},
        {"empty byte", body("-12346", "-3361", "", "@", "-1")},
        {"unterminated huge number", body("-12346", "-3361", "", std::string(5000, '9'), "-1")},
        {"user id beyond int32", body("-99999999999", "-3031", "", "", "-1")},
        {"php_id not a number", body("-12346", "-30x1", "", "", "-1")},
        {"sign alone", body("-", "-3031", "", "", "-1")},
        {"wrong protocol version",
         "user_id=-12346&php_id=-3031&version=-4&version_no=-50@-47@-52@-47@-49@&update=&where=&cd=-5"},
        {"wrong client version",
         "user_id=-12346&php_id=-3031&version=-3&version_no=-50@-47@-52@-47@-50@&update=&where=&cd=-5"},
        {"url-encoded body", "user_id%3D-12346"},
        {"binary", std::string("\0\xff\x01&=&=", 7)},
        {"over 64 KiB", test::makeBody(12345, 3360, "", std::string(kMaxBodyBytes / 4, 'a'))},
    };
    for (const Case& c : cases) {
        // Both are new for each case, so a reason left by one refusal cannot satisfy the check for
        // the next.
        RequestBody decoded;
        std::string reason;
        EXPECT_FALSE(decodeRequestBody(c.body, decoded, reason))
            << c.name << ": the body should be refused, but it decoded as API " << decoded.api;
        EXPECT_FALSE(reason.empty()) << c.name << ": a refusal should say why";
    }
}

}  // namespace
}  // namespace devserver
