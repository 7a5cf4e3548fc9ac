// A progress bar: a picture of which the given percentage is shown from the left or the right.
// Owns its sprite, drawn with it but not a child.
#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace engine {
class Sprite;
}

namespace engine::ui {

class LoadingBar : public Widget {
public:
    enum class Direction { LEFT, RIGHT };

    static LoadingBar* create();
    static LoadingBar* create(const std::string& name, TextureResType type = TextureResType::LOCAL,
                              float percent = 0);
    bool init() override;

    void loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    // Clamped to [0, 100].
    void setPercent(float percent);
    float getPercent() const { return _percent; }
    void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }

    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;
    void draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags) override;

    ~LoadingBar() override;

protected:
    LoadingBar();
    void onSizeChanged() override;

    Sprite* _bar = nullptr;
    bool _loaded = false;
    float _percent = 0;
    Direction _direction = Direction::LEFT;
};

}  // namespace engine::ui
