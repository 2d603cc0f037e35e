/*
 * Implements actions that do their whole work in one update call and ignore the progress value.
 * That call comes from ActionInstant::step when the action runs by itself, or straight from a
 * Sequence, Spawn or Repeat that holds it. The actions that change a node do nothing once target_
 * is null.
 */
#include "engine/core/ActionInstant.h"

#include "engine/core/Node.h"

namespace eng {

CallFunc* CallFunc::create(const std::function<void()>& function) {
    return CreateAutoreleased<CallFunc>(function);
}

bool CallFunc::init(const std::function<void()>& function) {
    function_ = function;
    return true;
}

void CallFunc::update(float) {
    // Calling an empty std::function would throw, so it is skipped. No target is needed here.
    if (function_) function_();
}

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& function) {
    return CreateAutoreleased<CallFuncN>(function);
}

bool CallFuncN::init(const std::function<void(Node*)>& function) {
    function_ = function;
    return true;
}

void CallFuncN::update(float) {
    if (function_ && target_) function_(target_);
}

Show* Show::create() {
    return CreateAutoreleased<Show>();
}
void Show::update(float) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() {
    return CreateAutoreleased<Hide>();
}
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

Place* Place::create(const Vec2& position) {
    return CreateAutoreleased<Place>(position);
}
bool Place::init(const Vec2& position) {
    position_ = position;
    return true;
}
void Place::update(float) {
    if (target_) target_->setPosition(position_);
}

RemoveSelf* RemoveSelf::create() {
    return CreateAutoreleased<RemoveSelf>();
}
void RemoveSelf::update(float) {
    // Removal stops the target's actions, so target_ may be null afterwards; nothing here uses it
    // after the call.
    if (target_) target_->removeFromParent();
}

}  // namespace eng
