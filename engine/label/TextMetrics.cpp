/*
 * Measures and breaks UTF-8 text with fixed advances instead of a font's own, so results are the
 * same with or without a font. One routine, layoutLines(), decodes the text, gives each code point
 * its advance and breaks the lines. Wrapping, placing and measuring each take their part of its
 * result and so cannot disagree. Counting and cutting work on the bytes without any layout.
 */
#include "engine/label/TextMetrics.h"

#include <algorithm>
#include <cstdint>

namespace engine {

namespace {

constexpr std::uint32_t kFirstWideCodePoint = 0x3000;

struct CodePoint {
    std::uint32_t value;
    std::size_t length;  // bytes
};

// Decodes one code point at pos; an invalid or truncated sequence gives its first byte alone, which
// measures narrow.
CodePoint decode(const std::string& text, std::size_t pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    std::size_t length = 0;
    std::uint32_t value = 0;
    // The smallest value that needs this many bytes. A smaller result is an overlong form, such as
    // C0 80 for 0, and is rejected below.
    std::uint32_t minimum = 0;
    if (lead < 0x80) return {lead, 1};
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return {lead, 1};
    }
    if (pos + length > text.size()) return {lead, 1};
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80) return {lead, 1};
        // Each following byte adds six bits: E3 81 82 starts with 3, becomes 0xC1 and ends as
        // U+3042.
        value = (value << 6) | (next & 0x3F);
    }
    // Surrogates and values past U+10FFFF are not valid characters even if the bytes are well
    // formed.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {lead, 1};
    return {value, length};
}

float advanceOf(std::uint32_t codePoint, float fontSize) {
    return (codePoint < kFirstWideCodePoint ? kNarrowAdvance : kWideAdvance) * fontSize;
}

// A line in both forms, its bytes and its placed code points, filled together.
struct Line {
    std::string text;
    TextLine placed;
};

// Advances by at least one byte per step, so malformed text still ends the loop. Empty text gives
// no lines at all.
std::vector<Line> layoutLines(const std::string& text, float fontSize, float wrapWidth) {
    std::vector<Line> lines;
    if (text.empty()) return lines;
    Line current;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == '\n') {
            lines.push_back(std::move(current));
            // Moving from the line leaves its width as it was, so a fresh one is needed for the
            // next line to start at 0.
            current = Line();
            ++pos;
            continue;
        }
        const CodePoint cp = decode(text, pos);
        const float advance = advanceOf(cp.value, fontSize);
        // At font size 20 and wrap width 50, two wide characters take 40 and a third would reach
        // 60, so it starts a new line. The check for an empty line lets a character wider than the
        // limit stand alone instead of breaking forever.
        if (wrapWidth > 0 && !current.text.empty() && current.placed.width + advance > wrapWidth) {
            lines.push_back(std::move(current));
            current = Line();
        }
        current.text.append(text, pos, cp.length);
        // The pen position is the width before this advance is added.
        current.placed.glyphs.push_back({cp.value, current.placed.width, advance});
        current.placed.width += advance;
        pos += cp.length;
    }
    lines.push_back(std::move(current));
    return lines;
}

}  // namespace

std::vector<TextLine> layoutText(const std::string& text, float fontSize, float wrapWidth) {
    std::vector<TextLine> out;
    for (Line& line : layoutLines(text, fontSize, wrapWidth))
        out.push_back(std::move(line.placed));
    return out;
}

std::vector<std::string> wrapText(const std::string& text, float fontSize, float wrapWidth) {
    std::vector<std::string> out;
    for (Line& line : layoutLines(text, fontSize, wrapWidth))
        out.push_back(std::move(line.text));
    return out;
}

Size measureText(const std::string& text, float fontSize, float wrapWidth) {
    const std::vector<Line> lines = layoutLines(text, fontSize, wrapWidth);
    float widest = 0.0f;
    for (const Line& line : lines)
        widest = std::max(widest, line.placed.width);
    // Height counts empty lines too: two lines at font size 20 give 2 × 1.25 × 20 = 50.
    return Size(widest, float(lines.size()) * kLineHeight * fontSize);
}

std::size_t countCodePoints(const std::string& text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count)
        pos += decode(text, pos).length;
    return count;
}

std::size_t cutLength(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text.size();
    // A character is at most four bytes: look back over at most three continuation bytes for its lead.
    for (std::size_t back = 1; back <= 3 && back <= maxBytes; ++back) {
        const auto byte = static_cast<unsigned char>(text[maxBytes - back]);
        if (byte < 0x80) break;
        if ((byte & 0xC0) == 0xC0) {
            const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
            // Compares the length the lead byte announces with the bytes kept. For 61 E3 81 82 cut
            // to 3, the lead is found 2 back but needs 3, so only 1 byte is kept.
            return length > back ? maxBytes - back : maxBytes;
        }
    }
    // Reached when the last kept byte is ASCII, when no lead byte turns up, or when maxBytes is 0.
    return maxBytes;
}

}  // namespace engine
