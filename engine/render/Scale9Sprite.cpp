/*
 * Draws one frame as up to nine slices, each with a source rectangle in the texture and a target
 * rectangle in node space. The factories reach a frame by file, by name or directly, and all go
 * through initWithSpriteFrame. A change of frame, insets or size marks the slices dirty, and draw
 * has updateSlices rebuild them before use, so several changes between two draws need not cost
 * several rebuilds. Draw then maps the targets to output pixels, with a separate path for unturned
 * sprites.
 */
#include "engine/render/Scale9Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace eng {

namespace {
// A null frame makes the init fail, so the factories then answer nullptr.
Scale9Sprite* Make(SpriteFrame* frame, const Rect& insets) {
    auto* sprite = new Scale9Sprite();
    if (sprite->initWithSpriteFrame(frame, insets)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

SpriteFrame* FrameOfFile(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    return texture ? SpriteFrame::createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()))
                   : nullptr;
}
}  // namespace

// Has no frame yet and draws nothing until setSpriteFrame supplies one.
Scale9Sprite* Scale9Sprite::create() {
    return CreateAutoreleased<Scale9Sprite>();
}
Scale9Sprite* Scale9Sprite::create(const std::string& imageFile) {
    return Make(FrameOfFile(imageFile), Rect::ZERO);
}
Scale9Sprite* Scale9Sprite::create(const std::string& imageFile, const Rect& capInsets) {
    return Make(FrameOfFile(imageFile), capInsets);
}
Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& frameName) {
    return createWithSpriteFrameName(frameName, Rect::ZERO);
}
Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets) {
    return Make(SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName), capInsets);
}
Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    return Make(frame, capInsets);
}

bool Scale9Sprite::init() {
    anchorPoint_ = Vec2::ANCHOR_MIDDLE;
    return true;
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame) return false;
    init();
    setSpriteFrame(frame, capInsets);
    return true;
}

Scale9Sprite::~Scale9Sprite() {
    if (frame_) frame_->release();
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame) return;
    AssignRef(frame_, frame);
    capInsets_ = capInsets;
    // Resets the box to the frame's own size, so a preferred size has to be set after the frame.
    Node::setContentSize(frame->getRect().size);
    slicesDirty_ = true;
}

Size Scale9Sprite::getOriginalSize() const {
    return frame_ ? frame_->getRect().size : Size::ZERO;
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    capInsets_ = capInsets;
    slicesDirty_ = true;
}

// Single insets: the centre slice grows or shrinks from that side.
void Scale9Sprite::setInsetLeft(float inset) {
    // The new rectangle builds on the resolved insets, which must be current, because an empty cap
    // rectangle has no edges to keep. In a 30 x 30 frame with the default thirds, an inset of 4
    // gives x = 4 and width 20 - 4 = 16, so the right edge stays at 20.
    updateSlices();
    Rect r = resolvedInsets_;
    setCapInsets(Rect(inset, r.origin.y, r.getMaxX() - inset, r.size.height));
}

void Scale9Sprite::setInsetTop(float inset) {
    updateSlices();
    Rect r = resolvedInsets_;
    setCapInsets(Rect(r.origin.x, inset, r.size.width, r.getMaxY() - inset));
}

void Scale9Sprite::setInsetRight(float inset) {
    updateSlices();
    Rect r = resolvedInsets_;
    setCapInsets(Rect(r.origin.x, r.origin.y, getOriginalSize().width - inset - r.origin.x, r.size.height));
}

void Scale9Sprite::setInsetBottom(float inset) {
    updateSlices();
    Rect r = resolvedInsets_;
    setCapInsets(Rect(r.origin.x, r.origin.y, r.size.width, getOriginalSize().height - inset - r.origin.y));
}

void Scale9Sprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    slicesDirty_ = true;
}

void Scale9Sprite::updateSlices() {
    if (!slicesDirty_ || !frame_) return;
    slicesDirty_ = false;
    Size original = getOriginalSize();
    Rect insets = capInsets_;
    // An inset pushed past the opposite side also gives a size of zero or less, and then all four
    // insets fall back to thirds.
    if (insets.size.width <= 0 || insets.size.height <= 0) {
        insets = Rect(original.width / 3.0f, original.height / 3.0f, original.width / 3.0f,
                      original.height / 3.0f);
    }
    // Keep the centre slice inside the picture.
    float x0 = std::clamp(insets.getMinX(), 0.0f, original.width);
    // Using x0 as the lower bound keeps the width from going negative and gives clamp the ordered
    // limits it requires.
    float x1 = std::clamp(insets.getMaxX(), x0, original.width);
    float y0 = std::clamp(insets.getMinY(), 0.0f, original.height);
    float y1 = std::clamp(insets.getMaxY(), y0, original.height);
    resolvedInsets_ = Rect(x0, y0, x1 - x0, y1 - y0);

    // Source columns and rows in the picture (y down); target columns and rows in node space (y up).
    // When the box is smaller than its corners, the corners shrink evenly.
    float sx[4] = {0, x0, x1, original.width};
    float sy[4] = {0, y0, y1, original.height};
    // A frame 30 wide with its centre from 10 to 20 has fixedW = 20. In a box 100 wide kx is 1 and
    // tx is 0, 10, 90, 100; in a box 10 wide kx is 0.5 and tx is 0, 5, 5, 10, which leaves the
    // middle column empty.
    float fixedW = x0 + (original.width - x1), fixedH = y0 + (original.height - y1);
    float kx = fixedW > contentSize_.width && fixedW > 0 ? contentSize_.width / fixedW : 1.0f;
    float ky = fixedH > contentSize_.height && fixedH > 0 ? contentSize_.height / fixedH : 1.0f;
    float tx[4] = {0, x0 * kx, contentSize_.width - (original.width - x1) * kx, contentSize_.width};
    // Runs from the top edge down to 0, so that an index means the same row boundary as in sy.
    float ty[4] = {contentSize_.height, contentSize_.height - y0 * ky, (original.height - y1) * ky, 0};

    const Rect& frameRect = frame_->getRect();
    bool rotated = frame_->isRotated();
    sliceCount_ = 0;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            float w = sx[col + 1] - sx[col], h = sy[row + 1] - sy[row];
            float tw = tx[col + 1] - tx[col], th = ty[row] - ty[row + 1];
            // Empty slices are left out, so sliceCount_ can be below nine and an index into
            // slices_ does not tell the row or column.
            if (w <= 0 || h <= 0 || tw <= 0 || th <= 0) continue;
            Slice& slice = slices_[sliceCount_++];
            int px = static_cast<int>(frameRect.origin.x), py = static_cast<int>(frameRect.origin.y);
            // In a rotated picture 30 high, the top row, ending at 10, starts 30 - 10 = 20 texels
            // into the region; width and height trade places.
            if (rotated) {
                // Stored turned clockwise: picture (x, y) sits at (height - y, x) of the region.
                slice.source =
                    SDL_Rect{px + static_cast<int>(original.height - sy[row + 1]),
                             py + static_cast<int>(sx[col]), static_cast<int>(h), static_cast<int>(w)};
            } else {
                slice.source = SDL_Rect{px + static_cast<int>(sx[col]), py + static_cast<int>(sy[row]),
                                        static_cast<int>(w), static_cast<int>(h)};
            }
            slice.target = Rect(tx[col], ty[row + 1], tw, th);
        }
    }
}

void Scale9Sprite::draw(Renderer& renderer, const VisitState& state) {
    if (!frame_ || state.opacity == 0) return;
    updateSlices();
    const AffineTransform& m = state.toPixels;
    Color4B modulate(state.color, state.opacity);
    // Unturned (scaled, mirrored or not): every slice edge goes to a whole output pixel, the
    // same pixel for the two slices that share it, so that no seam opens between them at any
    // scale (a fractional edge is rounded differently by each copy).
    if (m.b == 0.0f && m.c == 0.0f) {
        for (int i = 0; i < sliceCount_; ++i) {
            const Rect& t = slices_[i].target;
            // At scale 1.25 without translation, an edge at 10 lands on 12.5 and rounds to 13 for
            // both slices beside it. A mirrored sprite gives right below left, so the edge vector
            // passed on is negative.
            const float left = std::round(m.a * t.getMinX() + m.tx),
                        right = std::round(m.a * t.getMaxX() + m.tx);
            const float top = std::round(m.d * t.getMaxY() + m.ty),
                        bottom = std::round(m.d * t.getMinY() + m.ty);
            // A slice that rounds to no pixels needs no draw; its neighbours already meet at that
            // edge.
            if (left == right || top == bottom) continue;
            renderer.drawTexture(frame_->getTexture(), slices_[i].source, frame_->isRotated(),
                                 Vec2(left, top), Vec2(right - left, 0.0f), Vec2(0.0f, bottom - top),
                                 modulate);
        }
        return;
    }
    for (int i = 0; i < sliceCount_; ++i) {
        const Rect& t = slices_[i].target;
        // Three corners are enough to describe the slice under rotation or skew; subtracting
        // topLeft cancels the translation and leaves the edge vectors.
        Vec2 topLeft = m.apply(Vec2(t.getMinX(), t.getMaxY()));
        Vec2 u = m.apply(Vec2(t.getMaxX(), t.getMaxY())) - topLeft;
        Vec2 v = m.apply(Vec2(t.getMinX(), t.getMinY())) - topLeft;
        renderer.drawTexture(frame_->getTexture(), slices_[i].source, frame_->isRotated(), topLeft, u, v,
                             modulate);
    }
}

}  // namespace eng
