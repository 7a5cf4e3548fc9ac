#include "ui/NumberStepper.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/event/Touch.h"
#include "engine/render/Factory.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "manager/SoundManager.h"
#include "ui/ScreenLayer.h"
#include "ui/WidgetUtil.h"

using engine::Vec2;
using TouchEventType = engine::ui::Widget::TouchEventType;

namespace {

constexpr float REPEAT_SECONDS = 0.1f;
// Up to this tick a held button steps every third tick; from the next one on, every tick.
constexpr int SLOW_TICKS = 11;
constexpr int SLOW_TICK_EVERY = 3;
constexpr float SWIPE_SECONDS = 0.1f;
constexpr float SWIPE_FIRST_DELAY = 0.02f;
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
    for (engine::EventListenerTouchOneByOne* listener : {m_outsideListener, m_blockListener}) {
        if (!listener) continue;
        _eventDispatcher->removeEventListener(listener);
        listener->release();
    }
}

bool NumberStepper::init() {
    if (!Layer::init()) return false;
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

    if (engine::Node* root = engine::studio::LayoutLoader::createNode(LAYOUT_FILE)) {
        m_root = root;
        m_plusButton = dynamic_cast<engine::ui::Button*>(WidgetUtil::seekNodeByName(root, "Button_plus"));
        m_minusButton = dynamic_cast<engine::ui::Button*>(WidgetUtil::seekNodeByName(root, "Button_minus"));
        m_panel = dynamic_cast<engine::ui::Layout*>(WidgetUtil::seekNodeByName(root, "Panel_base"));
        if (m_plusButton) {
            m_plusButton->addTouchEventListener(
                [this](engine::Ref* sender, TouchEventType type) { buttonPlusEvent(sender, type); });
        }
        if (m_minusButton) {
            m_minusButton->addTouchEventListener(
                [this](engine::Ref* sender, TouchEventType type) { buttonMinusEvent(sender, type); });
        }
        const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
        root->setPosition(Vec2(visible.width / 2, visible.height / 2));
        addChild(root);
    }

    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2::ZERO);
    setPosition(Vec2::ZERO);

    // The outside tap shares the touch with the buttons below it; the stepper's own listener, drawn
    // beneath everything it holds, keeps the touch from the screen behind.
    engine::LayerColor* touchLayer = ScreenLayer::create(0, Vec2::ZERO);
    if (!touchLayer) return false;
    addChild(touchLayer);
    m_outsideListener = engine::EventListenerTouchOneByOne::create();
    m_outsideListener->retain();
    m_outsideListener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) {
        return onTouchBegan(t, e);
    };
    m_outsideListener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    m_outsideListener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    m_outsideListener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) {
        onTouchCancelled(t, e);
    };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(m_outsideListener, touchLayer);

    m_blockListener = engine::EventListenerTouchOneByOne::create();
    m_blockListener->retain();
    m_blockListener->setSwallowTouches(true);
    m_blockListener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(m_blockListener, this);
    return true;
}

void NumberStepper::initSizeWidthText(engine::ui::Text* text) {
    if (!m_root || !m_plusButton || !m_minusButton || !m_panel || !text) return;
    m_valueText = text;
    const engine::Size textSize = text->getContentSize();
    const Vec2 centre = text->convertToWorldSpace(Vec2(textSize.width / 2, textSize.height / 2));
    m_root->setPosition(centre + Vec2(TEXT_GAP, 0));
    m_panel->setContentSize(engine::Size(
        m_panel->getContentSize().width + textSize.width,
        textSize.height + m_plusButton->getContentSize().height + m_minusButton->getContentSize().height));
    for (engine::ui::Button* button : {m_plusButton, m_minusButton})
        button->setPosition(button->getPosition() + Vec2(textSize.width, 0));
    engine::ui::Helper::doLayout(m_panel);
}

void NumberStepper::setMinimumValue(int value) {
    m_minimum = value;
    setValue(m_value);
}

void NumberStepper::setMaximumValue(int value) {
    m_maximum = value;
    setValue(m_value);
}

void NumberStepper::setValue(int value) {
    m_value = value;
    WidgetUtil::setTextNumber(m_valueText, value);
}

void NumberStepper::on() {
    setVisible(true);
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
    holdButton(+1, type);
}

void NumberStepper::buttonMinusEvent(engine::Ref*, TouchEventType type) {
    holdButton(-1, type);
}

void NumberStepper::holdButton(int direction, TouchEventType type) {
    switch (type) {
        case TouchEventType::BEGAN:
            if (m_repeatDirection != 0) return;
            m_repeatDirection = direction;
            startAutorepeat();
            break;
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            // A tap released before the first tick still steps once.
            if (m_tickCount <= SLOW_TICKS) update(0);
            if (m_repeatDirection == direction) {
                m_repeatDirection = 0;
                stopAutorepeat();
            }
            break;
        case TouchEventType::MOVED:
            break;
    }
}

void NumberStepper::startAutorepeat() {
    m_tickCount = -1;
    schedule(static_cast<engine::SEL_SCHEDULE>(&NumberStepper::update), REPEAT_SECONDS,
             engine::REPEAT_FOREVER, REPEAT_SECONDS);
}

void NumberStepper::stopAutorepeat() {
    unschedule(static_cast<engine::SEL_SCHEDULE>(&NumberStepper::update));
}

void NumberStepper::update(float) {
    ++m_tickCount;
    if (m_tickCount <= SLOW_TICKS && m_tickCount % SLOW_TICK_EVERY != 0) return;
    int result = m_value + m_repeatDirection * m_step;
    if (m_repeatDirection > 0) result = std::min(result, m_maximum);
    if (m_repeatDirection < 0) result = std::max(result, m_minimum);
    if (result != m_value) SoundManager::PlaySE(SE_BUTTON_CANCEL, false);
    setValue(result);
    report(result);
}

void NumberStepper::report(int value) {
    if (m_callback) m_callback(value);
}

void NumberStepper::startSwipeRepeat() {
    m_swipeRunning = true;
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
    m_swipeThreshold += m_swipeSpeed;
    m_swipeSpeed += m_swipeAcceleration;
    int value = m_value + m_repeatDirection * m_step;
    if (m_step > 0) value = value / m_step * m_step;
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
    if (m_panel) {
        engine::Rect box = m_panel->getBoundingBox();
        if (engine::Node* parent = m_panel->getParent()) box.origin = parent->convertToWorldSpace(box.origin);
        if (box.containsPoint(m_touchStartPoint)) return;
    }
    report(m_value);
    off();
}

void NumberStepper::onTouchCancelled(engine::Touch*, engine::Event*) {
    m_touchInProgress = false;
}
