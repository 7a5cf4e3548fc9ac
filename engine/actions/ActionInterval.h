// Actions that take time: moves, scales, rotations, fades, tints, jumps, curves, delays, tweens, and the
// composites Sequence, Spawn and RepeatForever (which retain their parts).
#pragma once

#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Color.h"
#include "engine/base/Vec2.h"
#include "engine/base/Vector.h"

namespace engine {

// Interpolates over its duration: update(f) at f = min(1, elapsed / duration), 1 at once for duration 0.
class ActionInterval : public FiniteTimeAction {
public:
    Micros advance(Micros dt) override;
    void startWithTarget(Node* target) override;
    float getElapsed() const { return static_cast<float>(_elapsed) / 1e6f; }

protected:
    bool initWithDuration(float seconds);

    Micros _elapsed = 0;
};

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float fraction) override;

protected:
    Vec2 _start, _end;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float fraction) override;

protected:
    Vec2 _start, _delta;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float fraction) override;

protected:
    float _startX = 1, _startY = 1, _endX = 1, _endY = 1;
};

class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float angle);
    void startWithTarget(Node* target) override;
    void update(float fraction) override;

protected:
    float _start = 0, _diff = 0, _end = 0;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float fraction) override;

protected:
    int _from = 0, _to = 0;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    void startWithTarget(Node* target) override;
    void update(float fraction) override;

protected:
    Color3B _from, _to;
};

class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float fraction) override;

protected:
    Vec2 _start, _delta;
    float _height = 0;
    int _jumps = 0;
};

// Control points and end point relative to the start position.
struct BezierConfig {
    Vec2 controlPoint_1;
    Vec2 controlPoint_2;
    Vec2 endPosition;
};
using ccBezierConfig = BezierConfig;

class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float fraction) override;

protected:
    Vec2 _start;
    BezierConfig _config;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
};

// Runs its parts one after the other; a part's leftover time goes to the next part in the same step.
class Sequence : public ActionInterval {
public:
    // A null-terminated list of parts: create(a, b, nullptr). A null ends the list.
    template <class... Actions>
    static Sequence* create(FiniteTimeAction* first, Actions... rest) {
        std::vector<FiniteTimeAction*> parts{first, static_cast<FiniteTimeAction*>(rest)...};
        return createFromList(parts);
    }
    static Sequence* create(const Vector<FiniteTimeAction*>& actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    static Sequence* createFromList(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    Micros advance(Micros dt) override;

protected:
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);

    Vector<FiniteTimeAction*> _actions;
    std::size_t _current = 0;
    bool _currentStarted = false;
};

// Runs its parts together; it completes with its longest part.
class Spawn : public ActionInterval {
public:
    // A null-terminated list of parts: create(a, b, nullptr). A null ends the list.
    template <class... Actions>
    static Spawn* create(FiniteTimeAction* first, Actions... rest) {
        std::vector<FiniteTimeAction*> parts{first, static_cast<FiniteTimeAction*>(rest)...};
        return createFromList(parts);
    }
    static Spawn* create(const Vector<FiniteTimeAction*>& actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    static Spawn* createFromList(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    Micros advance(Micros dt) override;

protected:
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);

    Vector<FiniteTimeAction*> _actions;
    std::vector<bool> _finished;
};

// Restarts its inner action each time it completes, carrying the leftover time; never done.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    Micros advance(Micros dt) override;
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return _inner; }
    ~RepeatForever() override;

protected:
    ActionInterval* _inner = nullptr;
};

}  // namespace engine
