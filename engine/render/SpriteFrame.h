#pragma once

#include <SDL.h>

#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace eng {

class Texture2D;

// A region of a texture: `rect` in texture pixels (unrotated size), whether the packer turned it,
// and where the trimmed region sits in the untrimmed picture (`offset` from the centre, y up;
// `originalSize` is the untrimmed size).
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(const std::string& imageFile, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize);
    bool init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
              const Size& originalSize);
    ~SpriteFrame() override;

    Texture2D* getTexture() const { return texture_; }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }
    // The region in the texture as stored (width and height swapped when rotated).
    SDL_Rect getTextureRegion() const;

private:
    Texture2D* texture_ = nullptr;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace eng
