/*
 * Checks Base64 decoding against a table of inputs, then encoding by round trips. The same table
 * runs through both decoders, the one that allocates its result and the one that fills the
 * caller's buffer, so the two must agree on what they accept and produce. Buffers handed out by
 * the library are released with std::free.
 */
#include "engine/base/Base64.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct DecodeCase {
    const char* input;
    bool accepted;
    std::string expected;
};

TEST(Base64, DecoderTable) {
    srand48(1);
    // The rows fix how lenient decoding is. Symbols outside the alphabet are skipped, so "!!!" is
    // accepted as empty, and whatever follows the padding is ignored. A lone symbol at the very
    // end is dropped ("MTIzN" gives "123"), but a lone symbol before "=" rejects the whole input,
    // even after complete groups, as in "TWFuT=".
    const DecodeCase cases[] = {
        {"MTIz", true, "123"},
        {"MTI=", true, "12"},
        {"MQ==", true, "1"},
        {"M===", false, ""},
        {"M=", false, ""},
        {"", true, ""},
        {"M T\nIz", true, "123"},
        {"MTIzN", true, "123"},
        {"MTI=zzzz", true, "12"},
        {"!!!", true, ""},
        {"AAEC/w==", true, std::string("\x00\x01\x02\xff", 4)},
        // Whole groups first, then what follows them.
        {"TWFuTWFu", true, "ManMan"},
        {"TWFu\nTWFu", true, "ManMan"},
        {"TWFuTW==", true, "ManM"},
        {"TWFuT=", false, ""},
    };
    for (const DecodeCase& c : cases) {
        // A non-null start value shows that the decoder itself sets the pointer to null on
        // rejection.
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        // Going through std::string gives the length from the C string; the decoder takes pointer
        // and size.
        const std::string input(c.input);
        const int length = engine::base64Decode(reinterpret_cast<const unsigned char*>(input.data()),
                                                unsigned(input.size()), &out);
        if (!c.accepted) {
            EXPECT_EQ(length, -1) << "\"" << input << "\" should be rejected (a lone symbol before \"=\")";
            EXPECT_EQ(out, nullptr) << "a rejected input must leave no buffer behind";
            continue;
        }
        ASSERT_NE(out, nullptr) << "\"" << input << "\" should be accepted";
        const std::string decoded(reinterpret_cast<char*>(out), std::size_t(length < 0 ? 0 : length));
        EXPECT_EQ(decoded, c.expected) << "decoding \"" << input << "\"";
        EXPECT_EQ(out[length], 0) << "the decoded bytes should be followed by one NUL";
        std::free(out);
    }
    // Into the caller's buffer: the same outcome, within the room it was promised to need.
    for (const DecodeCase& c : cases) {
        const std::string input(c.input);
        const std::size_t room = engine::base64DecodedCapacity(unsigned(input.size()));
        // The extra byte past the promised room is a guard: it must still be '#' after decoding.
        std::string buffer(room + 1, '#');
        const int length =
            engine::base64DecodeInto(reinterpret_cast<const unsigned char*>(input.data()),
                                     unsigned(input.size()), reinterpret_cast<unsigned char*>(buffer.data()));
        EXPECT_EQ(buffer[room], '#') << "decoding \"" << input << "\" wrote past the room it asked for";
        if (!c.accepted) {
            EXPECT_EQ(length, -1) << "\"" << input << "\" should be rejected into a buffer too";
            continue;
        }
        ASSERT_GE(length, 0) << "\"" << input << "\" should be accepted into a buffer too";
        // The comparison includes the closing NUL, so the capacity has to count it. Even for empty
        // input the room must be at least 1.
        EXPECT_EQ(buffer.substr(0, std::size_t(length) + 1), c.expected + '\0')
            << "decoding \"" << input << "\"";
    }
}

TEST(Base64, EncodeRoundTripsEveryLength) {
    // A fixed seed makes lrand48 give the same bytes on each run, so a failure can be repeated.
    srand48(2);
    std::string bytes;
    // Pass n works on n bytes, because one byte is added at the end of each pass. Lengths 0 to 39
    // cover the three padding cases many times over.
    for (int n = 0; n < 40; ++n) {
        char* encoded = nullptr;
        const int length = engine::base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                unsigned(bytes.size()), &encoded);
        // Holds for zero bytes too: an empty input still yields a buffer to free.
        ASSERT_NE(encoded, nullptr);
        // Each started group of three bytes takes four characters: 0 bytes give 0, 1 to 3 give 4,
        // and 4 give 8.
        EXPECT_EQ(length, int((bytes.size() + 2) / 3 * 4)) << "padded length for " << n << " bytes";
        unsigned char* decoded = nullptr;
        const int back =
            engine::base64Decode(reinterpret_cast<unsigned char*>(encoded), unsigned(length), &decoded);
        ASSERT_EQ(back, int(bytes.size())) << "round trip of " << n << " bytes, encoded as " << encoded;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(decoded), std::size_t(back)), bytes);
        std::free(encoded);
        std::free(decoded);
        bytes += static_cast<char>(lrand48() & 0xFF);
    }
    char* encoded = nullptr;
    engine::base64Encode(reinterpret_cast<const unsigned char*>("12"), 2, &encoded);
    EXPECT_STREQ(encoded, "MTI=");
    std::free(encoded);
}

}  // namespace
