// A listener for one custom event name. Owns its callback.
#pragma once

#include <functional>
#include <string>

#include "engine/event/Event.h"
#include "engine/event/EventListener.h"

namespace engine {

// The event name serves as the base's listener ID, so listeners for the same name share one ID.
class EventListenerCustom : public EventListener {
public:
    using Callback = std::function<void(EventCustom*)>;

    static EventListenerCustom* create(const std::string& eventName, Callback callback);

    // False when the callback is empty; create() still returns such a listener.
    bool checkAvailable() override;
    EventListenerCustom* clone() override;

protected:
    EventListenerCustom() = default;
    bool init(const std::string& eventName, Callback callback);

private:
    friend class EventDispatcher;
    Callback _onCustomEvent;
};

}  // namespace engine
