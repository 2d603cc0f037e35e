/*
 * Defines the shared constants and the larger operations of the geometry and colour types.
 * Rectangles are combined and transformed through their minimum and maximum edges, and transforms
 * are composed and inverted as 2x2 matrices with a translation.
 */
#include "engine/core/Types.h"

#include <algorithm>

namespace eng {

// The initialisers here are constant expressions, so these values are ready before any dynamic
// initialiser in another file runs.
const Vec2 Vec2::ZERO{0.0f, 0.0f};
const Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0.0f, 0.0f};
const Vec2 Vec2::ANCHOR_TOP_LEFT{0.0f, 1.0f};
const Vec2 Vec2::ANCHOR_BOTTOM_RIGHT{1.0f, 0.0f};
const Vec2 Vec2::ANCHOR_TOP_RIGHT{1.0f, 1.0f};
const Vec2 Vec2::ANCHOR_MIDDLE_LEFT{0.0f, 0.5f};
const Vec2 Vec2::ANCHOR_MIDDLE_RIGHT{1.0f, 0.5f};
const Vec2 Vec2::ANCHOR_MIDDLE_TOP{0.5f, 1.0f};
const Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM{0.5f, 0.0f};
const Size Size::ZERO{0.0f, 0.0f};
const Rect Rect::ZERO{0.0f, 0.0f, 0.0f, 0.0f};

const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};
const Color3B Color3B::RED{255, 0, 0};
const Color3B Color3B::GREEN{0, 255, 0};
const Color3B Color3B::BLUE{0, 0, 255};
const Color3B Color3B::YELLOW{255, 255, 0};
const Color3B Color3B::MAGENTA{255, 0, 255};
const Color3B Color3B::ORANGE{255, 127, 0};
const Color3B Color3B::GRAY{166, 166, 166};

const Color4B Color4B::WHITE{255, 255, 255, 255};
const Color4B Color4B::BLACK{0, 0, 0, 255};
const Color4B Color4B::RED{255, 0, 0, 255};
const Color4B Color4B::GREEN{0, 255, 0, 255};
const Color4B Color4B::BLUE{0, 0, 255, 255};
const Color4B Color4B::YELLOW{255, 255, 0, 255};
const Color4B Color4B::MAGENTA{255, 0, 255, 255};
const Color4B Color4B::ORANGE{255, 127, 0, 255};
const Color4B Color4B::GRAY{166, 166, 166, 255};

const Color4F Color4F::WHITE{1, 1, 1, 1};
const Color4F Color4F::BLACK{0, 0, 0, 1};
const Color4F Color4F::RED{1, 0, 0, 1};
const Color4F Color4F::GREEN{0, 1, 0, 1};
const Color4F Color4F::BLUE{0, 0, 1, 1};
const Color4F Color4F::YELLOW{1, 1, 0, 1};
const Color4F Color4F::MAGENTA{1, 0, 1, 1};
const Color4F Color4F::ORANGE{1, 0.5f, 0, 1};
const Color4F Color4F::GRAY{0.65f, 0.65f, 0.65f, 1};

const AffineTransform AffineTransform::IDENTITY{};

namespace {
// Clamps before scaling, so out-of-range floats cannot wrap around, and adds 0.5 to round to
// nearest: 0.65 gives 165.75, stored as 166.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
}  // namespace

Color4B::Color4B(const Color4F& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

// An empty rectangle still counts as a point: ZERO joined with {10, 10, 5, 5} gives {0, 0, 15,
// 15}.
Rect Rect::unionWithRect(const Rect& r) const {
    float minX = std::min(getMinX(), r.getMinX());
    float minY = std::min(getMinY(), r.getMinY());
    float maxX = std::max(getMaxX(), r.getMaxX());
    float maxY = std::max(getMaxY(), r.getMaxY());
    return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransform::concat(const AffineTransform& in) const {
    AffineTransform t;
    t.a = a * in.a + c * in.b;
    t.b = b * in.a + d * in.b;
    t.c = a * in.c + c * in.d;
    t.d = b * in.c + d * in.d;
    // The inner translation passes through this matrix before this translation is added. With a
    // scale of 2 and tx 10 here and an inner tx of 5, the result is 2 * 5 + 10 = 20.
    t.tx = a * in.tx + c * in.ty + tx;
    t.ty = b * in.tx + d * in.ty + ty;
    return t;
}

AffineTransform AffineTransform::invert() const {
    float det = a * d - b * c;
    // A transform that flattens the plane has no inverse. Callers get the identity and no other
    // sign of it.
    if (det == 0.0f) return IDENTITY;
    float inv = 1.0f / det;
    AffineTransform t;
    t.a = d * inv;
    t.b = -b * inv;
    t.c = -c * inv;
    t.d = a * inv;
    // Undoes the translation in the inverted axes: for scale 2 and tx 10 this gives -5, so 12 maps
    // back to 12 * 0.5 - 5 = 1.
    t.tx = (c * ty - d * tx) * inv;
    t.ty = (b * tx - a * ty) * inv;
    return t;
}

Rect AffineTransform::applyToRect(const Rect& r) const {
    // All four corners are needed, since rotation or a negative scale can make any of them the
    // extreme. A quarter turn (a 0, b 1, c -1, d 0) takes {0, 0, 4, 2} to {-2, 0, 2, 4}.
    Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                 apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace eng
