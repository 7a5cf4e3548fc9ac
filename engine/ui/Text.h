// A text widget: string, font, size, colour, alignment, optional text area, outline and shadow. Its
// content size comes from the shared text metrics; it is drawn once a font is chosen. Owns its settings.
#pragma once

#include <string>

#include "engine/label/Label.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class Text : public Widget {
public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& font, float fontSize);
    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    void setFontName(const std::string& font) { _fontName = font; }
    const std::string& getFontName() const { return _fontName; }
    void setTextColor(const Color4B& color) { _textColor = color; }
    const Color4B& getTextColor() const { return _textColor; }
    void setTextHorizontalAlignment(TextHAlignment a) { _hAlignment = a; }
    TextHAlignment getTextHorizontalAlignment() const { return _hAlignment; }
    void setTextVerticalAlignment(TextVAlignment a) { _vAlignment = a; }
    TextVAlignment getTextVerticalAlignment() const { return _vAlignment; }
    // Stops adapting: the width is the area's, the height the area's or, when 0, the text's.
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const { return _areaSize; }

    void enableOutline(const Color4B& color, int size = 1);
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 255), const Size& offset = Size(2, -2),
                      int blur = 0);
    bool isOutlineEnabled() const { return _outlineSize > 0; }
    const Color4B& getOutlineColor() const { return _outlineColor; }
    int getOutlineSize() const { return _outlineSize; }
    bool isShadowEnabled() const { return _shadowEnabled; }
    const Color4B& getShadowColor() const { return _shadowColor; }

    // The measured size of the text (wrapped at the area width when one is set).
    Size getVirtualRendererSize() const override;
    void ignoreContentAdaptWithSize(bool ignore) override;
    void draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags) override;

protected:
    Text();
    void updateSize();

    std::string _text;
    std::string _fontName;
    float _fontSize = 20;
    Color4B _textColor = Color4B::WHITE;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    Size _areaSize;
    Color4B _outlineColor;
    int _outlineSize = 0;
    bool _shadowEnabled = false;
    Color4B _shadowColor;
    Size _shadowOffset;
    int _shadowBlur = 0;
    TextDrawing _drawing;
};

}  // namespace engine::ui
