/*
 * Builds listeners that tie a kind and an event ID to their callbacks. Each create() allocates,
 * initialises and autoreleases, so a caller that wants to keep the listener must retain it.
 * checkAvailable() then reports whether the callback it depends on is set. The touch listener also
 * keeps the IDs of touches it has claimed, which is state of one listener and not of its clones.
 */
#include "engine/event/EventListener.h"

#include <algorithm>
#include <new>

#include "engine/event/EventListenerCustom.h"
#include "engine/event/EventListenerTouch.h"

namespace engine {

bool EventListener::init(Type type, const std::string& listenerID) {
    _type = type;
    _listenerID = listenerID;
    return true;
}

// --- One-by-one touches

const std::string EventListenerTouchOneByOne::LISTENER_ID = "__touch_one_by_one";

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* listener = new (std::nothrow) EventListenerTouchOneByOne();
    if (!listener) return nullptr;
    if (!listener->init()) {
        delete listener;
        return nullptr;
    }
    listener->autorelease();
    return listener;
}

bool EventListenerTouchOneByOne::init() {
    return EventListener::init(Type::TOUCH_ONE_BY_ONE, LISTENER_ID);
}

// The began callback alone is required, because its result decides the claim; the other three may
// be left empty.
bool EventListenerTouchOneByOne::checkAvailable() {
    return static_cast<bool>(onTouchBegan);
}

// Copies the callbacks and the swallow flag but no claimed IDs, so touches already down stay with
// the original.
EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone() {
    EventListenerTouchOneByOne* copy = create();
    if (!copy) return nullptr;
    copy->onTouchBegan = onTouchBegan;
    copy->onTouchMoved = onTouchMoved;
    copy->onTouchEnded = onTouchEnded;
    copy->onTouchCancelled = onTouchCancelled;
    copy->_swallowTouches = _swallowTouches;
    return copy;
}

bool EventListenerTouchOneByOne::hasClaimed(int touchID) const {
    return std::find(_claimedTouches.begin(), _claimedTouches.end(), touchID) != _claimedTouches.end();
}

// Removes every entry equal to touchID; an ID that was not claimed leaves the list unchanged.
void EventListenerTouchOneByOne::dropClaim(int touchID) {
    _claimedTouches.erase(std::remove(_claimedTouches.begin(), _claimedTouches.end(), touchID),
                          _claimedTouches.end());
}

// --- Custom events

EventListenerCustom* EventListenerCustom::create(const std::string& eventName, Callback callback) {
    auto* listener = new (std::nothrow) EventListenerCustom();
    if (!listener) return nullptr;
    if (!listener->init(eventName, std::move(callback))) {
        delete listener;
        return nullptr;
    }
    listener->autorelease();
    return listener;
}

bool EventListenerCustom::init(const std::string& eventName, Callback callback) {
    _onCustomEvent = std::move(callback);
    return EventListener::init(Type::CUSTOM, eventName);
}

bool EventListenerCustom::checkAvailable() {
    return static_cast<bool>(_onCustomEvent);
}

// The listener ID is the event name given to init(), so it can be passed back to create().
EventListenerCustom* EventListenerCustom::clone() {
    return create(getListenerID(), _onCustomEvent);
}

}  // namespace engine
