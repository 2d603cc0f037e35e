#include "engine/platform/sdl/SdlPlatform.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlInput.h"

namespace eng {

SdlPlatform::~SdlPlatform() {
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlPlatform::init(const ApplicationOptions& options) {
    // Without this a software renderer on the x11 or offscreen drivers is uploaded through GL
    // every frame (about 5 ms).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log("[Application] cannot open the display: %s", SDL_GetError());
        return false;
    }
    const GLContextAttrs& gl = Application::getInstance()->getGLContextAttrs();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, gl.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, gl.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, gl.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, gl.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, gl.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, gl.stencil);
    Uint32 flags = SDL_WINDOW_RESIZABLE | (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options.width, options.height, flags);
    if (!window_) {
        log("[Application] cannot open a window: %s", SDL_GetError());
        return false;
    }
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    const char* name = "sdl-accelerated";
    if (!sdlRenderer_) {
        log("[Application] no accelerated renderer (%s); using the software renderer", SDL_GetError());
        sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        name = "sdl-software";
    }
    if (!sdlRenderer_) {
        log("[Application] cannot create a renderer: %s", SDL_GetError());
        return false;
    }
    renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_, name);
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    Director::getInstance()->setFrameSize(Size(static_cast<float>(w), static_cast<float>(h)));
    return true;
}

bool SdlPlatform::pollEvents() {
    SDL_Event event;
    bool open = true;
    while (SDL_PollEvent(&event))
        if (!HandleSdlEvent(event)) open = false;
    return open;
}

double SdlPlatform::now() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlPlatform::waitUntil(double time) {
    double left = time - now();
    if (left > 0.002) SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000.0));
}

void SdlPlatform::setFullscreen(bool fullscreen) {
    SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    Director::getInstance()->setFrameSize(Size(static_cast<float>(w), static_cast<float>(h)));
}

bool SdlPlatform::isFullscreen() const {
    return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

}  // namespace eng
