/*
 * Tests small helpers that find, fade, hide and blink nodes, on little trees built under the root
 * layer. They differ in reach: the tag search and the opacity helper for children go down the
 * whole subtree, while the two ByTag setters touch direct children only. Null nodes are accepted
 * throughout.
 */
#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "ui/NodeUtil.h"
#include "ui/UiFixture.h"

namespace {

using NodeUtilTest = uitest::UiTest;

// Siblings share z-order 0, so they keep the order in which they were added, which the search test
// relies on.
eng::Node* Child(eng::Node* parent, int tag) {
    eng::Node* node = eng::Node::create();
    parent->addChild(node, 0, tag);
    return node;
}

TEST_F(NodeUtilTest, SearchChildByTagWalksDepthFirstInChildOrder) {
    // root
    //  +- a (1)
    //  |   +- a1 (2)
    //  |       +- a1x (7)   <- the first 7 in pre-order
    //  +- b (7)
    //  +- c (3)
    //      +- c1 (9)
    eng::Node* a = Child(root_, 1);
    eng::Node* a1 = Child(a, 2);
    eng::Node* a1x = Child(a1, 7);
    eng::Node* b = Child(root_, 7);
    eng::Node* c = Child(root_, 3);
    eng::Node* c1 = Child(c, 9);

    struct Case {
        eng::Node* from;
        int tag;
        eng::Node* found;
    };
    // Two nodes have tag 7. A search level by level from root_ would meet b first; depth first
    // finds a1x, although it lies two levels deeper.
    const Case cases[] = {
        {root_, 7, a1x},       {root_, 9, c1},       {root_, 2, a1},    {a, 7, a1x},
        {c, 7, nullptr},       {root_, 42, nullptr}, {a1x, 7, nullptr},  // the node itself is no candidate
        {nullptr, 7, nullptr},
    };
    for (const Case& item : cases) EXPECT_EQ(SearchChildByTag(item.from, item.tag), item.found);
    EXPECT_EQ(b->getTag(), 7);
}

TEST_F(NodeUtilTest, OpacityAndVisibilityHelpers) {
    eng::Node* a = Child(root_, 1);
    eng::Node* grandchild = Child(a, 2);
    eng::Node* b = Child(root_, 3);

    // The value reaches the grandchild too, but the node passed in keeps its own opacity.
    SetOpacityChildren(root_, 90);
    EXPECT_EQ(root_->getOpacity(), 255);
    for (eng::Node* node : {a, grandchild, b}) EXPECT_EQ(node->getOpacity(), 90);

    SetSpriteOpacityByTag(root_, 3, 12);
    SetSpriteOpacityByTag(root_, 2, 12);  // a grandchild: not a direct child
    EXPECT_EQ(b->getOpacity(), 12);
    EXPECT_EQ(grandchild->getOpacity(), 90);

    SetNodeVisibleByTag(root_, 1, false);
    SetNodeVisibleByTag(root_, 2, false);
    EXPECT_FALSE(a->isVisible());
    // Each node has its own flag: the grandchild is hidden on screen through its parent, yet its
    // flag stays true.
    EXPECT_TRUE(grandchild->isVisible());

    SetNodeVisibleByTag(nullptr, 1, true);
    SetSpriteOpacityByTag(nullptr, 1, 0);
    SetOpacityChildren(nullptr, 0);
    Blink(nullptr, 1.0f);
}

TEST_F(NodeUtilTest, BlinkFadesInAndOutForever) {
    eng::Node* node = Child(root_, 1);
    node->setOpacity(0);
    Blink(node, 0.5f);
    Step(30);  // half a second: faded in
    EXPECT_GT(node->getOpacity(), 240);
    Step(30);  // and out again
    EXPECT_LT(node->getOpacity(), 15);
    Step(120);
    // After 180 frames, three full cycles of a second each, the one action is still running.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

}  // namespace
