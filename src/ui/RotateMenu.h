// A horizontal carousel: its items stand on an imaginary circle seen from the side, the front item large
// and opaque, the side items smaller and dimmer. A drag turns the circle, a release snaps it to a whole
// item; a subclass may also spin it with a decelerating swipe. Retains its items (also its children).
#pragma once

#include <cstdint>

#include "ui/CircleMenu.h"

class RotateMenu : public CircleMenu {
public:
    static constexpr float ANIMATION_SECONDS = 0.3f;

    static RotateMenu* create();
    bool init() override;

    // Places, fades, scales and orders every item for the current angle at once.
    void updatePosition() override;
    // The same over the animation time, then actionEndCallBack.
    virtual void updatePositionWithAnimation();
    // One step of a swipe: turns by the speed, slows down, and snaps once it has nearly stopped.
    virtual void updateSwipe(float dt);
    // Takes the item in front as the current item.
    virtual void actionEndCallBack(float dt);
    // updateSwipe that also clears the speed and deceleration when it stops.
    void updateRotate(float dt);

    // A horizontal distance in points to the angle it turns.
    float disToAngle(float distance) const;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

protected:
    RotateMenu();
    // Both swipe steps; `clear` resets speed and deceleration when the swipe stops.
    void stepSwipe(engine::SEL_SCHEDULE step, bool clear);

    engine::ui::Layout* m_currentItem = nullptr;
    float m_animationTime = ANIMATION_SECONDS;
    std::int64_t m_touchStartTime = 0;
    // Points per step; a subclass sets both, then schedules updateSwipe or updateRotate.
    float m_swipeSpeed = 0;
    float m_swipeDeceleration = 0;
};
