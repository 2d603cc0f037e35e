/*
 * Draws a percentage as a horizontally scaled fill, with an optional number. The children are
 * found again by their tags, while percent_ holds the value they are brought in line with. Both
 * the immediate and the animated setters go through StorePercent, which clamps the value and stops
 * a running fill action before the new scale is applied.
 */
#include "ui/GaugeBar.h"

#include <algorithm>
#include <climits>

#include "engine/core/ActionInterval.h"
#include "engine/render/Label.h"
#include "engine/render/LayerColor.h"
#include "engine/render/SpriteFrameCache.h"
#include "frame/core/GameState.h"
#include "ui/WidgetBuilder.h"

namespace {

constexpr const char* kNumberFont = "font/damage.fnt";
constexpr int kFillActionTag = 0x6a75;

// Adds without overflowing, so that a huge delta still ends at a limit.
int SaturatingAdd(int a, int b) {
    // The sum is taken in 64 bits: 50 plus INT_MAX is cut to INT_MAX here and to 100 later in
    // StorePercent.
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

}  // namespace

GaugeBar* GaugeBar::create(const std::string& fillKey, bool showNumber) {
    auto* gauge = new GaugeBar();
    if (!gauge->initWithFill(fillKey, showNumber)) {
        delete gauge;
        return nullptr;
    }
    gauge->autorelease();
    return gauge;
}

bool GaugeBar::initWithFill(const std::string& fillKey, bool showNumber) {
    GameState* state = GameState::getInstance();
    eng::SpriteFrame* frame =
        eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(state->GetResourcePath("GAUGE_FRAME"));
    if (!frame || !initWithSpriteFrame(frame)) return false;
    showNumber_ = showNumber;
    percent_ = 100;

    // The negative z orders stack the parts: the black backing at -2, the fill at -1, the frame
    // picture in front.
    eng::Sprite* fill = CreateSprite(this, state->GetResource(fillKey), 0.0f, 0.0f, -1, FILL_TAG);
    if (!fill) return false;
    // Anchored at the left edge, so that scaling in x shrinks the fill towards the left instead of
    // towards its middle.
    fill->setAnchorPoint(eng::Vec2::ANCHOR_BOTTOM_LEFT);

    const eng::Size fillSize = fill->getContentSize();
    eng::LayerColor* backing = eng::LayerColor::create(eng::Color4B::BLACK, fillSize.width, fillSize.height);
    if (!backing) return false;
    backing->setPosition(0.0f, 0.0f);
    addChild(backing, -2);

    if (showNumber_) {
        eng::Label* number = eng::Label::createWithBMFont(kNumberFont, "0");
        if (!number) return false;
        number->setAnchorPoint(eng::Vec2::ANCHOR_BOTTOM_LEFT);
        number->setPosition(2.0f, 2.0f);
        addChild(number, 0, NUMBER_TAG);
        RefreshNumber();
    }
    return true;
}

eng::Node* GaugeBar::StorePercent(int percent) {
    percent_ = std::clamp(percent, 0, 100);
    eng::Node* fill = getChildByTag(FILL_TAG);
    // A newer value wins over a fill still moving towards an older one.
    if (fill) fill->stopActionByTag(kFillActionTag);
    return fill;
}

void GaugeBar::SetPercent(int percent) {
    // StorePercent answers nullptr without a fill, and its result is used unchecked below.
    if (!getChildByTag(FILL_TAG)) return;
    StorePercent(percent)->setScaleX(static_cast<float>(percent_) / 100.0f);
    RefreshNumber();
}

void GaugeBar::SetPercentWithAction(int percent, float seconds) {
    if (eng::Node* fill = StorePercent(percent)) {
        // The target is absolute, and percent_ already holds it, so GetPercent answers the final
        // value while the fill is still moving.
        eng::Action* action = eng::ScaleTo::create(seconds, static_cast<float>(percent_) / 100.0f, 1.0f);
        action->setTag(kFillActionTag);
        fill->runAction(action);
    }
    RefreshNumber();
}

void GaugeBar::AddPercent(int delta) {
    SetPercent(SaturatingAdd(percent_, delta));
}

// Counts from the stored percent, not from where the fill is: adding 10 during a move from 40 to
// 70 aims at 80.
void GaugeBar::AddPercentWithAction(int delta, float seconds) {
    SetPercentWithAction(SaturatingAdd(percent_, delta), seconds);
}

void GaugeBar::RefreshNumber() {
    if (!showNumber_) return;
    if (auto* number = dynamic_cast<eng::Label*>(getChildByTag(NUMBER_TAG))) {
        number->setString(std::to_string(percent_));
    }
}
