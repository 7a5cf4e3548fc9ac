/*
 * Loads PNG files as sprites, images or cached frames, switches sprites between a grey and a
 * normal shader program, and draws sprites off screen to get a grey copy or test one pixel's
 * opacity. Both off-screen methods visit their nodes between beginWithClear() and end() and then
 * run the renderer at once, because visiting only queues the drawing.
 */
#include "ui/QORImage.h"

#include <new>
#include <string>

#include "engine/render/GLProgram.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "ui/PixelReadNode.h"

namespace {

constexpr int ALPHA_BYTE = 3;

std::string pngName(const char* name) {
    // A std::string must not be built from null, so a null name becomes just ".png"; "cone"
    // becomes "cone.png".
    std::string file = name ? name : "";
    file += ".png";
    return file;
}

void setProgram(engine::Sprite* sprite, const char* program) {
    if (sprite) sprite->setGLProgram(engine::GLProgramCache::getInstance()->getGLProgram(program));
}

}  // namespace

engine::Sprite* QORImage::createSprite(const char* name) {
    const std::string file = pngName(name);
    engine::Sprite* sprite = nullptr;
    // Stops at the first success; null comes back only after LOAD_ATTEMPTS failures.
    for (int attempt = 0; attempt < LOAD_ATTEMPTS && !sprite; ++attempt)
        sprite = engine::Sprite::create(file);
    return sprite;
}

engine::Sprite* QORImage::createSprite(const char* name, const engine::Rect& rect) {
    const std::string file = pngName(name);
    engine::Sprite* sprite = nullptr;
    for (int attempt = 0; attempt < LOAD_ATTEMPTS && !sprite; ++attempt)
        sprite = engine::Sprite::create(file, rect);
    return sprite;
}

// The image comes back autoreleased, so a caller that keeps it must retain it. Each failed attempt
// releases its image and the next starts with a new one.
engine::Image* QORImage::createWithImageFile(const char* name) {
    const std::string file = pngName(name);
    for (int attempt = 0; attempt < LOAD_ATTEMPTS; ++attempt) {
        auto* image = new (std::nothrow) engine::Image;
        if (!image) return nullptr;
        if (image->initWithImageFile(file)) {
            image->autorelease();
            return image;
        }
        image->release();
    }
    return nullptr;
}

// Takes the full file name, extension included, unlike the loaders above; the same string becomes
// the frame's key in the cache.
engine::SpriteFrame* QORImage::addFileToSpriteFrame(const char* file) {
    if (!file) return nullptr;
    auto* image = new (std::nothrow) engine::Image;
    if (!image) return nullptr;
    engine::SpriteFrame* frame = nullptr;
    if (image->initWithImageFile(file)) {
        auto* texture = new (std::nothrow) engine::Texture2D;
        if (texture && texture->initWithImage(image)) {
            const engine::Size size = texture->getContentSize();
            frame =
                engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, size.width, size.height));
            if (frame) engine::SpriteFrameCache::getInstance()->addSpriteFrame(frame, file);
        }
        // Gives back the reference from new on success and failure alike, leaving the frame to
        // keep the texture.
        if (texture) texture->release();
    }
    image->release();
    return frame;
}

void QORImage::graySprite(engine::Sprite* sprite) {
    setProgram(sprite, engine::GLProgram::SHADER_POSITION_GRAYSCALE);
}

void QORImage::normalSprite(engine::Sprite* sprite) {
    setProgram(sprite, engine::GLProgram::SHADER_POSITION_TEXTURE_COLOR_NO_MVP);
}

engine::Sprite* QORImage::createGraySprite(engine::Sprite* sprite) {
    if (!sprite) return nullptr;
    // The grey program goes on a copy, so the caller's sprite keeps its look and place. Copying
    // the rect and rotation flag lets a sprite cut from a larger sheet work too.
    engine::Sprite* copy = engine::Sprite::createWithTexture(sprite->getTexture(), sprite->getTextureRect(),
                                                             sprite->isTextureRectRotated());
    const engine::Size size = sprite->getContentSize();
    engine::RenderTexture* target = engine::RenderTexture::create(int(size.width), int(size.height));
    if (!copy || !target) return nullptr;
    graySprite(copy);
    // Puts the copy's lower-left corner on the target's origin. Anchored at its centre, a 100 x 60
    // copy would span -50 to 50 and -30 to 30, leaving only a quarter in view.
    copy->setAnchorPoint(engine::Vec2::ZERO);
    copy->setPosition(engine::Vec2::ZERO);

    target->beginWithClear(1, 1, 1, 0);
    copy->visit();
    target->end();
    engine::Director::getInstance()->getRenderer()->render();

    // The render texture keeps its rows bottom first: show them upright, as its own sprite does.
    engine::Sprite* grey = engine::Sprite::createWithTexture(target->getTexture());
    if (grey) grey->setFlippedY(true);
    return grey;
}

bool QORImage::isPixelInSprite(engine::Node* layout, engine::Sprite* sprite, const engine::Vec2& point) {
    if (!layout || !sprite) return false;
    const engine::Size size = sprite->getContentSize();
    engine::RenderTexture* target = engine::RenderTexture::create(int(size.width), int(size.height));
    const float scale = engine::Director::getInstance()->getContentScaleFactor();
    // The read node counts in pixels: at a content scale of 2, point (10, 15) is read at pixel
    // (20, 30).
    PixelReadNode* read = PixelReadNode::create(engine::Vec2(point.x * scale, point.y * scale));
    if (!target || !read) return false;
    layout->addChild(target);

    // Drawn from its lower-left corner, so that `point` in its node space is the render texture's.
    const engine::Vec2 position = sprite->getPosition();
    const engine::Vec2 anchor = sprite->getAnchorPoint();
    sprite->setAnchorPoint(engine::Vec2::ZERO);
    sprite->setPosition(engine::Vec2::ZERO);
    // Cleared to zero alpha, so a pixel the sprite does not draw counts as outside.
    target->beginWithClear(0, 0, 0, 0);
    sprite->visit();
    // Visited after the sprite and before end(), so that the read finds the sprite's drawing in
    // this target.
    read->visit();
    target->end();
    engine::Director::getInstance()->getRenderer()->render();
    // The caller's own sprite was moved for the drawing, so its placement is restored only once
    // the renderer has run.
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);

    layout->removeChild(target);
    // Any alpha above zero is a hit, even a faint edge of 1 out of 255.
    return read->getPixelValue(ALPHA_BYTE) != 0;
}
