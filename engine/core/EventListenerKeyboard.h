/*
 * Holds two optional callbacks, one for key down and one for key up; both start empty, and calling
 * an empty one throws, so test it first.
 */
#pragma once

#include <functional>

#include "engine/core/EventKeyboard.h"
#include "engine/core/EventListener.h"

namespace eng {

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create() { return CreateAutoreleased<EventListenerKeyboard>(); }
    bool init() { return true; }

    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
};

}  // namespace eng
