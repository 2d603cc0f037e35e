/*
 * Builds a job offer on a stretched box picture and shows whether it is chosen. The check mark's
 * visibility is the only record of the choice: Check sets it and IsChecked reads it, so the two
 * cannot disagree. The panel does not react to touches itself.
 */
#include "town/layer/AlbaPanel.h"

#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "frame/core/GameState.h"
#include "ui/WidgetBuilder.h"

// Hands out an autoreleased panel, or null after deleting one that failed to build.
AlbaPanel* AlbaPanel::create(const std::string& pictureKey, const std::string& title,
                             const std::string& detail) {
    auto* panel = new AlbaPanel();
    if (panel->initWithJob(pictureKey, title, detail)) {
        panel->autorelease();
        return panel;
    }
    delete panel;
    return nullptr;
}

bool AlbaPanel::initWithJob(const std::string& pictureKey, const std::string& title,
                            const std::string& detail) {
    GameState* state = GameState::getInstance();
    eng::SpriteFrame* frame =
        eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(state->GetResourcePath("BOX"));
    // Only the box picture is required; a missing picture, label or mark leaves the panel usable
    // without it.
    if (!frame || !initWithSpriteFrame(frame, eng::Rect::ZERO)) return false;
    setContentSize(eng::Size(kWidth, kHeight));

    if (eng::Sprite* picture = CreateSprite(this, state->GetResource(pictureKey), 60, 80, 5, -1))
        FitSprite(picture, 100.0f, 140.0f);
    title_ = CreateLabel(this, title, 110, 130, 32, 20, -1);
    if (title_) {
        title_->setAnchorPoint(eng::Vec2(0.0f, 0.5f));
        FitLabel(title_, 220);
    }
    detail_ = CreateLabel(this, detail, 110, 110, 24, 0.0f, 0.0f, eng::TextHAlignment::LEFT,
                          eng::Color3B::BLACK, 20, -1);
    if (detail_) {
        detail_->setAnchorPoint(eng::Vec2::ANCHOR_TOP_LEFT);
        FitLabel(detail_, 220, 95);
    }
    CreateSprite(this, state->GetResource("CHECK_BOX"), 20, kHeight - 20, 10, -1);
    checkMark_ = CreateSprite(this, state->GetResource("CHECK"), 25, kHeight - 15, 11, -1);
    if (checkMark_) {
        checkMark_->setName("check");
        checkMark_->setVisible(false);
    }
    return true;
}

void AlbaPanel::Check(bool checked) {
    if (checkMark_) checkMark_->setVisible(checked);
}

bool AlbaPanel::IsChecked() const {
    // Without a mark the panel always counts as unchecked.
    return checkMark_ && checkMark_->isVisible();
}
