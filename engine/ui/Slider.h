// A slider: a bar, a progress bar and a ball; dragging the ball changes the percentage and tells the
// listener. Owns its three sprites, drawn with it but not children.
#pragma once

#include <functional>
#include <string>

#include "engine/ui/Widget.h"

namespace engine {
class Sprite;
}

namespace engine::ui {

class Slider : public Widget {
public:
    enum class EventType { ON_PERCENTAGE_CHANGED };
    using ccSliderCallback = std::function<void(Ref*, EventType)>;

    static Slider* create();
    bool init() override;

    void loadBarTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadProgressBarTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);
    // 0..100; tells no listener.
    void setPercent(int percent);
    int getPercent() const { return _percent; }
    // Sent on drags, not on setPercent.
    void addEventListener(ccSliderCallback callback) { _sliderCallback = std::move(callback); }

    Size getVirtualRendererSize() const override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags) override;

    ~Slider() override;

protected:
    Slider();
    void onSizeChanged() override;
    void percentFromTouch(Touch* touch);

    Sprite* _bar = nullptr;
    Sprite* _progress = nullptr;
    Sprite* _ball = nullptr;
    bool _barLoaded = false, _progressLoaded = false, _ballLoaded = false;
    int _percent = 0;
    ccSliderCallback _sliderCallback;
};

}  // namespace engine::ui
