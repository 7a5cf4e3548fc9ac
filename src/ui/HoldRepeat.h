// The press and release of a stepper's plus or minus button, shared by the steppers: a press starts the
// repeat unless a button is already held; a release runs one more tick while the hold is still in its
// slow first ticks, so that a quick tap always steps, and stops the repeat of its own button.
#pragma once

#include "engine/ui/Widget.h"

namespace HoldRepeat {

// Up to this tick a held button acts every third tick only.
constexpr int SLOW_TICKS = 11;
constexpr int SLOW_TICK_EVERY = 3;
constexpr float TICK_SECONDS = 0.1f;

// Stepper: startAutorepeat(), stopAutorepeat() and the tick update(float).
template <class Stepper>
void onButton(Stepper* stepper, int& heldDirection, int tickCount, int direction,
              engine::ui::Widget::TouchEventType type) {
    using Type = engine::ui::Widget::TouchEventType;
    if (type == Type::BEGAN) {
        if (heldDirection != 0) return;
        heldDirection = direction;
        stepper->startAutorepeat();
        return;
    }
    if (type != Type::ENDED && type != Type::CANCELED) return;
    if (tickCount <= SLOW_TICKS) stepper->update(0);
    if (heldDirection == direction) {
        heldDirection = 0;
        stepper->stopAutorepeat();
    }
}

}  // namespace HoldRepeat
