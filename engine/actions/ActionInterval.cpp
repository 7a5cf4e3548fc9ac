/*
 * Runs timed actions on a node: simple ones turn elapsed time into a fraction and set a property
 * from it, while composites drive other actions. Calls go startWithTarget, then advance once per
 * step, then stop; start values are read from the node at the start, not at creation. advance
 * returns -1 while unfinished and otherwise the unused time, and composites rely on that to lose
 * no time between parts. A callback may stop the action during its own step, so composites check
 * their target again after each part.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/scene/Node.h"

namespace engine {

namespace {
// Shared by the create functions: init fills in the new action and returns false to reject it, in
// which case it is deleted and the caller gets nullptr. A successful action is autoreleased, so
// the caller must retain it to keep it.
template <class T, class Init>
T* make(Init&& init) {
    auto* action = new (std::nothrow) T();
    if (!action) return nullptr;
    if (!init(*action)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

Vec2 lerp(const Vec2& from, const Vec2& to, float f) {
    return from + (to - from) * f;
}
float lerp(float from, float to, float f) {
    return from + (to - from) * f;
}
// Opacity and colour channels are truncated toward zero.
std::uint8_t lerpByte(int from, int to, float f) {
    // Going from 0 to 255 at 0.5 gives 127.5, stored as 127.
    return static_cast<std::uint8_t>(
        static_cast<int>(static_cast<float>(from) + static_cast<float>(to - from) * f));
}
}  // namespace

// --- ActionInterval

bool ActionInterval::initWithDuration(float seconds) {
    setDuration(seconds);
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0;
}

// With a duration of 400000 and 300000 already elapsed, a step of 150000 applies fraction 1 and
// returns 50000. Landing exactly on the end returns 0, which still means finished.
Micros ActionInterval::advance(Micros dt) {
    if (_done) return dt;
    _elapsed += dt;
    // The division is done in double because a float cannot hold every microsecond count beyond
    // about 16.8 seconds. A zero duration skips it and goes straight to the end, and the cap stops
    // a long step from overshooting.
    const float fraction =
        _duration > 0 ? std::min(1.0f, static_cast<float>(static_cast<double>(_elapsed) / _duration)) : 1.0f;
    update(fraction);
    if (_elapsed < _duration) return -1;
    _done = true;
    return _elapsed - _duration;
}

// --- Moves, scales, rotation

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return make<MoveTo>([&](MoveTo& a) {
        a._end = position;
        return a.initWithDuration(duration);
    });
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read here rather than in create, so a move later in a sequence starts from where the earlier
    // parts left the node.
    _start = target->getPosition();
}

void MoveTo::update(float f) {
    // The last step sets the exact end value, so rounding in the interpolation leaves no
    // remainder. The other actions here do the same.
    if (_target) _target->setPosition(f >= 1.0f ? _end : lerp(_start, _end, f));
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return make<MoveBy>([&](MoveBy& a) {
        a._delta = delta;
        return a.initWithDuration(duration);
    });
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}

void MoveBy::update(float f) {
    if (_target) _target->setPosition(f >= 1.0f ? _start + _delta : _start + _delta * f);
}

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return make<ScaleTo>([&](ScaleTo& a) {
        a._endX = scaleX;
        a._endY = scaleY;
        return a.initWithDuration(duration);
    });
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

void ScaleTo::update(float f) {
    if (!_target) return;
    if (f >= 1.0f)
        _target->setScale(_endX, _endY);
    else
        _target->setScale(lerp(_startX, _endX, f), lerp(_startY, _endY, f));
}

RotateTo* RotateTo::create(float duration, float angle) {
    return make<RotateTo>([&](RotateTo& a) {
        a._end = angle;
        return a.initWithDuration(duration);
    });
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
    // fmod keeps the sign and gives a value between -360 and 360, so one correction below is
    // enough. From 350 to 10 the difference is -340, which becomes 20; from 10 to 350 it is 340,
    // which becomes -20.
    _diff = std::fmod(_end - _start, 360.0f);  // the short way round: diff in [-180, 180]
    if (_diff > 180.0f) _diff -= 360.0f;
    if (_diff < -180.0f) _diff += 360.0f;
}

void RotateTo::update(float f) {
    // The end is start plus difference, so turning from 350 to 10 finishes by setting 370, the
    // same direction as 10.
    if (_target) _target->setRotation(f >= 1.0f ? _start + _diff : _start + _diff * f);
}

// --- Opacity and colour

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    return make<FadeTo>([&](FadeTo& a) {
        a._to = opacity;
        return a.initWithDuration(duration);
    });
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getOpacity();
}

void FadeTo::update(float f) {
    if (_target) _target->setOpacity(f >= 1.0f ? static_cast<std::uint8_t>(_to) : lerpByte(_from, _to, f));
}

FadeIn* FadeIn::create(float duration) {
    return make<FadeIn>([&](FadeIn& a) {
        a._to = 255;
        return a.initWithDuration(duration);
    });
}

FadeOut* FadeOut::create(float duration) {
    return make<FadeOut>([&](FadeOut& a) {
        a._to = 0;
        return a.initWithDuration(duration);
    });
}

TintTo* TintTo::create(float duration, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return make<TintTo>([&](TintTo& a) {
        a._to = Color3B(red, green, blue);
        return a.initWithDuration(duration);
    });
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getColor();
}

void TintTo::update(float f) {
    if (!_target) return;
    if (f >= 1.0f) {
        _target->setColor(_to);
        return;
    }
    _target->setColor(
        Color3B(lerpByte(_from.r, _to.r, f), lerpByte(_from.g, _to.g, f), lerpByte(_from.b, _to.b, f)));
}

// --- Jumps and curves

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return make<JumpBy>([&](JumpBy& a) {
        a._delta = delta;
        a._height = height;
        a._jumps = jumps;
        return a.initWithDuration(duration);
    });
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}

void JumpBy::update(float f) {
    if (!_target) return;
    if (f >= 1.0f) {
        _target->setPosition(_start + _delta);
        return;
    }
    // The whole part of phase counts finished jumps and g is the progress within the current one.
    // The lift is a parabola that is 0 at both ends of a jump and equals the height in the middle.
    // With 2 jumps and height 50, f = 0.25 gives g = 0.5 and a lift of 50; f = 0.5 gives g = 0,
    // back on the line.
    const float phase = f * static_cast<float>(_jumps);
    const float g = phase - std::floor(phase);
    const float lift = 4.0f * _height * g * (1.0f - g);
    _target->setPosition(_start + Vec2(_delta.x * f, _delta.y * f + lift));
}

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    return make<BezierBy>([&](BezierBy& a) {
        a._config = config;
        return a.initWithDuration(duration);
    });
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}

void BezierBy::update(float f) {
    if (!_target) return;
    if (f >= 1.0f) {
        _target->setPosition(_start + _config.endPosition);
        return;
    }
    const float u = 1.0f - f;
    // A cubic Bezier whose first point is the start itself, so its term is zero and drops out. The
    // control points and the end are offsets from the start, not positions.
    const Vec2 offset = _config.controlPoint_1 * (3.0f * u * u * f) +
                        _config.controlPoint_2 * (3.0f * u * f * f) + _config.endPosition * (f * f * f);
    _target->setPosition(_start + offset);
}

DelayTime* DelayTime::create(float duration) {
    return make<DelayTime>([&](DelayTime& a) { return a.initWithDuration(duration); });
}

// --- Sequence

Sequence* Sequence::createFromList(const std::vector<FiniteTimeAction*>& actions) {
    return make<Sequence>([&](Sequence& a) { return a.initWithActions(actions); });
}

Sequence* Sequence::create(const Vector<FiniteTimeAction*>& actions) {
    return createFromList(actions.raw());
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return createFromList({first, second});
}

bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    Micros total = 0;
    for (FiniteTimeAction* action : actions) {
        // A null ends the list, so anything after it is ignored. If nothing comes before it, the
        // sequence is refused and create returns nullptr.
        if (!action) break;
        _actions.pushBack(action);
        total += action->getDurationMicros();
    }
    if (_actions.empty()) return false;
    _duration = total;
    return true;
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _current = 0;
    // The first part takes its start values now; later parts when they are reached.
    _actions.at(0)->startWithTarget(target);
    _currentStarted = true;
}

void Sequence::stop() {
    // Only the part in progress needs stopping: finished parts were stopped in advance, and later
    // ones have not started.
    if (_currentStarted && _current < _actions.size()) _actions.at(_current)->stop();
    _currentStarted = false;
    ActionInterval::stop();
}

// One step can run through several parts. With parts of 100000 and 200000, a step of 150000
// finishes the first, starts the second and gives it the remaining 50000. Actions without duration
// use no time, so a callback and the part after it run in the same step.
Micros Sequence::advance(Micros dt) {
    if (_done) return dt;
    _elapsed += dt;
    Micros remaining = dt;
    while (_current < _actions.size()) {
        FiniteTimeAction* part = _actions.at(_current);
        if (!_currentStarted) {
            part->startWithTarget(_target);
            _currentStarted = true;
        }
        const Micros left = part->advance(remaining);
        // Going on would start the next part on a null target. This comes before the test of left
        // because a part can finish and be stopped in the same call.
        if (!_target) return -1;  // stopped from inside the part (its target was cleaned up)
        if (left < 0) return -1;
        part->stop();
        ++_current;
        _currentStarted = false;
        remaining = left;
    }
    _done = true;
    return remaining;
}

// --- Spawn

Spawn* Spawn::createFromList(const std::vector<FiniteTimeAction*>& actions) {
    return make<Spawn>([&](Spawn& a) { return a.initWithActions(actions); });
}

Spawn* Spawn::create(const Vector<FiniteTimeAction*>& actions) {
    return createFromList(actions.raw());
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return createFromList({first, second});
}

bool Spawn::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    Micros longest = 0;
    for (FiniteTimeAction* action : actions) {
        if (!action) break;
        _actions.pushBack(action);
        // The parts run side by side, so the whole lasts as long as its longest part.
        longest = std::max(longest, action->getDurationMicros());
    }
    if (_actions.empty()) return false;
    _duration = longest;
    return true;
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Reset at each start, so a repeated spawn runs all its parts again.
    _finished.assign(_actions.size(), false);
    for (FiniteTimeAction* action : _actions)
        action->startWithTarget(target);
}

void Spawn::stop() {
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        // Finished parts were already stopped in advance. Before the first start the flags are
        // empty and no part is stopped.
        if (i < _finished.size() && !_finished[i]) _actions.at(i)->stop();
    }
    ActionInterval::stop();
}

Micros Spawn::advance(Micros dt) {
    if (_done) return dt;
    _elapsed += dt;
    bool all = true;
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        if (_finished[i]) continue;
        FiniteTimeAction* part = _actions.at(i);
        // Each unfinished part gets the full step, not what another part left over.
        const Micros left = part->advance(dt);
        if (!_target) return -1;
        if (left >= 0) {
            _finished[i] = true;
            part->stop();
        } else {
            all = false;
        }
    }
    if (!all) return -1;
    _done = true;
    // Measured against the longest part: with parts of 100000 and 300000, a first step of 350000
    // leaves 50000. It is held at 0 or more because a negative value would read as unfinished.
    return std::max<Micros>(0, _elapsed - _duration);
}

// --- RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return make<RepeatForever>([&](RepeatForever& a) {
        if (!action) return false;
        action->retain();
        a._inner = action;
        // The length of one pass only, which is what an enclosing sequence adds to its total.
        a._duration = action->getDurationMicros();
        return true;
    });
}

RepeatForever::~RepeatForever() {
    if (_inner) _inner->release();
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    _inner->stop();
    ActionInterval::stop();
}

// Never reports completion, so a sequence does not get past this action. An inner action of 100000
// with a step of 250000 runs two full passes and half of a third.
Micros RepeatForever::advance(Micros dt) {
    Micros left = _inner->advance(dt);
    // Each pass uses up the inner duration, so the leftover shrinks until a pass stays unfinished.
    // With a duration of 0 it would not shrink and the loop would not end, which is why that case
    // breaks out.
    while (left >= 0) {
        if (!_target) return -1;
        // Restarting reads the start values again, so a repeated MoveBy carries on from where the
        // last pass ended.
        _inner->startWithTarget(_target);
        // A zero-length inner action repeats once per step.
        if (_inner->getDurationMicros() == 0) break;
        left = _inner->advance(left);
    }
    return -1;
}

}  // namespace engine
