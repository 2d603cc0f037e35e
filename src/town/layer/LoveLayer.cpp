/*
 * Shows a rating as a row of stars beside a word, by swapping each sprite's picture between full
 * and blank. Refresh sets the row at once; RefreshWithEffect does the same and then makes the last
 * full star pop. The sprites are made once in init, which fails if one is missing, because Refresh
 * uses them unchecked.
 */
#include "town/layer/LoveLayer.h"

#include <algorithm>

#include "engine/core/ActionInterval.h"
#include "engine/render/Label.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "frame/core/GameState.h"
#include "frame/core/ScreenUtil.h"
#include "town/layer/SpritePicture.h"
#include "ui/WidgetBuilder.h"

namespace {
constexpr int kPopTag = 7;
}

LoveLayer* LoveLayer::create() {
    auto* layer = new LoveLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LoveLayer::init() {
    if (!eng::Node::init()) return false;
    GameState* state = GameState::getInstance();
    // A plate behind the word and the stars, so that they read over any background.
    if (eng::Scale9Sprite* plate =
            CreateScale9Sprite(this, state->GetResource("BOX2"), -130.0f, 15.0f, 260.0f, 44.0f, -1, -1)) {
        plate->setOpacity(200);
    }
    if (eng::Label* word =
            CreateLabel(this, SystemText("RELATIONSHIP"), -155, 15, 24, eng::Color3B::WHITE, 20, -1)) {
        word->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE_RIGHT);
        FitLabel(word, 100);
        if (eng::Label* shadow =
                CreateLabel(word, word->getString(), 2, -2, 24, eng::Color3B::BLACK, -1, -1)) {
            shadow->setAnchorPoint(eng::Vec2::ANCHOR_BOTTOM_LEFT);
            shadow->setPosition(2.0f, -2.0f);
        }
    }
    for (int i = 0; i < kStars; ++i) {
        starSprites_[i] = CreateSprite(this, state->GetResource("STAR_BLANK"),
                                       -135.0f + 30.0f * static_cast<float>(i), 15.0f, 10, i);
        if (!starSprites_[i]) return false;
    }
    Refresh(0);
    return true;
}

void LoveLayer::Refresh(int stars) {
    // Out-of-range input is tolerated: -1 counts as 0 and anything above kStars fills the row.
    stars_ = std::clamp(stars, 0, kStars);
    const ResourceData& full = GameState::getInstance()->GetResource("STAR");
    const ResourceData& blank = GameState::getInstance()->GetResource("STAR_BLANK");
    for (int i = 0; i < kStars; ++i) {
        // A pop may still be running from an earlier call. It is stopped and the scale reset, or
        // the star could stay stuck at a size between 0.5 and 2.
        starSprites_[i]->stopActionByTag(kPopTag);
        starSprites_[i]->setScale(1.0f);
        SetSpritePicture(starSprites_[i], i < stars_ ? full : blank);
    }
}

void LoveLayer::RefreshWithEffect(int stars) {
    Refresh(stars);
    if (stars_ < 1) return;
    // The clamped count keeps the index in range: with 3 stars, sprite 2 pops.
    eng::Sprite* star = starSprites_[stars_ - 1];
    star->setScale(0.5f);
    auto* pop =
        eng::Sequence::create(eng::ScaleTo::create(0.2f, 2.0f), eng::ScaleTo::create(0.2f, 1.0f), nullptr);
    if (!pop) return;
    // The tag is how the next Refresh finds this action to stop it.
    pop->setTag(kPopTag);
    star->runAction(pop);
}
