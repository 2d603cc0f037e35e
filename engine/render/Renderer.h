#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Types.h"

namespace eng {

class Texture2D;

// Counts of the SDL calls of the current frame (the cheapest call per quad is chosen).
struct RenderStats {
    unsigned int copies = 0;         // SDL_RenderCopyF: unrotated, unflipped quads
    unsigned int copiesEx = 0;       // SDL_RenderCopyExF: rotated or flipped quads
    unsigned int geometry = 0;       // SDL_RenderGeometry: skewed quads and polygons
    unsigned int fills = 0;          // SDL_RenderFillRectF
    unsigned int lines = 0;          // SDL_RenderDrawLinesF
    unsigned int filterChanges = 0;  // a texture switched between pixel-exact and smooth
};

// The one drawing interface of the engine. Coordinates are output pixels, y down. A quad is given by
// its top-left corner and its top (u) and left (v) edges, so any affine transform can be drawn;
// the backend picks the cheapest call the shape allows.
class Renderer {
public:
    virtual ~Renderer() = default;

    virtual const char* getName() const = 0;
    virtual SDL_Renderer* getSDLRenderer() const = 0;
    virtual Size getOutputSize() const = 0;

    virtual void beginFrame(const Color4B& clear) = 0;
    virtual void endFrame() = 0;

    // `rotated`: the source region holds the picture turned 90 degrees clockwise (atlas packers).
    virtual void drawTexture(Texture2D* texture, const SDL_Rect& source, bool rotated, const Vec2& origin,
                             const Vec2& u, const Vec2& v, const Color4B& modulate) = 0;
    virtual void fillQuad(const Vec2& origin, const Vec2& u, const Vec2& v, const Color4B& color) = 0;
    // A polyline through `count` points.
    virtual void drawLines(const Vec2* points, int count, const Color4B& color) = 0;
    // A convex polygon, filled.
    virtual void fillPolygon(const Vec2* points, int count, const Color4B& color) = 0;
    // Keeps drawing inside the rectangle (letterboxing); an empty rectangle turns clipping off.
    virtual void setClipRect(const SDL_Rect* rect) = 0;

    // A texture of the surface's pixels, owned by the caller (nullptr with a log line on failure).
    virtual SDL_Texture* createTexture(SDL_Surface* surface) = 0;
    // The last drawn frame as RGBA rows, top row first.
    virtual bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;

    const RenderStats& getStats() const { return stats_; }
    void resetStats() { stats_ = RenderStats{}; }

protected:
    RenderStats stats_;
};

// Writes RGBA rows as a PNG file; answers false with a log line on failure.
bool WritePNG(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace eng
