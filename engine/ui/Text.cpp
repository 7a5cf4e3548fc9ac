/*
 * Keeps the content size in step with the text. Setters that change the measurement call
 * updateSize() at once, while colours and alignment are only stored and read at the next draw().
 * The size is either the measured one or the text area's, depending on the adapting flag.
 */
#include "engine/ui/Text.h"

#include <new>

#include "engine/label/TextMetrics.h"
#include "engine/render/Factory.h"

namespace engine::ui {

namespace {
constexpr float kDefaultFontSize = 20;
}

Text* Text::create() {
    return create("", "", kDefaultFontSize);
}

Text* Text::create(const std::string& text, const std::string& font, float fontSize) {
    return finishCreate(new (std::nothrow) Text(), [&](Text* t) {
        if (!t->init()) return false;
        t->_fontName = font;
        t->_fontSize = fontSize;
        // Comes after the font size because setString() measures immediately.
        t->setString(text);
        return true;
    });
}

Text::Text() {
    _ignoreSize = true;
}

bool Text::init() {
    return Widget::init();
}

void Text::setString(const std::string& text) {
    _text = text;
    updateSize();
}

void Text::setFontSize(float size) {
    _fontSize = size;
    updateSize();
}

void Text::setTextAreaSize(const Size& size) {
    _areaSize = size;
    _ignoreSize = false;
    updateSize();
}

void Text::ignoreContentAdaptWithSize(bool ignore) {
    // The text area is kept when adapting resumes, so its width still goes into the measurement.
    _ignoreSize = ignore;
    updateSize();
}

void Text::enableOutline(const Color4B& color, int size) {
    _outlineColor = color;
    _outlineSize = size;
}

void Text::enableShadow(const Color4B& color, const Size& offset, int blur) {
    _shadowEnabled = true;
    _shadowColor = color;
    _shadowOffset = offset;
    _shadowBlur = blur;
}

void Text::draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t) {
    // The style is built from the current fields on each draw, so style setters need no refresh.
    _drawing.queue(renderer, transform,
                   TextStyle{_text, _fontSize, _areaSize.width, _contentSize, _hAlignment, _vAlignment,
                             _outlineColor, _outlineSize},
                   _textColor, _displayedColor, _displayedOpacity, _globalZOrder);
}

Size Text::getVirtualRendererSize() const {
    // The font name takes no part, so only string, font size and area width affect the result.
    return measureText(_text, _fontSize, _areaSize.width);
}

void Text::updateSize() {
    if (_ignoreSize) {
        // Calls Node's version because Widget's would overwrite _customSize; onSizeChanged() must
        // therefore be called below.
        Node::setContentSize(getVirtualRendererSize());
    } else {
        // An area of 300 by 0 with text measured 48 high gives 300 by 48; an area of 300 by 100
        // stays as it is.
        const float height = _areaSize.height > 0 ? _areaSize.height : getVirtualRendererSize().height;
        Node::setContentSize(Size(_areaSize.width, height));
    }
    onSizeChanged();
}

}  // namespace engine::ui
