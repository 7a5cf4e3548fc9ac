// What the carousel and the digit drum share: items standing a unit angle apart on a circle, the angle
// that turns it, the snap to a whole item and the item in front. Subclasses place the items (around
// the side of the circle or down the face of a drum) and handle the touches. Retains its items (also
// its children).
#pragma once

#include "engine/base/Vector.h"
#include "engine/ui/Layout.h"

namespace engine {
class EventListenerTouchOneByOne;
}

class CircleMenu : public engine::ui::Layout {
public:
    static constexpr float PI = 3.14159265358979f;
    // pi / 6: twelve items make a whole circle.
    static constexpr float UNIT_ANGLE = PI / 6;

    // Adds the item at the middle and turns back to the first item.
    virtual void addMenuItem(engine::ui::Layout* item);
    virtual void updatePosition() = 0;
    // Snaps the angle to a whole item, truncating toward zero after leaning by 2/3 of a unit (`lean`)
    // or by 1/3.
    virtual void rectify(bool lean);

    void setAngle(float angle) { m_angle = angle; }
    float getAngle() const { return m_angle; }
    void setUnitAngle(float angle) { m_unitAngle = angle; }
    float getUnitAngle() const { return m_unitAngle; }
    float getTotlaAngle() const { return m_totalAngle; }
    void reset() { m_angle = 0; }
    // The item in front (the angle is brought into one turn first); null without items.
    engine::ui::Layout* getCurrentItem();

    ~CircleMenu() override;

protected:
    CircleMenu() = default;
    // The layout of that size, centred on its position, with its own touch listener (not swallowing).
    bool initCircle(const engine::Size& size);
    // Brings the angle into [0, total).
    void wrapAngleIntoTurn();
    // Item i's angle from the front, in (-total / 2, total / 2].
    float angleFromFront(int i) const;
    // Whether an item at that angle from the front is drawn.
    bool isShown(float theta) const;

    engine::Vector<engine::ui::Layout*> m_items;
    float m_angle = 0;
    float m_unitAngle = 0;
    float m_totalAngle = 0;

private:
    engine::EventListenerTouchOneByOne* m_touchListener = nullptr;
};
