#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/render/Renderer.h"

namespace eng {

// The Renderer over an SDL_Renderer (a window's accelerated or software renderer, or the software
// renderer of a memory surface). It does not own the SDL_Renderer.
class SdlRenderer : public Renderer {
public:
    SdlRenderer(SDL_Renderer* renderer, const char* name);

    const char* getName() const override { return name_.c_str(); }
    SDL_Renderer* getSDLRenderer() const override { return renderer_; }
    Size getOutputSize() const override;

    void beginFrame(const Color4B& clear) override;
    void endFrame() override;
    void drawTexture(Texture2D* texture, const SDL_Rect& source, bool rotated, const Vec2& origin,
                     const Vec2& u, const Vec2& v, const Color4B& modulate) override;
    void fillQuad(const Vec2& origin, const Vec2& u, const Vec2& v, const Color4B& color) override;
    void drawLines(const Vec2* points, int count, const Color4B& color) override;
    void fillPolygon(const Vec2* points, int count, const Color4B& color) override;
    void setClipRect(const SDL_Rect* rect) override;
    SDL_Texture* createTexture(SDL_Surface* surface) override;
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;

private:
    void applyModulation(Texture2D* texture, const Color4B& modulate);
    void applyFilter(Texture2D* texture, bool smooth);
    void drawSkewed(SDL_Texture* texture, const SDL_Rect& source, int textureW, int textureH,
                    const Vec2& origin, const Vec2& u, const Vec2& v, const Color4B& modulate);

    SDL_Renderer* renderer_;
    std::string name_;
    std::vector<SDL_FPoint> points_;    // reused for lines
    std::vector<SDL_Vertex> vertices_;  // reused for polygons
    unsigned int frame_ = 0;            // counts beginFrame calls
};

}  // namespace eng
