/*
 * Records shapes when they are requested and replays them whenever the node is drawn. All points
 * sit in one shared array, and a Shape refers to its own by start index and count, along with its
 * colour and the line width in force when it was added. Outlines, circles and dots are reduced to
 * point lists up front, so draw handles just three kinds: it maps the points to pixels, tints the
 * colour and picks the renderer call.
 */
#include "engine/render/DrawNode.h"

#include <cmath>

#include "engine/render/Renderer.h"

namespace eng {

DrawNode* DrawNode::create() {
    return CreateAutoreleased<DrawNode>();
}

bool DrawNode::init() {
    return true;
}

void DrawNode::addShape(Kind kind, const Vec2* points, int count, const Color4F& color) {
    if (!points || count <= 0) return;
    // The start index has to be taken before the points are appended. An index stays valid when
    // the array grows and moves, which a pointer would not.
    shapes_.push_back(Shape{kind, Color4B(color), points_.size(), count, lineWidth_});
    points_.insert(points_.end(), points, points + count);
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color) {
    Vec2 line[2] = {from, to};
    addShape(Kind::LINES, line, 2, color);
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    Vec2 outline[5] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y),
                       origin};
    addShape(Kind::LINES, outline, 5, color);
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    Vec2 corners[2] = {origin, destination};
    addShape(Kind::SOLID_RECT, corners, 2, color);
}

void DrawNode::drawPoly(const Vec2* points, int count, bool closed, const Color4F& color) {
    if (!points || count < 2) return;
    std::vector<Vec2> line(points, points + count);
    if (closed) line.push_back(points[0]);
    addShape(Kind::LINES, line.data(), static_cast<int>(line.size()), color);
}

void DrawNode::drawSolidPoly(const Vec2* points, int count, const Color4F& color) {
    if (count >= 3) addShape(Kind::SOLID_POLY, points, count, color);
}

namespace {
std::vector<Vec2> CirclePoints(const Vec2& center, float radius, int segments) {
    segments = segments < 3 ? 3 : segments;
    std::vector<Vec2> points;
    points.reserve(static_cast<size_t>(segments) + 1);
    // Running up to i == segments repeats the starting point, up to rounding, so an outline
    // closes: 4 segments give 5 points.
    for (int i = 0; i <= segments; ++i) {
        float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
        points.emplace_back(center.x + radius * std::cos(a), center.y + radius * std::sin(a));
    }
    return points;
}
}  // namespace

void DrawNode::drawCircle(const Vec2& center, float radius, int segments, const Color4F& color) {
    std::vector<Vec2> points = CirclePoints(center, radius, segments);
    addShape(Kind::LINES, points.data(), static_cast<int>(points.size()), color);
}

void DrawNode::drawDot(const Vec2& center, float radius, const Color4F& color) {
    std::vector<Vec2> points = CirclePoints(center, radius, 24);
    // Drops the repeated closing point, leaving the 24 distinct corners of the polygon.
    points.pop_back();
    addShape(Kind::SOLID_POLY, points.data(), static_cast<int>(points.size()), color);
}

void DrawNode::clear() {
    // Both arrays must be emptied together, since shapes index into the points. The current line
    // width is kept.
    shapes_.clear();
    points_.clear();
}

void DrawNode::draw(Renderer& renderer, const VisitState& state) {
    const AffineTransform& m = state.toPixels;
    // The root of the determinant's size is the average scale: scaling by 2 and 8 gives 4, so a
    // line has one width in all directions. The absolute value covers mirrored transforms.
    float pixelScale = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    for (const Shape& shape : shapes_) {
        // Multiplying before dividing keeps the precision: 200 tinted by 128 gives 25600 / 255 =
        // 100.
        Color4B color(static_cast<uint8_t>(shape.color.r * state.color.r / 255),
                      static_cast<uint8_t>(shape.color.g * state.color.g / 255),
                      static_cast<uint8_t>(shape.color.b * state.color.b / 255),
                      static_cast<uint8_t>(shape.color.a * state.opacity / 255));
        const Vec2* p = points_.data() + shape.first;
        if (shape.kind == Kind::SOLID_RECT) {
            // Node space has y up, so with p[0] at the lower left and p[1] at the upper right this
            // is the top left corner. The two vectors then run along the top edge and down the
            // left one, and carry any rotation with them.
            Vec2 topLeft = m.apply(Vec2(p[0].x, p[1].y));
            renderer.fillQuad(topLeft, m.apply(p[1]) - topLeft, m.apply(p[0]) - topLeft, color);
            continue;
        }
        scratch_.clear();
        for (int i = 0; i < shape.count; ++i) scratch_.push_back(m.apply(p[i]));
        if (shape.kind == Kind::SOLID_POLY) {
            renderer.fillPolygon(scratch_.data(), shape.count, color);
            continue;
        }
        float width = shape.lineWidth * pixelScale;
        if (width <= 1.5f) {
            renderer.drawLines(scratch_.data(), shape.count, color);
            continue;
        }
        // Wide lines: one quad per segment, centred on the line.
        for (int i = 0; i + 1 < shape.count; ++i) {
            Vec2 a = scratch_[static_cast<size_t>(i)], b = scratch_[static_cast<size_t>(i) + 1];
            Vec2 d = b - a;
            float length = d.length();
            // A segment without length has no direction, and the next line would divide by zero.
            if (length <= 0.0f) continue;
            // This is half the width at right angles to the segment. For d = (10, 0) and width 4
            // it is (0, 2), so the quad starts at a - (0, 2) and is 4 across.
            Vec2 normal = Vec2(-d.y, d.x) * (width * 0.5f / length);
            renderer.fillQuad(a - normal, d, normal * 2.0f, color);
        }
    }
}

}  // namespace eng
