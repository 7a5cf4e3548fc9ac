// A text node: the string, font, size, colour, alignment, outline and shadow. Text is measured (the
// shared metrics) to give the content size, and drawn once a font is chosen. Owns its settings only.
#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/label/TextDrawing.h"
#include "engine/scene/Node.h"

namespace engine {

// Three settings feed the content size: text, font size and dimensions. Their setters call
// updateContent, and a subclass that writes those fields itself must do the same or the content
// size goes stale.
class Label : public Node {
public:
    static Label* create();
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize);

    virtual void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return _fontSize; }
    // Does not measure again: the measuring takes the text, size and width but not the font name.
    void setSystemFontName(const std::string& font) { _fontName = font; }
    const std::string& getSystemFontName() const { return _fontName; }
    // Seen at the next draw; the content size does not depend on it.
    void setTextColor(const Color4B& color) { _textColor = color; }
    const Color4B& getTextColor() const { return _textColor; }
    // Width > 0 wraps the text; a height > 0 fixes the content height.
    void setDimensions(float width, float height);
    // The requested box, not the resulting one: an axis left at 0 here takes its measured length
    // in the content size.
    Size getDimensions() const { return _dimensions; }
    void setAlignment(TextHAlignment h) { _hAlignment = h; }
    void setAlignment(TextHAlignment h, TextVAlignment v) {
        _hAlignment = h;
        _vAlignment = v;
    }
    void setHorizontalAlignment(TextHAlignment h) { _hAlignment = h; }
    void setVerticalAlignment(TextVAlignment v) { _vAlignment = v; }
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }

    void enableOutline(const Color4B& color, int size = -1);
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 255), const Size& offset = Size(2, -2),
                      int blur = 0);
    // Clears outline and shadow together; calling enableOutline with size 0 drops the outline
    // alone.
    void disableEffect();
    bool isOutlineEnabled() const { return _outlineSize > 0; }
    const Color4B& getOutlineColor() const { return _outlineColor; }
    int getOutlineSize() const { return _outlineSize; }
    bool isShadowEnabled() const { return _shadowEnabled; }
    const Color4B& getShadowColor() const { return _shadowColor; }
    const Size& getShadowOffset() const { return _shadowOffset; }
    int getShadowBlurRadius() const { return _shadowBlur; }

    // The lines as measured.
    std::size_t getStringNumLines() const;

    void draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags) override;

protected:
    // Puts the anchor in the middle, so the label's position names its centre.
    Label();
    void updateContent();

    std::string _text;
    std::string _fontName;
    float _fontSize = 12;
    Color4B _textColor = Color4B::WHITE;
    // Zero means not fixed. The width also sets where lines break, while the height has no part in
    // the wrapping.
    Size _dimensions;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    Color4B _outlineColor;
    int _outlineSize = 0;
    bool _shadowEnabled = false;
    Color4B _shadowColor;
    Size _shadowOffset;
    int _shadowBlur = 0;
    // Takes its input from draw at each queue call, so the setters need not inform it.
    TextDrawing _drawing;
};

}  // namespace engine
