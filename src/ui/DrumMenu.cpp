/*
 * Turns vertical drags and flings into the angle of a drum of items and reports the item that
 * comes to rest in front. A move changes m_angle first; updatePosition then places the items at
 * once, while updatePositionWithAnimation slides them and schedules the report. A quick release
 * hands over to updateDrum, a timer step that turns and slows the drum until stop. A slow release
 * and stop both end with rectify and the animated placement, so the choice reaches the callback
 * through actionEndCallBack.
 */
#include "ui/DrumMenu.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "engine/actions/ActionInterval.h"
#include "engine/base/Clock.h"
#include "engine/event/Touch.h"
#include "engine/render/Factory.h"
#include "engine/scene/Director.h"

using engine::Vec2;
using engine::ui::Layout;

namespace {

constexpr float SPIN_STEP_SECONDS = 0.1f;
// A release faster than this (points per second) spins the drum on.
constexpr float FLING_SPEED = 400.0f;
// The slowest fling starts at 400 / 20 = 20, well above the stop speed of 5, so a fling turns the
// drum at least once.
constexpr float FLING_SPEED_DIVISOR = 20.0f;
constexpr float FLING_TOP_SPEED = 60.0f;
constexpr float SPIN_STOP_SPEED = 5.0f;
// The items' spacing: this share of the drum's height per radian.
constexpr float ROLL_SPACING = 0.42f;
constexpr float DRUM_WIDTH = 40.0f;

}  // namespace

DrumMenu* DrumMenu::create() {
    return engine::finishCreate(new (std::nothrow) DrumMenu(), [](DrumMenu* drum) { return drum->init(); });
}

bool DrumMenu::init() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    if (!initCircle(engine::Size(DRUM_WIDTH, win.height * 2 / 3))) return false;
    m_flingStepTime = ANIMATION_SECONDS;
    return true;
}

// Half the drum's height equals one item step: on a 400 high drum, 100 points give half of
// m_unitAngle. A drum without height yields 0 instead of dividing by zero.
float DrumMenu::disToAngle(float distance) const {
    const float half = getContentSize().height / 2;
    return half > 0 ? distance / half * m_unitAngle : 0;
}

namespace {

struct Placement {
    Vec2 position;
    int z;
};

// theta: the item's angle from the front.
Placement placeOnDrum(float theta, const engine::Size& size) {
    // Height falls linearly with the angle: 0.5 radians on a 300 high drum is 63 points below the
    // middle. Depth peaks at the front: for a width of 40 it is -15 there and about -20 a quarter
    // turn away, so front items draw over the others.
    return {Vec2(size.width / 2, size.height / 2 - ROLL_SPACING * size.height * theta),
            -int(size.width / 2 - size.width / 8 * std::cos(theta))};
}

}  // namespace

void DrumMenu::updatePosition() {
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        Layout* item = m_items.at(std::ptrdiff_t(i));
        const float theta = angleFromFront(int(i));
        const Placement p = placeOnDrum(theta, getContentSize());
        item->setPosition(p.position);
        item->setLocalZOrder(p.z);
        item->setVisible(isShown(theta));
    }
}

void DrumMenu::updatePositionWithAnimation() {
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        Layout* item = m_items.at(std::ptrdiff_t(i));
        // A slide still running would keep pulling the item towards its old target.
        item->stopAllActions();
        const float theta = angleFromFront(int(i));
        const Placement p = placeOnDrum(theta, getContentSize());
        item->runAction(engine::MoveTo::create(m_flingStepTime, p.position));
        item->setLocalZOrder(p.z);
        item->setVisible(isShown(theta));
    }
    // Same duration as the slides, so the value is reported as the items arrive.
    scheduleOnce(static_cast<engine::SEL_SCHEDULE>(&DrumMenu::actionEndCallBack), m_flingStepTime);
}

void DrumMenu::actionEndCallBack(float) {
    Layout* item = getCurrentItem();
    if (!item) return;
    // Stored before the callback runs, so a callback that reads the drum's value sees the new one.
    m_value = item->getTag();
    if (m_callback) m_callback(m_value);
}

void DrumMenu::moveToValue(int value) {
    if (value < 0 || value > 9) return;
    m_angle = -float(value) * m_unitAngle;
    wrapAngleIntoTurn();
    updatePosition();
}

void DrumMenu::moveNearValue(int value) {
    // Stays -1 for an empty drum, which then does not move. On a tie the earlier item wins, as
    // only a strictly smaller distance replaces it.
    int nearest = -1;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const int tag = m_items.at(std::ptrdiff_t(i))->getTag();
        if (nearest < 0 || std::abs(tag - value) < std::abs(m_items.at(nearest)->getTag() - value))
            nearest = int(i);
    }
    if (nearest >= 0) moveToValue(nearest);
}

void DrumMenu::updateDrum(float) {
    m_angle -= disToAngle(m_speed);
    updatePosition();
    m_speed += m_deceleration;
    if (std::fabs(m_speed) < SPIN_STOP_SPEED) {
        stop();
        return;
    }
    m_speed += m_deceleration;
}

void DrumMenu::stop() {
    unschedule(static_cast<engine::SEL_SCHEDULE>(&DrumMenu::updateDrum));
    // Must come before the reset below: the sign of the deceleration is what still tells the
    // direction, negative for an upward spin, matching dy > 0 in onTouchEnded.
    rectify(m_deceleration < 0);
    updatePositionWithAnimation();
    m_speed = 0;
    m_deceleration = 0;
}

bool DrumMenu::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (m_disabled) return true;
    m_touchStartTime = engine::Clock::micros();
    const Vec2 point = convertToNodeSpace(touch->getLocation());
    return engine::Rect(Vec2::ZERO, getContentSize()).containsPoint(point);
}

void DrumMenu::onTouchMoved(engine::Touch* touch, engine::Event*) {
    if (m_disabled) return;
    m_angle -= disToAngle(touch->getLocation().y - touch->getPreviousLocation().y);
    updatePosition();
}

void DrumMenu::onTouchEnded(engine::Touch* touch, engine::Event*) {
    if (m_disabled) return;
    const float dy = touch->getLocation().y - touch->getStartLocation().y;
    const float seconds = float(engine::Clock::micros() - m_touchStartTime) / 1e6f;
    // The time check guards the division when both clock readings are equal.
    if (seconds > 0 && std::fabs(dy) / seconds > FLING_SPEED) {
        // A 100 point swipe in 0.2 seconds is 500 points per second and starts at 25; anything
        // from 1200 up is held at 60.
        m_speed = std::clamp(dy / seconds / FLING_SPEED_DIVISOR, -FLING_TOP_SPEED, FLING_TOP_SPEED);
        m_deceleration = dy > 0 ? -1.0f : 1.0f;
        schedule(static_cast<engine::SEL_SCHEDULE>(&DrumMenu::updateDrum), SPIN_STEP_SECONDS);
        return;
    }
    rectify(dy > 0);
    updatePositionWithAnimation();
}
