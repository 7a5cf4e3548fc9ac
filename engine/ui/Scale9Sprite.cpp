/*
 * Draws one sprite scaled to whatever size the node is given. Creation makes the sprite, loads it
 * from a file or the frame cache, and takes the picture's size as the first content size. Later
 * size changes only rescale the sprite, and draw passes it on with the node's transform, colour
 * and opacity.
 */
#include "engine/ui/Scale9Sprite.h"

#include <new>

#include "engine/render/Factory.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Picture.h"

namespace engine::ui {

Scale9Sprite* Scale9Sprite::create() {
    return finishCreate(new (std::nothrow) Scale9Sprite(), [](Scale9Sprite* s) { return s->init(); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file) {
    return finishCreate(new (std::nothrow) Scale9Sprite(),
                        [&](Scale9Sprite* s) { return s->initWithPicture(file, false); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name) {
    return finishCreate(new (std::nothrow) Scale9Sprite(),
                        [&](Scale9Sprite* s) { return s->initWithPicture(name, true); });
}

Scale9Sprite::Scale9Sprite() {
    _anchorPoint = Vec2::ANCHOR_MIDDLE;
}

Scale9Sprite::~Scale9Sprite() {
    // Balances the retain in init; the sprite is null if init stopped before making it.
    if (_sprite) _sprite->release();
}

bool Scale9Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    _sprite = Sprite::create();
    if (!_sprite) return false;
    _sprite->retain();
    return true;
}

bool Scale9Sprite::initWithPicture(const std::string& name, bool isFrame) {
    // Must come first, since loadPicture fails without a sprite.
    if (!init()) return false;
    _loaded =
        loadPicture(_sprite, name, isFrame ? Widget::TextureResType::PLIST : Widget::TextureResType::LOCAL);
    if (!_loaded) return false;
    // Starts at the natural size, so the scale is 1 until someone sets another size.
    setContentSize(_sprite->getContentSize());
    return true;
}

Size Scale9Sprite::getOriginalSize() const {
    return _sprite ? _sprite->getContentSize() : Size::ZERO;
}

void Scale9Sprite::setContentSize(const Size& size) {
    // The base stores the size first, because layoutSprite reads it from _contentSize.
    Node::setContentSize(size);
    layoutSprite();
}

// A 40x20 picture in a 120x20 box gets scale 3 across and 1 up. The guard covers a size set before
// init.
void Scale9Sprite::layoutSprite() {
    if (!_sprite) return;
    stretchToFill(_sprite, _contentSize);
}

void Scale9Sprite::draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags) {
    // A node created without a picture draws nothing of its own.
    if (_loaded) drawRenderer(_sprite, this, renderer, transform, flags);
}

}  // namespace engine::ui
