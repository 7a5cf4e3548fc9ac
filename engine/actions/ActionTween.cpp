/*
 * Hands the target a value that moves from one number to another, labelled with a key, on each
 * update.
 */
#include "engine/actions/ActionTween.h"

#include <new>

#include "engine/scene/Node.h"

namespace engine {

ActionTween* ActionTween::create(float duration, const std::string& key, float from, float to) {
    auto* tween = new (std::nothrow) ActionTween();
    if (!tween) return nullptr;
    tween->setDuration(duration);
    tween->_key = key;
    tween->_from = from;
    tween->_to = to;
    tween->autorelease();
    return tween;
}

void ActionTween::update(float fraction) {
    auto* delegate = dynamic_cast<ActionTweenDelegate*>(_target);
    if (!delegate) return;
    // Full progress passes _to itself, free of rounding; from 10 to 20, a fraction of 0.25 gives
    // 12.5.
    delegate->updateTweenAction(fraction >= 1.0f ? _to : _from + (_to - _from) * fraction, _key);
}

}  // namespace engine
