/*
 * Exercises the node tree on a running scene: drawing order and opacity, lookup, geometry, and the
 * lifetime of actions and timers. Most results are collected by callbacks or probe nodes writing
 * into the test's own variables while step() advances the frames. Several tests then remove or
 * re-add nodes to pin down when those callbacks must fall silent or start again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Node.h"
#include "engine/core/Scheduler.h"
#include "engine/render/LayerColor.h"

namespace {

// Records the order in which nodes are drawn.
class Probe : public eng::Node {
public:
    // The caller gets an autoreleased node and must add it to a parent or retain it to keep it.
    // The log is borrowed and has to outlive the last draw.
    static Probe* create(std::vector<std::string>* log, const std::string& name) {
        auto* p = new Probe();
        p->log_ = log;
        p->setName(name);
        p->autorelease();
        return p;
    }
    void draw(eng::Renderer&, const eng::VisitState& state) override {
        // Logs the opacity passed down by the visit, not the node's own setting, so cascading
        // shows up in the entry.
        log_->push_back(getName() + ":" + std::to_string(state.opacity));
    }

private:
    std::vector<std::string>* log_ = nullptr;
};

using NodeTree = EngineTest;

TEST_F(NodeTree, DrawsByZThenInsertionAndCascadesOpacity) {
    std::vector<std::string> drawn;
    auto* parent = Probe::create(&drawn, "parent");
    parent->addChild(Probe::create(&drawn, "a"), 1);
    parent->addChild(Probe::create(&drawn, "under"), -1);
    parent->addChild(Probe::create(&drawn, "b"), 1);
    parent->addChild(Probe::create(&drawn, "first"), 0);
    parent->setOpacity(128);
    parent->getChildByName("b")->setOpacity(128);
    scene_->addChild(parent);
    step(1);
    // Negative z comes before the parent itself, then z 0, then the z 1 children in the order they
    // were added. Opacities multiply: 128 * 128 / 255 is about 64 for "b".
    EXPECT_EQ(drawn, (std::vector<std::string>{"under:128", "parent:128", "first:128", "a:128", "b:64"}));
    EXPECT_EQ(parent->getChildByName("b")->getDisplayedOpacity(), 64);

    // Reordering moves a child behind its siblings of the new z.
    drawn.clear();
    parent->reorderChild(parent->getChildByName("a"), 2);
    parent->getChildByName("under")->setVisible(false);
    step(1);
    EXPECT_EQ(drawn, (std::vector<std::string>{"parent:128", "first:128", "b:64", "a:128"}));

    // A colour layer's fill does not cascade: a box inside a dimming layer keeps its opacity.
    drawn.clear();
    parent->removeFromParent();
    auto* dim = eng::LayerColor::create(eng::Color4B(0, 0, 0, 192));
    dim->addChild(Probe::create(&drawn, "box"));
    scene_->addChild(dim);
    step(1);
    // Only probes write to the list, so the dimming layer's own drawing leaves no entry; 255 shows
    // that its alpha of 192 was not passed on.
    EXPECT_EQ(drawn, (std::vector<std::string>{"box:255"}));
    EXPECT_EQ(dim->getChildByName("box")->getDisplayedOpacity(), 255);
}

TEST_F(NodeTree, LooksUpByTagAndName) {
    auto* root = eng::Node::create();
    auto* box = eng::Node::create();
    auto* deep = eng::Node::create();
    root->addChild(box, 0, 7);
    box->addChild(deep, 0, "ok");
    EXPECT_EQ(root->getChildByTag(7), box);
    EXPECT_EQ(root->getChildByTag(8), nullptr);
    EXPECT_EQ(root->getChildByName("ok"), nullptr);  // not a direct child
    EXPECT_EQ(root->findDescendantByName("ok"), deep);
    EXPECT_EQ(box->getChildByName("ok"), deep);
    EXPECT_EQ(deep->getParent(), box);
    // No frame runs in this test, and box is still read after its removal below.
    root->removeChildByTag(7);
    EXPECT_EQ(root->getChildrenCount(), 0u);
    EXPECT_EQ(box->getParent(), nullptr);
}

TEST_F(NodeTree, BoundingBoxFollowsAnchorScaleAndRotation) {
    auto* node = eng::Node::create();
    node->setContentSize(eng::Size(100, 50));
    node->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    node->setPosition(200, 100);
    // The anchor is the centre, so the corner is (200 - 50, 100 - 25) = (150, 75).
    EXPECT_TRUE(node->getBoundingBox().equals(eng::Rect(150, 75, 100, 50)));
    node->setScale(2.0f, 0.5f);
    // Scaled to 200 x 25 about the same centre, the corner becomes (200 - 100, 100 - 12.5).
    EXPECT_TRUE(node->getBoundingBox().equals(eng::Rect(100, 87.5f, 200, 25)));
    node->setScale(1.0f);
    node->setRotation(90);
    // A quarter turn swaps the sides to 50 x 100, giving the corner (200 - 25, 100 - 50). The
    // tolerance absorbs rounding in the rotation.
    EXPECT_TRUE(node->getBoundingBox().equals(eng::Rect(175, 50, 50, 100), 1e-3f));
    // Clockwise: the node's right edge points down.
    eng::Vec2 right = node->convertToWorldSpace(eng::Vec2(100, 25));
    // The point lies 50 to the right of the anchor before the turn and 50 below it after, hence
    // (200, 100 - 50).
    EXPECT_TRUE(right.equals(eng::Vec2(200, 50), 1e-3f));
}

TEST_F(NodeTree, RemovalStopsActionsTimersAndUpdates) {
    struct Counter : eng::Node {
        int* updates = nullptr;
        void update(float) override { ++*updates; }
    };
    int actionCalls = 0, timerCalls = 0, updates = 0;
    auto* node = new Counter();
    node->autorelease();
    // Must be set before the first frame after scheduleUpdate(), since update() dereferences the
    // pointer unchecked.
    node->updates = &updates;
    auto* child = eng::Node::create();
    node->addChild(child);
    scene_->addChild(node);
    child->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::DelayTime::create(0.0f), eng::CallFunc::create([&] { ++actionCalls; }), nullptr)));
    child->schedule([&](float) { ++timerCalls; }, "tick");
    node->scheduleUpdate();
    step(3);
    EXPECT_GT(actionCalls, 0);
    EXPECT_GT(timerCalls, 0);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(child->getNumberOfRunningActions(), 1u);

    int a = actionCalls, t = timerCalls;
    // This reference keeps the node and its child alive through the next three frames, so that
    // silence comes from the removal and not from destruction.
    node->retain();
    node->removeFromParent();
    step(3);
    EXPECT_EQ(actionCalls, a);
    EXPECT_EQ(timerCalls, t);
    EXPECT_EQ(updates, 3);
    // The action and timer belong to the child although its parent was the node removed: the
    // clean-up covers the whole subtree.
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(child->isScheduled("tick"));
    node->release();  // destroyed here with its child; nothing may call them afterwards
    step(3);
    EXPECT_EQ(actionCalls, a);
}

TEST_F(NodeTree, ACallbackMayRemoveItsOwnNode) {
    auto* node = eng::Node::create();
    scene_->addChild(node);
    bool after = false;
    // The first call takes the node off stage while its own sequence is running. The second must
    // then be dropped, although both are instant.
    node->runAction(eng::Sequence::create(eng::CallFunc::create([node] { node->removeFromParent(); }),
                                          eng::CallFunc::create([&] { after = true; }), nullptr));
    step(2);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
    EXPECT_FALSE(after);
}

TEST_F(NodeTree, TimersKeepTheirRhythmAndMayRescheduleThemselves) {
    auto* node = eng::Node::create();
    scene_->addChild(node);
    std::vector<unsigned int> at;
    unsigned int start = director()->getTotalFrames();
    // Every 0.1 s, three more times after the first, which waits 0.2 s.
    node->schedule([&](float) { at.push_back(director()->getTotalFrames() - start); }, 0.1f, 3, 0.2f, "beat");
    int again = 0;
    node->scheduleOnce(
        [&, node](float) {
            ++again;
            // Reuses the key of the timer that is just firing. The new timer must survive the old
            // one's expiry; if it were lost with it, the count would stay at 1.
            node->scheduleOnce([&](float) { ++again; }, 0.05f, "once");
        },
        0.05f, "once");
    step(60);
    // A step is 1/60 s, so 0.2 s is 12 frames, the twelfth being number 11 counted from zero, and
    // each further 0.1 s adds 6. One firing plus three repeats makes four entries, after which the
    // timer is gone.
    EXPECT_EQ(at, (std::vector<unsigned int>{11, 17, 23, 29}));
    EXPECT_EQ(again, 2);
    EXPECT_FALSE(node->isScheduled("beat"));
}

TEST_F(NodeTree, ActionsAndTimersWaitWhileTheNodeIsOffStage) {
    auto* node = eng::Node::create();
    node->retain();  // off stage, nothing else holds it
    int calls = 0;
    node->runAction(eng::MoveBy::create(1.0f, eng::Vec2(60, 0)));
    node->schedule([&](float) { ++calls; }, "tick");
    step(5);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(node->getPosition(), eng::Vec2::ZERO);
    scene_->addChild(node);
    // The scene now holds the node, so the reference taken above can be given back.
    node->release();
    step(30);
    EXPECT_EQ(calls, 30);
    // The five frames off stage do not count: 30 frames are half of the one-second move, so half
    // of 60 units.
    EXPECT_NEAR(node->getPositionX(), 30.0f, 1e-3f);
}

}  // namespace
