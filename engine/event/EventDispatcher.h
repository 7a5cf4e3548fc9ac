// Delivers touches and custom events to listeners: fixed priorities below 0, scene-graph listeners
// (last drawn first), fixed priorities above 0. A touch's later phases go to the listeners that claimed
// it, until one that swallows; those it keeps from the touch's end get a cancel. It retains every
// registered listener; listeners removed during a dispatch are released once no dispatch is under way.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/event/Event.h"
#include "engine/event/EventListener.h"

namespace engine {

class EventListenerCustom;
class Node;

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();

    // A listener that is not available or already registered is refused.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // priority != 0; equal priorities run in registration order.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    // Fixed priority 1.
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                std::function<void(EventCustom*)> callback);

    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    // Every listener of the name, whoever added it.
    void removeCustomEventListeners(const std::string& eventName);
    void removeAllEventListeners();

    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);

    // Synchronous.
    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

    // Off drops touch events only; custom events still go out.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    // Registered listeners of an event name (or of EventListenerTouchOneByOne::LISTENER_ID).
    std::size_t listenerCount(const std::string& listenerID) const;
    // Called with every custom event (its name, user data and kind) before it is dispatched.
    void setCustomEventObserver(std::function<void(EventCustom&)> observer);

private:
    struct ListenerList {
        std::vector<EventListener*> fixed;       // by (priority, registration)
        std::vector<EventListener*> sceneGraph;  // by registration
    };

    class DeferReleases;
    friend class DeferReleases;

    void addListener(EventListener* listener);
    void unregister(EventListener* listener);
    void releaseDeferred();
    std::vector<EventListener*> dispatchOrder(const std::string& listenerID) const;
    bool isCallable(const EventListener* listener) const;
    // Calls fn(listener) with the listener, its node or owner retained and the event's target set.
    template <class Fn>
    void callListener(EventListener* listener, Event* event, Fn&& fn);
    void dispatchTouchEvent(EventTouch* event);
    void dispatchCustom(EventCustom* event);
    void forEachNodeListener(Node* node, bool recursive, const std::function<void(EventListener*)>& fn);

    std::unordered_map<std::string, ListenerList> _listeners;
    std::unordered_map<const Node*, std::vector<EventListener*>> _nodeListeners;
    std::vector<EventListener*> _releaseLater;
    std::function<void(EventCustom&)> _customEventObserver;
    unsigned long long _registrationCounter = 0;
    int _dispatchDepth = 0;
    bool _enabled = true;
};

}  // namespace engine
