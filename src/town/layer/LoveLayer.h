#pragma once

#include "engine/core/Node.h"

namespace eng {
class Sprite;
}

// The bond gauge: the word RELATIONSHIP and five stars, drawn to the left of the node's origin
// (the owner places the node at the gauge's right end).
class LoveLayer : public eng::Node {
public:
    static constexpr int kStars = 5;

    static LoveLayer* create();

    void Refresh(int stars);
    // Refresh, then the newest star (star n - 1) pops.
    void RefreshWithEffect(int stars);
    int GetStars() const { return stars_; }
    eng::Sprite* GetStar(int i) const { return i >= 0 && i < kStars ? starSprites_[i] : nullptr; }

    const char* getDescription() const override { return "LoveLayer"; }

protected:
    bool init() override;

private:
    eng::Sprite* starSprites_[kStars] = {};
    int stars_ = 0;
};
