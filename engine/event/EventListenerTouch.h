// A one-by-one touch listener: began claims a touch id by returning true; the later phases of that id go
// to its claimers. Swallowing stops later listeners. Owns its callbacks and its claimed ids.
#pragma once

#include <functional>
#include <vector>

#include "engine/event/Event.h"
#include "engine/event/EventListener.h"

namespace engine {

class EventListenerTouchOneByOne : public EventListener {
public:
    static const std::string LISTENER_ID;

    static EventListenerTouchOneByOne* create();

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    // May change while a touch is down; later phases use the value at that moment.
    void setSwallowTouches(bool swallow) { _swallowTouches = swallow; }
    bool isSwallowTouches() const { return _swallowTouches; }

    bool checkAvailable() override;
    EventListenerTouchOneByOne* clone() override;

protected:
    EventListenerTouchOneByOne() = default;
    bool init();

private:
    friend class EventDispatcher;
    bool hasClaimed(int touchID) const;
    void dropClaim(int touchID);

    bool _swallowTouches = false;
    std::vector<int> _claimedTouches;
};

}  // namespace engine
