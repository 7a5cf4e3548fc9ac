// The base of everything the action manager runs on a node: a target, a tag, and stepping by frame time.
// An action owns nothing; the action manager retains it and its target while it runs.
#pragma once

#include "engine/base/Clock.h"
#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // Binds the target and takes the start values from it.
    virtual void startWithTarget(Node* target);
    // Detaches from the target; called when the action finishes or is stopped.
    virtual void stop();
    // Advances by one action step of dt.
    virtual void step(Micros dt) = 0;
    // Applies the action at fraction 0..1 of its duration.
    virtual void update(float fraction);
    virtual bool isDone() const;

    Node* getTarget() const { return _target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;

    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
    int _tag = INVALID_TAG;
};

// An action with a duration. advance() reports the time left over once it completes, so composites can
// hand that time on to the next part within the same step.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return static_cast<float>(_duration) / 1e6f; }
    Micros getDurationMicros() const { return _duration; }
    void setDuration(float seconds);

    // Steps by dt; returns the leftover time (>= 0) when this step completed the action, else -1.
    virtual Micros advance(Micros dt) = 0;
    void step(Micros dt) override { advance(dt); }
    bool isDone() const override { return _done; }
    void startWithTarget(Node* target) override;

protected:
    FiniteTimeAction() = default;

    Micros _duration = 0;
    bool _done = false;
};

}  // namespace engine
