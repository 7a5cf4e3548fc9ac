// A window-sized node anchored at its centre with the anchor ignored for position, so a layer placed at
// the screen centre has its origin there. Its touch handlers do nothing until a listener is bound to them.
#pragma once

#include <vector>

#include "engine/scene/Node.h"

namespace engine {

class Event;
class Touch;

class Layer : public Node {
public:
    Layer() = default;
    static Layer* create();
    bool init() override;

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    virtual void onTouchesBegan(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesMoved(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesEnded(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event);

protected:
};

}  // namespace engine
