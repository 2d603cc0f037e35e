/*
 * Runs the engine without a window by letting SDL's software renderer draw into a memory surface.
 * init builds the surface, the SDL renderer and its wrapper in that order, then gives the Director
 * the frame size. pollEvents passes queued SDL events to the same HandleSdlEvent that the windowed
 * backend uses.
 */
#include "engine/platform/headless/HeadlessPlatform.h"

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlInput.h"

namespace eng {

HeadlessPlatform::~HeadlessPlatform() {
    // Teardown reverses creation: the wrapper uses the SDL renderer, which draws on the surface.
    // The null checks cover an init that stopped halfway.
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (SDL_WasInit(SDL_INIT_EVENTS)) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

bool HeadlessPlatform::init(const ApplicationOptions& options) {
    if (options.width <= 0 || options.height <= 0 || options.width > 8192 || options.height > 8192) {
        log("[Application] invalid headless size %d x %d", options.width, options.height);
        return false;
    }
    // The event queue exists without a video device: scripted and injected SDL events still flow.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) log("[Application] no SDL event queue: %s", SDL_GetError());
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32, SDL_PIXELFORMAT_ARGB8888);
    sdlRenderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (!sdlRenderer_) {
        log("[Application] cannot create the headless renderer: %s", SDL_GetError());
        return false;
    }
    renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_, "headless");
    Director::getInstance()->setFrameSize(
        Size(static_cast<float>(options.width), static_cast<float>(options.height)));
    clock_ = 0.0;
    return true;
}

bool HeadlessPlatform::pollEvents() {
    SDL_Event event;
    bool open = true;
    // Draining goes on after a quit request, so events queued behind it are still handled.
    while (SDL_WasInit(SDL_INIT_EVENTS) && SDL_PollEvent(&event))
        if (!HandleSdlEvent(event)) open = false;
    return open;
}

}  // namespace eng
