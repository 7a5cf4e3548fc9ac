// A picture stretched over its content size (no slicing). Owns its sprite, drawn with it but not a
// child.
#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace engine {
class Sprite;
}

namespace engine::ui {

class Scale9Sprite : public Node {
public:
    static Scale9Sprite* create();
    static Scale9Sprite* create(const std::string& file);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name);
    bool init() override;

    // The picture's own size; the content size may differ and the picture stretches over it.
    Size getOriginalSize() const;
    Sprite* getSprite() const { return _sprite; }
    void setContentSize(const Size& size) override;
    void draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags) override;

    ~Scale9Sprite() override;

protected:
    Scale9Sprite();
    bool initWithPicture(const std::string& name, bool isFrame);
    void layoutSprite();

    Sprite* _sprite = nullptr;
    bool _loaded = false;
};

}  // namespace engine::ui

namespace engine::extension {
using Scale9Sprite = engine::ui::Scale9Sprite;
}
