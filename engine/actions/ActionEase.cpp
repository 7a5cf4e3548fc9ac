/*
 * Runs an inner action on a bent time curve: the wrapper keeps the clock and passes reshaped
 * fractions straight to the inner update, so the inner action's own clock never advances.
 */
#include "engine/actions/ActionEase.h"

#include <cmath>
#include <new>

namespace engine {

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    action->retain();
    _inner = action;
    // Copied once, so later changes to the inner duration go unnoticed.
    _duration = action->getDurationMicros();
    return true;
}

ActionEase::~ActionEase() {
    if (_inner) _inner->release();
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void ActionEase::stop() {
    _inner->stop();
    ActionInterval::stop();
}

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    auto* ease = new (std::nothrow) EaseOut();
    if (!ease) return nullptr;
    if (!ease->initWithAction(action)) {
        delete ease;
        return nullptr;
    }
    ease->_rate = rate;
    ease->autorelease();
    return ease;
}

void EaseOut::update(float fraction) {
    // At rate 2, fraction 0.25 becomes 0.5. Rate 0 would divide by zero, so it jumps to the end.
    _inner->update(fraction >= 1.0f || _rate == 0.0f ? 1.0f : std::pow(fraction, 1.0f / _rate));
}

}  // namespace engine
