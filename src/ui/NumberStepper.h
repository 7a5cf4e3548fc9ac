// The pop-up plus/minus control for a quantity: it opens beside the owner's number text, holding plus
// or minus repeats faster and faster, and a tap anywhere outside its box closes it and hands the value
// to the callback, which also hears each new value while a button repeats. While shown it swallows every
// touch that its buttons do not take. Owns its layout; the owner's text is not owned.
#pragma once

#include "engine/ui/Widget.h"
#include "ui/NumberInputBase.h"

namespace engine {
class EventListenerTouchOneByOne;
class LayerColor;
namespace ui {
class Button;
class Layout;
class Text;
}  // namespace ui
}  // namespace engine

class NumberStepper : public NumberInputBase {
public:
    static constexpr const char* LAYOUT_FILE = "number_stepper.csb";

    // Null when initialisation fails.
    static NumberStepper* create();
    bool init() override;

    // Opens the stepper beside the text (10 points right of its centre) and sizes its box to hold it.
    void initSizeWidthText(engine::ui::Text* text);

    void setStepValue(int step) { m_step = step; }
    // Wrap-around at the ends, for the swipe repeat.
    using NumberInputBase::setRotation;
    void setRotation(bool wrap) { m_wrapAround = wrap; }
    void on();
    void off();
    void setInputPosition(const engine::Vec2& point);

    void startAutorepeat();
    void stopAutorepeat();
    void startSwipeRepeat();
    void stopSwipeRepeat();
    // One tick of the held button (every 0.1 s): steps every third tick at first, then every tick.
    void update(float dt) override;
    // One tick of the swipe repeat.
    void updateSwipe(float dt);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    ~NumberStepper() override;

protected:
    NumberStepper() = default;

private:
    void buttonPlusEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void buttonMinusEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void setListenersEnabled(bool enabled);

    engine::ui::Button* m_plusButton = nullptr;
    engine::ui::Button* m_minusButton = nullptr;
    engine::ui::Layout* m_panel = nullptr;
    engine::Node* m_root = nullptr;
    int m_repeatDirection = 0;
    int m_step = 1;
    int m_tickCount = 0;
    bool m_wrapAround = false;
    bool m_swipeRunning = false;
    float m_swipeSpeed = 0;
    float m_swipeAcceleration = 0;
    float m_swipeThreshold = 0;
    int m_swipeTickCount = 0;
    engine::Vec2 m_touchStartPoint;
    engine::Vec2 m_touchLatestPoint;
    bool m_touchInProgress = false;
    engine::EventListenerTouchOneByOne* m_outsideListener = nullptr;
    engine::EventListenerTouchOneByOne* m_blockListener = nullptr;
};
