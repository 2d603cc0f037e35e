/*
 * Shows a card by laying a back sprite over the face picture and hiding or showing that child,
 * while the point merely selects the face's frame.
 */
#include "festival/CardSprite.h"

#include "engine/render/SpriteFrameCache.h"
#include "frame/core/GameState.h"
#include "frame/text/StringUtil.h"
#include "ui/WidgetBuilder.h"

CardSprite* CardSprite::create() {
    return eng::CreateAutoreleased<CardSprite>();
}

bool CardSprite::init() {
    if (!eng::Sprite::init()) return false;
    ShowFace(0);
    eng::Sprite* back =
        CreateSprite(this, GameState::getInstance()->GetResource("CARD_BACK"), 0, 0, 1, BACK_TAG);
    // Anchored at its corner so that the back at (0, 0) starts at the face's lower-left corner.
    if (back) back->setAnchorPoint(eng::Vec2(0.0f, 0.0f));
    Close();
    return true;
}

void CardSprite::ShowFace(int point) {
    std::string name = GameState::getInstance()->GetResource("CARD").name;
    ReplaceString(name, "{N}", point);
    // A name missing from the cache leaves the earlier picture, although GetPoint already returns
    // the new point.
    if (eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
        setSpriteFrame(frame);
}

void CardSprite::SetPoint(int point) {
    point_ = point;
    ShowFace(point);
}

void CardSprite::Open() {
    open_ = true;
    if (eng::Node* back = getChildByTag(BACK_TAG)) back->setVisible(false);
}

void CardSprite::Close() {
    open_ = false;
    if (eng::Node* back = getChildByTag(BACK_TAG)) back->setVisible(true);
}
