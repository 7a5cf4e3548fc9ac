// Easing wrappers: they run an inner interval action on a reshaped time curve. They retain the inner
// action.
#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    ActionInterval* getInnerAction() const { return _inner; }
    ~ActionEase() override;

protected:
    bool initWithAction(ActionInterval* action);

    ActionInterval* _inner = nullptr;
};

// The inner action at f^(1/rate).
class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    void update(float fraction) override;

protected:
    float _rate = 1;
};

}  // namespace engine
