// One vertical drum of items (the digits 0 to 9): a drag rolls it, a quick flick spins it on with a
// slowing speed, and it always comes to rest on a whole item, whose tag it reports to its callback.
// Its items are its children.
#pragma once

#include <cstdint>
#include <functional>

#include "ui/CircleMenu.h"

class DrumMenu : public CircleMenu {
public:
    static constexpr float ANIMATION_SECONDS = 0.3f;

    static DrumMenu* create();
    bool init() override;

    // Told the tag of the item the drum comes to rest on.
    void setCallback(const std::function<void(int)>& callback) { m_callback = callback; }
    int getValue() const { return m_value; }
    void setValue(int value) { m_value = value; }
    // Turns the drum at once so that item v (0 to 9) is in front.
    void moveToValue(int value);
    // The same for the item whose tag is nearest to v (the first of a tie).
    void moveNearValue(int value);
    // Ends a spin and snaps to a whole item.
    void stop();
    // A disabled drum takes its touches and ignores them.
    void setDisabled(bool disabled) { m_disabled = disabled; }
    bool isDisabled() const { return m_disabled; }
    void updatePosition() override;
    void updatePositionWithAnimation();
    // A vertical distance in points to the angle it turns.
    float disToAngle(float distance) const;
    // One step of a spin.
    void updateDrum(float dt);
    // Takes the tag of the item in front as the value and reports it.
    void actionEndCallBack(float dt);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

protected:
    DrumMenu() = default;

private:
    float m_flingStepTime = ANIMATION_SECONDS;
    float m_speed = 0;
    float m_deceleration = 0;
    std::int64_t m_touchStartTime = 0;
    int m_value = 0;
    bool m_disabled = false;
    std::function<void(int)> m_callback;
};
