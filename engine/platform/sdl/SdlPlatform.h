#pragma once

#include <SDL.h>

#include <memory>

#include "engine/platform/Platform.h"
#include "engine/platform/sdl/SdlRenderer.h"

namespace eng {

// A desktop window with SDL's accelerated renderer (the software renderer when none works, or when
// the GL driver itself rasterises in software, which is slower than SDL's own).
class SdlPlatform : public Platform {
public:
    // Every screen stays usable down to this window size (0.7 of the design).
    static constexpr int kMinWidth = 800;
    static constexpr int kMinHeight = 600;

    ~SdlPlatform() override;
    const char* getName() const override { return "sdl"; }
    bool init(const ApplicationOptions& options) override;
    Renderer* getRenderer() override { return renderer_.get(); }
    bool pollEvents() override;
    double now() const override;
    void waitUntil(double time) override;
    bool isHeadless() const override { return false; }
    bool hasVsync() const override { return vsync_; }
    void setVsync(bool on) override;
    void setFullscreen(bool fullscreen) override;
    bool isFullscreen() const override;

private:
    bool createRenderer();
    // The frame size follows what the renderer draws on (also when no resize event came).
    void syncFrameSize();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    bool vsync_ = false;
    // Without a window manager nobody carries out SDL's fullscreen request: the window itself is
    // moved over the whole display and put back afterwards.
    bool ownFullscreen_ = false;
    SDL_Rect windowed_{0, 0, 0, 0};
};

}  // namespace eng
