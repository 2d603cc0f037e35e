/*
 * Builds a ref-counted list of sprite frames together with the timing values that playback reads.
 * Frames arrive ready-made, by name through the sprite frame cache, or from a whole image file;
 * the last two routes return false and leave the list as it was when their lookup fails.
 */
#include "engine/render/Animation.h"

#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace eng {

Animation* Animation::create() {
    return CreateAutoreleased<Animation>();
}

Animation* Animation::createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned int loops) {
    auto* animation = new Animation();
    // This only assigns fields and returns true, so its result needs no check.
    animation->initWithSpriteFrames(frames, delayPerUnit, loops);
    animation->autorelease();
    return animation;
}

bool Animation::initWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit,
                                     unsigned int loops) {
    frames_ = frames;
    delayPerUnit_ = delayPerUnit;
    loops_ = loops;
    return true;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    frames_.pushBack(frame);
}

bool Animation::addSpriteFrameWithName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) return false;
    frames_.pushBack(frame);
    return true;
}

bool Animation::addSpriteFrameWithFile(const std::string& imageFile) {
    Texture2D* texture = TextureCache::getInstance()->addImage(imageFile);
    if (!texture) return false;
    // The rectangle starts at zero and spans the texture's content size, so the frame covers the
    // entire picture.
    frames_.pushBack(SpriteFrame::createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize())));
    return true;
}

}  // namespace eng
