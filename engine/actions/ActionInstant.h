// Actions without duration: a callback, removing the target. Each runs once when reached.
// They own only their callback.
#pragma once

#include <functional>

#include "engine/actions/Action.h"

namespace engine {

class ActionInstant : public FiniteTimeAction {
public:
    Micros advance(Micros dt) override;
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    void update(float fraction) override;

protected:
    std::function<void()> _function;
};

// Removes the target from its parent (with clean-up unless told otherwise).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float fraction) override;

protected:
    bool _cleanup = true;
};

}  // namespace engine
