/*
 * Divides the visible size into equal slots and returns their centres, counted from zero without
 * the visible origin. The overloads that take a node start from the plain ones and step back by
 * half the node's scaled size.
 */
#include "frame/core/GameProtocol.h"

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "frame/core/GameState.h"

GameProtocol::GameProtocol() : visibleSize_(eng::Director::getInstance()->getVisibleSize()) {}

GameData* GameProtocol::GetGame() const {
    return GameState::getGame();
}

// Half a column plus i - 1 whole ones: with a width of 1200 and n = 3, column 2 is at 200 + 400 =
// 600.
float GameProtocol::GetVerticalPosition(float i, float n) const {
    if (n <= 0.0f) return 0.0f;
    const float w = visibleSize_.width;
    return w / (2.0f * n) + (i - 1.0f) * w / n;
}

float GameProtocol::GetHorizontalPosition(float i, float n) const {
    if (n <= 0.0f) return 0.0f;
    const float h = visibleSize_.height;
    return h / (2.0f * n) + (i - 1.0f) * h / n;
}

float GameProtocol::GetVerticalPosition(const eng::Node* node, float i, float n) const {
    if (n <= 0.0f) return 0.0f;
    float x = GetVerticalPosition(i, n);
    // A node 100 wide at scale 2 moves back by 100, so 600 becomes 500.
    if (node) x -= node->getContentSize().width * node->getScaleX() * 0.5f;
    return x;
}

float GameProtocol::GetHorizontalPosition(const eng::Node* node, float i, float n) const {
    if (n <= 0.0f) return 0.0f;
    float y = GetHorizontalPosition(i, n);
    if (node) y -= node->getContentSize().height * node->getScaleY() * 0.5f;
    return y;
}
