// A push button control: its own swallowing touch listener sends TOUCH_DOWN, drag enter/exit and
// inside/outside, touch-up and cancel events; highlight follows the finger. Owns its background and title.
#pragma once

#include <string>

#include "engine/extension/Control.h"

namespace engine {
class EventListenerTouchOneByOne;
class Label;
}  // namespace engine

namespace engine::ui {
class Scale9Sprite;
}

namespace engine::extension {

class ControlButton : public Control {
public:
    static ControlButton* create(ui::Scale9Sprite* background);
    static ControlButton* create(const std::string& title, const std::string& font, float fontSize);

    bool isPushed() const { return _pushed; }
    ui::Scale9Sprite* getBackgroundSprite() const { return _background; }
    Label* getTitleLabel() const { return _title; }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    ~ControlButton() override;

protected:
    ControlButton() = default;
    bool initWithParts(ui::Scale9Sprite* background, Label* title);

    ui::Scale9Sprite* _background = nullptr;
    Label* _title = nullptr;
    bool _pushed = false;
    EventListenerTouchOneByOne* _touchListener = nullptr;
};

}  // namespace engine::extension
