#pragma once

#include <functional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/EventListener.h"
#include "engine/core/Touch.h"

namespace eng {

// Hears one touch at a time. onTouchBegan answers true to claim the touch; only the claimer hears
// its moves, end and cancel. A swallowing claimer hides the touch from the listeners behind it.
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create() { return CreateAutoreleased<EventListenerTouchOneByOne>(); }
    bool init() { return true; }
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    // The mouse pointer (no button held) at a point in design coordinates, offered to every
    // listener front-most first. `covered` is true when a listener in front already took the
    // point (or the pointer left the window); answer true to take it from the ones behind.
    std::function<bool(const Vec2& location, bool covered)> onHover;

    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}

private:
    friend class EventDispatcher;
    bool swallow_ = false;
    std::vector<int> claimed_;
};

}  // namespace eng
