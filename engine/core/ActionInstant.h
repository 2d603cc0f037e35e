/*
 * Declares actions that take no time: a function call, or a single change to the target node.
 * Their duration stays at the default 0, so inside a Sequence they share their end time with the
 * action before them and run in the same update that finishes it. Each create function returns an
 * autoreleased object.
 */
#pragma once

#include <functional>

#include "engine/core/Action.h"
#include "engine/core/Types.h"

namespace eng {

// Calls a function that takes no arguments; whatever it needs must be captured in it.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& function);
    bool init(const std::function<void()>& function);
    void update(float t) override;

private:
    std::function<void()> function_;
};

// Calls the function with the action's target.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(const std::function<void(Node*)>& function);
    bool init(const std::function<void(Node*)>& function);
    void update(float t) override;

private:
    std::function<void(Node*)> function_;
};

class Show : public ActionInstant {
public:
    static Show* create();
    bool init() { return true; }
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    bool init() { return true; }
    void update(float t) override;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    bool init(const Vec2& position);
    void update(float t) override;

private:
    // Handed to setPosition as it is, replacing the old position rather than adding to it.
    Vec2 position_;
};

// Removes the target from its parent (stopping its actions and timers).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    bool init() { return true; }
    void update(float t) override;
};

}  // namespace eng
