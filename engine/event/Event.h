// What the event dispatcher hands to listeners: touch events and named custom events.
// An event owns nothing; its current target is the listener's node during a scene-graph call.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/event/Touch.h"

namespace engine {

class Node;

class Event : public Ref {
public:
    enum class Type { TOUCH, CUSTOM };

    Type getType() const { return _type; }
    // The listener's node during a scene-graph call, null for fixed priority.
    Node* getCurrentTarget() const { return _currentTarget; }

protected:
    explicit Event(Type type) : _type(type) {}

private:
    friend class EventDispatcher;
    Type _type;
    Node* _currentTarget = nullptr;
};

class EventTouch : public Event {
public:
    using EventCode = TouchPhase;

    EventTouch() : Event(Type::TOUCH) {}
    EventCode getEventCode() const { return _code; }
    void setEventCode(EventCode code) { _code = code; }
    const std::vector<Touch*>& getTouches() const { return _touches; }
    void setTouches(const std::vector<Touch*>& touches) { _touches = touches; }

private:
    EventCode _code = EventCode::BEGAN;
    std::vector<Touch*> _touches;
};

// A named event with an untyped payload passed through untouched.
class EventCustom : public Event {
public:
    explicit EventCustom(const std::string& eventName) : Event(Type::CUSTOM), _eventName(eventName) {}
    const std::string& getEventName() const { return _eventName; }
    void* getUserData() const { return _userData; }
    void setUserData(void* data) { _userData = data; }

private:
    std::string _eventName;
    void* _userData = nullptr;
};

}  // namespace engine
