/*
 * Connects a callback to one manager's events by listening under that manager's event name and
 * handing each event on in its concrete type. A null manager or an empty callback makes creation
 * fail.
 */
#include "engine/assets/EventListenerAssetsManager.h"

#include <new>

#include "engine/assets/AssetsManager.h"

namespace engine {

EventListenerAssetsManager* EventListenerAssetsManager::create(AssetsManager* manager, Callback callback) {
    auto* listener = new (std::nothrow) EventListenerAssetsManager();
    if (!listener) return nullptr;
    if (!listener->init(manager, std::move(callback))) {
        delete listener;
        return nullptr;
    }
    listener->autorelease();
    return listener;
}

bool EventListenerAssetsManager::init(AssetsManager* manager, Callback callback) {
    if (!manager || !callback) return false;
    _manager = manager;
    _callback = std::move(callback);
    // The lambda captures a copy of the callback instead of this, so it holds no pointer back to
    // the listener.
    Callback forward = _callback;
    return EventListenerCustom::init(manager->getEventName(), [forward](EventCustom* event) {
        // The cast is unchecked: whatever is dispatched under this event name must be an
        // EventAssetsManager.
        forward(static_cast<EventAssetsManager*>(event));
    });
}

bool EventListenerAssetsManager::checkAvailable() {
    return _manager && _callback && EventListenerCustom::checkAvailable();
}

EventListenerAssetsManager* EventListenerAssetsManager::clone() {
    return create(_manager, _callback);
}

}  // namespace engine
