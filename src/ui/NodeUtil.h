#pragma once

#include <cstdint>

namespace eng {
class Node;
}

// Small helpers over the node tree. Every one of them accepts a missing node and then does nothing.

// Fades in over the seconds, then out over the same time, forever.
void Blink(eng::Node* sprite, float seconds);
// Act on the direct child with the tag, when both exist.
void SetNodeVisibleByTag(eng::Node* parent, int tag, bool visible);
void SetSpriteOpacityByTag(eng::Node* parent, int tag, uint8_t opacity);
// Sets the opacity of every descendant (not of the node itself).
void SetOpacityChildren(eng::Node* node, uint8_t opacity);
// The first node with the tag in a depth-first, pre-order walk below the node (the node itself is
// not a candidate), or nullptr.
eng::Node* SearchChildByTag(eng::Node* node, int tag);
