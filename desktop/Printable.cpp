/*
 * Turns text into something a terminal can show on one line. The walk in printable tries the UUID
 * shape at each position first, then the ASCII escapes, then a whole UTF-8 character, and what
 * matched decides how far it moves on. The other two public functions build on the same parts:
 * masked makes the fingerprint that replaces an identifier, and printableValue splits a receipt
 * request so that its later fields are masked whatever their shape. No state is kept between
 * calls.
 */
#include "desktop/Printable.h"

#include <cstdint>
#include <cstdio>

#include "network/ServerAPI.h"

namespace desktop {

namespace {

constexpr std::size_t kUuidLength = 36;

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Needs at <= text.size(), or the unsigned subtraction wraps round. No boundary is asked for on
// either side, so an id inside a longer word is found too.
bool isUuidAt(std::string_view text, std::size_t at) {
    if (text.size() - at < kUuidLength) return false;
    for (std::size_t i = 0; i < kUuidLength; ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[at + i] != '-' : !isHex(text[at + i])) return false;
    }
    return true;
}

// The length of the well-formed UTF-8 character at `at`, 0 when the bytes there are not one.
std::size_t characterLength(std::string_view text, std::size_t at) {
    // char may be signed, and the range tests below need values from 0 to 255.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    // C0 and C1 could only begin overlong forms, so they end in the 0 below.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        // Anything higher would lie past U+10FFFF.
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // The length is tested first, as byte(1) may lie past the end of the text.
    if (text.size() - at < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80) return 0;
    return length;
}

void appendEscape(std::string& out, const char* format, unsigned value) {
    char escape[8];
    std::snprintf(escape, sizeof escape, format, value);
    out += escape;
}

}  // namespace

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // Tried before the escapes: once the first digit is copied, the rest no longer has the
        // shape.
        if (isUuidAt(text, i)) {
            out += masked(text.substr(i, kUuidLength));
            i += kUuidLength;
            continue;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            appendEscape(out, "\\x%02x", c);
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (const std::size_t length = characterLength(text, i); length == 0) {
            // Only this byte is consumed, so the walk resumes at the next one: E3 41 gives \xe3A.
            appendEscape(out, "\\x%02x", c);
        } else if (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            // U+0080..U+009F: terminals take some of them as escape sequences.
            appendEscape(out, "\\u%04x", static_cast<unsigned char>(text[i + 1]));
            i += 2;
            continue;
        } else {
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        ++i;
    }
    return out;
}

std::string masked(std::string_view identifier) {
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (const char c : identifier)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    char text[16];
    std::snprintf(text, sizeof text, "<id %08x>", static_cast<unsigned>(hash));
    return text;
}

std::string printableValue(int api, std::string_view value) {
    if (api != API_CHECK_RECEIPT) return printable(value);
    // "product id,order id,purchase token": only the product may show.
    const std::size_t comma = value.find(',');
    std::string out = printable(value.substr(0, comma));
    // In "a,b,c" the commas are at 1 and 3: the first round masks "b", the second finds no further
    // comma and masks "c". Without a comma the loop never starts.
    for (std::size_t at = comma; at != std::string_view::npos;) {
        const std::size_t next = value.find(',', at + 1);
        out += "," + masked(value.substr(at + 1, next == std::string_view::npos ? next : next - at - 1));
        at = next;
    }
    return out;
}

}  // namespace desktop
