#include "engine/platform/sdl/SdlRenderer.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"

namespace eng {

namespace {
constexpr float kEpsilon = 1e-3f;
constexpr float kDegrees = 57.29577951308232f;

bool IsZero(float v) {
    return std::fabs(v) < kEpsilon;
}

// Within a hundredth of a pixel of the source size: drawn at its own size.
bool IsScale1(float drawn, float source) {
    return std::fabs(drawn - source) < 0.01f;
}
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, const char* name) : renderer_(renderer), name_(name) {
    points_.reserve(64);
    vertices_.reserve(64);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

Size SdlRenderer::getOutputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return Size(static_cast<float>(w), static_cast<float>(h));
}

void SdlRenderer::beginFrame(const Color4B& clear) {
    // 0 marks a texture never drawn.
    if (++frame_ == 0) frame_ = 1;
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::endFrame() {
    SDL_RenderPresent(renderer_);
}

void SdlRenderer::applyModulation(Texture2D* texture, const Color4B& modulate) {
    // Modulation slows the software renderer down, so it is set only when it changes and white
    // stays white.
    if (texture->appliedModulation == modulate) return;
    SDL_Texture* t = texture->getSDLTexture();
    SDL_SetTextureColorMod(t, modulate.r, modulate.g, modulate.b);
    SDL_SetTextureAlphaMod(t, modulate.a);
    texture->appliedModulation = modulate;
}

// A quad that maps texels one to one onto pixels stays pixel-exact (nearest); anything scaled or
// turned is filtered (linear), or small text breaks up: at 0.7 x a nearest-scaled "한" reads "아".
// SDL reads a texture's filter when it executes its queued draws, so draws of this texture already
// queued are flushed first. Its GL renderers also bind the texture behind their own state cache
// when the filter changes; binding it through SDL puts the cache right again (the call answers
// "unsupported" on the software renderer, which has no such cache).
void SdlRenderer::applyFilter(Texture2D* texture, bool smooth) {
    const SDL_ScaleMode mode = smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    if (texture->appliedScaleMode != mode) {
        SDL_Texture* t = texture->getSDLTexture();
        if (texture->drawnInFrame == frame_) SDL_RenderFlush(renderer_);
        SDL_SetTextureScaleMode(t, mode);
        SDL_GL_BindTexture(t, nullptr, nullptr);
        texture->appliedScaleMode = mode;
        ++stats_.filterChanges;
    }
    texture->drawnInFrame = frame_;
}

// The quad's top-left corner is `origin`, its top edge `u` and its left edge `v` (pixels, y down).
// An axis-aligned quad is one SDL_RenderCopyF; a rotated or mirrored one SDL_RenderCopyExF; only a
// skew needs SDL_RenderGeometry.
void SdlRenderer::drawTexture(Texture2D* texture, const SDL_Rect& source, bool rotated, const Vec2& origin,
                              const Vec2& uIn, const Vec2& vIn, const Color4B& modulate) {
    if (!texture || !texture->getSDLTexture() || modulate.a == 0) return;
    Vec2 o = origin, u = uIn, v = vIn;
    if (rotated) {
        // The stored region is the picture turned clockwise: its top-left is the picture's
        // bottom-left, its top edge runs up the picture's left side.
        o = origin + vIn;
        u = -vIn;
        v = uIn;
    }
    applyModulation(texture, modulate);
    SDL_Texture* t = texture->getSDLTexture();
    const float sourceW = static_cast<float>(source.w), sourceH = static_cast<float>(source.h);
    if (IsZero(u.y) && IsZero(v.x)) {
        int flip = (u.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (v.y < 0 ? SDL_FLIP_VERTICAL : 0);
        SDL_FRect dst{u.x < 0 ? o.x + u.x : o.x, v.y < 0 ? o.y + v.y : o.y, std::fabs(u.x), std::fabs(v.y)};
        applyFilter(texture, !IsScale1(dst.w, sourceW) || !IsScale1(dst.h, sourceH));
        if (flip == 0) {
            SDL_RenderCopyF(renderer_, t, &source, &dst);
            ++stats_.copies;
        } else {
            SDL_RenderCopyExF(renderer_, t, &source, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
            ++stats_.copiesEx;
        }
        return;
    }
    float width = u.length();
    float height = v.length();
    if (std::fabs(u.dot(v)) <= kEpsilon * width * height + kEpsilon) {
        // A rotation with scale, perhaps mirrored: rotate about the quad's centre.
        float cross = u.x * v.y - u.y * v.x;
        bool mirrored = cross < 0;
        Vec2 axis = mirrored ? -u : u;
        double angle = std::atan2(axis.y, axis.x) * kDegrees;
        Vec2 center = o + (u + v) * 0.5f;
        SDL_FRect dst{center.x - width * 0.5f, center.y - height * 0.5f, width, height};
        const bool quarterTurn = IsZero(u.x) || IsZero(u.y);
        applyFilter(texture, !quarterTurn || !IsScale1(width, sourceW) || !IsScale1(height, sourceH));
        SDL_RenderCopyExF(renderer_, t, &source, &dst, angle, nullptr,
                          mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        ++stats_.copiesEx;
        return;
    }
    applyFilter(texture, true);
    drawSkewed(t, source, texture->getPixelsWide(), texture->getPixelsHigh(), o, u, v, modulate);
}

void SdlRenderer::drawSkewed(SDL_Texture* texture, const SDL_Rect& source, int textureW, int textureH,
                             const Vec2& o, const Vec2& u, const Vec2& v, const Color4B& modulate) {
    if (textureW <= 0 || textureH <= 0) return;
    float u0 = static_cast<float>(source.x) / static_cast<float>(textureW);
    float v0 = static_cast<float>(source.y) / static_cast<float>(textureH);
    float u1 = static_cast<float>(source.x + source.w) / static_cast<float>(textureW);
    float v1 = static_cast<float>(source.y + source.h) / static_cast<float>(textureH);
    // The texture's own modulation already applies; vertex colours stay white.
    (void)modulate;
    SDL_Color white{255, 255, 255, 255};
    Vec2 p1 = o + u, p2 = o + u + v, p3 = o + v;
    SDL_Vertex quad[4] = {{{o.x, o.y}, white, {u0, v0}},
                          {{p1.x, p1.y}, white, {u1, v0}},
                          {{p2.x, p2.y}, white, {u1, v1}},
                          {{p3.x, p3.y}, white, {u0, v1}}};
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, texture, quad, 4, kIndices, 6);
    ++stats_.geometry;
}

void SdlRenderer::fillQuad(const Vec2& o, const Vec2& u, const Vec2& v, const Color4B& color) {
    if (color.a == 0) return;
    if (IsZero(u.y) && IsZero(v.x)) {
        SDL_FRect rect{u.x < 0 ? o.x + u.x : o.x, v.y < 0 ? o.y + v.y : o.y, std::fabs(u.x), std::fabs(v.y)};
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(renderer_, &rect);
        ++stats_.fills;
        return;
    }
    Vec2 corners[4] = {o, o + u, o + u + v, o + v};
    fillPolygon(corners, 4, color);
}

void SdlRenderer::drawLines(const Vec2* points, int count, const Color4B& color) {
    if (count < 2 || color.a == 0) return;
    points_.clear();
    for (int i = 0; i < count; ++i) points_.push_back({points[i].x, points[i].y});
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderDrawLinesF(renderer_, points_.data(), count);
    ++stats_.lines;
}

void SdlRenderer::fillPolygon(const Vec2* points, int count, const Color4B& color) {
    if (count < 3 || color.a == 0) return;
    vertices_.clear();
    SDL_Color c{color.r, color.g, color.b, color.a};
    // A fan from the first point, as triangles.
    for (int i = 1; i + 1 < count; ++i) {
        for (int k : {0, i, i + 1}) vertices_.push_back({{points[k].x, points[k].y}, c, {0, 0}});
    }
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), nullptr, 0);
    ++stats_.geometry;
}

void SdlRenderer::setClipRect(const SDL_Rect* rect) {
    SDL_RenderSetClipRect(renderer_, rect);
}

SDL_Texture* SdlRenderer::createTexture(SDL_Surface* surface) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    if (!texture) {
        log("[Renderer] cannot create a texture: %s", SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

bool SdlRenderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0) {
        log("[Renderer] cannot read the frame size: %s", SDL_GetError());
        return false;
    }
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) != 0) {
        log("[Renderer] cannot read the frame: %s", SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace eng
