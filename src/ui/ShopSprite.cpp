/*
 * Builds sprites through one shared helper and replaces the step that works out texture
 * coordinates. The factories differ only in the init call they hand to the helper. The coordinates
 * come from a rectangle in points, scaled to pixels and pulled in by half a texel at each edge.
 */
#include "ui/ShopSprite.h"

#include <new>
#include <utility>

#include "engine/render/Factory.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"

namespace {

template <class Init>
ShopSprite* make(ShopSprite* sprite, Init&& init) {
    // The lambdas hold some factory arguments by reference, so init must not be kept beyond the
    // factory call.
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
    // Both sizes are divisors below.
    if (atlasWidth <= 0 || atlasHeight <= 0) return;

    const float scale = engine::Director::getInstance()->getContentScaleFactor();
    const float x = rectInPoints.origin.x * scale;
    const float y = rectInPoints.origin.y * scale;
    const float w = rectInPoints.size.width * scale;
    const float h = rectInPoints.size.height * scale;

    // With x = 10, w = 20 and an atlas 100 wide, left is 21 / 200 = 0.105 and right is 59 / 200 =
    // 0.295, the centres of texels 10 and 29.
    const float left = (2 * x + 1) / (2 * atlasWidth);
    const float top = (2 * y + 1) / (2 * atlasHeight);
    // A rotated picture lies on its side in the atlas, so its height runs across and its width
    // runs down.
    if (_rectRotated)
        setQuadTexCoords(left, left + (2 * h - 2) / (2 * atlasWidth), top,
                         top + (2 * w - 2) / (2 * atlasHeight));
    else
        setQuadTexCoords(left, (2 * (x + w) - 1) / (2 * atlasWidth), top,
                         (2 * (y + h) - 1) / (2 * atlasHeight));
}
