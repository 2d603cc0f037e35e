#pragma once

#include "engine/core/Ref.h"

namespace eng {

class Node;

// An action changes its target node over time. Run one with node->runAction(); it is removed with
// the node. An action object runs on one node at a time.
class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    virtual void startWithTarget(Node* target) {
        target_ = target;
        originalTarget_ = target;
    }
    // Called once when the action is done or stopped.
    virtual void stop() { target_ = nullptr; }
    virtual bool isDone() const { return true; }
    // Advances by the elapsed seconds of a frame.
    virtual void step(float dt) = 0;
    // Sets the state at progress t in 0..1.
    virtual void update(float t) = 0;

    Node* getTarget() const { return target_; }
    // Forgets a target that is being destroyed (no stop: the node cannot take calls any more).
    virtual void detachTarget() { target_ = nullptr; }
    Node* getOriginalTarget() const { return originalTarget_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    Action() = default;
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = INVALID_TAG;
};

// An action with a known duration in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }

protected:
    float duration_ = 0.0f;
};

// An action that lasts a duration and moves its progress from 0 to 1.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(float dt) override;
    float getElapsed() const { return static_cast<float>(elapsed_); }

protected:
    bool initWithDuration(float duration);
    double elapsed_ = 0.0;
};

// An action that happens at once.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return done_; }
    void step(float dt) override;

protected:
    bool done_ = false;
};

}  // namespace eng
