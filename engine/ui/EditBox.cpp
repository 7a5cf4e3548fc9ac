/*
 * Keeps the text as UTF-8 bytes but edits it by code point, so the length limit, deletion and the
 * password mask never count or split bytes. Typing and deleting change _text first and then call
 * the delegate, whose handler therefore sees the new text and may replace it with setText. Drawing
 * reads the current text, or the placeholder when there is none, each time.
 */
#include "engine/ui/EditBox.h"

#include <new>

#include "engine/label/TextMetrics.h"
#include "engine/render/Factory.h"
#include "engine/ui/Picture.h"
#include "engine/ui/Scale9Sprite.h"

namespace engine::ui {

namespace {

// Byte length of the UTF-8 sequence that starts with lead (1 for an invalid lead byte).
std::size_t sequenceLength(unsigned char lead) {
    // The high bits of the lead byte give the length: 0xC3 & 0xE0 is 0xC0, so two bytes follow
    // this rule, while ASCII falls through to 1.
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

}  // namespace

EditBox* EditBox::create(const Size& size, Scale9Sprite* background) {
    return finishCreate(new (std::nothrow) EditBox(),
                        [&](EditBox* e) { return e->initWithSizeAndBackground(size, background); });
}

EditBox::EditBox() = default;

EditBox::~EditBox() {
    if (_background) _background->release();
}

bool EditBox::initWithSizeAndBackground(const Size& size, Scale9Sprite* background) {
    if (!Widget::init()) return false;
    if (background) {
        background->retain();
        _background = background;
    }
    // Comes after _background is stored, because onSizeChanged does nothing without it and the
    // picture would miss its first size.
    setContentSize(size);
    setTouchEnabled(true);
    return true;
}

void EditBox::onSizeChanged() {
    if (!_background) return;
    _background->setContentSize(_contentSize);
    _background->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
}

void EditBox::beginEditing() {
    _editing = true;
    if (_delegate) _delegate->editBoxEditingDidBegin(this);
}

void EditBox::typeText(const std::string& text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t length = sequenceLength(static_cast<unsigned char>(text[pos]));
        // A sequence cut short at the end of the input is taken as the bytes that remain.
        if (pos + length > text.size()) length = text.size() - pos;
        const std::string codePoint = text.substr(pos, length);
        pos += length;
        // Counted afresh for each code point, because the delegate may have changed _text. With a
        // limit of 3 and "ab" held, typing "cde" adds c and drops d and e, unless the handler
        // shortens the text in between.
        if (_maxLength > 0 && countCodePoints(_text) >= std::size_t(_maxLength)) continue;
        _text += codePoint;
        if (_delegate) _delegate->editBoxTextChanged(this, _text);
    }
}

void EditBox::deleteBackward() {
    if (_text.empty()) return;
    std::size_t start = _text.size() - 1;
    // Steps back over continuation bytes to the lead byte. For the bytes 61 C3 A9, start goes from
    // 2 to 1 and the erase leaves 61.
    while (start > 0 && (static_cast<unsigned char>(_text[start]) & 0xC0) == 0x80)
        --start;
    _text.erase(start);
    if (_delegate) _delegate->editBoxTextChanged(this, _text);
}

void EditBox::endEditing(bool pressedReturn) {
    _editing = false;
    if (!_delegate) return;
    _delegate->editBoxEditingDidEnd(this);
    if (pressedReturn) _delegate->editBoxReturn(this);
}

void EditBox::onTouchEnded(Touch* touch, Event* event) {
    // Read before the base handler runs, as that may change the highlight.
    const bool inside = _highlighted;
    // Keeps the box alive if a callback drops the last other reference before beginEditing has
    // run.
    retain();
    Widget::onTouchEnded(touch, event);
    if (inside) beginEditing();
    release();
}

void EditBox::draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags) {
    drawRenderer(_background, this, renderer, transform, flags);
    const bool empty = _text.empty();
    // A password shows one star per code point, in pictures as on a device.
    std::string shown = empty ? _placeholder : _text;
    if (!empty && _inputFlag == InputFlag::PASSWORD) shown.assign(countCodePoints(_text), '*');
    const Color3B& color = empty ? _placeholderColor : _fontColor;
    _drawing.queue(renderer, transform,
                   TextStyle{std::move(shown), float(_fontSize), _contentSize.width, _contentSize,
                             TextHAlignment::LEFT, TextVAlignment::CENTER, Color4B(), 0},
                   Color4B(color.r, color.g, color.b, 255), _displayedColor, _displayedOpacity,
                   _globalZOrder);
}

}  // namespace engine::ui
