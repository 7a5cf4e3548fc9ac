// The desktop host's script lines: each command's parts, and the numbers refused before they reach
// the frame loop (a time whose microseconds overflow, a limit past a day, distances that are not finite).
#include "desktop/ScriptLine.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using desktop::ScriptLine;

// The tests hand parseScriptLine one line at a time and check either the parts it fills in or the
// refusal with its message. Parts a command does not use must stay empty or zero, so each table
// row states all of them. Drags with further points and refused lines have tests of their own.
TEST(ScriptLineTest, CommandsSplitIntoTheirParts) {
    struct Case {
        const char* line;
        const char* command;
        const char* node;
        const char* text;
        double seconds;
        float dx, dy;
    };
    // An "until" without a number takes this limit; one with a number uses its own, up to and
    // including 86400.
    const double until = desktop::kDefaultUntilSeconds;
    // Blank and comment lines are accepted with an empty command, so a caller has to treat that as
    // nothing to do. "type" drops the spaces before its text but keeps the one at the end, and
    // "tap" ignores a further word. "answer" puts its second node name in text.
    const std::vector<Case> cases = {
        {"", "", "", "", 0, 0, 0},
        {"   # a comment", "", "", "", 0, 0, 0},
        {"wait 2.5", "wait", "", "", 2.5, 0, 0},
        {"wait 0", "wait", "", "", 0, 0, 0},
        {"until Button_go", "until", "Button_go", "", until, 0, 0},
        {"until MainScene 86400", "until", "MainScene", "", 86400, 0, 0},
        {"tap a/b/c extra", "tap", "a/b/c", "", 0, 0, 0},
        {"type 01_default_0001  Hanako Sato ", "type", "01_default_0001", "Hanako Sato ", 0, 0, 0},
        {"type Box", "type", "Box", "", 0, 0, 0},
        {"answer Text_issue TextField_input", "answer", "Text_issue", "TextField_input", 0, 0, 0},
        {"drag List 0 -120.5", "drag", "List", "", 0, 0, -120.5f},
        {"hold Panel_item_1 0.5", "hold", "Panel_item_1", "", 0.5, 0, 0},
        {"\ttree", "tree", "", "", 0, 0, 0},
        {"quit", "quit", "", "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        ScriptLine got;
        std::string error;
        ASSERT_TRUE(desktop::parseScriptLine(c.line, got, error))
            << "\"" << c.line << "\" refused: " << error;
        EXPECT_EQ(got.command, c.command) << c.line;
        EXPECT_EQ(got.node, c.node) << c.line;
        EXPECT_EQ(got.text, c.text) << c.line;
        // Exact comparison works because values such as 2.5, 0.5 and -120.5 have exact binary
        // forms; a row with 0.1 for dx or dy would need a float literal.
        EXPECT_EQ(got.seconds, c.seconds) << c.line;
        EXPECT_EQ(got.dx, c.dx) << c.line;
        EXPECT_EQ(got.dy, c.dy) << c.line;
        EXPECT_TRUE(got.waypoints.empty()) << c.line;
    }
}

TEST(ScriptLineTest, ADragMayGoOnThroughFurtherPointsUpToItsLimit) {
    ScriptLine got;
    std::string error;
    ASSERT_TRUE(desktop::parseScriptLine("drag bowl_back 150 0 0 -150 -150 0", got, error)) << error;
    EXPECT_EQ(got.dx, 150);
    EXPECT_EQ(got.dy, 0);
    // The first pair is the drag's own dx and dy; the numbers after it are taken two by two, so 0
    // -150 -150 0 gives two points.
    EXPECT_EQ(got.waypoints, (std::vector<std::pair<float, float>>{{0, -150}, {-150, 0}}));

    // The line starts with the drag's own pair, which does not count towards the limit. The loop
    // then adds exactly kMaxDragWaypoints pairs, so one more pair crosses it.
    std::string line = "drag bowl_back 1 1";
    for (std::size_t i = 0; i < desktop::kMaxDragWaypoints; ++i)
        line += " 2 2";
    EXPECT_TRUE(desktop::parseScriptLine(line, got, error)) << "as many further points as allowed: " << error;
    EXPECT_FALSE(desktop::parseScriptLine(line + " 2 2", got, error)) << "one too many";
    // An odd count of numbers, a word in place of a number and an infinite distance each spoil the
    // whole line, even though the first pair is good.
    for (const char* broken :
         {"drag bowl_back 1 1 2", "drag bowl_back 1 1 2 x", "drag bowl_back 1 1 inf 0"}) {
        EXPECT_FALSE(desktop::parseScriptLine(broken, got, error)) << "\"" << broken << "\" must be refused";
        EXPECT_FALSE(error.empty());
    }
}

TEST(ScriptLineTest, TimesOutOfRangeAndBrokenLinesAreRefusedWithAMessage) {
    // The first time is about 9.2225e18 microseconds, which still fits below int64's 9.2234e18 by
    // itself, so a check on the product alone would miss it. 86400.5 is just past the day that is
    // still allowed. 1e39 is a finite double but beyond float's largest value of about 3.4e38, and
    // dx and dy are floats. "5s" shows that a number must fill its whole word.
    const std::vector<const char*> refused = {
        "wait 9222500000000",  // microseconds past int64 once added to the clock
        "wait 86400.5",
        "wait -1",
        "wait nan",
        "wait inf",
        "wait 5s",
        "wait",
        "until X 9e21",
        "until X -0.5",
        "until X soon",
        "until",
        "drag List 1e39 0",
        "drag List 0 nan",
        "drag List 5",
        "answer Text_issue",
        "hold Panel_item_1",
        "hold Panel_item_1 -1",
        "tap",
        "jump Button_go",
    };
    for (const char* line : refused) {
        // Result and message are new for each line, so a message left by the line before cannot
        // satisfy the check below.
        ScriptLine got;
        std::string error;
        EXPECT_FALSE(desktop::parseScriptLine(line, got, error)) << "\"" << line << "\" must be refused";
        EXPECT_FALSE(error.empty()) << "\"" << line << "\" is refused without saying why";
    }
}

}  // namespace
