// A sprite whose texture coordinates sit on the centres of its rectangle's outermost texels, so that
// tiles drawn edge to edge never sample their neighbours in the atlas. Owns what a sprite owns.
#pragma once

#include <string>

#include "engine/sprite/Sprite.h"

class ShopSprite : public engine::Sprite {
public:
    // Each returns null on failure.
    static ShopSprite* create();
    static ShopSprite* create(const std::string& file);
    static ShopSprite* create(const std::string& file, const engine::Rect& rect);
    static ShopSprite* createWithTexture(engine::Texture2D* texture);
    static ShopSprite* createWithTexture(engine::Texture2D* texture, const engine::Rect& rect, bool rotated);

protected:
    ShopSprite() = default;
    void setTextureCoords(const engine::Rect& rectInPoints) override;
};
