/*
 * Fills a texture's pixel buffer from a decoded image or raw RGBA8 bytes and reports its size in
 * points.
 */
#include "engine/render/Texture2D.h"

#include "engine/render/Image.h"
#include "engine/scene/Director.h"

namespace engine {

Texture2D::Texture2D() = default;
Texture2D::~Texture2D() = default;

bool Texture2D::initWithImage(Image* image) {
    if (!image || image->getWidth() <= 0 || image->getHeight() <= 0) return false;
    return initWithData(image->getData(), image->getWidth(), image->getHeight());
}

bool Texture2D::initWithData(const std::uint8_t* rgba, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    // Widened before multiplying, so 32768 × 32768 × 4 does not overflow int.
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
    if (rgba) {
        _pixels.assign(rgba, rgba + bytes);
    } else {
        // Null data still gives a full-size buffer, all transparent black.
        _pixels.assign(bytes, 0);
    }
    _width = width;
    _height = height;
    return true;
}

Size Texture2D::getContentSize() const {
    // At factor 2, 128 × 64 pixels give 64 × 32 points.
    const float scale = Director::getInstance()->getContentScaleFactor();
    return Size(float(_width) / scale, float(_height) / scale);
}

}  // namespace engine
