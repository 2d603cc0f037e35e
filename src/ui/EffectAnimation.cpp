/*
 * Plays a numbered series of sprite frames once on a sprite that then removes itself. Frame 0
 * gives the sprite its first picture, and the action that plays the series is started during
 * creation, so the caller has nothing to start.
 */
#include "ui/EffectAnimation.h"

#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Log.h"
#include "engine/render/Animation.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "frame/text/StringUtil.h"

namespace {

// Works on a copy of the pattern, since the replacement changes the string in place:
// "fire_{N}.png" with index 3 becomes "fire_3.png".
eng::SpriteFrame* FrameOf(const std::string& pattern, int index) {
    std::string name = pattern;
    ReplaceString(name, "{N}", index);
    return eng::SpriteFrameCache::getInstance()->findSpriteFrame(name);
}

}  // namespace

EffectAnimation* EffectAnimation::create(const std::string& pattern, int frameCount, float secondsPerFrame) {
    auto* effect = new EffectAnimation();
    if (!effect->initWithPattern(pattern, frameCount, secondsPerFrame)) {
        delete effect;
        return nullptr;
    }
    effect->autorelease();
    return effect;
}

bool EffectAnimation::initWithPattern(const std::string& pattern, int frameCount, float secondsPerFrame) {
    if (pattern.empty()) return false;
    eng::SpriteFrame* first = FrameOf(pattern, 0);
    if (!first) {
        eng::log("[EffectAnimation] first frame of '%s' is not loaded", pattern.c_str());
        return false;
    }
    if (!initWithSpriteFrame(first)) return false;

    eng::Vector<eng::SpriteFrame*> frames;
    frames.pushBack(first);
    // Starts at 1 because frame 0 is already in the list. A missing frame shortens the run instead
    // of leaving a pause.
    for (int i = 1; i < frameCount; ++i) {
        if (eng::SpriteFrame* frame = FrameOf(pattern, i)) frames.pushBack(frame);
    }
    eng::Animation* animation = eng::Animation::createWithSpriteFrames(frames, secondsPerFrame);
    if (!animation) return false;
    runAction(eng::Sequence::create(eng::Animate::create(animation), eng::RemoveSelf::create(), nullptr));
    return true;
}
