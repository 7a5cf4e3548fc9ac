#include "ui/HitDetectHelper.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/render/Factory.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Director.h"
#include "engine/sprite/Sprite.h"

namespace {

constexpr float PIXEL_CENTRE = 0.5f;

}  // namespace

HitDetectHelper::HitDetectHelperNode* HitDetectHelper::HitDetectHelperNode::create(
    const engine::Vec2& pixelPoint) {
    return engine::finishCreate(new (std::nothrow) HitDetectHelperNode,
                                [&](HitDetectHelperNode* node) { return node->initWithPoint(pixelPoint); });
}

void HitDetectHelper::HitDetectHelperNode::reset() {
    m_pixelRead = false;
    std::memset(m_pixel, 0, sizeof m_pixel);
}

void HitDetectHelper::HitDetectHelperNode::readPixel() {
    PixelReadNode::readPixel();
    m_pixelRead = true;
}

bool HitDetectHelper::prepare() {
    if (s_texture && s_node) {
        s_node->reset();
        return true;
    }
    engine::Director* director = engine::Director::getInstance();
    engine::RenderTexture* texture = engine::RenderTexture::create(1, 1);
    HitDetectHelperNode* node = HitDetectHelperNode::create(engine::Vec2::ZERO);
    if (!texture || !node) return false;
    texture->setKeepMatrix(true);
    const engine::Size window = director->getWinSize();
    const engine::Size pixels = director->getWinSizeInPixels();
    texture->setVirtualViewport(engine::Vec2::ZERO, engine::Rect(0, 0, window.width, window.height),
                                engine::Rect(0, 0, pixels.width, pixels.height));
    texture->setAutoDraw(false);
    s_texture = texture;
    s_node = node;
    s_texture->retain();
    s_node->retain();
    director->atDestroy(&HitDetectHelper::releaseShared);
    return true;
}

void HitDetectHelper::releaseShared() {
    if (s_texture) s_texture->release();
    if (s_node) s_node->release();
    s_texture = nullptr;
    s_node = nullptr;
}

bool HitDetectHelper::hitTest(engine::Sprite* sprite, const engine::Vec2& point) {
    if (!sprite || !prepare()) return false;
    engine::Director* director = engine::Director::getInstance();
    s_texture->beginWithClear(0, 0, 0, 0);

    const engine::Vec2 position = sprite->getPosition();
    const engine::Vec2 anchor = sprite->getAnchorPoint();
    const float rotationX = sprite->getRotationSkewX();
    const float rotationY = sprite->getRotationSkewY();
    const float skewX = sprite->getSkewX();
    const float skewY = sprite->getSkewY();
    // The centre of the texel the point lies in goes to the centre of the single pixel, where the
    // rasteriser samples: the point itself could lie on a texel's edge, where the sample may fall on
    // the texel below it (or off the sprite's part of its sheet), and a pixel corner there would read
    // half a pixel away, a whole texel at scale 0.5 and the wrong side under a mirroring scale.
    const float texels = director->getContentScaleFactor();
    const engine::Vec2 texel((std::floor(point.x * texels) + PIXEL_CENTRE) / texels,
                             (std::floor(point.y * texels) + PIXEL_CENTRE) / texels);
    const float centre = PIXEL_CENTRE / texels;
    sprite->setAnchorPoint(engine::Vec2::ZERO);
    sprite->setPosition(centre - texel.x * sprite->getScaleX(), centre - texel.y * sprite->getScaleY());
    sprite->setRotationSkewX(0);
    sprite->setRotationSkewY(0);
    sprite->setSkewX(0);
    sprite->setSkewY(0);

    sprite->visit();
    s_node->visit();

    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    sprite->setRotationSkewX(rotationX);
    sprite->setRotationSkewY(rotationY);
    sprite->setSkewX(skewX);
    sprite->setSkewY(skewY);
    s_texture->end();
    director->getRenderer()->render();

    for (unsigned i = 0; i < PixelReadNode::PIXEL_BYTES; ++i)
        if (s_node->getPixelValue(i) != 0) return true;
    return false;
}
