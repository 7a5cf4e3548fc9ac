// The request wait overlay: covers the screen until no request of the game's connection is pending,
// then hands the reply that completed the last one to the screen's callback and removes itself. It owns
// its listener of "EVENT_PHP_COMPLETED" while it is on screen.
#pragma once

#include <functional>

#include "ui/ConnectingBaseLayer.h"

namespace engine {
class EventCustom;
class EventListenerCustom;
}  // namespace engine

class ReceiveData;

class ConnectingLayer : public ConnectingBaseLayer {
public:
    // The callback must neither keep nor delete the reply.
    using Callback = std::function<void(ReceiveData*)>;

    static ConnectingLayer* create();
    void setCallback(Callback callback) { m_callback = std::move(callback); }
    // Whether the connection has nothing pending any more; for a scheduled check.
    bool updateConnecting(float dt);

    // Overlays on screen.
    static int getLiveCount() { return s_liveCount; }

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    ~ConnectingLayer() override;

protected:
    ConnectingLayer() = default;

private:
    static constexpr int LISTENER_PRIORITY = 1;
    static constexpr int FIRST_SERVER_API = 1000;
    static constexpr int LAST_SERVER_API = 9999;

    void onPhpCompleted(engine::EventCustom* event);

    Callback m_callback;
    engine::EventListenerCustom* m_listener = nullptr;

    inline static int s_liveCount = 0;
};
