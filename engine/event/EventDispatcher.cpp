/*
 * Keeps listeners in per-ID lists, with a second index by node, and calls them when a touch or
 * custom event is dispatched. Each dispatch takes a snapshot of the calling order, then checks
 * each listener again just before its call, because earlier callbacks may have removed, paused or
 * disabled it. Removal takes a listener out of both indexes at once, but its release waits until
 * the depth counter returns to zero, which keeps the pointers in a snapshot valid. For touches,
 * claims recorded in the BEGAN phase decide who hears the later phases.
 */
#include "engine/event/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/event/EventListenerCustom.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {

// Holds back the release of removed listeners until the outermost dispatch or bulk removal ends: a release
// can run destructors that remove further listeners, which the caller may still be holding.
class EventDispatcher::DeferReleases {
public:
    explicit DeferReleases(EventDispatcher& dispatcher) : _dispatcher(dispatcher) {
        // A counter rather than a flag, since a callback may dispatch or remove in bulk itself;
        // inner scopes then leave the queue to the outermost one.
        ++_dispatcher._dispatchDepth;
    }
    ~DeferReleases() {
        if (--_dispatcher._dispatchDepth == 0) _dispatcher.releaseDeferred();
    }
    DeferReleases(const DeferReleases&) = delete;
    DeferReleases& operator=(const DeferReleases&) = delete;

private:
    EventDispatcher& _dispatcher;
};

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
    releaseDeferred();
}

// --- Registration

void EventDispatcher::addListener(EventListener* listener) {
    // The dispatcher's own reference, paired with the single release that unregister() makes or
    // queues.
    listener->retain();
    listener->_registered = true;
    listener->_paused = false;
    listener->_registrationOrder = ++_registrationCounter;
    ListenerList& list = _listeners[listener->_listenerID];
    if (listener->_node) {
        list.sceneGraph.push_back(listener);
        _nodeListeners[listener->_node].push_back(listener);
        return;
    }
    // Equal priorities keep registration order: insert after every listener of the same priority.
    const int priority = listener->_fixedPriority;
    // With priorities [-1, 1, 1, 2], a new 1 goes in at index 3, after both existing ones.
    auto pos = std::upper_bound(list.fixed.begin(), list.fixed.end(), priority,
                                [](int p, const EventListener* l) { return p < l->_fixedPriority; });
    list.fixed.insert(pos, listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    // Refusing a registered listener matters: a second entry would take a second retain, while
    // unregister() gives back just one.
    if (!listener || !node || listener->_registered || !listener->checkAvailable()) return;
    // Set before addListener(), which chooses the list by whether a node is present.
    listener->_node = node;
    listener->_fixedPriority = 0;
    addListener(listener);
    // A node paused on its own (it pauses its timers with its listeners) keeps a new listener paused too.
    listener->_paused = Director::getInstance()->getScheduler()->isTargetPaused(node);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    // Zero is refused because the fixed list is split around it: negatives run before the
    // scene-graph listeners, positives after.
    if (!listener || priority == 0 || listener->_registered || !listener->checkAvailable()) return;
    listener->_node = nullptr;
    listener->_fixedPriority = priority;
    addListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             std::function<void(EventCustom*)> callback) {
    EventListenerCustom* listener = EventListenerCustom::create(eventName, std::move(callback));
    if (!listener) return nullptr;
    addEventListenerWithFixedPriority(listener, 1);
    // Registration may have been refused, in which case the caller gets null.
    return listener->isRegistered() ? listener : nullptr;
}

void EventDispatcher::unregister(EventListener* listener) {
    // Makes a repeated removal harmless, so the dispatcher's reference is given up once per
    // registration.
    if (!listener || !listener->_registered) return;
    listener->_registered = false;
    auto it = _listeners.find(listener->_listenerID);
    if (it != _listeners.end()) {
        auto& fixed = it->second.fixed;
        auto& sceneGraph = it->second.sceneGraph;
        fixed.erase(std::remove(fixed.begin(), fixed.end(), listener), fixed.end());
        sceneGraph.erase(std::remove(sceneGraph.begin(), sceneGraph.end(), listener), sceneGraph.end());
        // Dropping the empty entry invalidates references into it, which is why the bulk removals
        // work on copies of the lists.
        if (fixed.empty() && sceneGraph.empty()) _listeners.erase(it);
    }
    if (listener->_node) {
        auto nodeIt = _nodeListeners.find(listener->_node);
        if (nodeIt != _nodeListeners.end()) {
            auto& list = nodeIt->second;
            list.erase(std::remove(list.begin(), list.end(), listener), list.end());
            if (list.empty()) _nodeListeners.erase(nodeIt);
        }
    }
    // A listener may be running right now; it goes once no dispatch is under way.
    if (_dispatchDepth > 0)
        _releaseLater.push_back(listener);
    else
        listener->release();
}

void EventDispatcher::releaseDeferred() {
    // Releasing can run destructors that queue more listeners. Each round swaps the queue into a
    // local batch, so the batch being walked does not change, and the loop goes on until nothing
    // new was added.
    while (!_releaseLater.empty()) {
        std::vector<EventListener*> batch;
        batch.swap(_releaseLater);
        for (EventListener* listener : batch)
            listener->release();
    }
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    unregister(listener);
}

void EventDispatcher::forEachNodeListener(Node* node, bool recursive,
                                          const std::function<void(EventListener*)>& fn) {
    if (!node) return;
    auto it = _nodeListeners.find(node);
    if (it != _nodeListeners.end()) {
        // A copy, because fn may unregister the listener, which edits this list or erases it from
        // the map.
        std::vector<EventListener*> listeners = it->second;
        for (EventListener* listener : listeners)
            fn(listener);
    }
    if (recursive) {
        for (Node* child : node->getChildren())
            forEachNodeListener(child, true, fn);
    }
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    // Without this, a release in mid-walk could run destructors that alter the node tree or free
    // listeners still waiting in a copied list.
    DeferReleases defer(*this);
    forEachNodeListener(node, recursive, [this](EventListener* l) { unregister(l); });
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    auto it = _listeners.find(eventName);
    if (it == _listeners.end()) return;
    DeferReleases defer(*this);
    // Copied before removal starts: unregistering the last listener erases the map entry that the
    // iterator points to.
    std::vector<EventListener*> all = it->second.fixed;
    all.insert(all.end(), it->second.sceneGraph.begin(), it->second.sceneGraph.end());
    for (EventListener* listener : all)
        unregister(listener);
}

void EventDispatcher::removeAllEventListeners() {
    DeferReleases defer(*this);
    // Gathered first, since unregister() erases from _listeners and would break the iteration over
    // it.
    std::vector<EventListener*> all;
    for (auto& [id, list] : _listeners) {
        all.insert(all.end(), list.fixed.begin(), list.fixed.end());
        all.insert(all.end(), list.sceneGraph.begin(), list.sceneGraph.end());
    }
    for (EventListener* listener : all)
        unregister(listener);
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    // Reaches scene-graph listeners only, as fixed-priority ones are not in the node index.
    forEachNodeListener(node, recursive, [](EventListener* l) { l->_paused = true; });
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    forEachNodeListener(node, recursive, [](EventListener* l) { l->_paused = false; });
}

std::size_t EventDispatcher::listenerCount(const std::string& listenerID) const {
    auto it = _listeners.find(listenerID);
    // Paused and disabled listeners are counted as well.
    return it == _listeners.end() ? 0 : it->second.fixed.size() + it->second.sceneGraph.size();
}

void EventDispatcher::setCustomEventObserver(std::function<void(EventCustom&)> observer) {
    _customEventObserver = std::move(observer);
}

// --- Dispatch

std::vector<EventListener*> EventDispatcher::dispatchOrder(const std::string& listenerID) const {
    // A snapshot: listeners added during the dispatch are not in it and wait for the next event.
    std::vector<EventListener*> order;
    auto it = _listeners.find(listenerID);
    if (it == _listeners.end()) return order;
    const ListenerList& list = it->second;
    order.reserve(list.fixed.size() + list.sceneGraph.size());

    // The fixed list is sorted, so this one position splits it: [-2, -1, 1, 3] gives -2 and -1
    // before the scene graph, 1 and 3 after.
    auto firstPositive = std::find_if(list.fixed.begin(), list.fixed.end(),
                                      [](const EventListener* l) { return l->_fixedPriority > 0; });
    order.insert(order.end(), list.fixed.begin(), firstPositive);

    Scene* running = Director::getInstance()->getRunningScene();
    // With no running scene, or for a node absent from its draw order, scene-graph listeners are
    // left out.
    if (!list.sceneGraph.empty() && running) {
        std::unordered_map<const Node*, std::vector<EventListener*>> byNode;
        for (EventListener* listener : list.sceneGraph)
            byNode[listener->_node].push_back(listener);
        std::vector<Node*> drawn;
        static_cast<Node*>(running)->appendDrawOrder(drawn);
        // Stable, so nodes with equal global Z keep their draw order. Drawn A(0), B(1), C(0)
        // becomes A, C, B, and the reversed walk below calls B, C, A.
        std::stable_sort(drawn.begin(), drawn.end(), [](const Node* a, const Node* b) {
            return a->getGlobalZOrder() < b->getGlobalZOrder();
        });
        // Last drawn first; one node's listeners in registration order.
        for (auto node = drawn.rbegin(); node != drawn.rend(); ++node) {
            auto found = byNode.find(*node);
            if (found != byNode.end()) order.insert(order.end(), found->second.begin(), found->second.end());
        }
    }

    order.insert(order.end(), firstPositive, list.fixed.end());
    return order;
}

bool EventDispatcher::isCallable(const EventListener* listener) const {
    // The registration test comes first, so the node of a removed listener is not touched. Pausing
    // and the node's running state apply to scene-graph listeners alone.
    if (!listener->_registered || !listener->_enabled) return false;
    return !listener->_node || (!listener->_paused && listener->_node->isRunning());
}

template <class Fn>
void EventDispatcher::callListener(EventListener* listener, Event* event, Fn&& fn) {
    // Chosen and retained before the call, because the callback may remove the listener or drop
    // the last other reference to its node or owner.
    Ref* keepAlive = listener->_node ? static_cast<Ref*>(listener->_node) : listener->_owner;
    listener->retain();
    if (keepAlive) keepAlive->retain();
    // Saved and restored so that dispatching the same event again from inside a callback does not
    // lose the outer target.
    Node* previousTarget = event->_currentTarget;
    event->_currentTarget = listener->_node;
    fn();
    event->_currentTarget = previousTarget;
    if (keepAlive) keepAlive->release();
    listener->release();
}

void EventDispatcher::dispatchEvent(Event* event) {
    if (!event) return;
    if (event->getType() == Event::Type::TOUCH)
        dispatchTouchEvent(static_cast<EventTouch*>(event));
    else
        dispatchCustom(static_cast<EventCustom*>(event));
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    // The event lives on the stack, so listeners must not keep the pointer after their callback
    // returns.
    EventCustom event(eventName);
    event.setUserData(userData);
    dispatchCustom(&event);
}

void EventDispatcher::dispatchCustom(EventCustom* event) {
    // Runs before the order is built, so listeners the observer adds or removes already count for
    // this event. It also runs when nobody listens.
    if (_customEventObserver) _customEventObserver(*event);
    DeferReleases defer(*this);
    for (EventListener* listener : dispatchOrder(event->getEventName())) {
        // The type test guards the cast below: an event name equal to the touch listener ID would
        // find touch listeners.
        if (!isCallable(listener) || listener->_type != EventListener::Type::CUSTOM) continue;
        auto* custom = static_cast<EventListenerCustom*>(listener);
        callListener(listener, event, [&] { custom->_onCustomEvent(event); });
    }
}

void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
    // Only the first touch is delivered; further ones in the event are ignored.
    if (event->getTouches().empty() || !event->getTouches().front()) return;
    Touch* touch = event->getTouches().front();
    const int id = touch->getID();
    const TouchPhase phase = event->getEventCode();
    // Clears the id on the listeners registered now and on those in extra, which covers listeners
    // that were removed during the dispatch and are no longer in the map.
    auto dropClaims = [this, id](const std::vector<EventListener*>& extra) {
        auto it = _listeners.find(EventListenerTouchOneByOne::LISTENER_ID);
        if (it != _listeners.end()) {
            for (EventListener* l : it->second.fixed)
                static_cast<EventListenerTouchOneByOne*>(l)->dropClaim(id);
            for (EventListener* l : it->second.sceneGraph)
                static_cast<EventListenerTouchOneByOne*>(l)->dropClaim(id);
        }
        for (EventListener* l : extra)
            static_cast<EventListenerTouchOneByOne*>(l)->dropClaim(id);
    };

    // A new touch with a reused id starts without the claims of an earlier one.
    if (phase == TouchPhase::BEGAN) dropClaims({});
    // Comes after the claims are dropped, so a new touch clears stale ones even while touch
    // delivery is off.
    if (!_enabled) return;

    // Keeps listeners removed by a callback alive, since order is still read by the final
    // dropClaims().
    DeferReleases defer(*this);
    const std::vector<EventListener*> order = dispatchOrder(EventListenerTouchOneByOne::LISTENER_ID);
    const bool ends = phase == TouchPhase::ENDED || phase == TouchPhase::CANCELLED;
    bool swallowed = false;
    for (EventListener* listener : order) {
        auto* touchListener = static_cast<EventListenerTouchOneByOne*>(listener);
        if (swallowed) {
            // A claimer that a swallowing one keeps from the end of its touch hears a cancel instead, so
            // that nothing goes on holding a touch that is gone.
            if (touchListener->hasClaimed(id) && isCallable(listener) && touchListener->onTouchCancelled) {
                auto cancelled = touchListener->onTouchCancelled;
                callListener(listener, event, [&] { cancelled(touch, event); });
            }
            continue;
        }
        if (phase == TouchPhase::BEGAN) {
            if (!isCallable(listener)) continue;
            bool claimed = false;
            auto began = touchListener->onTouchBegan;
            if (began) callListener(listener, event, [&] { claimed = began(touch, event); });
            if (!claimed) continue;
            // The callback may have removed its own listener, which then must not record a claim.
            if (touchListener->_registered) touchListener->_claimedTouches.push_back(id);
            // Later listeners do not see this BEGAN and so cannot claim the touch.
            if (touchListener->_swallowTouches) break;
            continue;
        }
        // A claimer that cannot be called right now misses this phase but keeps its claim, so it
        // can hear later ones.
        if (!touchListener->hasClaimed(id) || !isCallable(listener)) continue;
        const std::function<void(Touch*, Event*)>* handler = nullptr;
        switch (phase) {
            case TouchPhase::MOVED:
                handler = &touchListener->onTouchMoved;
                break;
            case TouchPhase::ENDED:
                handler = &touchListener->onTouchEnded;
                break;
            default:
                handler = &touchListener->onTouchCancelled;
                break;
        }
        // An empty handler skips the call only; a swallowing claimer still stops the phase below.
        if (*handler) {
            auto call = *handler;  // the handler may be replaced during its own call
            callListener(listener, event, [&] { call(touch, event); });
        }
        if (!touchListener->_swallowTouches) continue;
        if (!ends) break;
        // Matters when the order changed after BEGAN: A claims without swallowing, then B claims
        // and swallows, then B moves in front of A. B now takes the MOVED phases alone, and when
        // the touch ends A gets the cancel.
        swallowed = true;
    }
    // Done after the loop, which relies on hasClaimed() to pick who hears the end.
    if (phase == TouchPhase::ENDED || phase == TouchPhase::CANCELLED) dropClaims(order);
}

}  // namespace engine
