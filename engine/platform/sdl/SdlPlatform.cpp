#include "engine/platform/sdl/SdlPlatform.h"

#include <SDL_image.h>
#include <SDL_syswm.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlInput.h"

#if defined(HT_HAVE_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace eng {

namespace {

// Room left for a title bar and a panel when the display is smaller than the window.
constexpr int kDisplayMargin = 48;

// The window keeps its shape and fits the usable part of the display.
void FitToDisplay(int& width, int& height) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    const double room = std::min(static_cast<double>(usable.w) / width,
                                 static_cast<double>(usable.h - kDisplayMargin) / height);
    if (room >= 1.0) return;
    width = std::max(SdlPlatform::kMinWidth, static_cast<int>(width * room));
    height = std::max(SdlPlatform::kMinHeight, static_cast<int>(height * room));
}

// Mesa's llvmpipe and softpipe draw GL on the CPU, slower than SDL's software renderer (about
// 2 ms a frame plus 4.5 us a sprite against 1 ms plus 2.5 us, and 1.6 ms of CPU per shown frame
// against 0.1 ms).
bool IsSoftwareGL(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string(info.name).rfind("opengl", 0) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* raw = getString ? getString(kGlRenderer) : nullptr;
    if (!raw) return false;
    std::string name(reinterpret_cast<const char*>(raw));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (name.find(soft) != std::string::npos) return true;
    return false;
}

// On desktop Linux every GPU driver works through a device node; without one, GL could only be
// Mesa drawing on the CPU, which gives way to the software renderer below anyway. Loading it just
// to find that out cost 0.3 to 0.5 s of the start in a window and left 70 MB of its compiler mapped.
bool NoGpuDevice() {
#if defined(__linux__) && !defined(__ANDROID__)
    std::error_code error;
    for (const char* node : {"/dev/dri", "/dev/nvidia0", "/dev/dxg"})
        if (std::filesystem::exists(node, error)) return false;
    return true;
#else
    return false;
#endif
}

// On X11 a fullscreen request is a message to the window manager; with none running it is lost.
bool HasWindowManager(SDL_Window* window) {
#if defined(HT_HAVE_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                                          &type, &format, &count, &after, &data) == Success &&
                       type == XA_WINDOW && count == 1;
    if (data) XFree(data);
    return found;
#else
    (void)window;
    return true;
#endif
}

}  // namespace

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
    int width = options.width, height = options.height;
    FitToDisplay(width, height);
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, SDL_WINDOW_RESIZABLE);
    if (!window_) {
        log("[Application] cannot open a window: %s", SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window_, kMinWidth, kMinHeight);
    if (!createRenderer()) return false;
    if (options.fullscreen) setFullscreen(true);
    syncFrameSize();
    const Size& frame = Director::getInstance()->getFrameSize();
    log("[Application] window %.0f x %.0f, renderer %s%s", static_cast<double>(frame.width),
        static_cast<double>(frame.height), renderer_->getName(), vsync_ ? " (vsync offered)" : "");
    return true;
}

bool SdlPlatform::createRenderer() {
    // A renderer asked for by name (SDL_RENDER_DRIVER) is kept as it is.
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool named = asked && *asked;
    const bool probe = named || !NoGpuDevice();
    if (probe)
        sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (sdlRenderer_ && !named && IsSoftwareGL(sdlRenderer_)) {
        SDL_DestroyRenderer(sdlRenderer_);
        sdlRenderer_ = nullptr;
    } else if (!sdlRenderer_ && probe) {
        log("[Application] no accelerated renderer (%s); using the software renderer", SDL_GetError());
    }
    if (!sdlRenderer_)
        sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_PRESENTVSYNC);
    if (!sdlRenderer_) sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!sdlRenderer_) {
        log("[Application] cannot create a renderer: %s", SDL_GetError());
        return false;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(sdlRenderer_, &info);
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_, (std::string("sdl-") + info.name).c_str());
    return true;
}

void SdlPlatform::syncFrameSize() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(sdlRenderer_, &w, &h) != 0 || w <= 0 || h <= 0) return;
    Director* director = Director::getInstance();
    const Size size(static_cast<float>(w), static_cast<float>(h));
    if (!(director->getFrameSize() == size)) director->setFrameSize(size);
}

bool SdlPlatform::pollEvents() {
    SDL_Event event;
    bool open = true;
    while (SDL_PollEvent(&event))
        if (!HandleSdlEvent(event)) open = false;
    syncFrameSize();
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

void SdlPlatform::setVsync(bool on) {
    if (SDL_RenderSetVSync(sdlRenderer_, on ? 1 : 0) == 0) vsync_ = on;
}

void SdlPlatform::setFullscreen(bool fullscreen) {
    if (fullscreen == isFullscreen()) return;
    if (!fullscreen && ownFullscreen_) {
        ownFullscreen_ = false;
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    } else if (fullscreen && !HasWindowManager(window_)) {
        SDL_Rect display;
        const int index = std::max(0, SDL_GetWindowDisplayIndex(window_));
        if (SDL_GetDisplayBounds(index, &display) != 0) {
            log("[Application] no display size for fullscreen: %s", SDL_GetError());
            return;
        }
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        ownFullscreen_ = true;
        SDL_SetWindowPosition(window_, display.x, display.y);
        SDL_SetWindowSize(window_, display.w, display.h);
        SDL_RaiseWindow(window_);
    } else if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log("[Application] cannot %s fullscreen: %s", fullscreen ? "enter" : "leave", SDL_GetError());
    }
    syncFrameSize();
}

bool SdlPlatform::isFullscreen() const {
    return ownFullscreen_ ||
           (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

}  // namespace eng
