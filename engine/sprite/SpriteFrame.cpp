/*
 * Builds reference-counted frames that tie a texture to a rectangle and its trim data. The
 * factories all end in initWithTexture, which refuses a null texture, and return an autoreleased
 * object, so a caller that keeps a frame must retain it. Each frame holds one retain on its
 * texture, taken in setTexture and given back on replacement or in the destructor.
 */
#include "engine/sprite/SpriteFrame.h"

#include <new>

#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

namespace engine {

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
    auto* frame = new (std::nothrow) SpriteFrame();
    if (!frame) return nullptr;
    if (!frame->initWithTexture(texture, rect, rotated, offset, originalSize)) {
        frame->release();
        return nullptr;
    }
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::create(const std::string& file, const Rect& rect) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(file);
    return texture ? createWithTexture(texture, rect) : nullptr;
}

SpriteFrame::~SpriteFrame() {
    if (_texture) _texture->release();
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                  const Size& originalSize) {
    if (!texture) return false;
    setTexture(texture);
    _rect = rect;
    _rotated = rotated;
    _offset = offset;
    _originalSize = originalSize;
    return true;
}

void SpriteFrame::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    // The new texture is retained before the old one goes, in case releasing the old one would
    // drop the last reference to the new.
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
}

}  // namespace engine
