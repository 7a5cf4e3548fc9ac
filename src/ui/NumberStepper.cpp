/*
 * Runs a reusable pop-up stepper with two timed repeats, one for a held button and one for a
 * swipe. Both move m_value by m_step in m_repeatDirection, then show the result through setValue
 * and report it. The touch handlers follow one touch at a time and, when it began outside the
 * panel, report the value and hide the stepper. It is hidden, not removed, so on() can show it
 * again. The text must be given through initSizeWidthText after init, which finds the layout parts
 * that method needs.
 */
#include "ui/NumberStepper.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/event/Touch.h"
#include "engine/render/Factory.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "manager/SoundManager.h"
#include "ui/HoldRepeat.h"
#include "ui/ScreenLayer.h"
#include "ui/WidgetUtil.h"

using engine::Vec2;
using TouchEventType = engine::ui::Widget::TouchEventType;

namespace {

constexpr float SWIPE_SECONDS = 0.1f;
constexpr float SWIPE_FIRST_DELAY = 0.02f;
// This is a stopping limit, not a cap: the swipe repeat ends once its speed is above it.
constexpr float SWIPE_TOP_SPEED = 3.0f;
// The root sits this far right of the owner's text, or this far below an input position.
constexpr float TEXT_GAP = 10.0f;
constexpr float INPUT_DROP = 100.0f;

}  // namespace

NumberStepper* NumberStepper::create() {
    return engine::finishCreate(new (std::nothrow) NumberStepper(),
                                [](NumberStepper* stepper) { return stepper->init(); });
}

NumberStepper::~NumberStepper() {
    // Each listener held here carries a reference that is given back after the dispatcher has let
    // go of it. Null entries are left by an init that stopped early.
    for (engine::EventListenerTouchOneByOne* listener : {m_outsideListener, m_blockListener}) {
        if (!listener) continue;
        _eventDispatcher->removeEventListener(listener);
        listener->release();
    }
}

bool NumberStepper::init() {
    if (!NumberInputBase::init()) return false;
    engine::LayerColor* background = ScreenLayer::create(0, Vec2::ZERO);
    if (!background) return false;
    addChild(background);

    m_value = 0;
    m_continuous = false;
    m_repeatDirection = 0;
    m_minimum = m_maximum = 0;
    m_tickCount = 0;
    m_step = 1;
    m_wrapAround = false;

    if (engine::Node* root = ScreenLayer::addLayoutAtCentre(this, LAYOUT_FILE)) {
        m_root = root;
        m_plusButton = WidgetUtil::seekWidget<engine::ui::Button>(root, "Button_plus");
        m_minusButton = WidgetUtil::seekWidget<engine::ui::Button>(root, "Button_minus");
        m_panel = WidgetUtil::seekWidget<engine::ui::Layout>(root, "Panel_base");
        if (m_plusButton) {
            m_plusButton->addTouchEventListener(
                [this](engine::Ref* sender, TouchEventType type) { buttonPlusEvent(sender, type); });
        }
        if (m_minusButton) {
            m_minusButton->addTouchEventListener(
                [this](engine::Ref* sender, TouchEventType type) { buttonMinusEvent(sender, type); });
        }
    }

    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2::ZERO);
    setPosition(Vec2::ZERO);

    // The outside tap shares the touch with the buttons below it; the stepper's own listener, drawn
    // beneath everything it holds, keeps the touch from the screen behind.
    engine::LayerColor* touchLayer = ScreenLayer::createTouchLayer(this, m_outsideListener);
    if (!touchLayer) return false;
    addChild(touchLayer);

    m_blockListener = engine::EventListenerTouchOneByOne::create();
    // The pointer is used later to switch the listener on and off and to remove it, so the stepper
    // keeps its own reference.
    m_blockListener->retain();
    m_blockListener->setSwallowTouches(true);
    m_blockListener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(m_blockListener, this);
    return true;
}

void NumberStepper::initSizeWidthText(engine::ui::Text* text) {
    // Does nothing, and keeps the old text, unless the layout parts and the new text are all
    // there.
    if (!m_root || !m_plusButton || !m_minusButton || !m_panel || !text) return;
    m_valueText = text;
    const engine::Size textSize = text->getContentSize();
    // The world point is used directly as the root's position, which fits while the stepper stays
    // at the origin where init put it.
    const Vec2 centre = text->convertToWorldSpace(Vec2(textSize.width / 2, textSize.height / 2));
    m_root->setPosition(centre + Vec2(TEXT_GAP, 0));
    // A panel 100 wide with a text 60 wide becomes 160 wide, and both buttons move 60 to the right
    // to make room. The widths are added to the current ones, so a second call widens the panel
    // again.
    m_panel->setContentSize(engine::Size(
        m_panel->getContentSize().width + textSize.width,
        textSize.height + m_plusButton->getContentSize().height + m_minusButton->getContentSize().height));
    for (engine::ui::Button* button : {m_plusButton, m_minusButton})
        button->setPosition(button->getPosition() + Vec2(textSize.width, 0));
    engine::ui::Helper::doLayout(m_panel);
}

void NumberStepper::on() {
    setVisible(true);
    // The listeners follow the visibility, so a hidden stepper's own listeners do not hold back
    // touches meant for the screen behind.
    setListenersEnabled(true);
}

void NumberStepper::off() {
    setVisible(false);
    setListenersEnabled(false);
}

void NumberStepper::setListenersEnabled(bool enabled) {
    if (m_outsideListener) m_outsideListener->setEnabled(enabled);
    if (m_blockListener) m_blockListener->setEnabled(enabled);
}

void NumberStepper::setInputPosition(const Vec2& point) {
    if (m_root) m_root->setPosition(Vec2(point.x, point.y - INPUT_DROP));
}

void NumberStepper::buttonPlusEvent(engine::Ref*, TouchEventType type) {
    HoldRepeat::onButton(this, m_repeatDirection, m_tickCount, +1, type);
}

void NumberStepper::buttonMinusEvent(engine::Ref*, TouchEventType type) {
    HoldRepeat::onButton(this, m_repeatDirection, m_tickCount, -1, type);
}

void NumberStepper::startAutorepeat() {
    // The first update makes this 0, which passes the slow-phase test, so the first tick already
    // steps.
    m_tickCount = -1;
    schedule(static_cast<engine::SEL_SCHEDULE>(&NumberStepper::update), HoldRepeat::TICK_SECONDS,
             engine::REPEAT_FOREVER, HoldRepeat::TICK_SECONDS);
}

void NumberStepper::stopAutorepeat() {
    unschedule(static_cast<engine::SEL_SCHEDULE>(&NumberStepper::update));
}

void NumberStepper::update(float) {
    ++m_tickCount;
    if (m_tickCount <= HoldRepeat::SLOW_TICKS && m_tickCount % HoldRepeat::SLOW_TICK_EVERY != 0) return;
    int result = m_value + m_repeatDirection * m_step;
    // Only the bound in the direction of travel is applied. At 12 with a maximum of 10, minus
    // gives 11, while plus gives 10.
    if (m_repeatDirection > 0) result = std::min(result, m_maximum);
    if (m_repeatDirection < 0) result = std::max(result, m_minimum);
    if (result != m_value) SoundManager::PlaySE(SE_BUTTON_CANCEL, false);
    setValue(result);
    // A tick that acts is reported even when the value stays at its bound; the sound is played
    // only on a change.
    report(result);
}

void NumberStepper::startSwipeRepeat() {
    m_swipeRunning = true;
    // The direction is not set here and must already be +1 or -1, as stopSwipeRepeat resets it to
    // 0.
    m_swipeSpeed = 1;
    m_swipeTickCount = 0;
    m_swipeThreshold = 0;
    schedule(static_cast<engine::SEL_SCHEDULE>(&NumberStepper::updateSwipe), SWIPE_SECONDS,
             engine::REPEAT_FOREVER, SWIPE_FIRST_DELAY);
}

void NumberStepper::stopSwipeRepeat() {
    m_repeatDirection = 0;
    m_swipeRunning = false;
    unschedule(static_cast<engine::SEL_SCHEDULE>(&NumberStepper::updateSwipe));
}

void NumberStepper::updateSwipe(float) {
    if (m_swipeSpeed > SWIPE_TOP_SPEED) {
        stopSwipeRepeat();
        return;
    }
    ++m_swipeTickCount;
    if (m_swipeTickCount < int(m_swipeThreshold)) return;
    // The threshold grows by the speed, so a higher speed means longer waits between steps. With
    // an acceleration of 0.5 the value steps on ticks 1, 2, 3, 4 and 7; the speed is then 3.5 and
    // the next call ends the repeat.
    m_swipeThreshold += m_swipeSpeed;
    m_swipeSpeed += m_swipeAcceleration;
    int value = m_value + m_repeatDirection * m_step;
    // Snaps to a multiple of the step, towards zero: with step 5, going up from 7 gives 12 and
    // then 10.
    if (m_step > 0) value = value / m_step * m_step;
    // With step 5 and bounds 0 to 50, going down from 0 gives -5 and wraps to 50. Going down from
    // 3 gives -2, which the snap has made 0, so it stops there first. Going up from 50 gives 55
    // and wraps to 0.
    if (m_wrapAround && m_repeatDirection < 0 && value <= -m_step) {
        value = m_maximum;
    } else if (m_wrapAround && m_repeatDirection > 0 && value > m_maximum) {
        value = m_minimum;
    } else {
        value = std::clamp(value, m_minimum, std::max(m_minimum, m_maximum));
    }
    setValue(value);
    report(value);
}

bool NumberStepper::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // A second finger is refused until the first touch ends or is cancelled.
    if (m_touchInProgress) return false;
    m_touchStartPoint = m_touchLatestPoint = touch->getLocation();
    m_touchInProgress = true;
    return true;
}

void NumberStepper::onTouchMoved(engine::Touch* touch, engine::Event*) {
    m_touchLatestPoint = touch->getLocation();
}

void NumberStepper::onTouchEnded(engine::Touch*, engine::Event*) {
    m_touchInProgress = false;
    // The start point decides, not the release point: a drag that begins on the panel keeps the
    // stepper open wherever it ends.
    if (WidgetUtil::isInWorldBoundingBox(m_panel, m_touchStartPoint)) return;
    report(m_value);
    off();
}

void NumberStepper::onTouchCancelled(engine::Touch*, engine::Event*) {
    // A cancelled touch neither reports nor closes; it only lets the next touch begin.
    m_touchInProgress = false;
}
