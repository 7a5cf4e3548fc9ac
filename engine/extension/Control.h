// The base of control widgets: enabled, highlighted and selected states, an inside test and actions
// registered per control event. Owns its action list; targets are not owned.
#pragma once

#include <functional>
#include <vector>

#include "engine/scene/Layer.h"

namespace engine::extension {

class Control : public Layer {
public:
    enum class EventType {
        TOUCH_DOWN = 1 << 0,
        DRAG_INSIDE = 1 << 1,
        DRAG_OUTSIDE = 1 << 2,
        DRAG_ENTER = 1 << 3,
        DRAG_EXIT = 1 << 4,
        TOUCH_UP_INSIDE = 1 << 5,
        TOUCH_UP_OUTSIDE = 1 << 6,
        TOUCH_CANCEL = 1 << 7
    };
    enum class State { NORMAL = 1 << 0, HIGH_LIGHTED = 1 << 1, DISABLED = 1 << 2, SELECTED = 1 << 3 };
    using Handler = std::function<void(Ref*, EventType)>;

    static Control* create();
    bool init() override;

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return _highlighted; }
    virtual void setSelected(bool selected);
    bool isSelected() const { return _selected; }
    State getState() const;

    // events: one or several EventType bits.
    void addTargetWithActionForControlEvents(Ref* target, Handler action, int events);
    void addTargetWithActionForControlEvents(Ref* target, Handler action, EventType events) {
        addTargetWithActionForControlEvents(target, std::move(action), int(events));
    }
    void sendActionsForControlEvents(EventType event);

    // The touch, in the parent's space, within the bounding box.
    virtual bool isTouchInside(Touch* touch);
    bool hasVisibleParents() const;

protected:
    Control() = default;

    struct Registration {
        Ref* target;
        Handler action;
        int events;
    };
    std::vector<Registration> _actions;
    bool _enabled = true;
    bool _highlighted = false;
    bool _selected = false;
};

}  // namespace engine::extension
