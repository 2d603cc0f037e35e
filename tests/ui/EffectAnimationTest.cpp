/*
 * Checks a sprite effect that plays numbered frames once and then leaves its parent. The tests
 * register frames in the shared cache, create the effect from a name pattern in which {N} is the
 * index, and step time to see what shows and when it ends.
 */
#include <gtest/gtest.h>

#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "ui/EffectAnimation.h"
#include "ui/UiFixture.h"

namespace {

using EffectAnimationTest = uitest::UiTest;

// Numbered frames made from pictures of the UI atlas; `skip` leaves one index out.
void AddFrames(const std::string& prefix, int count, int skip = -1) {
    const char* pictures[] = {"star.png", "star_blank.png", "check.png"};
    auto* cache = eng::SpriteFrameCache::getInstance();
    for (int i = 0; i < count; ++i) {
        if (i == skip) continue;
        // Neighbouring indices get different pictures, so a test can tell one frame from the next;
        // index 3 repeats the picture of index 0.
        eng::SpriteFrame* frame = cache->findSpriteFrame(pictures[i % 3]);
        ASSERT_NE(frame, nullptr);
        cache->addSpriteFrame(frame, prefix + std::to_string(i) + ".png");
    }
}

TEST_F(EffectAnimationTest, PlaysOnceFromFrameZeroThenLeavesItsParent) {
    AddFrames("fx_once_", 4);
    auto* cache = eng::SpriteFrameCache::getInstance();
    EffectAnimation* effect = EffectAnimation::create("fx_once_{N}.png", 4, 0.1f);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getSpriteFrame(), cache->findSpriteFrame("fx_once_0.png"));
    // Leaving the parent drops the parent's reference, so the test holds its own to read
    // getParent() afterwards.
    effect->retain();
    root_->addChild(effect);

    Step(9);  // 0.15 s: frame 1 shows from 0.1 s to 0.2 s
    EXPECT_EQ(effect->getSpriteFrame(), cache->findSpriteFrame("fx_once_1.png"));
    EXPECT_EQ(effect->getParent(), root_);
    Step(30);  // 4 x 0.1 s are over
    EXPECT_EQ(effect->getParent(), nullptr);
    effect->release();
}

TEST_F(EffectAnimationTest, MissingLaterFramesAreLeftOut) {
    // Frames 0, 1 and 3 exist, so the effect must skip the gap and not end at it or hold time for
    // it.
    AddFrames("fx_gap_", 4, 2);
    EffectAnimation* effect = EffectAnimation::create("fx_gap_{N}.png", 4, 0.1f);
    ASSERT_NE(effect, nullptr);
    effect->retain();
    root_->addChild(effect);
    Step(21);  // 0.35 s: three frames of 0.1 s are over (four would still run)
    EXPECT_EQ(effect->getParent(), nullptr);
    effect->release();
}

TEST_F(EffectAnimationTest, RefusedWithoutItsFirstFrame) {
    // Frames 1 and 2 are present, yet creation must fail and not start from frame 1.
    AddFrames("fx_late_", 3, 0);
    EXPECT_EQ(EffectAnimation::create("fx_late_{N}.png", 3, 0.1f), nullptr);
    EXPECT_EQ(EffectAnimation::create("", 3, 0.1f), nullptr);
}

}  // namespace
