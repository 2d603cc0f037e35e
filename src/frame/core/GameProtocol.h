#pragma once

#include "engine/core/Types.h"

namespace eng {
class Node;
}
class GameData;

// Layout helpers shared by scenes and layers: the visible size as it was when the object was
// made, and the centres of equal columns and rows across it.
class GameProtocol {
public:
    GameProtocol();
    virtual ~GameProtocol() = default;

    // The current run (may be absent).
    GameData* GetGame() const;

    // The x of the centre of the i-th (1-based) of n equal columns; 0 when n <= 0.
    float GetVerticalPosition(float i, float n) const;
    // The y of the centre of the i-th of n equal rows, counted from the bottom; 0 when n <= 0.
    float GetHorizontalPosition(float i, float n) const;
    // The same, less half the node's scaled width (height): where a node anchored at its left
    // (bottom) edge sits centred in the column (row). Without a node, the plain position.
    float GetVerticalPosition(const eng::Node* node, float i, float n) const;
    float GetHorizontalPosition(const eng::Node* node, float i, float n) const;

    const eng::Size& GetVisibleSize() const { return visibleSize_; }

protected:
    eng::Size visibleSize_;
};
