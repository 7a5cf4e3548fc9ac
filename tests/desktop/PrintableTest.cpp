// What the desktop host and the tests may print: control characters and stray bytes escaped so that
// no text acts on the terminal, and identifiers masked by a fingerprint that tells them apart.
#include "desktop/Printable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "network/ServerAPI.h"

namespace {

using desktop::masked;
using desktop::printable;

// Feeds text to printable, masked and printableValue and compares the exact output. The first test
// covers escaping byte by byte, the second the masking of ids, both inside running text and in the
// fields of a request's value.
class PrintableTest : public ::testing::Test {
protected:
    // A fixed seed makes whatever draws from the drand48 family repeat the same sequence in each
    // test.
    void SetUp() override { srand48(14); }
};

TEST_F(PrintableTest, NothingATerminalWouldActOnGetsThrough) {
    struct Case {
        const char* name;
        std::string text;
        std::string printed;
    };
    // Valid UTF-8 passes unchanged, and a valid C1 character is escaped by code point: C2 9B is
    // U+009B. Bytes that form no valid character are escaped singly, such as C0 AF, an overlong
    // "/", and ED A0 80, the surrogate U+D800. The NUL case needs its explicit length 4, or the
    // string would end at the NUL. The CSI literal is split because "\x9B31" would read as one
    // longer hex escape.
    const Case cases[] = {
        {"plain text", "Hanako 42", "Hanako 42"},
        {"Japanese", "\xE3\x81\x82\xE3\x81\x84", "\xE3\x81\x82\xE3\x81\x84"},
        {"line breaks and tabs", "a\nb\r\tc", "a\\nb\\r\\tc"},
        {"an escape sequence", "Ha\x1b[2Jko", "Ha\\x1b[2Jko"},
        {"NUL and DEL", std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
        {"a C1 control (CSI)",
         "a\xC2\x9B"
         "31m",
         "a\\u009b31m"},
        {"a stray continuation byte", "a\x80z", "a\\x80z"},
        {"a cut character", "a\xE3\x81", "a\\xe3\\x81"},
        {"an overlong encoding", "\xC0\xAF", "\\xc0\\xaf"},
        {"a surrogate", "\xED\xA0\x80", "\\xed\\xa0\\x80"},
        {"a backslash, so that escapes cannot be faked", "a\\x1b", "a\\\\x1b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(printable(c.text), c.printed) << c.name;
}

TEST_F(PrintableTest, IdentifiersAreMaskedByAFingerprint) {
    const std::string device = "2245bd5f-bb68-4f68-a2eb-92502318fa4e";
    const std::string other = "0f8fad5b-d9cb-469f-a165-70867728950e";
    // The id is found within other text; only the id is replaced and the quotes around it stay.
    const std::string shown = printable("where '" + device + "'");
    EXPECT_EQ(shown.find(device), std::string::npos) << "the device id is a login credential: " << shown;
    EXPECT_EQ(shown, "where '" + masked(device) + "'");
    EXPECT_EQ(printable(device), printable(device)) << "one id prints alike each time";
    EXPECT_NE(masked(device), masked(other)) << "two devices should be told apart";
    EXPECT_NE(printable("ID:" + std::string("2245BD5F-BB68-4F68-A2EB-92502318FA4E")).find("<id "),
              std::string::npos)
        << "upper-case ids are masked too";

    // The receipt check: product id, order id, purchase token; only the product may show.
    const std::string receipt =
        desktop::printableValue(API_CHECK_RECEIPT, "qor.ticket.10,GPA.1234-5678,tok-secret");
    // The value is split at commas and every field after the first is masked, though neither has
    // the shape of a device id.
    EXPECT_EQ(receipt, "qor.ticket.10," + masked("GPA.1234-5678") + "," + masked("tok-secret"));
    // The request's id decides: a value of the same shape under another request is not split or
    // masked.
    EXPECT_EQ(desktop::printableValue(API_LOGIN, "qor.ticket.10,GPA.1"), "qor.ticket.10,GPA.1")
        << "other requests keep their values";
}

}  // namespace
