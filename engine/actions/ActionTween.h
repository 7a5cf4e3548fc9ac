// Tweens a named value of any target that implements ActionTweenDelegate ("zoomScale" and the like).
// Owns only the key text.
#pragma once

#include <string>

#include "engine/actions/ActionInterval.h"

namespace engine {

class ActionTweenDelegate {
public:
    virtual ~ActionTweenDelegate() = default;
    virtual void updateTweenAction(float value, const std::string& key) = 0;
};

class ActionTween : public ActionInterval {
public:
    static ActionTween* create(float duration, const std::string& key, float from, float to);
    void update(float fraction) override;

protected:
    std::string _key;
    float _from = 0, _to = 0;
};

}  // namespace engine
