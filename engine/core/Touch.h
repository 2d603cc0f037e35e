#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace eng {

// One finger (or the mouse) on the screen, in design coordinates.
class Touch : public Ref {
public:
    static Touch* create(int id) { return CreateAutoreleased<Touch>(id); }
    bool init(int id) {
        id_ = id;
        return true;
    }
    int getID() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

    // Sets where the finger is; `start` marks the touch's beginning.
    void setTouchInfo(const Vec2& location, bool start) {
        previous_ = start ? location : location_;
        location_ = location;
        if (start) start_ = location;
    }

private:
    int id_ = 0;
    Vec2 location_;
    Vec2 previous_;
    Vec2 start_;
};

}  // namespace eng
