#pragma once

#include <string>

namespace eng {

class Renderer;
struct ApplicationOptions;

// A backend: where frames go and where input comes from. "sdl" opens a window; "headless" draws
// on a memory surface with no window and no devices, on a fixed-step clock.
class Platform {
public:
    virtual ~Platform() = default;
    virtual const char* getName() const = 0;
    virtual bool init(const ApplicationOptions& options) = 0;
    virtual Renderer* getRenderer() = 0;
    // Handles the pending window and input events; answers false when the window was closed.
    virtual bool pollEvents() = 0;
    // Seconds since start; the headless clock advances one fixed step per frame.
    virtual double now() const = 0;
    // Waits until the next frame is due (the headless backend never waits).
    virtual void waitUntil(double time) = 0;
    virtual bool isHeadless() const = 0;
    // The renderer waits for the display when it shows a frame (the driver may still not wait).
    virtual bool hasVsync() const { return false; }
    virtual void setVsync(bool on) { (void)on; }
    virtual void setFullscreen(bool fullscreen) { (void)fullscreen; }
    virtual bool isFullscreen() const { return false; }
};

}  // namespace eng
