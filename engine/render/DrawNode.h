#pragma once

#include <vector>

#include "engine/core/Node.h"

namespace eng {

// Lines, outlines and filled shapes in node space, kept until clear().
class DrawNode : public Node {
public:
    static DrawNode* create();
    bool init() override;

    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);
    // The outline of the rectangle with corners `origin` and `destination`.
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawPoly(const Vec2* points, int count, bool closed, const Color4F& color);
    // A filled convex polygon.
    void drawSolidPoly(const Vec2* points, int count, const Color4F& color);
    void drawCircle(const Vec2& center, float radius, int segments, const Color4F& color);
    void drawDot(const Vec2& center, float radius, const Color4F& color);
    // Width in design units of the lines drawn from now on.
    void setLineWidth(float width) { lineWidth_ = width; }
    float getLineWidth() const { return lineWidth_; }
    void clear();
    bool isEmpty() const { return shapes_.empty(); }

    void draw(Renderer& renderer, const VisitState& state) override;
    const char* getDescription() const override { return "DrawNode"; }

private:
    enum class Kind { LINES, SOLID_RECT, SOLID_POLY };
    struct Shape {
        Kind kind;
        Color4B color;
        size_t first;
        int count;
        float lineWidth;
    };
    void addShape(Kind kind, const Vec2* points, int count, const Color4F& color);

    std::vector<Shape> shapes_;
    std::vector<Vec2> points_;
    std::vector<Vec2> scratch_;  // transformed points, reused every frame
    float lineWidth_ = 1.0f;
};

}  // namespace eng
