#include "ui/ShopSprite.h"

#include <new>
#include <utility>

#include "engine/render/Factory.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"

namespace {

template <class Init>
ShopSprite* make(ShopSprite* sprite, Init&& init) {
    return engine::finishCreate(sprite, std::forward<Init>(init));
}

}  // namespace

ShopSprite* ShopSprite::create() {
    return make(new (std::nothrow) ShopSprite, [](ShopSprite* s) { return s->init(); });
}

ShopSprite* ShopSprite::create(const std::string& file) {
    return make(new (std::nothrow) ShopSprite, [&file](ShopSprite* s) { return s->initWithFile(file); });
}

ShopSprite* ShopSprite::create(const std::string& file, const engine::Rect& rect) {
    return make(new (std::nothrow) ShopSprite,
                [&file, &rect](ShopSprite* s) { return s->initWithFile(file, rect); });
}

ShopSprite* ShopSprite::createWithTexture(engine::Texture2D* texture) {
    return make(new (std::nothrow) ShopSprite,
                [texture](ShopSprite* s) { return s->initWithTexture(texture); });
}

ShopSprite* ShopSprite::createWithTexture(engine::Texture2D* texture, const engine::Rect& rect,
                                          bool rotated) {
    return make(new (std::nothrow) ShopSprite, [texture, &rect, rotated](ShopSprite* s) {
        return s->initWithTexture(texture, rect, rotated);
    });
}

void ShopSprite::setTextureCoords(const engine::Rect& rectInPoints) {
    // No batch node is ever made, so the sprite's own texture is the atlas.
    if (!_texture) return;
    const float atlasWidth = float(_texture->getPixelsWide());
    const float atlasHeight = float(_texture->getPixelsHigh());
    if (atlasWidth <= 0 || atlasHeight <= 0) return;

    const float scale = engine::Director::getInstance()->getContentScaleFactor();
    const float x = rectInPoints.origin.x * scale;
    const float y = rectInPoints.origin.y * scale;
    const float w = rectInPoints.size.width * scale;
    const float h = rectInPoints.size.height * scale;

    float left = (2 * x + 1) / (2 * atlasWidth);
    float top = (2 * y + 1) / (2 * atlasHeight);
    float right, bottom;
    if (_rectRotated) {
        right = left + (2 * h - 2) / (2 * atlasWidth);
        bottom = top + (2 * w - 2) / (2 * atlasHeight);
        if (_flippedX) std::swap(top, bottom);
        if (_flippedY) std::swap(left, right);
        _quad.bl.texCoords = {left, top};
        _quad.br.texCoords = {left, bottom};
        _quad.tl.texCoords = {right, top};
        _quad.tr.texCoords = {right, bottom};
    } else {
        right = (2 * (x + w) - 1) / (2 * atlasWidth);
        bottom = (2 * (y + h) - 1) / (2 * atlasHeight);
        if (_flippedX) std::swap(left, right);
        if (_flippedY) std::swap(top, bottom);
        _quad.bl.texCoords = {left, bottom};
        _quad.br.texCoords = {right, bottom};
        _quad.tl.texCoords = {left, top};
        _quad.tr.texCoords = {right, top};
    }
}
