/*
 * Turns a circle of items by changing m_angle and then placing each item from its own angle. A
 * drag adds finger travel to m_angle and a swipe step adds m_swipeSpeed, both through disToAngle
 * and followed by updatePosition. When either ends, rectify settles the angle first and
 * updatePositionWithAnimation then slides the items to it. m_currentItem follows once that slide
 * is over.
 */
#include "ui/RotateMenu.h"

#include <cmath>
#include <new>

#include "engine/actions/ActionInterval.h"
#include "engine/base/Clock.h"
#include "engine/event/Touch.h"
#include "engine/render/Factory.h"
#include "engine/scene/Director.h"

using engine::Vec2;
using engine::ui::Layout;

namespace {

// A swipe stops once its speed is this close to zero.
constexpr float SWIPE_STOP_SPEED = 5.0f;

}  // namespace

RotateMenu* RotateMenu::create() {
    return engine::finishCreate(new (std::nothrow) RotateMenu(),
                                [](RotateMenu* menu) { return menu->init(); });
}

RotateMenu::RotateMenu() : m_animationTime(ANIMATION_SECONDS) {}

bool RotateMenu::init() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    if (!initCircle(engine::Size(win.width * 2 / 3, win.height * 2 / 3))) return false;
    m_swipeSpeed = 0;
    return true;
}

// Half the menu's width turns the circle by one m_unitAngle: in a menu 600 wide, a travel of 150
// gives half a unit. A menu without width does not turn, which avoids dividing by zero.
float RotateMenu::disToAngle(float distance) const {
    const float half = getContentSize().width / 2;
    return half > 0 ? distance / half * m_unitAngle : 0;
}

namespace {

struct Placement {
    Vec2 position;
    int z;
    std::uint8_t opacity;
    float scale;
};

// theta: the item's angle from the front.
Placement placeOnCircle(float theta, const engine::Size& size) {
    // The cosine is 1 at the front, 0 at the sides and -1 at the back. For a height of 400 that
    // gives z -150, -200 and -250, opacity 255, 192 and 129, and scale 1, 0.5 and 0, so nearer
    // items cover farther ones.
    const float c = std::cos(theta);
    return {Vec2(size.width / 2 + size.width / 3 * std::sin(theta), size.height / 2),
            -int(size.height / 2 - size.height / 8 * c), std::uint8_t(192 + 63 * c), 0.5f + 0.5f * c};
}

}  // namespace

void RotateMenu::updatePosition() {
    const engine::Size size = getContentSize();
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        Layout* item = m_items.at(std::ptrdiff_t(i));
        const float theta = angleFromFront(int(i));
        const Placement p = placeOnCircle(theta, size);
        item->setPosition(p.position);
        item->setLocalZOrder(p.z);
        item->setOpacity(p.opacity);
        item->setScale(p.scale);
        item->setVisible(isShown(theta));
    }
}

void RotateMenu::updatePositionWithAnimation() {
    const engine::Size size = getContentSize();
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        Layout* item = m_items.at(std::ptrdiff_t(i));
        // A slide still running from an earlier call would pull the item towards its old place.
        item->stopAllActions();
        const float theta = angleFromFront(int(i));
        const Placement p = placeOnCircle(theta, size);
        item->runAction(engine::Spawn::create(engine::MoveTo::create(m_animationTime, p.position),
                                              engine::FadeTo::create(m_animationTime, p.opacity),
                                              engine::ScaleTo::create(m_animationTime, p.scale)));
        item->setLocalZOrder(p.z);
        item->setVisible(isShown(theta));
    }
    // Runs when the slides end, so until then m_currentItem still names the item from before the
    // turn.
    scheduleOnce(static_cast<engine::SEL_SCHEDULE>(&RotateMenu::actionEndCallBack), m_animationTime);
}

void RotateMenu::actionEndCallBack(float) {
    m_currentItem = getCurrentItem();
}

void RotateMenu::updateSwipe(float) {
    stepSwipe(static_cast<engine::SEL_SCHEDULE>(&RotateMenu::updateSwipe), false);
}

void RotateMenu::updateRotate(float) {
    stepSwipe(static_cast<engine::SEL_SCHEDULE>(&RotateMenu::updateRotate), true);
}

void RotateMenu::stepSwipe(engine::SEL_SCHEDULE step, bool clear) {
    m_angle += disToAngle(m_swipeSpeed);
    updatePosition();
    m_swipeSpeed += m_swipeDeceleration;
    // The deceleration must have the opposite sign to the speed, and its sign tells which way the
    // swipe runs. With a deceleration of zero neither test holds and the step stays scheduled.
    const bool stopped = (m_swipeDeceleration > 0 && m_swipeSpeed > -SWIPE_STOP_SPEED) ||
                         (m_swipeDeceleration < 0 && m_swipeSpeed < SWIPE_STOP_SPEED);
    if (stopped) {
        unschedule(step);
        rectify(m_swipeDeceleration < 0);
        updatePositionWithAnimation();
        if (clear) {
            m_swipeSpeed = 0;
            m_swipeDeceleration = 0;
            return;
        }
    }
    // This is the second change of speed in a step. From speed 20 with deceleration -4, successive
    // steps turn by 20, 12 and 4, and the third one stops.
    m_swipeSpeed += m_swipeDeceleration;
}

bool RotateMenu::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // A touch elsewhere on the screen leaves a running swipe alone.
    const Vec2 point = convertToNodeSpace(touch->getLocation());
    if (!engine::Rect(Vec2::ZERO, getContentSize()).containsPoint(point)) return false;
    m_touchStartTime = engine::Clock::micros();
    // Otherwise the swipe step would go on changing m_angle under the dragging finger.
    unschedule(static_cast<engine::SEL_SCHEDULE>(&RotateMenu::updateSwipe));
    return true;
}

void RotateMenu::onTouchMoved(engine::Touch* touch, engine::Event*) {
    m_angle += disToAngle(touch->getLocation().x - touch->getPreviousLocation().x);
    updatePosition();
}

void RotateMenu::onTouchEnded(engine::Touch* touch, engine::Event*) {
    // The direction comes from the whole drag, not its last move; a finger that ends where it
    // started counts as not moving right.
    rectify(touch->getLocation().x - touch->getStartLocation().x > 0);
    updatePositionWithAnimation();
}
