/*
 * Builds a modal plus/minus box and turns a held button into growing steps. Button events go to
 * HoldRepeat with the direction and tick fields; while the repeat is scheduled, each update turns
 * the tick number into a step and stores the clamped result. The callback hears the value only
 * when the box closes, not at each step.
 */
#include "ui/NumberInputStepper.h"

#include <algorithm>
#include <new>

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/render/Factory.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/HoldRepeat.h"
#include "ui/ScreenLayer.h"
#include "ui/WidgetUtil.h"

using engine::Vec2;
using TouchEventType = engine::ui::Widget::TouchEventType;

namespace {

constexpr float INPUT_DROP = 100.0f;

// The step of a tick of a held button, 0 for a tick that does not act: every third tick up to tick
// 11, then every tick by 1, from tick 24 by 5 and from tick 36 by 10.
int stepOfTick(int tick) {
    // With the slow phase ending at tick 11, ticks 0, 3, 6 and 9 add 4 and ticks 12 to 23 add 12,
    // so the value has moved by 16 before the steps of 5 begin.
    if (tick <= HoldRepeat::SLOW_TICKS) return tick % HoldRepeat::SLOW_TICK_EVERY == 0 ? 1 : 0;
    if (tick <= 23) return 1;
    if (tick <= 35) return 5;
    return 10;
}

}  // namespace

NumberInputStepper* NumberInputStepper::create() {
    return engine::finishCreate(new (std::nothrow) NumberInputStepper(),
                                [](NumberInputStepper* stepper) { return stepper->init(); });
}

bool NumberInputStepper::init() {
    if (!NumberInputBase::init()) return false;
    engine::LayerColor* dim = ScreenLayer::create(ScreenLayer::DIM_OPACITY, Vec2::ZERO);
    if (!dim) return false;
    addChild(dim);
    engine::EventListenerTouchOneByOne* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
        // This may destroy the stepper, so nothing after it may use a member.
        close();
        return true;
    };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, dim);

    if (engine::Node* root = ScreenLayer::addLayoutAtCentre(this, LAYOUT_FILE)) {
        m_root = root;
        m_valueText = WidgetUtil::seekWidget<engine::ui::Text>(root, "Text_number");
        const std::pair<const char*, int> buttons[] = {{"Button_plus", +1}, {"Button_minus", -1}};
        for (const auto& [name, direction] : buttons) {
            auto* button = WidgetUtil::seekWidget<engine::ui::Button>(root, name);
            if (!button) continue;
            button->addTouchEventListener([this, direction = direction](engine::Ref*, TouchEventType type) {
                HoldRepeat::onButton(this, m_repeatDirection, m_tickCount, direction, type);
            });
        }
    }
    WidgetUtil::setSwallowTouches(this);
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2::ZERO);
    setPosition(Vec2::ZERO);
    return true;
}

void NumberInputStepper::close() {
    // The report comes first, because removal can destroy this object and its callback.
    report(m_value);
    removeFromParent();
}

void NumberInputStepper::setInputPosition(const Vec2& point) {
    if (m_root) m_root->setPosition(Vec2(point.x, point.y - INPUT_DROP));
}

void NumberInputStepper::startAutorepeat() {
    // The first update raises this to 0, a multiple of the slow interval, so the first tick
    // already steps.
    m_tickCount = -1;
    schedule(static_cast<engine::SEL_SCHEDULE>(&NumberInputStepper::update), HoldRepeat::TICK_SECONDS,
             engine::REPEAT_FOREVER, HoldRepeat::TICK_SECONDS);
}

void NumberInputStepper::stopAutorepeat() {
    unschedule(static_cast<engine::SEL_SCHEDULE>(&NumberInputStepper::update));
}

void NumberInputStepper::update(float) {
    const int step = stepOfTick(++m_tickCount);
    if (step == 0) return;
    const int result = m_value + m_repeatDirection * step;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. At 97 with a step of 5 and a maximum of 99, 102 becomes 99.
    setValue(std::clamp(result, m_minimum, std::max(m_minimum, m_maximum)));
}
