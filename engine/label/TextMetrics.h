// How much room a text takes: the one metric shared by labels, texts, text fields, edit boxes and
// button titles, and where each code point goes when text is drawn. Pure functions; nothing is owned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Size.h"

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// Advance of one code point below U+3000 and from U+3000 on, and the line height, per point of font size.
constexpr float kNarrowAdvance = 0.5f;
constexpr float kWideAdvance = 1.0f;
constexpr float kLineHeight = 1.25f;

// Lines as drawn: broken at "\n" (a final "\n" makes an empty last line) and, when wrapWidth > 0,
// before the code point that would pass it; each line holds at least one code point.
std::vector<std::string> wrapText(const std::string& text, float fontSize, float wrapWidth = 0.0f);

// One line as laid out: each code point with its pen position and advance from the line's start.
struct PlacedCodePoint {
    std::uint32_t value;
    float x;
    float advance;
};
struct TextLine {
    std::vector<PlacedCodePoint> glyphs;
    float width = 0.0f;
};
// The lines of wrapText with their code points placed.
std::vector<TextLine> layoutText(const std::string& text, float fontSize, float wrapWidth = 0.0f);

// (widest line, lines × line height); the empty text measures (0, 0).
Size measureText(const std::string& text, float fontSize, float wrapWidth = 0.0f);

// Code points of UTF-8 text; an invalid byte counts as one code point.
std::size_t countCodePoints(const std::string& text);

// How many bytes of the text to keep when it is cut to at most maxBytes: the cut moves back before a
// character it would split. Bytes that are not UTF-8 are cut where they stand.
std::size_t cutLength(std::string_view text, std::size_t maxBytes);

}  // namespace engine
