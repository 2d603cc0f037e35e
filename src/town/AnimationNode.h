#pragma once

#include <functional>
#include <string>

#include "catalog/Handle.h"
#include "catalog/ResourceData.h"
#include "engine/core/Node.h"

namespace eng {
class Label;
class Sprite;
}  // namespace eng
class Character;
class GaugeBar;

// The window in which the family rests, trains, studies and works: a box with the activity's back
// picture, the members' frame animations, their gauges and the experience bar that fills while the
// animation ticks. When an animation is over its pictures go and the end callback runs once.
class AnimationNode : public eng::Node {
public:
    using EndCallback = std::function<void()>;
    // Tags on the content node.
    static constexpr int LEVEL_LABEL_TAG = 100;
    static constexpr int EXP_GAUGE_TAG = 101;
    static constexpr int HP_GAUGE_TAG = 102;  // + member index
    static constexpr int SP_GAUGE_TAG = 108;  // + member index
    static constexpr int HP_TEXT_TAG = 114;   // on each hit-point gauge
    static constexpr int SP_TEXT_TAG = 115;   // on each spell-point gauge
    static constexpr int SHADOW_TAG = 116;    // inside the level label
    static constexpr float TICK_SECONDS = 0.1f;
    static constexpr float FRAME_SECONDS = 0.3f;

    // nullptr when the box or its back picture cannot be made.
    static AnimationNode* create(const EndCallback& callback);

    void PlayRestAnim();
    // The teacher may be none (the hero training alone).
    void PlayTrainingAnim(Character* teacher, Character* trainee);
    void PlayStudyAnim(Character* teacher, Character* pupil);
    void PlayWorkAnim(Character* worker, Character* partner);
    void PlayBookWorkAnim(Character* worker, Character* partner);
    void SetBack(const std::string& path);

    // A sprite on the content node running the pattern's frames {N} = 0, 1, 2 (missing ones
    // skipped) forever; nullptr when none of them exists.
    eng::Sprite* CreateAnimation(const std::string& pattern, float x, float y);
    void CreateLevelInfo(Character* member);
    void ExpUpdate(int steps);
    void PlayRestAnimOne();
    void PlayTrainingAnimOne();
    void PlayWorkAnimOne();
    void DefaultCallback(float delay);
    void AnimationEnd();

    eng::Node* GetContent() const { return content_; }
    int GetSteps() const { return steps_; }
    int GetExpTotal() const { return expTotal_; }
    bool IsPlaying() const { return playing_; }

    const char* getDescription() const override { return "AnimationNode"; }

protected:
    bool initWithCallback(const EndCallback& callback);

private:
    void Begin(const char* backKey);
    void SetBackPicture(const ResourceData& picture);
    void StartTicks(void (AnimationNode::*tick)());
    void RefreshRestGauges();
    void RefreshLevelInfo();

    EndCallback callback_;
    eng::Sprite* back_ = nullptr;
    eng::Node* content_ = nullptr;
    int steps_ = 0;
    int expTotal_ = 0;
    float expRemainder_ = 0.0f;
    Handle<Character> receiver_;
    bool playing_ = false;
};
