/*
 * Fires update once on the first advance, then passes the time on unused, so a sequence can reach
 * its next part in the same step.
 */
#include "engine/actions/ActionInstant.h"

#include <new>
#include <utility>

#include "engine/scene/Node.h"

namespace engine {

Micros ActionInstant::advance(Micros dt) {
    if (_done) return dt;
    // Set before update, so a callback that re-enters advance cannot fire the action twice.
    _done = true;
    update(1.0f);
    return dt;
}

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* action = new (std::nothrow) CallFunc();
    if (!action) return nullptr;
    action->_function = std::move(function);
    action->autorelease();
    return action;
}

void CallFunc::update(float) {
    if (_function) _function();
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* action = new (std::nothrow) RemoveSelf();
    if (!action) return nullptr;
    action->_cleanup = cleanup;
    action->autorelease();
    return action;
}

void RemoveSelf::update(float) {
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}

}  // namespace engine
