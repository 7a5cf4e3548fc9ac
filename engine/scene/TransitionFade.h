// A transition through a colour: a window-sized layer above both scenes fades in over half the time,
// the scenes swap, and the layer fades out. It owns that layer (not a child).
#pragma once

#include "engine/base/Color.h"
#include "engine/scene/TransitionScene.h"

namespace engine {

class LayerColor;

class TransitionFade : public TransitionScene {
public:
    TransitionFade() = default;
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color = Color3B::BLACK);
    bool initWithDuration(float duration, Scene* scene, const Color3B& color);

    void onEnter() override;
    void onExit() override;
    void draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags) override;

    ~TransitionFade() override;

protected:
    using TransitionScene::initWithDuration;

    Color3B _color = Color3B::BLACK;
    LayerColor* _layer = nullptr;
};

}  // namespace engine
