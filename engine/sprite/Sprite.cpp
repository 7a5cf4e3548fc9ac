/*
 * Turns a texture, a rectangle in it and two flip flags into one textured quad for the renderer.
 * The init and setter paths for textures, files and frames lead to setTextureRect(), which stores
 * the rectangle and rebuilds texture coordinates and vertices. The quad is kept in the sprite's
 * own space and changes only through the setters, so draw() just copies it into a command along
 * with the current colour, opacity and blend.
 */
#include "engine/sprite/Sprite.h"

#include <new>
#include <utility>

#include "engine/render/Factory.h"
#include "engine/render/GLProgram.h"
#include "engine/render/QuadCommand.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/SpriteFrameCache.h"

namespace engine {

Sprite* Sprite::create() {
    return finishCreate(new (std::nothrow) Sprite(), [](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& file) {
    return finishCreate(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithFile(file); });
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return finishCreate(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithFile(file, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return finishCreate(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return finishCreate(new (std::nothrow) Sprite(),
                        [&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return finishCreate(new (std::nothrow) Sprite(),
                        [&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return finishCreate(new (std::nothrow) Sprite(),
                        [&](Sprite* s) { return s->initWithSpriteFrameName(name); });
}

Sprite::Sprite() {
    _anchorPoint = Vec2::ANCHOR_MIDDLE;
    _glProgram = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_POSITION_TEXTURE_COLOR_NO_MVP);
}

Sprite::~Sprite() {
    if (_texture) _texture->release();
}

bool Sprite::init() {
    // A sprite without a texture is still a valid node; draw() skips it until a texture is set.
    return initWithTexture(nullptr, Rect::ZERO, false);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    // The texture is needed here for its size; the overload with a rectangle accepts null.
    if (!texture) return false;
    return initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()), false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // The texture must come before the rectangle, because setTextureCoords() divides by the
    // texture's size and returns early without one.
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    if (file.empty()) return false;
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(file);
    return texture && initWithTexture(texture);
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    if (file.empty()) return false;
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(file);
    return texture && initWithTexture(texture, rect, false);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated())) return false;
    // The init call used the frame's rectangle as the content size; this applies the frame's
    // offset and original size as well.
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    return frame && initWithSpriteFrame(frame);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Set first, because updateVertices(), reached through setTextureRect(), reads the offset.
    _unflippedOffsetPositionFromCenter = frame->getOffset();
    setTexture(frame->getTexture());
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& name) {
    setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

SpriteFrame* Sprite::getSpriteFrame() const {
    if (!_texture) return nullptr;
    // Built from the sprite's current state, with the content size as the frame's original size;
    // the frame last set is not remembered.
    return SpriteFrame::createWithTexture(_texture, _rect, _rectRotated, _unflippedOffsetPositionFromCenter,
                                          _contentSize);
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    // The new texture is retained before the old one is released, which matters if the old one
    // holds the last reference to it.
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
}

void Sprite::setTexture(const std::string& file) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(file);
    if (texture) {
        setTexture(texture);
        setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
    }
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

// The rectangle is the part stored in the texture, while untrimmedSize becomes the content size.
// Both, and the rotation flag, must be set before the two rebuild steps that read them.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _rect = rect;
    _rectRotated = rotated;
    setContentSize(untrimmedSize);
    setTextureCoords(rect);
    updateVertices();
}

void Sprite::setFlippedX(bool flipped) {
    if (_flippedX == flipped) return;
    _flippedX = flipped;
    // Both rebuilds are needed: the coordinates mirror the image, and the vertices mirror the
    // place of a trimmed image inside the content box.
    setTextureCoords(_rect);
    updateVertices();
}

void Sprite::setFlippedY(bool flipped) {
    if (_flippedY == flipped) return;
    _flippedY = flipped;
    setTextureCoords(_rect);
    updateVertices();
}

// Places the trimmed image inside the content box. With a content width of 100, a rectangle width
// of 60 and an offset of 10, ox is (100 - 60) / 2 + 10 = 30, so the image spans 30 to 90. Flipped,
// ox is 100 - 30 - 60 = 10 and it spans 10 to 70.
void Sprite::updateVertices() {
    const float rw = _rect.size.width;
    const float rh = _rect.size.height;
    float ox = (_contentSize.width - rw) / 2 + _unflippedOffsetPositionFromCenter.x;
    float oy = (_contentSize.height - rh) / 2 + _unflippedOffsetPositionFromCenter.y;
    if (_flippedX) ox = _contentSize.width - ox - rw;
    if (_flippedY) oy = _contentSize.height - oy - rh;
    _quad.bl.vertex = Vec2(ox, oy);
    _quad.br.vertex = Vec2(ox + rw, oy);
    _quad.tl.vertex = Vec2(ox, oy + rh);
    _quad.tr.vertex = Vec2(ox + rw, oy + rh);
}

// Converts points to pixels, then to fractions of the texture. With a scale of 2, an x of 10, a
// width of 30 and a texture 200 pixels wide, left is 20 / 200 = 0.1 and right is 80 / 200 = 0.4.
void Sprite::setTextureCoords(const Rect& rectInPoints) {
    if (!_texture) return;
    const float scale = Director::getInstance()->getContentScaleFactor();
    const Rect rect(rectInPoints.origin * scale, rectInPoints.size * scale);
    const float w = float(_texture->getPixelsWide());
    const float h = float(_texture->getPixelsHigh());
    // A rotated frame is stored turned in the atlas, so its width runs down the texture.
    const float across = _rectRotated ? rect.size.height : rect.size.width;
    // A rotated rectangle of 40 by 20 pixels covers 20 across and 40 down.
    const float down = _rectRotated ? rect.size.width : rect.size.height;
    setQuadTexCoords(rect.origin.x / w, (rect.origin.x + across) / w, rect.origin.y / h,
                     (rect.origin.y + down) / h);
}

void Sprite::setQuadTexCoords(float left, float right, float top, float bottom) {
    if (_rectRotated) {
        // In a rotated frame, going right on screen means going down the texture, so a horizontal
        // flip swaps top and bottom, and a vertical flip swaps left and right.
        if (_flippedX) std::swap(top, bottom);
        if (_flippedY) std::swap(left, right);
        _quad.bl.texCoords = {left, top};
        _quad.br.texCoords = {left, bottom};
        _quad.tl.texCoords = {right, top};
        _quad.tr.texCoords = {right, bottom};
    } else {
        if (_flippedX) std::swap(left, right);
        if (_flippedY) std::swap(top, bottom);
        // Texture rows are counted downwards while node space points up, so the lower vertices
        // take the bottom coordinate.
        _quad.bl.texCoords = {left, bottom};
        _quad.br.texCoords = {right, bottom};
        _quad.tl.texCoords = {left, top};
        _quad.tr.texCoords = {right, top};
    }
}

void Sprite::draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t) {
    if (!renderer || !_texture) return;
    RasterQuad quad;
    // A copy goes into the command, and the transform is passed beside it, so the stored quad
    // stays in local space.
    quad.quad = _quad;
    quad.texture = _texture->getSource();
    quad.color = _displayedColor;
    quad.opacity = _displayedOpacity;
    quad.blend = _blendFunc;
    quad.greyscale = _glProgram && _glProgram->isGreyscale();
    QuadCommand* command = QuadCommand::obtain();
    command->init(_globalZOrder, transform, quad);
    renderer->addCommand(command);
}

}  // namespace engine
