/*
 * Parses each conversion by hand and rebuilds it from checked pieces, so no caller's format string
 * reaches snprintf as it stands. formatTextArgs reads flags, width, precision and length
 * modifiers, then matches the conversion letter with the kind of the next argument. Numbers go
 * through appendPrintf with the rebuilt conversion, texts through appendText with no printf at
 * all. Whatever does not fit comes out as it was written, so a bad format yields visible text
 * rather than an error.
 */
#include "engine/label/FormatText.h"

#include <cstdio>
#include <cstring>

namespace engine {

namespace {

// Widths and precisions beyond this are refused, so an asset cannot make a huge allocation.
constexpr int kMaxFieldWidth = 512;

// '0' counts as a flag, so in "%05d" it goes to the flags and the width is 5.
bool isFlag(char c) {
    return c == '-' || c == '0' || c == '+' || c == ' ';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads digits at pos; false when the number exceeds the allowed field width.
bool readNumber(const std::string& format, std::size_t& pos) {
    // The limit is checked before pos advances, so value never goes past 5129 and cannot overflow,
    // and on failure pos rests on the digit that broke the limit. No digits at all is a success,
    // which makes width and precision optional.
    int value = 0;
    while (pos < format.size() && isDigit(format[pos])) {
        value = value * 10 + (format[pos] - '0');
        if (value > kMaxFieldWidth) return false;
        ++pos;
    }
    return true;
}

// T must be the exact type the conversion names, as snprintf cannot check it: callers cast to long
// long, unsigned long long or int, or pass a double.
template <typename T>
void appendPrintf(std::string& out, const std::string& conversion, T value) {
    char buffer[kMaxFieldWidth + 64];
    // The conversion is built by us from validated pieces: flags, bounded width and precision, one
    // conversion.
    const int n = std::snprintf(buffer, sizeof buffer, conversion.c_str(), value);
    if (n <= 0) return;
    if (std::size_t(n) < sizeof buffer) {
        out.append(buffer, std::size_t(n));
        return;
    }
    // A real's digits can pass the buffer (the largest double has 309 before the point): print again
    // at the length it takes, bounded by the width and precision limits.
    const std::size_t at = out.size();
    // One extra byte takes snprintf's terminator and is cut off again below.
    out.resize(at + std::size_t(n) + 1);
    std::snprintf(&out[at], std::size_t(n) + 1, conversion.c_str(), value);
    out.resize(at + std::size_t(n));
}

// Precision cuts before width pads: "abcd" with width 5 and precision ".2" gives three spaces and
// "ab", or "ab" and three spaces with '-'. Counts are in bytes, and of the flags only '-' matters.
void appendText(std::string& out, const std::string& flags, const std::string& width,
                const std::string& precision, const std::string& text) {
    std::string shown = text;
    if (!precision.empty()) {
        // Skips the dot; a lone "." leaves no digits and means 0, so no text is shown.
        const std::size_t limit = std::size_t(std::atoi(precision.c_str() + 1));
        if (shown.size() > limit) shown.resize(limit);
    }
    const std::size_t minWidth = width.empty() ? 0 : std::size_t(std::atoi(width.c_str()));
    if (shown.size() >= minWidth) {
        out += shown;
    } else if (flags.find('-') != std::string::npos) {
        out += shown;
        out.append(minWidth - shown.size(), ' ');
    } else {
        out.append(minWidth - shown.size(), ' ');
        out += shown;
    }
}

}  // namespace

std::string formatTextArgs(const std::string& format, const std::vector<FormatArg>& args) {
    std::string out;
    out.reserve(format.size() + 16);
    std::size_t next = 0;
    std::size_t pos = 0;
    while (pos < format.size()) {
        const char c = format[pos];
        if (c != '%') {
            out += c;
            ++pos;
            continue;
        }
        const std::size_t start = pos++;
        if (pos < format.size() && format[pos] == '%') {
            out += '%';
            ++pos;
            continue;
        }
        const std::size_t flagsStart = pos;
        while (pos < format.size() && isFlag(format[pos]))
            ++pos;
        const std::string flags = format.substr(flagsStart, pos - flagsStart);
        const std::size_t widthStart = pos;
        bool valid = readNumber(format, pos);
        const std::string width = format.substr(widthStart, pos - widthStart);
        std::string precision;
        if (valid && pos < format.size() && format[pos] == '.') {
            const std::size_t precisionStart = pos++;
            valid = readNumber(format, pos);
            precision = format.substr(precisionStart, pos - precisionStart);
        }
        // Length modifiers carry no meaning here: every integer argument is 64-bit.
        if (valid && pos < format.size() && (format[pos] == 'h' || format[pos] == 'z')) {
            ++pos;
        } else if (valid && pos < format.size() && format[pos] == 'l') {
            ++pos;
            if (pos < format.size() && format[pos] == 'l') ++pos;
        }
        if (!valid || pos >= format.size()) {
            // Oversized field or a format cut short: shown as written.
            if (!valid) {
                // For "%600d" readNumber stops at the last 0; skipping the remaining digits copies
                // "%600", and the d follows as plain text with no argument used.
                while (pos < format.size() && isDigit(format[pos]))
                    ++pos;
            }
            out.append(format, start, pos - start);
            continue;
        }
        const char conversion = format[pos++];
        const std::string written = format.substr(start, pos - start);
        // Leaves out the length modifier, since the integer cases add the one for the type they
        // pass: "%-8hd" becomes "%-8lld".
        const std::string body = "%" + flags + width + precision;
        const FormatArg* arg = nullptr;
        auto take = [&](FormatArg::Kind kind) -> bool {
            const FormatArg* candidate = next < args.size() ? &args[next] : nullptr;
            // Moves on even when the argument is missing or of the wrong kind, so later
            // conversions stay aligned: "%d %s" with the texts a and b gives "%d b".
            ++next;
            if (!candidate || candidate->kind != kind) return false;
            arg = candidate;
            return true;
        };
        switch (conversion) {
            case 'd':
            case 'i':
                if (take(FormatArg::Kind::INTEGER)) {
                    appendPrintf(out, body + "lld", static_cast<long long>(arg->integer));
                } else {
                    out += written;
                }
                break;
            case 'u':
            case 'x':
            case 'X':
                if (take(FormatArg::Kind::INTEGER)) {
                    appendPrintf(out, body + "ll" + conversion,
                                 static_cast<unsigned long long>(arg->integer));
                } else {
                    out += written;
                }
                break;
            case 'c':
                if (take(FormatArg::Kind::INTEGER)) {
                    // Precision is dropped for a character, and the value is reduced to its low
                    // byte, so 321 prints as A.
                    appendPrintf(out, "%" + flags + width + "c",
                                 static_cast<int>(static_cast<unsigned char>(arg->integer)));
                } else {
                    out += written;
                }
                break;
            case 'f':
            case 'e':
            case 'g':
                if (take(FormatArg::Kind::REAL)) {
                    appendPrintf(out, body + conversion, arg->real);
                } else {
                    out += written;
                }
                break;
            case 's':
                if (take(FormatArg::Kind::TEXT)) {
                    appendText(out, flags, width, precision, arg->text);
                } else {
                    out += written;
                }
                break;
            default:
                // %n, '*', positional "%1$d" and unknown conversions: shown as written, no argument used.
                out += written;
                break;
        }
    }
    return out;
}

}  // namespace engine
