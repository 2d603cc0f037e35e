#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Types.h"

namespace eng {

class ActionManager;
class EventDispatcher;
class Node;
struct VisitState;
class Renderer;
class Scene;
class Scheduler;

// How the design area maps onto the window.
enum class ResolutionPolicy {
    // Scale until the window is filled; what overflows is cropped (the visible size shrinks).
    NO_BORDER,
    // Scale until the whole design area fits; the rest of the window is letterboxed.
    SHOW_ALL,
};

// Drives one scene graph: the running scene and the scene stack, the frame step (scheduler,
// actions, drawing, the autorelease pool), the design resolution and the pause state.
class Director {
public:
    static Director* getInstance();

    // --- view ---
    // The window (or memory surface) size in pixels; the platform sets it and again on resize.
    void setFrameSize(const Size& size);
    const Size& getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // Once the screens are laid out for the visible area, a desktop window may still be resized
    // or go fullscreen. With this on, later frame sizes keep the visible area as it is and show
    // all of it, letterboxed, so nothing laid out is ever cropped. A new design resolution ends it.
    void keepVisibleAreaOnResize(bool keep);
    bool isVisibleAreaKept() const { return keepVisibleArea_; }
    const Size& getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // The design size (the size scenes lay out in).
    const Size& getWinSize() const { return designSize_; }
    // The part of the design area that shows, and where it starts.
    Size getVisibleSize() const { return visibleSize_; }
    Vec2 getVisibleOrigin() const { return visibleOrigin_; }
    // Pixels per design unit and the design area's origin on the frame (top-left, in pixels).
    float getViewScale() const { return viewScale_; }
    Vec2 getViewOffset() const { return viewOffset_; }
    // Window pixels (y down) to design coordinates (y up), and back.
    Vec2 convertFrameToDesign(const Vec2& pixel) const;
    Vec2 convertDesignToFrame(const Vec2& point) const;
    void setDisplayStats(bool show) { displayStats_ = show; }
    bool isDisplayStats() const { return displayStats_; }

    // --- loop ---
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval_; }
    // Stops drawing and stepping frames until startAnimation (the loop keeps handling events).
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // Pauses the scheduler and the actions (drawing goes on).
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    // Asks the loop to end after this frame.
    void end();
    bool hasEnded() const { return ended_; }
    unsigned int getTotalFrames() const { return totalFrames_; }

    // --- scenes ---
    void runWithScene(Scene* scene);
    // The switch happens at the start of the next frame.
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    void popToRootScene();
    Scene* getRunningScene() const { return runningScene_; }
    size_t getSceneStackSize() const { return sceneStack_.size(); }

    // --- services ---
    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_; }
    void setRenderer(Renderer* renderer);
    Renderer* getRenderer() const { return renderer_; }
    Color4B getClearColor() const { return clearColor_; }
    void setClearColor(const Color4B& color) { clearColor_ = color; }

    // One frame: pending scene switch, timers and actions with dt seconds, drawing, the requested
    // screenshots, the note, and showing the frame (once).
    void mainLoop(float dt);
    // Called at the start of every frame with its seconds, also while paused (services that must
    // keep time while the game is paused, such as a full-screen card shown over it).
    void setFrameHook(std::function<void(float)> hook) { frameHook_ = std::move(hook); }
    // Draws the running scene and shows it, without stepping time (tools without a frame loop).
    void drawScene();
    // Draws the running scene now and writes it as a PNG, without showing it (tests and tools that
    // step frames themselves). Answers false when no renderer can read pixels.
    bool saveScreenshot(const std::string& path);
    // The next frame the loop draws is written as a PNG just before it is shown, so the file holds
    // exactly what the window shows (without the note). `done` hears the outcome.
    using ScreenshotDone = std::function<void(bool written, const std::string& path)>;
    void requestScreenshot(const std::string& path, ScreenshotDone done);
    size_t getPendingScreenshots() const { return screenshotRequests_.size(); }
    // A short line over every scene at the bottom of the visible area, fading out after `seconds`
    // (the engine's own notes, such as the name of a screenshot). A new note replaces the last.
    void showNote(const std::string& text, float seconds);
    const std::string& getNoteText() const { return noteText_; }
    // Seconds the last frame took to update and draw, and to be shown (a vsync'd show waits for
    // the display here).
    double getLastWorkSeconds() const { return lastWork_; }
    double getLastPresentSeconds() const { return lastPresent_; }
    // Ends every scene and clears the services (tests call it between cases).
    void reset();

private:
    Director();
    void setNextScene();
    void updateView();
    // Answers whether a frame was drawn (a renderer and a running scene).
    bool render();
    VisitState rootVisitState() const;
    void serveScreenshots();
    void drawNote(float dt);
    void clearNote();

    Scheduler* scheduler_ = nullptr;
    ActionManager* actionManager_ = nullptr;
    EventDispatcher* eventDispatcher_ = nullptr;
    Renderer* renderer_ = nullptr;

    Scene* runningScene_ = nullptr;
    Scene* nextScene_ = nullptr;
    bool sendCleanupToScene_ = false;
    std::vector<Scene*> sceneStack_;

    Size frameSize_{1136.0f, 852.0f};
    Size designSize_{1136.0f, 852.0f};
    ResolutionPolicy policy_ = ResolutionPolicy::SHOW_ALL;
    Size visibleSize_{1136.0f, 852.0f};
    Vec2 visibleOrigin_;
    float viewScale_ = 1.0f;
    Vec2 viewOffset_;
    Color4B clearColor_ = Color4B::BLACK;

    double animationInterval_ = 1.0 / 60.0;
    bool animating_ = true;
    bool paused_ = false;
    bool ended_ = false;
    bool displayStats_ = false;
    unsigned int totalFrames_ = 0;
    std::function<void(float)> frameHook_;
    bool keepVisibleArea_ = false;
    struct ScreenshotRequest {
        std::string path;
        ScreenshotDone done;
    };
    std::vector<ScreenshotRequest> screenshotRequests_;
    Node* note_ = nullptr;
    std::string noteText_;
    float noteLeft_ = 0.0f;
    double lastWork_ = 0.0;
    bool trimTextures_ = false;  // a scene switch happened: trim the texture cache after the drain
    double lastPresent_ = 0.0;
};

}  // namespace eng
