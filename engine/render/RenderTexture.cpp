/*
 * Turns a span of the render queue into drawing on a texture. Creation allocates the texture and a
 * flipped sprite that shows it; begin and end only queue two member commands. When the renderer
 * reaches them, the first pushes the texture as the current raster target and the second pops it,
 * so the calls must pair up and this object must outlive the queue's run.
 */
#include "engine/render/RenderTexture.h"

#include <cmath>
#include <new>

#include "engine/render/Factory.h"
#include "engine/render/RasterRenderer.h"
#include "engine/render/RasterState.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/sprite/Sprite.h"

namespace engine {

namespace {

std::uint8_t channel(float value) {
    // Clamped while still a long, since narrowing first would wrap: 1.2 gives 306, stored as 255
    // rather than 50.
    const long v = std::lround(double(value) * 255.0);
    return std::uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

}  // namespace

RenderTexture* RenderTexture::create(int width, int height) {
    return finishCreate(new (std::nothrow) RenderTexture(),
                        [&](RenderTexture* rt) { return rt->initWithWidthAndHeight(width, height); });
}

RenderTexture::RenderTexture() = default;

RenderTexture::~RenderTexture() {
    if (_sprite) _sprite->release();
    if (_texture) _texture->release();
}

bool RenderTexture::initWithWidthAndHeight(int width, int height) {
    if (!Node::init() || width <= 0 || height <= 0) return false;
    // Until the hook is installed, a plain renderer drops colour quads instead of queuing them.
    RasterRenderer::installColorQuadHook();
    const float scale = Director::getInstance()->getContentScaleFactor();
    const int pixelsWide = int(float(width) * scale);
    const int pixelsHigh = int(float(height) * scale);
    // Truncation can reach zero from a valid size: 1 point at scale 0.5 is 0 pixels.
    if (pixelsWide <= 0 || pixelsHigh <= 0) return false;
    _texture = new (std::nothrow) Texture2D();
    if (!_texture || !_texture->initWithData(nullptr, pixelsWide, pixelsHigh)) return false;
    Sprite* sprite = Sprite::createWithTexture(_texture);
    if (!sprite) return false;
    sprite->setFlippedY(true);
    setSprite(sprite);
    return true;
}

void RenderTexture::setSprite(Sprite* sprite) {
    if (sprite == _sprite) return;
    // Retained before the old one is released, in case the old sprite holds the last reference to
    // the new.
    if (sprite) sprite->retain();
    if (_sprite) _sprite->release();
    _sprite = sprite;
}

void RenderTexture::setVirtualViewport(const Vec2& rtBegin, const Rect&, const Rect&) {
    _virtualViewport = true;
    _rtBegin = rtBegin;
}

void RenderTexture::begin() {
    // The queue keeps a pointer to this single command, so its fields are read when the queue
    // runs.
    _beginCommand.clears = false;
    _beginCommand.init(_globalZOrder);
    Director::getInstance()->getRenderer()->addCommand(&_beginCommand);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    _beginCommand.clears = true;
    _beginCommand.clearColor = Color4B(channel(r), channel(g), channel(b), channel(a));
    _beginCommand.init(_globalZOrder);
    Director::getInstance()->getRenderer()->addCommand(&_beginCommand);
}

void RenderTexture::clear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a);
    end();
}

void RenderTexture::end() {
    _endCommand.init(_globalZOrder);
    Director::getInstance()->getRenderer()->addCommand(&_endCommand);
}

void RenderTexture::TargetCommand::execute(Renderer&) {
    if (_type == Type::TARGET_END) {
        raster::popTarget();
        return;
    }
    raster::BoundTarget bound;
    bound.target = _owner->_texture->getTarget();
    const float scale = Director::getInstance()->getContentScaleFactor();
    bound.worldToPixels = AffineTransform::scale(scale, scale);
    if (_owner->_virtualViewport) {
        // The shift is in pixels, after scaling: at scale 2 with _rtBegin (100, 50), world point
        // (60, 30) lands on pixel (20, 10).
        bound.worldToPixels = AffineTransform::concat(
            bound.worldToPixels, AffineTransform::translation(-_owner->_rtBegin.x, -_owner->_rtBegin.y));
    }
    // Fills the whole texture, whatever the scissor.
    if (clears) bound.target.clear(clearColor);
    raster::pushTarget(bound);
}

void RenderTexture::draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags) {
    if (_sprite) _sprite->visit(renderer, transform, flags);
}

}  // namespace engine
