/*
 * Checks timed actions by running them on nodes in a live scene and looking at the node after an
 * exact number of frames. Each test adds a node to the fixture's scene_, starts actions with
 * runAction and calls step(n), which advances n frames of 1/60 s, so a duration of 0.5 s becomes
 * 30 frames. Expectations build on the frames already run, so adding or moving a step shifts the
 * ones after it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"

namespace {

using Actions = EngineTest;

TEST_F(Actions, SequenceRunsStepsOnTheirFrames) {
    auto* node = eng::Node::create();
    scene_->addChild(node);
    std::vector<unsigned int> firedAt;
    auto mark = [&] { firedAt.push_back(director()->getTotalFrames()); };
    unsigned int start = director()->getTotalFrames();
    // The delay takes 30 frames and the move 15, so the marks come due in the 30th and 45th
    // update. The closing nullptr ends the argument list.
    node->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f), eng::CallFunc::create(mark),
                                          eng::MoveBy::create(0.25f, eng::Vec2(30, 0)),
                                          eng::CallFunc::create(mark), nullptr));
    step(29);
    EXPECT_TRUE(firedAt.empty());
    step(1);  // 30 frames of 1/60 s
    ASSERT_EQ(firedAt.size(), 1u);
    step(7);
    EXPECT_NEAR(node->getPositionX(), 7 * 2.0f, 1e-3f);  // 30 units in 15 frames
    step(8);
    ASSERT_EQ(firedAt.size(), 2u);
    EXPECT_EQ(firedAt[0] - start, 29u);  // the frame counter moves on after the frame's update
    EXPECT_EQ(firedAt[1] - firedAt[0], 15u);
    EXPECT_NEAR(node->getPositionX(), 30.0f, 1e-3f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, RepeatForeverKeepsGoingUntilStoppedByTag) {
    auto* node = eng::Node::create();
    scene_->addChild(node);
    auto* spin = eng::RepeatForever::create(eng::RotateBy::create(0.5f, 90.0f));
    spin->setTag(4);
    node->runAction(spin);
    node->runAction(eng::FadeOut::create(1.0f));
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    EXPECT_EQ(node->getNumberOfRunningActionsByTag(4), 1u);
    step(75);  // 1.25 s: two and a half turns of 90 degrees
    EXPECT_NEAR(node->getRotation(), 225.0f, 0.01f);
    EXPECT_EQ(node->getOpacity(), 0);
    // The fade was over after 60 frames and left the node by itself; only the endless spin with
    // tag 4 still runs.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopActionByTag(4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // At 180 degrees a second, ten more frames would add 30 degrees if the spin were still alive.
    step(10);
    EXPECT_NEAR(node->getRotation(), 225.0f, 0.01f);
}

TEST_F(Actions, JumpLandsAndTintAndScaleReachTheirTargets) {
    auto* node = eng::Node::create();
    scene_->addChild(node);
    // Two jumps share 30 frames, 15 each, so the first peaks at frame 7.5. The check at frame 8 is
    // just past the top, hence its tolerance of 2.
    node->runAction(eng::JumpBy::create(0.5f, eng::Vec2(100, 0), 40.0f, 2));
    node->runAction(eng::TintTo::create(0.5f, 255, 0, 0));
    node->runAction(eng::ScaleTo::create(0.5f, 2.0f));
    step(8);  // a quarter of the time: the top of the first jump
    EXPECT_NEAR(node->getPositionY(), 40.0f, 2.0f);
    step(22);
    EXPECT_TRUE(node->getPosition().equals(eng::Vec2(100, 0), 1e-3f));
    EXPECT_EQ(node->getColor(), eng::Color3B(255, 0, 0));
    EXPECT_FLOAT_EQ(node->getScale(), 2.0f);
}

TEST_F(Actions, AnimateShowsEachFrameForItsDelayAndLoops) {
    // A row of three 32x32 cells. Its pixels don't matter, as the checks below compare frame
    // pointers only.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 96, 32, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* texture = eng::Texture2D::createWithSurface(surface);
    SDL_FreeSurface(surface);
    ASSERT_NE(texture, nullptr);
    eng::Vector<eng::SpriteFrame*> frames;
    for (int i = 0; i < 3; ++i)
        frames.pushBack(eng::SpriteFrame::createWithTexture(texture, eng::Rect(32.0f * i, 0, 32, 32)));
    auto* sprite = eng::Sprite::createWithSpriteFrame(frames[0]);
    scene_->addChild(sprite);
    auto* animation = eng::Animation::createWithSpriteFrames(frames, 0.1f, 2);
    animation->retain();  // used again below, after its first Animate is gone
    auto* animate = eng::Animate::create(animation);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.6f);
    sprite->runAction(animate);

    std::vector<int> shown;
    // Two loops of three 0.1 s frames last 36 updates, so 40 run past the end. A picture is noted
    // only when it differs from the last one noted, so its six updates count once.
    for (int f = 0; f < 40; ++f) {
        step(1);
        for (int i = 0; i < 3; ++i)
            if (sprite->getSpriteFrame() == frames[static_cast<size_t>(i)] &&
                (shown.empty() || shown.back() != i))
                shown.push_back(i);
    }
    // Six frames of 0.1 s (two loops), then the last frame stays.
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 0, 1, 2}));
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);

    animation->setRestoreOriginalFrame(true);
    animation->setLoops(1);
    // The original must differ from frames[2], the last one played, or the restore could not be
    // seen. One loop lasts 18 updates: after 12 the third picture shows, after 22 the original is
    // back.
    sprite->setSpriteFrame(frames[1]);
    sprite->runAction(eng::Animate::create(animation));
    step(12);
    EXPECT_EQ(sprite->getSpriteFrame(), frames[2]);
    step(10);
    EXPECT_EQ(sprite->getSpriteFrame(), frames[1]);
    animation->release();
}

}  // namespace
