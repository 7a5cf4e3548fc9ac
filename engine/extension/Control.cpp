/*
 * Holds a control's state flags and its list of actions, and calls the actions whose event mask
 * contains the event being sent. The flags are independent of each other; getState() reduces them
 * to one state, with disabled first, then highlighted, then selected.
 */
#include "engine/extension/Control.h"

#include <algorithm>
#include <new>

#include "engine/event/Touch.h"
#include "engine/render/Factory.h"

namespace engine::extension {

Control* Control::create() {
    return finishCreate(new (std::nothrow) Control(), [](Control* c) { return c->init(); });
}

bool Control::init() {
    if (!Layer::init()) return false;
    setContentSize(Size::ZERO);
    return true;
}

void Control::setEnabled(bool enabled) {
    _enabled = enabled;
}
void Control::setHighlighted(bool highlighted) {
    _highlighted = highlighted;
}
void Control::setSelected(bool selected) {
    _selected = selected;
}

Control::State Control::getState() const {
    if (!_enabled) return State::DISABLED;
    if (_highlighted) return State::HIGH_LIGHTED;
    if (_selected) return State::SELECTED;
    return State::NORMAL;
}

// An empty action is dropped here, since calling an empty std::function throws.
void Control::addTargetWithActionForControlEvents(Ref* target, Handler action, int events) {
    if (action) _actions.push_back(Registration{target, std::move(action), events});
}

void Control::sendActionsForControlEvents(EventType event) {
    // Keeps the control alive if an action drops the last outside reference; after release() no
    // member may be used.
    retain();
    // A copy: an action may register or remove others.
    const std::vector<Registration> actions = _actions;
    for (const Registration& r : actions) {
        // A mask of 33 (TOUCH_DOWN 1 | TOUCH_UP_INSIDE 32) matches either event.
        if (r.events & int(event)) r.action(this, event);
    }
    release();
}

bool Control::isTouchInside(Touch* touch) {
    const Vec2 location = _parent ? _parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    return getBoundingBox().containsPoint(location);
}

bool Control::hasVisibleParents() const {
    for (const Node* node = _parent; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

}  // namespace engine::extension
