// A control button that stops counting as pressed once the finger has travelled, so that a button in a
// scrolling list does not fire at the end of a scroll.
#pragma once

#include <string>

#include "engine/extension/ControlButton.h"

class ScrollableButton : public engine::extension::ControlButton {
public:
    static constexpr float MOVE_LIMIT = 25.0f;

    static ScrollableButton* create(engine::ui::Scale9Sprite* background);
    static ScrollableButton* create(const std::string& title, const std::string& font, float fontSize);

    // Outside, whatever the position, once the finger has travelled too far during this touch.
    bool isTouchInside(engine::Touch* touch) override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

protected:
    ScrollableButton() = default;

private:
    bool m_movedTooFar = false;
};
