// The request body: complemented ids, byte-encoded texts, the check digit and the id a visit sends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "manager/GameManager.h"
#include "network/ServerAPIRequest.h"

namespace {

// Checks the texts that invertMask and createParam build, comparing them as whole strings or by
// the parts that matter. Both return a plain char pointer, which Text takes over and releases with
// free, and str turns it into a string for the comparison. The ids come from the GameManager
// singleton, so the fixture replaces it around a test and sets a known id before a body is built.
struct FreeDeleter {
    void operator()(char* text) const { std::free(text); }
};
using Text = std::unique_ptr<char, FreeDeleter>;

// A null result becomes a visible "<null>", because building a std::string from a null pointer is
// undefined.
std::string str(const Text& text) {
    return text ? std::string(text.get()) : std::string("<null>");
}

class RequestEncodingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes numbers drawn from the drand48 family repeat from run to run.
        srand48(1102);
        GameManager::purge();
        GameManager::getInstance()->setRID(12345);
    }
    void TearDown() override { GameManager::purge(); }
};

TEST_F(RequestEncodingTest, InvertMaskEncodesEachByteComplemented) {
    // A byte b, read as signed, is written as -b - 1 in decimal followed by "@". The character 1
    // is 49 and gives -50@, while \xE3 is -29 and gives 28@.
    const struct {
        const char* text;
        const char* encoded;
    } cases[] = {
        {"1,2,3", "-50@-45@-51@-45@-52@"},
        {"abc", "-98@-99@-100@"},
        {"\xE3\x81\x82", "28@126@125@"},  // a multi-byte UTF-8 character: negative bytes turn positive
        {"0", "-49@"},
        {"1.3.0", "-50@-47@-52@-47@-49@"},
        {"\x7F\x80", "-128@127@"},  // the widest encodings of one byte
    };
    for (const auto& c : cases) {
        EXPECT_EQ(str(Text(ServerAPIRequest::invertMask(c.text))), c.encoded)
            << "the byte encoding of \"" << c.text << "\" is what the server decodes";
    }
    EXPECT_EQ(ServerAPIRequest::invertMask(nullptr), nullptr) << "a null text encodes to no text";
    EXPECT_EQ(ServerAPIRequest::invertMask(""), nullptr) << "an empty text encodes to no text";
}

TEST_F(RequestEncodingTest, BodiesCarryTheAgreedCheckDigit) {
    // The ids are complemented as numbers, so 12345 goes out as -12346 and a missing player, id 0,
    // as -1. The texts go through the byte encoding, so where "3" becomes -52@. A null and an
    // empty text both leave their field empty, but the key stays in the body.
    const struct {
        const char* name;
        int rid;
        int api;
        const char* update;
        const char* where;
        const char* body;
    } cases[] = {
        {"catalogue read", 12345, 3030, nullptr, nullptr,
         "user_id=-12346&php_id=-3031&version=-3&version_no=-50@-47@-52@-47@-49@&update=&where=&cd=-4"},
        {"item kind 3", 12345, 3050, nullptr, "3",
         "user_id=-12346&php_id=-3051&version=-3&version_no=-50@-47@-52@-47@-49@&update=&where=-52@&cd=-8"},
        {"layout 5 of player 77", 77, 3400, nullptr, "5",
         "user_id=-78&php_id=-3401&version=-3&version_no=-50@-47@-52@-47@-49@&update=&where=-54@&cd=-4"},
        {"no player yet, update 0", 0, 2000, "0", "",
         "user_id=-1&php_id=-2001&version=-3&version_no=-50@-47@-52@-47@-49@&update=-49@&where=&cd=-1"},
    };
    for (const auto& c : cases) {
        GameManager::getInstance()->setRID(c.rid);
        EXPECT_EQ(str(Text(ServerAPIRequest::createParam(c.api, c.update, c.where, 0))), c.body)
            << c.name << ": the body must match the protocol byte for byte, or the server rejects it";
    }
    GameManager::getInstance()->setRID(12345);
    EXPECT_EQ(str(Text(ServerAPIRequest::createParam(3030))),
              str(Text(ServerAPIRequest::createParam(3030, nullptr, nullptr, 0))))
        << "the id-only form is the four-argument form with no texts and the current id";
}

TEST_F(RequestEncodingTest, LongValueTextTravelsWhole) {
    const std::string value(300, '\x80');  // the widest encoding: 5 characters a byte
    const std::string body = str(Text(ServerAPIRequest::createParam(2020, value.c_str(), nullptr, 0)));
    // The 300 bytes of value -128 give 300 times "127@", which is 1200 characters.
    std::string expected;
    for (int i = 0; i < 300; ++i)
        expected += "127@";
    // The 8 skips the length of "&update=", so the cut starts at the encoded value and ends just
    // before "&where=".
    const std::size_t start = body.find("&update=") + 8;
    EXPECT_EQ(body.substr(start, body.find("&where=") - start), expected)
        << "a 300-byte value must be sent whole, not cut to a fixed buffer";

    const std::string digits(300, '9');
    const std::string longBody =
        str(Text(ServerAPIRequest::createParam(2020, digits.c_str(), digits.c_str(), 0)));
    std::string nines;
    for (int i = 0; i < 300; ++i)
        nines += "-58@";
    // Searching for both values together with the keys around them shows that nothing is lost
    // between them and that the check digit still follows. Its value is left open here.
    EXPECT_NE(longBody.find("&update=" + nines + "&where=" + nines + "&cd=-"), std::string::npos)
        << "two 300-byte values must both fit the body";
}

TEST_F(RequestEncodingTest, KeptAsideIdIsSentOnlyWhenAsked) {
    GameManager* manager = GameManager::getInstance();
    manager->setRID(5);
    const std::string outside =
        str(Text(ServerAPIRequest::createParam(3300, nullptr, "77", manager->getBackupRID())));
    // A search with rfind from position 0 can match only at the start, so this tests the prefix.
    // The current id 5 goes out as -6.
    EXPECT_EQ(outside.rfind("user_id=-6&", 0), 0u) << "outside a visit the current id goes out: " << outside;

    // From here 77 is the current id and 5 is the one kept aside. Passing getBackupRID() therefore
    // gives -6, while the id-only form below gives -78.
    manager->backupRID(77);
    const std::string own =
        str(Text(ServerAPIRequest::createParam(3300, nullptr, "77", manager->getBackupRID())));
    EXPECT_EQ(own.rfind("user_id=-6&", 0), 0u)
        << "during a visit a profile request must carry the own id: " << own;
    const std::string read = str(Text(ServerAPIRequest::createParam(3080)));
    EXPECT_EQ(read.rfind("user_id=-78&", 0), 0u) << "during a visit reads carry the friend's id: " << read;
}

}  // namespace
