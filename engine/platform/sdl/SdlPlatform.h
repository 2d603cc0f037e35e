#pragma once

#include <SDL.h>

#include <memory>

#include "engine/platform/Platform.h"
#include "engine/platform/sdl/SdlRenderer.h"

namespace eng {

// A desktop window with SDL's accelerated renderer (the software renderer when none works).
class SdlPlatform : public Platform {
public:
    ~SdlPlatform() override;
    const char* getName() const override { return "sdl"; }
    bool init(const ApplicationOptions& options) override;
    Renderer* getRenderer() override { return renderer_.get(); }
    bool pollEvents() override;
    double now() const override;
    void waitUntil(double time) override;
    bool isHeadless() const override { return false; }
    void setFullscreen(bool fullscreen) override;
    bool isFullscreen() const override;

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
};

}  // namespace eng
