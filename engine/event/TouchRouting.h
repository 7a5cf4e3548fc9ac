// Routes a one-by-one touch listener to a node's own touch handlers, for the nodes that take touches
// themselves (widgets, menus, controls, scroll views), so that they all claim and register alike.
#pragma once

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouch.h"

namespace engine {

// The listener is retained for the caller, who removes and releases it; it listens at the node's place
// in the scene graph. A template so that each handler is the target's own override set.
template <class Target>
EventListenerTouchOneByOne* routeTouchesTo(Target* target, bool swallow) {
    EventListenerTouchOneByOne* listener = EventListenerTouchOneByOne::create();
    listener->retain();
    listener->setSwallowTouches(swallow);
    listener->onTouchBegan = [target](Touch* t, Event* e) { return target->onTouchBegan(t, e); };
    listener->onTouchMoved = [target](Touch* t, Event* e) { target->onTouchMoved(t, e); };
    listener->onTouchEnded = [target](Touch* t, Event* e) { target->onTouchEnded(t, e); };
    listener->onTouchCancelled = [target](Touch* t, Event* e) { target->onTouchCancelled(t, e); };
    target->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, target);
    return listener;
}

}  // namespace engine
