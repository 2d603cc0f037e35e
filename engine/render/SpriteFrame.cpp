/*
 * Describes a region of a texture and keeps that texture referenced for as long as the frame
 * lives. The shorter factories end in the full one, filling in an unrotated, untrimmed region. The
 * rectangle keeps the picture's upright size, and only getTextureRegion turns it into the area
 * stored in the texture.
 */
#include "engine/render/SpriteFrame.h"

#include <cmath>

#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace eng {

SpriteFrame* SpriteFrame::create(const std::string& imageFile, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(imageFile);
    return texture ? createWithTexture(texture, rect) : nullptr;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
    return CreateAutoreleased<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                       const Size& originalSize) {
    if (!texture) return false;
    AssignRef(texture_, texture);
    rect_ = rect;
    rotated_ = rotated;
    offset_ = offset;
    // If either side is zero or negative the whole size is replaced: 0 x 40 with a 60 x 30
    // rectangle gives 60 x 30.
    originalSize_ = originalSize.width > 0 && originalSize.height > 0 ? originalSize : rect.size;
    return true;
}

SpriteFrame::~SpriteFrame() {
    if (texture_) texture_->release();
}

// Coordinates are rounded to whole pixels, not cut off. A rotated 60 x 30 frame at (10, 20) gives
// {10, 20, 30, 60}.
SDL_Rect SpriteFrame::getTextureRegion() const {
    int x = static_cast<int>(std::lround(rect_.origin.x));
    int y = static_cast<int>(std::lround(rect_.origin.y));
    int w = static_cast<int>(std::lround(rect_.size.width));
    int h = static_cast<int>(std::lround(rect_.size.height));
    return rotated_ ? SDL_Rect{x, y, h, w} : SDL_Rect{x, y, w, h};
}

}  // namespace eng
