// A layer filled with one colour and opacity (alpha 0 is invisible but still present and touchable).
// Owns its colour and blend only.
#pragma once

#include "engine/base/BlendFunc.h"
#include "engine/scene/Layer.h"

namespace engine {

class LayerColor : public Layer {
public:
    LayerColor() = default;
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    void draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags) override;

protected:
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

}  // namespace engine
