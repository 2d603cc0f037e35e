/*
 * Implements the actions that spread a change over time, and the containers that combine actions.
 * ActionInterval::step turns frame time into progress from 0 to 1 and calls update, which sets the
 * target's state for that progress. Starting values are read in startWithTarget, so an action must
 * be started before it is updated. Sequence, Spawn and Repeat drive their children through update
 * with progress worked out from their own, while RepeatForever passes on step. A child may remove
 * the target during its update, so the containers check target_ again before going on.
 */
#include "engine/core/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"

namespace eng {

namespace {
// Slack for float rounding when testing whether a child has ended: in seconds for Sequence and
// Spawn, in rounds for Repeat.
constexpr float kTimeEpsilon = 1e-6f;

// Works in float so that a falling channel gets a negative difference, and rounds to the nearest
// step: 200 to 100 at t = 0.25 gives 175.
uint8_t Lerp(uint8_t from, uint8_t to, float t) {
    return static_cast<uint8_t>(std::lround(from + (static_cast<float>(to) - from) * t));
}
}  // namespace

// --- MoveBy / MoveTo ---
// Moves stack: what other actions changed since the last frame is kept.

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return CreateAutoreleased<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Vec2& delta) {
    delta_ = delta;
    return initWithDuration(duration);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // previous_ is the position this action last knew; update measures outside movement against
    // it.
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Whatever moved the node since the last update shifts the start as well. With a delta of 100,
    // x is 50 at t = 0.5; if another action pushes it to 60, start_ becomes 10 and t = 0.75 gives
    // 85.
    start_ += target_->getPosition() - previous_;
    Vec2 position = start_ + delta_ * t;
    target_->setPosition(position);
    previous_ = position;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* action = new MoveTo();
    // Calls initTo because the inherited init would take the vector as an offset, not as a
    // destination.
    if (action->initTo(duration, position)) {
        action->autorelease();
        return action;
    }
    delete action;
    return nullptr;
}

bool MoveTo::initTo(float duration, const Vec2& position) {
    end_ = position;
    // The real delta is not known until the target's position is read at the start, so zero holds
    // its place.
    return MoveBy::init(duration, Vec2::ZERO);
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Worked out again at each start, so in a Sequence the move begins where earlier actions left
    // the node. From x = 30 to 100 the delta is 70. Outside movement during the action still
    // shifts the end point, as in MoveBy.
    delta_ = end_ - target->getPosition();
}

// --- JumpBy ---

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return CreateAutoreleased<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, const Vec2& delta, float height, int jumps) {
    delta_ = delta;
    height_ = height;
    // With 0 jumps the phase below would stay 0 and the node would move in a straight line.
    jumps_ = std::max(jumps, 1);
    return initWithDuration(duration);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void JumpBy::update(float t) {
    if (!target_) return;
    // Progress within the current jump. With 2 jumps, t = 0.25 gives phase 0.5, the top of the
    // first arc.
    float phase = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    if (t >= 1.0f) phase = 0.0f;
    // The parabola is 0 at phase 0 and 1 and reaches height_ at 0.5 (4 * 0.5 * 0.5 = 1). The
    // vertical delta is added evenly on top.
    float y = height_ * 4.0f * phase * (1.0f - phase) + delta_.y * t;
    start_ += target_->getPosition() - previous_;
    Vec2 position = start_ + Vec2(delta_.x * t, y);
    target_->setPosition(position);
    previous_ = position;
}

// --- fades, tint, scale, rotation ---

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return CreateAutoreleased<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, uint8_t opacity) {
    to_ = opacity;
    return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The fade starts from the opacity the target has now, so an interrupted fade continues
    // without a leap.
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_) target_->setOpacity(Lerp(from_, to_, t));
}

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn();
    // 255 is fully opaque.
    action->init(duration, 255);
    action->autorelease();
    return action;
}

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut();
    // 0 is fully transparent.
    action->init(duration, 0);
    action->autorelease();
    return action;
}

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return CreateAutoreleased<TintTo>(duration, Color3B(red, green, blue));
}

TintTo* TintTo::create(float duration, const Color3B& color) {
    return CreateAutoreleased<TintTo>(duration, color);
}

bool TintTo::init(float duration, const Color3B& color) {
    to_ = color;
    return initWithDuration(duration);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t) {
    if (target_)
        target_->setColor(Color3B(Lerp(from_.r, to_.r, t), Lerp(from_.g, to_.g, t), Lerp(from_.b, to_.b, t)));
}

ScaleTo* ScaleTo::create(float duration, float scale) {
    return CreateAutoreleased<ScaleTo>(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return CreateAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    endX_ = scaleX;
    endY_ = scaleY;
    return initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    // Computed from the starting scale alone, so scale changes made by others during the action
    // are overwritten, unlike with moves.
    if (target_) target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

RotateBy* RotateBy::create(float duration, float deltaAngle) {
    return CreateAutoreleased<RotateBy>(duration, deltaAngle);
}

bool RotateBy::init(float duration, float deltaAngle) {
    delta_ = deltaAngle;
    return initWithDuration(duration);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    // The angle is set from start_, so two rotations running on one node do not add up.
    if (target_) target_->setRotation(start_ + delta_ * t);
}

DelayTime* DelayTime::create(float duration) {
    return CreateAutoreleased<DelayTime>(duration);
}

// --- Sequence ---

Sequence* Sequence::createWithList(const std::vector<FiniteTimeAction*>& actions) {
    return CreateAutoreleased<Sequence>(actions);
}

// Stores each child's end time as a running total: durations 0.5, 0 and 1 give ends 0.5, 0.5 and
// 1.5. A null entry ends the list, and what follows it is ignored.
bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    float end = 0.0f;
    for (FiniteTimeAction* action : actions) {
        if (!action) break;
        actions_.pushBack(action);
        end += action->getDuration();
        ends_.push_back(end);
    }
    return initWithDuration(end);
}

// Just rewinds. Each child is started in update when its turn comes, so that it reads the state
// its predecessors left.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    // Finished children were stopped in update and later ones have not started, so the current one
    // alone may need a stop.
    if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

// Finishes every child whose end has passed, then sets the one in progress, so a long frame skips
// none. With ends 0.5, 0.5 and 1.5 and now at 1.0, the first two get update(1) and the third gets
// (1.0 - 0.5) / 1 = 0.5. current_ moves forward only; going back takes a new start.
void Sequence::update(float t) {
    float now = t * duration_;
    while (target_ && current_ < actions_.size()) {
        FiniteTimeAction* action = actions_[current_];
        if (!currentStarted_) {
            action->startWithTarget(target_);
            currentStarted_ = true;
        }
        float start = current_ == 0 ? 0.0f : ends_[current_ - 1];
        if (now + kTimeEpsilon >= ends_[current_]) {
            action->update(1.0f);
            // The action may have removed our target (a callback ending the scene).
            if (!target_) return;
            action->stop();
            ++current_;
            currentStarted_ = false;
            continue;
        }
        float duration = action->getDuration();
        action->update(duration > 0.0f ? (now - start) / duration : 1.0f);
        return;
    }
}

// --- Spawn ---

Spawn* Spawn::createWithList(const std::vector<FiniteTimeAction*>& actions) {
    return CreateAutoreleased<Spawn>(actions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    // The children run side by side, so the longest one sets the duration.
    float longest = 0.0f;
    for (FiniteTimeAction* action : actions) {
        if (!action) break;
        actions_.pushBack(action);
        longest = std::max(longest, action->getDuration());
    }
    // Sized from actions_, not from the argument, because a null entry may have cut the list
    // short.
    finished_.assign(actions_.size(), false);
    return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (size_t i = 0; i < actions_.size(); ++i) {
        actions_[i]->startWithTarget(target);
        finished_[i] = false;
    }
}

void Spawn::stop() {
    // Finished children already had their stop in update and must not get a second one.
    for (size_t i = 0; i < actions_.size(); ++i)
        if (!finished_[i]) actions_[i]->stop();
    ActionInterval::stop();
}

// Gives each child its own progress from the shared clock. With durations 1 and 2, t = 0.75 means
// 1.5 seconds: the first gets update(1) and is stopped for good, the second gets 0.75.
void Spawn::update(float t) {
    float now = t * duration_;
    for (size_t i = 0; i < actions_.size() && target_; ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* action = actions_[i];
        float duration = action->getDuration();
        if (now + kTimeEpsilon >= duration) {
            action->update(1.0f);
            if (!target_) return;
            action->stop();
            finished_[i] = true;
        } else {
            // A child with zero duration takes the branch above, so this does not divide by zero.
            action->update(now / duration);
        }
    }
}

// --- Repeat / RepeatForever ---

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    return CreateAutoreleased<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned int times) {
    if (!action) return false;
    AssignRef(inner_, action);
    // 0 times counts as once.
    times_ = std::max(times, 1u);
    return initWithDuration(action->getDuration() * static_cast<float>(times_));
}

Repeat::~Repeat() {
    // inner_ is still null when init refused a null action.
    if (inner_) inner_->release();
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    done_ = 0;
    inner_->startWithTarget(target);
}

void Repeat::stop() {
    // After the last round update has already stopped the inner action.
    if (done_ < times_) inner_->stop();
    ActionInterval::stop();
}

void Repeat::update(float t) {
    // Progress counted in rounds. With 3 times, t = 0.5 gives 1.5: the loop completes round one
    // and restarts the inner action, and the last line sets it to 0.5.
    float total = t * static_cast<float>(times_);
    while (target_ && done_ < times_ && (total + kTimeEpsilon >= static_cast<float>(done_ + 1))) {
        inner_->update(1.0f);
        if (!target_) return;
        inner_->stop();
        ++done_;
        // No restart after the last round, so the target keeps the final state.
        if (done_ < times_) inner_->startWithTarget(target_);
    }
    if (target_ && done_ < times_) inner_->update(total - static_cast<float>(done_));
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return CreateAutoreleased<RepeatForever>(action);
}

bool RepeatForever::init(ActionInterval* action) {
    if (!action) return false;
    AssignRef(inner_, action);
    return true;
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!target_) return;
    inner_->step(dt);
    // The inner step may have removed the target, which must not be started on again.
    if (!target_ || !inner_->isDone()) return;
    float duration = inner_->getDuration();
    // Must be read before the restart below, which sets the elapsed time back to 0.
    float overflow = inner_->getElapsed() - duration;
    inner_->stop();
    inner_->startWithTarget(target_);
    // Carry the time past the end into the next round so long runs keep their rhythm.
    if (duration > 0.0f && overflow > 0.0f) inner_->step(std::fmod(overflow, duration));
}

// --- Animate ---

Animate* Animate::create(Animation* animation) {
    return CreateAutoreleased<Animate>(animation);
}

bool Animate::init(Animation* animation) {
    if (!animation) return false;
    // Holds a reference until the destructor releases it, so the animation outlives its creator's
    // use of it.
    AssignRef(animation_, animation);
    return initWithDuration(animation->getDuration());
}

Animate::~Animate() {
    if (animation_) animation_->release();
    if (originalFrame_) originalFrame_->release();
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No real index is -1, so the first update sets a frame even when it is frame 0.
    currentFrame_ = -1;
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (!sprite) {
        log("[Animate] the target is not a sprite; no frames are shown");
        return;
    }
    // Kept so that stop can put this frame back if the animation asks for it.
    AssignRef(originalFrame_, sprite->getSpriteFrame());
}

void Animate::stop() {
    // target_ has to be read before ActionInterval::stop clears it.
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (sprite && animation_->getRestoreOriginalFrame() && originalFrame_)
        sprite->setSpriteFrame(originalFrame_);
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const auto& frames = animation_->getFrames();
    if (!sprite || frames.empty()) return;
    int count = static_cast<int>(frames.size());
    int loops = static_cast<int>(std::max(animation_->getLoops(), 1u));
    int total = count * loops;
    // Splits the progress evenly over all frames of all loops. With 4 frames and 2 loops, t = 0.65
    // gives 5.2, so step 5, which is frame 1 of the second loop. The small addition keeps rounding
    // from holding back a frame that is due, and the min makes t = 1 show the last frame instead
    // of wrapping to the first.
    int shown = std::min(static_cast<int>(std::floor(t * static_cast<float>(total) + 1e-4f)), total - 1);
    int index = shown % count;
    // Several updates usually fall on one frame; the sprite is touched when the index changes.
    if (index == currentFrame_) return;
    currentFrame_ = index;
    sprite->setSpriteFrame(frames[static_cast<size_t>(index)]);
}

}  // namespace eng
