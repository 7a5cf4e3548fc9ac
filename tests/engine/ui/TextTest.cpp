// The safe formatter and the shared text metrics.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "engine/label/FormatText.h"
#include "engine/label/Label.h"
#include "engine/label/TextMetrics.h"

namespace {

using engine::FormatArg;
using engine::formatTextArgs;

// The formatter and metrics are plain function calls, so these tests derive straight from the
// gtest base and set up no engine; even the label test builds its node without a scene.
class TextTest : public ::testing::Test {
protected:
    void SetUp() override { srand48(20260101); }
};

// One format string, its arguments and the text they must give; the name only labels a failure.
// Each argument converts to a FormatArg, so one row can mix integers, reals and text.
struct FormatCase {
    const char* name;
    std::string format;
    std::vector<FormatArg> args;
    std::string expected;
};

TEST_F(TextTest, FormatterFillsMatchingConversionsAndShowsTheRestAsWritten) {
    // A known conversion given the wrong type still uses its argument up: in "%d %s" with "x" and
    // "y", %d stays as written and takes "x" with it, so %s prints "y". An unknown conversion
    // takes nothing: in "%q %d" with 5, the 5 is still there for %d.
    const std::vector<FormatCase> cases = {
        {"int and text by position", "%d coins for %s", {12, "Ann"}, "12 coins for Ann"},
        {"long long and unsigned", "%lld/%u/%x/%X", {int64_t(-5), 7, 255, 255}, "-5/7/ff/FF"},
        {"flags and width", "[%05d][%-4d][%+d][% d]", {42, 7, 3, 3}, "[00042][7   ][+3][ 3]"},
        {"text width and precision", "[%5s][%-5s][%.2s]", {"ab", "ab", "abcdef"}, "[   ab][ab   ][ab]"},
        {"reals", "%.2f %e %g", {3.14159, 1.5, 0.25}, "3.14 1.500000e+00 0.25"},
        {"char from integer", "%c%c", {72, 105}, "Hi"},
        {"percent sign", "100%% of %d", {5}, "100% of 5"},
        {"length modifiers ignored", "%hd %ld %zd %lu", {1, 2, 3, 4}, "1 2 3 4"},
        {"missing argument", "%d and %d", {1}, "1 and %d"},
        {"text where integer expected", "%d coins", {"many"}, "%d coins"},
        {"integer where text expected", "%s!", {5}, "%s!"},
        {"integer where real expected", "%.1f", {5}, "%.1f"},
        {"real where integer expected", "%d", {2.5}, "%d"},
        {"mismatch uses its argument up", "%d %s", {"x", "y"}, "%d y"},
        {"%n never writes", "%d%n", {5, 6}, "5%n"},
        {"star width refused", "%*d", {5, 6}, "%*d"},
        {"positional refused", "%1$d", {5}, "%1$d"},
        {"unknown conversion", "%q %d", {5}, "%q 5"},
        {"trailing percent", "50%", {}, "50%"},
        {"oversized width refused", "%99999d", {5}, "%99999d"},
        {"extra arguments ignored", "plain", {1, "two"}, "plain"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(formatTextArgs(c.format, c.args), c.expected)
            << c.name << ": the format \"" << c.format << "\" should give \"" << c.expected
            << "\"; a wrong result means an asset text could misformat or reach printf unchecked";
    }
    EXPECT_EQ(engine::formatText("%s has %d", std::string("Bo"), 3L), "Bo has 3")
        << "the variadic form should take std::string and long arguments";
    // One sign, 309 integer digits, a point and 512 decimals make the 823 characters, so 1024
    // bytes hold them and the terminator. The C library's own output is the reference.
    char widest[1024];
    std::snprintf(widest, sizeof widest, "%512.512f", -std::numeric_limits<double>::max());
    EXPECT_EQ(formatTextArgs("%512.512f", {-std::numeric_limits<double>::max()}), widest)
        << "the widest real the limits allow (823 characters) must come out whole, not cut short";
}

struct MetricsCase {
    const char* name;
    std::string text;
    float fontSize;
    float wrapWidth;
    float width;
    float height;
    std::size_t lines;
};

TEST_F(TextTest, MetricsMeasureNarrowAndWideCodePointsAndWrap) {
    // The width is that of the widest line: "ab\ncde" at size 10 gives 3 × 5 = 15, and two lines
    // of 12.5 give 25. Wrapping "abcdef" at 20 fits four code points of 5; the fifth would reach
    // 25, so it starts line two. Each stray byte counts as one narrow code point.
    const std::vector<MetricsCase> cases = {
        {"empty", "", 20, 0, 0, 0, 0},
        {"ascii", "abcd", 20, 0, 40, 25, 1},
        {"wide from U+3000", "\xE3\x81\x82\xE3\x81\x84", 20, 0, 40, 25, 1},
        {"U+2FFF is narrow", "\xE2\xBF\xBF", 20, 0, 10, 25, 1},
        {"line break", "ab\ncde", 10, 0, 15, 25, 2},
        {"final newline makes an empty line", "ab\n", 10, 0, 10, 25, 2},
        {"wrap before the code point that would pass", "abcdef", 10, 20, 20, 25, 2},
        {"exact fit does not wrap", "abcd", 10, 20, 20, 12.5f, 1},
        {"a line holds at least one code point", "\xE3\x81\x82\xE3\x81\x82", 20, 5, 20, 50, 2},
        {"invalid bytes are narrow", "\xFF\xFE", 20, 0, 20, 25, 1},
        {"truncated sequence", "a\xE3\x81", 20, 0, 30, 25, 1},
    };
    for (const MetricsCase& c : cases) {
        const engine::Size size = engine::measureText(c.text, c.fontSize, c.wrapWidth);
        EXPECT_FLOAT_EQ(size.width, c.width) << c.name << ": width";
        EXPECT_FLOAT_EQ(size.height, c.height) << c.name << ": height";
        // Counted through wrapText on its own, so a row fails if the lines it returns and the
        // height from measureText stop agreeing.
        EXPECT_EQ(engine::wrapText(c.text, c.fontSize, c.wrapWidth).size(), c.lines) << c.name << ": lines";
    }
}

TEST_F(TextTest, CutsToAByteCountFallBetweenCharacters) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t maxBytes, kept;
    };
    const std::string four = "\xF0\xA0\xAE\xB7", three = "\xE3\x81\x82";
    // A limit inside a character moves back to that character's start: two four-byte characters
    // cut at 7 keep 4 bytes. A run of 0xAA holds only continuation bytes and has no start to go
    // back to, so the cut stays at 5 instead of falling to 0.
    const Case cases[] = {
        {"short enough", "abc", 5, 3},
        {"ascii", "abcdef", 4, 4},
        {"inside a four-byte character", four + four, 7, 4},
        {"just after a four-byte character", four + four, 4, 4},
        {"inside a three-byte character", "ab" + three, 4, 2},
        {"on the lead byte", "a" + three, 1, 1},
        {"nothing left", four, 3, 0},
        {"bytes that are not UTF-8 are cut where they stand", std::string(8, '\xAA'), 5, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::cutLength(c.text, c.maxBytes), c.kept) << c.name;
}

TEST_F(TextTest, LabelContentFollowsTextAndDimensions) {
    engine::Label* label = engine::Label::createWithSystemFont("abcdef", "", 10);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), engine::Size(30, 12.5f)) << "a label should measure its text";
    // A height of 0 leaves the height to the wrapped text: 20 / 5 = 4 code points a line, so six
    // make two lines of 12.5.
    label->setDimensions(20, 0);
    EXPECT_EQ(label->getContentSize(), engine::Size(20, 25))
        << "a wrap width of 20 should give two lines of at most four narrow code points";
    label->setDimensions(20, 100);
    EXPECT_EQ(label->getContentSize(), engine::Size(20, 100)) << "a fixed height should be kept";
    EXPECT_EQ(label->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
}

}  // namespace
