/*
 * Keeps items on a circle and works out which one stands in front. Adding an item widens the full
 * turn by one unit and lets the subclass place the items through updatePosition; getCurrentItem
 * and angleFromFront read the shared m_angle, which rectify snaps to whole units.
 */
#include "ui/CircleMenu.h"

#include <cmath>

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/event/TouchRouting.h"

using engine::Vec2;
using engine::ui::Layout;

CircleMenu::~CircleMenu() {
    if (m_touchListener) {
        _eventDispatcher->removeEventListener(m_touchListener);
        m_touchListener->release();
    }
}

bool CircleMenu::initCircle(const engine::Size& size) {
    if (!Layout::init()) return false;
    m_angle = 0;
    setIgnoreAnchorPointForPosition(false);
    setContentSize(size);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // Routed once, so calling initCircle again adds no second listener.
    if (!m_touchListener) m_touchListener = engine::routeTouchesTo(this, false);
    return true;
}

void CircleMenu::addMenuItem(Layout* item) {
    if (!item) return;
    const engine::Size size = getContentSize();
    item->setPosition(Vec2(size.width / 2, size.height / 2));
    item->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    addChild(item);
    m_items.pushBack(item);
    m_unitAngle = UNIT_ANGLE;
    m_totalAngle = m_unitAngle * float(m_items.size());
    m_angle = 0;
    updatePosition();
}

void CircleMenu::rectify(bool lean) {
    if (m_unitAngle == 0) return;
    const float bias = lean ? m_unitAngle * 2.0f / 3.0f : m_unitAngle / 3.0f;
    // At 1.4 units, leaning gives 2.07 and snaps to 2 units; without it 1.73 snaps back to 1.
    m_angle = std::trunc((m_angle + bias) / m_unitAngle) * m_unitAngle;
}

Layout* CircleMenu::getCurrentItem() {
    if (m_items.empty() || m_unitAngle == 0 || m_totalAngle <= 0) return nullptr;
    // With 12 items, an angle of 0 gives 12 % 12, so item 0, and an angle of one unit gives item
    // 11.
    wrapAngleIntoTurn();
    const int count = int(m_items.size());
    // The unit / 10 is a margin against rounding just below a whole item.
    const int index = int((float(count) * m_unitAngle - m_angle) / m_unitAngle + m_unitAngle / 10) % count;
    return m_items.at(index);
}

void CircleMenu::wrapAngleIntoTurn() {
    if (m_totalAngle <= 0) return;
    while (m_angle >= m_totalAngle)
        m_angle -= m_totalAngle;
    while (m_angle < 0)
        m_angle += m_totalAngle;
}

float CircleMenu::angleFromFront(int i) const {
    float theta = float(i) * m_unitAngle + m_angle;
    if (m_totalAngle <= 0) return theta;
    // With 12 items and no turn, item 9 lies at 9 units, past half a turn, and becomes -3.
    while (theta > m_totalAngle / 2)
        theta -= m_totalAngle;
    while (theta <= -m_totalAngle / 2)
        theta += m_totalAngle;
    return theta;
}

bool CircleMenu::isShown(float theta) const {
    return std::fabs(theta) <= m_unitAngle + PI / 2;
}
