/*
 * Declares the actions that change a node over a set time (moves, jumps, fades, tints, scales,
 * turns, waits, sprite frames) and Sequence, Spawn, Repeat and RepeatForever, which run other
 * actions. An action is set up through create and init, gets its node in startWithTarget and then
 * shows its progress through update. Values that depend on the node, such as a start position or
 * colour, have members apart from the wanted end or change, because the node is known only from
 * startWithTarget on. The containers also override stop, since ActionManager calls it only on the
 * outer action it holds.
 */
#pragma once

#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Types.h"
#include "engine/core/Vector.h"

namespace eng {

// Used only through pointers here, so the header does without their full definitions.
class Animation;
class SpriteFrame;

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 delta_;
    Vec2 start_;
    Vec2 previous_;
};

// Differs from MoveBy in its setup and start: update is not overridden, so the motion itself is
// MoveBy's. A change to MoveBy::update or to its protected fields therefore reaches both classes.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    // Takes a destination. The inherited init has the same parameter types but takes an offset, so
    // the two must not be mixed up on a MoveTo.
    bool initTo(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;

private:
    // Kept until startWithTarget, the first point where the node, and so the distance to cover, is
    // known.
    Vec2 end_;
};

class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    bool init(float duration, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 delta_;
    float height_ = 0.0f;
    int jumps_ = 1;
    Vec2 start_;
    Vec2 previous_;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t to_ = 255;
    uint8_t from_ = 255;
};

// Adds only a create: the inherited startWithTarget and update do the fading, so a change to
// FadeTo applies here and to FadeOut too.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    static TintTo* create(float duration, const Color3B& color);
    bool init(float duration, const Color3B& color);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3B to_;
    Color3B from_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float endX_ = 1.0f, endY_ = 1.0f;
    float startX_ = 1.0f, startY_ = 1.0f;
};

class RotateBy : public ActionInterval {
public:
    // Degrees, clockwise.
    static RotateBy* create(float duration, float deltaAngle);
    bool init(float duration, float deltaAngle);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float delta_ = 0.0f;
    float start_ = 0.0f;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    bool init(float duration) { return initWithDuration(duration); }
    // There is nothing to show on the node: the wait comes from the duration alone, for example as
    // a pause between two actions of a Sequence.
    void update(float) override {}
};

// Runs its actions one after another. create(a, b, c, nullptr): the list ends at the first nullptr.
class Sequence : public ActionInterval {
public:
    // The casts bring different action classes and the closing nullptr to one pointer type, which
    // the braced list needs. create(a, b, nullptr) passes on three pointers, the last of them
    // null. A plain 0 or an integer NULL as the end mark does not compile, because an integer
    // argument cannot be cast to a pointer this way.
    template <typename... Rest>
    static Sequence* create(FiniteTimeAction* first, Rest... rest) {
        std::vector<FiniteTimeAction*> list{first, static_cast<FiniteTimeAction*>(rest)...};
        return createWithList(list);
    }
    // For a list built at run time: its length is known, so it needs no closing nullptr.
    static Sequence* create(const Vector<FiniteTimeAction*>& actions) {
        return createWithList(actions.data());
    }
    static Sequence* createWithList(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Vector<FiniteTimeAction*> actions_;
    // Durations of 1, 2 and 0.5 seconds give 1, 3 and 3.5.
    std::vector<float> ends_;  // each action's end time from the sequence's start
    size_t current_ = 0;       // the first action not yet finished
    bool currentStarted_ = false;
};

// Runs its actions at the same time; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    template <typename... Rest>
    static Spawn* create(FiniteTimeAction* first, Rest... rest) {
        std::vector<FiniteTimeAction*> list{first, static_cast<FiniteTimeAction*>(rest)...};
        return createWithList(list);
    }
    static Spawn* createWithList(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Vector<FiniteTimeAction*> actions_;
    // Actions may end at different times: with lengths of 1 and 3 seconds the first is over after
    // a third of the spawn, so one flag for the whole would not do.
    std::vector<bool> finished_;
};

// Runs an action a number of times.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    bool init(FiniteTimeAction* action, unsigned int times);
    ~Repeat() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    // A plain pointer, so this class declares a destructor, unlike Sequence and Spawn, which hold
    // their actions in a Vector.
    FiniteTimeAction* inner_ = nullptr;
    unsigned int times_ = 1;
    unsigned int done_ = 0;
};

// Runs an action again and again until stopped.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    // ActionManager::update removes an action once it answers true here, so this one stays until
    // it is removed by a call or its node goes away.
    bool isDone() const override { return false; }
    // Works from the elapsed time directly: without a total duration there is no overall progress
    // to hand to update, which is why that is empty.
    void step(float dt) override;
    void update(float) override {}
    ActionInterval* getInnerAction() const { return inner_; }

private:
    ActionInterval* inner_ = nullptr;
};

// Shows an animation's frames on a Sprite target, each for the animation's delay per frame,
// `loops` times; then the sprite keeps the last frame unless the animation restores the first.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    bool init(Animation* animation);
    ~Animate() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animation* getAnimation() const { return animation_; }
    // The frame index shown last, or -1 before the first.
    int getCurrentFrameIndex() const { return currentFrame_; }

private:
    Animation* animation_ = nullptr;
    SpriteFrame* originalFrame_ = nullptr;
    int currentFrame_ = -1;
};

}  // namespace eng
