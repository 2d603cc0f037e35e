#pragma once

#include <SDL.h>

#include <memory>

#include "engine/platform/Platform.h"
#include "engine/platform/sdl/SdlRenderer.h"

namespace eng {

// No window and no devices: SDL's software renderer draws on a memory surface whose pixels stay
// readable, and the clock advances one fixed step per frame so a run repeats exactly.
class HeadlessPlatform : public Platform {
public:
    ~HeadlessPlatform() override;
    const char* getName() const override { return "headless"; }
    bool init(const ApplicationOptions& options) override;
    Renderer* getRenderer() override { return renderer_.get(); }
    bool pollEvents() override;
    double now() const override { return clock_; }
    // Advances the clock to the time asked for: nothing waits.
    void waitUntil(double time) override {
        if (time > clock_) clock_ = time;
    }
    bool isHeadless() const override { return true; }
    SDL_Surface* getSurface() const { return surface_; }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    double clock_ = 0.0;
};

}  // namespace eng
