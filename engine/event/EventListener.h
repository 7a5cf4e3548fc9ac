// The base of touch and custom-event listeners: kind, event id, enabled flag, optional owner.
// The dispatcher retains registered listeners; a listener owns only its callbacks.
#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace engine {

class Node;

class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE, CUSTOM };

    // A disabled listener is skipped by dispatches.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    // Whether the listener has what it needs to be registered.
    virtual bool checkAvailable() = 0;
    virtual EventListener* clone() = 0;

    // An object kept alive during each call of a fixed-priority listener (an overlay's own listener).
    void setOwner(Ref* owner) { _owner = owner; }
    Ref* getOwner() const { return _owner; }

    Type getType() const { return _type; }
    const std::string& getListenerID() const { return _listenerID; }
    bool isRegistered() const { return _registered; }
    // The node of a scene-graph listener, else null.
    Node* getAssociatedNode() const { return _node; }
    int getFixedPriority() const { return _fixedPriority; }

protected:
    EventListener() = default;
    bool init(Type type, const std::string& listenerID);

private:
    friend class EventDispatcher;

    Type _type = Type::CUSTOM;
    std::string _listenerID;
    Ref* _owner = nullptr;
    Node* _node = nullptr;
    int _fixedPriority = 0;
    unsigned long long _registrationOrder = 0;
    bool _enabled = true;
    bool _registered = false;
    bool _paused = false;
};

}  // namespace engine
