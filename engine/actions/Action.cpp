/*
 * Keeps the target and done flag that concrete actions build on, with defaults that do nothing and
 * count as done.
 */
#include "engine/actions/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    _target = target;
    _originalTarget = target;
}

void Action::stop() {
    _target = nullptr;
    _originalTarget = nullptr;
}

void Action::update(float) {}

bool Action::isDone() const {
    return true;
}

void FiniteTimeAction::setDuration(float seconds) {
    // A negative length becomes 0.
    _duration = std::max<Micros>(0, secondsToMicros(seconds));
}

void FiniteTimeAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // Clearing this lets a finished action run again.
    _done = false;
}

}  // namespace engine
