// A modal plus/minus box with its own number text: holding a button repeats with a growing step, and a
// touch on the dimmed screen around it hands the value to the callback and closes the box; the value
// shows in the box's own number text. Owns its
// layout; removes itself when closed.
#pragma once

#include "engine/ui/Widget.h"
#include "ui/NumberInputBase.h"

class NumberInputStepper : public NumberInputBase {
public:
    static constexpr const char* LAYOUT_FILE = "number_input_stepper.csb";

    // Null when initialisation fails.
    static NumberInputStepper* create();
    bool init() override;

    void setInputPosition(const engine::Vec2& point);

    void startAutorepeat();
    void stopAutorepeat();
    // One tick of the held button (every 0.1 s): by 1 every third tick, then every tick, then by 5 and 10.
    void update(float dt) override;

protected:
    NumberInputStepper() = default;

private:
    void close();

    engine::Node* m_root = nullptr;
    int m_repeatDirection = 0;
    int m_tickCount = 0;
};
