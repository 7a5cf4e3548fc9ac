// A horizontal carousel: its items stand on an imaginary circle seen from the side, the front item large
// and opaque, the side items smaller and dimmer. A drag turns the circle, a release snaps it to a whole
// item; a subclass may also spin it with a decelerating swipe. Retains its items (also its children).
#pragma once

#include <cstdint>

#include "engine/base/Vector.h"
#include "engine/ui/Layout.h"

namespace engine {
class EventListenerTouchOneByOne;
}

class RotateMenu : public engine::ui::Layout {
public:
    static constexpr float ANIMATION_SECONDS = 0.3f;

    static RotateMenu* create();
    bool init() override;

    virtual void addMenuItem(engine::ui::Layout* item);
    // Places, fades, scales and orders every item for the current angle at once.
    virtual void updatePosition();
    // The same over the animation time, then actionEndCallBack.
    virtual void updatePositionWithAnimation();
    // Snaps the angle to a whole item, leaning toward `right`.
    virtual void rectify(bool right);
    // One step of a swipe: turns by the speed, slows down, and snaps once it has nearly stopped.
    virtual void updateSwipe(float dt);
    // Takes the item in front as the current item.
    virtual void actionEndCallBack(float dt);
    // updateSwipe that also clears the speed and deceleration when it stops.
    void updateRotate(float dt);

    void setAngle(float angle) { m_angle = angle; }
    float getAngle() const { return m_angle; }
    void setUnitAngle(float angle) { m_unitAngle = angle; }
    float getUnitAngle() const { return m_unitAngle; }
    float getTotlaAngle() const { return m_totalAngle; }
    void reset() { m_angle = 0; }
    // A horizontal distance in points to the angle it turns.
    float disToAngle(float distance) const;
    // The item in front (the angle is brought into one turn first); null without items.
    engine::ui::Layout* getCurrentItem();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    ~RotateMenu() override;

protected:
    RotateMenu();
    // Both swipe steps; `clear` resets speed and deceleration when the swipe stops.
    void stepSwipe(engine::SEL_SCHEDULE step, bool clear);

    engine::Vector<engine::ui::Layout*> m_items;
    float m_angle = 0;
    float m_unitAngle = 0;
    float m_totalAngle = 0;
    engine::ui::Layout* m_currentItem = nullptr;
    float m_animationTime = ANIMATION_SECONDS;
    std::int64_t m_touchStartTime = 0;
    // Points per step; a subclass sets both, then schedules updateSwipe or updateRotate.
    float m_swipeSpeed = 0;
    float m_swipeDeceleration = 0;

private:
    engine::EventListenerTouchOneByOne* m_touchListener = nullptr;
};
