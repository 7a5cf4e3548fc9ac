// A modal plus/minus box with its own number text: holding a button repeats with a growing step, and a
// touch on the dimmed screen around it hands the value to the callback and closes the box. Owns its
// layout; removes itself when closed.
#pragma once

#include <functional>

#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"

namespace engine::ui {
class Text;
}

class NumberInputStepper : public engine::Layer {
public:
    static constexpr const char* LAYOUT_FILE = "number_input_stepper.csb";

    // Null when initialisation fails.
    static NumberInputStepper* create();
    bool init() override;

    // Both re-apply the current value; neither clamps it.
    virtual void setMinimumValue(int value);
    virtual void setMaximumValue(int value);
    // Shows the value in the box's number text.
    virtual void setValue(int value);
    virtual int getValue() const { return m_value; }
    virtual bool isContinuous() const { return m_continuous; }

    // Told the value when the box closes.
    void setCallback(const std::function<void(int)>& callback) { m_callback = callback; }
    void setInputPosition(const engine::Vec2& point);

    void startAutorepeat();
    void stopAutorepeat();
    // One tick of the held button (every 0.1 s): by 1 every third tick, then every tick, then by 5 and 10.
    void update(float dt) override;

protected:
    NumberInputStepper() = default;

private:
    void holdButton(int direction, engine::ui::Widget::TouchEventType type);
    void close();

    engine::ui::Text* m_numberText = nullptr;
    engine::Node* m_root = nullptr;
    int m_value = 0;
    bool m_continuous = false;
    int m_minimum = 0;
    int m_maximum = 0;
    int m_repeatDirection = 0;
    int m_tickCount = 0;
    std::function<void(int)> m_callback;
};
