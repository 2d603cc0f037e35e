/*
 * Shows one picture as a node of the scene. The factories turn their image source into a sprite
 * frame, and a null frame at any step makes the factory answer nullptr. The frame is the sprite's
 * single source of texture, region and untrimmed size, so a change of texture or rectangle goes
 * through setSpriteFrame with a new frame. Drawing places the trimmed region inside the content
 * rectangle and passes it on as a corner and two edge vectors.
 */
#include "engine/render/Sprite.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace eng {

namespace {
// A sprite whose init fails is deleted directly, since nobody else has seen it yet. A successful
// one is autoreleased, so the caller has to retain it or add it to a parent to keep it.
template <typename Init>
Sprite* MakeSprite(Init&& init) {
    auto* sprite = new Sprite();
    if (init(sprite)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

// Lets a null texture through as a null frame, so a failed addImage ends in initWithSpriteFrame's
// refusal without a check in each factory.
SpriteFrame* WholeTexture(Texture2D* texture) {
    return texture ? SpriteFrame::createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()))
                   : nullptr;
}
}  // namespace

Sprite* Sprite::create() {
    return MakeSprite([](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& imageFile) {
    return MakeSprite([&](Sprite* s) {
        return s->initWithSpriteFrame(WholeTexture(TextureCache::getInstance()->addImage(imageFile)));
    });
}

Sprite* Sprite::create(const std::string& imageFile, const Rect& rect) {
    return MakeSprite(
        [&](Sprite* s) { return s->initWithSpriteFrame(SpriteFrame::create(imageFile, rect)); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    return MakeSprite([&](Sprite* s) {
        return s->initWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName));
    });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return MakeSprite([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return MakeSprite([&](Sprite* s) { return s->initWithSpriteFrame(WholeTexture(texture)); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    return MakeSprite([&](Sprite* s) {
        return s->initWithSpriteFrame(texture ? SpriteFrame::createWithTexture(texture, rect) : nullptr);
    });
}

// Sets no frame: a plain sprite has no picture and draw skips it until a frame is set.
bool Sprite::init() {
    anchorPoint_ = Vec2::ANCHOR_MIDDLE;
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    init();
    setSpriteFrame(frame);
    return true;
}

Sprite::~Sprite() {
    if (frame_) frame_->release();
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    // Setting the current frame again leaves the content size as it is.
    if (frame == frame_) return;
    AssignRef(frame_, frame);
    // The untrimmed size keeps the anchor steady between animation frames that were trimmed
    // differently. A null frame clears the picture and the size.
    setContentSize(frame ? frame->getOriginalSize() : Size::ZERO);
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName))
        setSpriteFrame(frame);
}

Texture2D* Sprite::getTexture() const {
    return frame_ ? frame_->getTexture() : nullptr;
}

void Sprite::setTexture(Texture2D* texture) {
    // A null texture keeps the current picture, while setSpriteFrame(nullptr) clears it.
    if (SpriteFrame* frame = WholeTexture(texture)) setSpriteFrame(frame);
}

void Sprite::setTexture(const std::string& imageFile) {
    setTexture(TextureCache::getInstance()->addImage(imageFile));
}

void Sprite::setTextureRect(const Rect& rect) {
    if (!frame_) return;
    // The rectangle counts from the texture's origin, even when the current frame is a part of an
    // atlas. The new frame is unrotated and untrimmed, so the content size becomes the rectangle's
    // size.
    if (SpriteFrame* frame = SpriteFrame::createWithTexture(frame_->getTexture(), rect))
        setSpriteFrame(frame);
}

const Rect& Sprite::getTextureRect() const {
    return frame_ ? frame_->getRect() : Rect::ZERO;
}

void Sprite::draw(Renderer& renderer, const VisitState& state) {
    if (!frame_ || state.opacity == 0) return;
    // The trimmed picture sits inside the untrimmed content rectangle at the frame's offset.
    const Rect& rect = frame_->getRect();
    const Size& original = frame_->getOriginalSize();
    // With an untrimmed width of 100, a trimmed width of 60 and an offset of 5, left is 20 + 5 =
    // 25 and right is 85.
    float left = (original.width - rect.size.width) * 0.5f + frame_->getOffset().x;
    float bottom = (original.height - rect.size.height) * 0.5f + frame_->getOffset().y;
    float right = left + rect.size.width;
    float top = bottom + rect.size.height;
    // Exchanged edges reverse u or v below, which is all that mirrors the picture.
    if (flippedX_) std::swap(left, right);
    if (flippedY_) std::swap(top, bottom);
    const AffineTransform& m = state.toPixels;
    // Three transformed corners are enough for an affine map, so rotation, scale and skew all
    // travel in u and v. v runs down the picture although node y grows upwards.
    Vec2 topLeft = m.apply(Vec2(left, top));
    Vec2 u = m.apply(Vec2(right, top)) - topLeft;
    Vec2 v = m.apply(Vec2(left, bottom)) - topLeft;
    Color4B modulate(state.color, state.opacity);
    renderer.drawTexture(frame_->getTexture(), frame_->getTextureRegion(), frame_->isRotated(), topLeft, u, v,
                         modulate);
}

}  // namespace eng
