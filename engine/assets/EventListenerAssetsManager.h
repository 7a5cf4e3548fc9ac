// A custom-event listener bound to the events of one asset-update manager. It owns its callback and
// holds no reference to the manager.
#pragma once

#include <functional>

#include "engine/assets/EventAssetsManager.h"
#include "engine/event/EventListenerCustom.h"

namespace engine {

class EventListenerAssetsManager : public EventListenerCustom {
public:
    using Callback = std::function<void(EventAssetsManager*)>;

    // Register it with addEventListenerWithFixedPriority; null for a null manager or callback.
    static EventListenerAssetsManager* create(AssetsManager* manager, Callback callback);

    bool checkAvailable() override;
    EventListenerAssetsManager* clone() override;

private:
    EventListenerAssetsManager() = default;
    bool init(AssetsManager* manager, Callback callback);

    AssetsManager* _manager = nullptr;
    Callback _callback;
};

}  // namespace engine
