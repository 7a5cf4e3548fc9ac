// One finger on the screen: its id and its start, previous and current locations in design points.
// The director owns the touches that are down; a plain record otherwise.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Vec2.h"

namespace engine {

enum class TouchPhase { BEGAN, MOVED, ENDED, CANCELLED };

class Touch : public Ref {
public:
    Touch() = default;

    int getID() const { return _id; }
    Vec2 getLocation() const { return _location; }
    Vec2 getPreviousLocation() const { return _previous; }
    Vec2 getStartLocation() const { return _start; }
    // Location minus previous location; zero at began.
    Vec2 getDelta() const { return _location - _previous; }

    // A new touch: start, previous and current all at location.
    void setTouchInfo(int id, const Vec2& location);
    // A later phase: previous becomes the old location.
    void moveTo(const Vec2& location);

private:
    int _id = 0;
    Vec2 _start, _previous, _location;
};

}  // namespace engine
