// Pictures by name without extension, the normal and greyscale looks of sprites, loose image files
// registered as sprite frames and a pixel test on a sprite. Static only; owns nothing.
#pragma once

#include "engine/base/Rect.h"
#include "engine/base/Vec2.h"

namespace engine {
class Image;
class Node;
class Sprite;
class SpriteFrame;
}  // namespace engine

class QORImage {
public:
    // name + ".png"; a failed load is tried once more. Null when both fail.
    static engine::Sprite* createSprite(const char* name);
    static engine::Sprite* createSprite(const char* name, const engine::Rect& rect);
    // Pixel data (autoreleased) of name + ".png", tried twice; null when both fail.
    static engine::Image* createWithImageFile(const char* name);
    // The whole file as a frame registered in the frame cache under the file's name; null when the
    // file does not load.
    static engine::SpriteFrame* addFileToSpriteFrame(const char* file);

    static void graySprite(engine::Sprite* sprite);
    static void normalSprite(engine::Sprite* sprite);
    // A new sprite holding a greyscale copy of the source's picture; null for a null source.
    static engine::Sprite* createGraySprite(engine::Sprite* sprite);
    // Whether the sprite's pixel at `point` (its own node space) is not fully transparent.
    static bool isPixelInSprite(engine::Node* layout, engine::Sprite* sprite, const engine::Vec2& point);

private:
    static constexpr const char* PNG_EXTENSION = ".png";
    static constexpr int LOAD_ATTEMPTS = 2;
};
