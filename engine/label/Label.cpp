/*
 * Keeps a text's settings and turns them into a content size and a queued drawing. A change of
 * text, font size or dimensions measures again at once through updateContent; colours, alignment
 * and outline are only stored, and draw reads them when it runs.
 */
#include "engine/label/Label.h"

#include <new>

#include "engine/label/TextMetrics.h"
#include "engine/render/Factory.h"

namespace engine {

Label* Label::create() {
    return finishCreate(new (std::nothrow) Label(), [](Label* l) { return l->init(); });
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize) {
    return finishCreate(new (std::nothrow) Label(), [&](Label* l) {
        if (!l->init()) return false;
        // Set directly, without the setters, so that setString measures once with the final size.
        l->_fontName = font;
        l->_fontSize = fontSize;
        l->setString(text);
        return true;
    });
}

Label::Label() {
    _anchorPoint = Vec2::ANCHOR_MIDDLE;
}

void Label::setString(const std::string& text) {
    _text = text;
    updateContent();
}

void Label::setSystemFontSize(float size) {
    _fontSize = size;
    updateContent();
}

void Label::setDimensions(float width, float height) {
    _dimensions = Size(width, height);
    updateContent();
}

void Label::enableOutline(const Color4B& color, int size) {
    _outlineColor = color;
    _outlineSize = size;
}

void Label::enableShadow(const Color4B& color, const Size& offset, int blur) {
    _shadowEnabled = true;
    _shadowColor = color;
    _shadowOffset = offset;
    _shadowBlur = blur;
}

void Label::disableEffect() {
    // Colours, offset and blur stay stored; only the switches are cleared.
    _outlineSize = 0;
    _shadowEnabled = false;
}

std::size_t Label::getStringNumLines() const {
    // Wraps afresh on each call, with the same size and width as the measuring; a fixed height
    // plays no part.
    return wrapText(_text, _fontSize, _dimensions.width).size();
}

void Label::draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t) {
    _drawing.queue(renderer, transform,
                   TextStyle{_text, _fontSize, _dimensions.width, _contentSize, _hAlignment, _vAlignment,
                             _outlineColor, _outlineSize},
                   _textColor, _displayedColor, _displayedOpacity, _globalZOrder);
}

void Label::updateContent() {
    Size size = measureText(_text, _fontSize, _dimensions.width);
    // A fixed axis replaces the measured one: text measuring 120 by 30 with dimensions (200, 0)
    // gives 200 by 30.
    if (_dimensions.width > 0) size.width = _dimensions.width;
    if (_dimensions.height > 0) size.height = _dimensions.height;
    setContentSize(size);
}

}  // namespace engine
