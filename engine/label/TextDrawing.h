// Text drawn through FreeType once a font is chosen (the desktop host chooses one; tests that look at
// text pixels do too); until then text is measured only. Each code point goes where the shared metrics
// place it, so drawing never changes a size. A text picture is rasterised only when a render target or
// a screen capture draws it, and kept until the text or the scale changes. The font is process-wide.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Size.h"
#include "engine/label/TextMetrics.h"

namespace engine {

class Renderer;

namespace text {
// False when the file is not a font FreeType can read; text then stays undrawn.
bool useFont(const std::string& path);
void dropFont();
bool hasFont();
// The build's Japanese-capable font.
const char* defaultFontFile();
}  // namespace text

// What a text node draws: its string laid out by the metrics within its box (its content size).
struct TextStyle {
    std::string text;
    float fontSize = 0.0f;
    float wrapWidth = 0.0f;
    Size box;
    TextHAlignment hAlignment = TextHAlignment::LEFT;
    TextVAlignment vAlignment = TextVAlignment::TOP;
    Color4B outlineColor;
    int outlineSize = 0;

    bool operator==(const TextStyle& other) const;
    bool operator!=(const TextStyle& other) const { return !(*this == other); }
};

// A text node's drawing: queues the text each visit; the picture is shared with the queued commands,
// which may run after the node has changed.
class TextDrawing {
public:
    TextDrawing();
    // The text's colour tinted by the node's displayed colour and opacity.
    void queue(Renderer* renderer, const AffineTransform& transform, TextStyle style,
               const Color4B& textColor, const Color3B& displayedColor, std::uint8_t displayedOpacity,
               float globalZOrder);

    struct Picture;

private:
    std::shared_ptr<Picture> _picture;
};

}  // namespace engine
