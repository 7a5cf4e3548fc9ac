// What the quantity controls share: a value between a minimum and a maximum shown "%d" in a text, and
// the callback the control tells its value. The bounds are kept for the control to step within; setting
// them never clamps the value. The text is not owned.
#pragma once

#include <functional>

#include "engine/scene/Layer.h"

namespace engine::ui {
class Text;
}

class NumberInputBase : public engine::Layer {
public:
    // Both re-apply the current value.
    virtual void setMinimumValue(int value);
    virtual void setMaximumValue(int value);
    // Shows the value in the text.
    virtual void setValue(int value);
    virtual int getValue() const { return m_value; }
    virtual bool isContinuous() const { return m_continuous; }

    void setCallback(const std::function<void(int)>& callback) { m_callback = callback; }

protected:
    NumberInputBase() = default;
    void report(int value) const;

    engine::ui::Text* m_valueText = nullptr;
    int m_value = 0;
    int m_minimum = 0;
    int m_maximum = 0;
    bool m_continuous = false;
    std::function<void(int)> m_callback;
};
