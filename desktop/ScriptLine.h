// One command of the desktop host's scripts and prompt, split into its parts. Lines come from files and
// a terminal, so every number is checked here before it drives the frame loop or a touch.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace desktop {

// The longest time a script may wait, or wait for something, in seconds: a day.
constexpr double kMaxScriptSeconds = 86400;
constexpr double kDefaultUntilSeconds = 20;
// The error of a line whose command the host does not know.
constexpr const char* kUnknownCommand = "unknown command";
// The most points one drag may pass through after its first.
constexpr std::size_t kMaxDragWaypoints = 32;

struct ScriptLine {
    std::string command;   // "" for a blank line or a comment
    std::string node;      // until, tap, hold, drag, type, answer; shot: the file
    std::string text;      // type, enter: the rest of the line; answer: the edit box
    double seconds = 0;    // wait, hold; until's limit
    float dx = 0, dy = 0;  // drag: the first point, from the node's centre
    // drag: the points the finger goes on through, each from the node's centre too
    std::vector<std::pair<float, float>> waypoints;
};

// False, with a message in error, for an unknown command, a missing part or a number out of range.
bool parseScriptLine(const std::string& line, ScriptLine& out, std::string& error);

}  // namespace desktop
