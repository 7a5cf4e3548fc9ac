/*
 * Splits a line with a string stream, word by word, and checks each number as it is read. The
 * first word picks the branch, and the branch decides which fields of the result are filled; the
 * others keep their defaults. Text fields take the rest of the line, spaces included, while node
 * names end at the first space. Words left over after a complete command are ignored, except for
 * drag, which reads them as further points.
 */
#include "desktop/ScriptLine.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace desktop {

namespace {

// The whole token as a finite number.
bool readNumber(const std::string& token, double& out) {
    // strtod stops at the first character it cannot use, so "12abc" leaves end on 'a' and fails.
    // An empty token also ends on the terminator and needs its own test; "inf", "nan" and "1e400"
    // fall to isfinite.
    char* end = nullptr;
    out = std::strtod(token.c_str(), &end);
    return !token.empty() && *end == '\0' && std::isfinite(out);
}

// out is written even when the range test fails, so it counts only on true.
bool readSeconds(const std::string& token, double& out) {
    return readNumber(token, out) && out >= 0 && out <= kMaxScriptSeconds;
}

bool readDistance(const std::string& token, float& out) {
    double value = 0;
    // A double such as 1e39 is finite but too large for a float, hence the second test.
    if (!readNumber(token, value) || !std::isfinite(static_cast<float>(value))) return false;
    out = static_cast<float>(value);
    return true;
}

bool fail(std::string& error, const std::string& message) {
    error = message;
    return false;
}

}  // namespace

bool parseScriptLine(const std::string& line, ScriptLine& out, std::string& error) {
    out = ScriptLine();
    std::istringstream in(line);
    std::string command;
    if (!(in >> command) || command[0] == '#') return true;
    // Set before the command is checked, so that the caller can name an unknown one.
    out.command = command;
    if (command == "quit" || command == "background" || command == "foreground" || command == "tree" ||
        command == "help")
        return true;
    std::string token;
    if (command == "wait") {
        if (!(in >> token) || !readSeconds(token, out.seconds))
            return fail(error, "wait: give the time in seconds, from 0 to 86400");
        return true;
    }
    if (command == "until") {
        if (!(in >> out.node)) return fail(error, "until: name the node or scene to wait for");
        // Stands unless a limit follows: "until Shop" gives 20, "until Shop 5" gives 5.
        out.seconds = kDefaultUntilSeconds;
        if (in >> token && !readSeconds(token, out.seconds))
            return fail(error, "until: give the limit in seconds, from 0 to 86400");
        return true;
    }
    if (command == "enter") {
        // Skips the blanks before the text but keeps those inside and after it. With nothing
        // there, the text stays empty and the line is still valid.
        std::getline(in >> std::ws, out.text);
        return true;
    }
    if (command == "shot") {
        if (!(in >> out.node)) return fail(error, "shot: name the file");
        return true;
    }
    if (command != "tap" && command != "drag" && command != "type" && command != "answer" &&
        command != "hold")
        return fail(error, kUnknownCommand);
    if (!(in >> out.node)) return fail(error, command + ": name the node");
    if (command == "hold") {
        if (!(in >> token) || !readSeconds(token, out.seconds))
            return fail(error, "hold: give the time in seconds, from 0 to 86400");
        return true;
    }
    if (command == "type") {
        std::getline(in >> std::ws, out.text);
    } else if (command == "answer") {
        if (!(in >> out.text)) return fail(error, "answer: name the edit box after the question");
    } else if (command == "drag") {
        std::string dy;
        if (!(in >> token >> dy) || !readDistance(token, out.dx) || !readDistance(dy, out.dy))
            return fail(error, "drag: give the distances DX DY in points");
        // "drag list 0 -100 50 -100" gives dx 0, dy -100 and one waypoint (50, -100). An odd
        // number left over fails, as its partner is missing.
        while (in >> token) {
            std::pair<float, float> point;
            if (!(in >> dy) || !readDistance(token, point.first) || !readDistance(dy, point.second))
                return fail(error, "drag: give each further point as DX DY in points");
            // Tested before the push, so the 33rd further point is refused.
            if (out.waypoints.size() == kMaxDragWaypoints)
                return fail(error, "drag: at most 32 further points");
            out.waypoints.push_back(point);
        }
    }
    return true;
}

}  // namespace desktop
