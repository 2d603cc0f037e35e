/*
 * Steps and draws the running scene frame by frame. mainLoop advances actions and timers unless
 * paused, then applies a pending scene switch, draws, serves screenshots, shows the frame and
 * drains the autorelease pool. Scene calls such as pushScene edit sceneStack_ and record
 * nextScene_; setNextScene swaps the running scene later, so a callback that asks for a switch
 * does not lose the scene it is running in. updateView derives the scale, offset and visible area
 * that drawing, clipping and coordinate conversion share.
 */
#include "engine/core/Director.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/ActionManager.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/TransitionFade.h"
#include "engine/render/Label.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace eng {

Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction still reach its services.
    static Director* instance = new Director();
    return instance;
}

Director::Director() {
    scheduler_ = new Scheduler();
    actionManager_ = new ActionManager();
    eventDispatcher_ = new EventDispatcher();
    updateView();
}

// --- view ---

void Director::setFrameSize(const Size& size) {
    // A zero size would make viewScale_ 0, and convertFrameToDesign divides by it; the last usable
    // size stays in force.
    if (size.width <= 0 || size.height <= 0) return;
    frameSize_ = size;
    updateView();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0) {
        log("[Director] invalid design resolution %.1f x %.1f", static_cast<double>(width),
            static_cast<double>(height));
        return;
    }
    designSize_ = Size(width, height);
    policy_ = policy;
    // Cleared before updateView, which would otherwise refit the old visible area instead of
    // working out one for the new design size.
    keepVisibleArea_ = false;
    updateView();
}

void Director::keepVisibleAreaOnResize(bool keep) {
    keepVisibleArea_ = keep;
    updateView();
}

void Director::updateView() {
    // This branch leaves visibleSize_ and visibleOrigin_ as they are. With 1136 x 639 of an
    // 852-high design visible from y 106.5, a 1136 x 852 frame gives scale min(1, 1.33) = 1 and
    // offset 0, so the visible part covers pixel rows 106.5 to 745.5.
    if (keepVisibleArea_ && visibleSize_.width > 0 && visibleSize_.height > 0) {
        // The visible rectangle (in design units) is fitted whole and centred in the frame.
        viewScale_ = std::min(frameSize_.width / visibleSize_.width, frameSize_.height / visibleSize_.height);
        viewOffset_ =
            Vec2((frameSize_.width - visibleSize_.width * viewScale_) * 0.5f - visibleOrigin_.x * viewScale_,
                 (frameSize_.height - visibleSize_.height * viewScale_) * 0.5f -
                     (designSize_.height - visibleOrigin_.y - visibleSize_.height) * viewScale_);
        return;
    }
    float scaleX = frameSize_.width / designSize_.width;
    float scaleY = frameSize_.height / designSize_.height;
    // For a 1136 x 852 design in a 1920 x 1080 frame the scales are about 1.69 and 1.268. SHOW_ALL
    // takes 1.268, which makes the design 1440 pixels wide with an x offset of 240. NO_BORDER
    // takes 1.69, so the y offset is -180 and 639 units of height stay visible, starting at 106.5.
    viewScale_ = policy_ == ResolutionPolicy::NO_BORDER ? std::max(scaleX, scaleY) : std::min(scaleX, scaleY);
    viewOffset_ = Vec2((frameSize_.width - designSize_.width * viewScale_) * 0.5f,
                       (frameSize_.height - designSize_.height * viewScale_) * 0.5f);
    visibleSize_ = policy_ == ResolutionPolicy::NO_BORDER
                       ? Size(std::min(designSize_.width, frameSize_.width / viewScale_),
                              std::min(designSize_.height, frameSize_.height / viewScale_))
                       : designSize_;
    visibleOrigin_ = Vec2((designSize_.width - visibleSize_.width) * 0.5f,
                          (designSize_.height - visibleSize_.height) * 0.5f);
}

// Undoes offset and scale, then flips y, since pixels count down from the top and design units up
// from the bottom. With scale 1080 / 852 and offset (240, 0) on an 852-high design, pixel (960,
// 540) becomes (568, 426).
Vec2 Director::convertFrameToDesign(const Vec2& pixel) const {
    return {(pixel.x - viewOffset_.x) / viewScale_,
            designSize_.height - (pixel.y - viewOffset_.y) / viewScale_};
}

Vec2 Director::convertDesignToFrame(const Vec2& point) const {
    return {viewOffset_.x + point.x * viewScale_,
            viewOffset_.y + (designSize_.height - point.y) * viewScale_};
}

// --- loop ---

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0.0) animationInterval_ = seconds;
}

void Director::pause() {
    paused_ = true;
}
void Director::resume() {
    paused_ = false;
}
void Director::end() {
    ended_ = true;
}

// --- scenes ---

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (runningScene_ || nextScene_) {
        replaceScene(scene);
        return;
    }
    // This reference belongs to sceneStack_; setNextScene takes a second one for runningScene_.
    scene->retain();
    sceneStack_.push_back(scene);
    nextScene_ = scene;
    sendCleanupToScene_ = false;
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (sceneStack_.empty()) {
        runWithScene(scene);
        return;
    }
    // Asking again for the scene already waiting changes nothing; going on would call cleanup on
    // the very scene about to be shown.
    if (scene == nextScene_) return;
    if (nextScene_ && nextScene_ != runningScene_) {
        // A second switch in the same frame: the first new scene never shows.
        if (nextScene_->isRunning() && !dynamic_cast<TransitionFade*>(runningScene_)) nextScene_->onExit();
        nextScene_->cleanup();
    }
    // Retaining first keeps the scene alive when it is also the one on top of the stack.
    scene->retain();
    sceneStack_.back()->release();
    sceneStack_.back() = scene;
    nextScene_ = scene;
    sendCleanupToScene_ = true;
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    scene->retain();
    sceneStack_.push_back(scene);
    nextScene_ = scene;
    // The covered scene stays on the stack and can return, so it is exited without cleanup.
    sendCleanupToScene_ = false;
}

void Director::popScene() {
    if (sceneStack_.empty()) return;
    // A popped scene that is running lives on through the reference of runningScene_ until
    // setNextScene has exited it.
    sceneStack_.back()->release();
    sceneStack_.pop_back();
    if (sceneStack_.empty()) {
        end();
        return;
    }
    nextScene_ = sceneStack_.back();
    sendCleanupToScene_ = true;
}

void Director::popToRootScene() {
    while (sceneStack_.size() > 1) {
        Scene* top = sceneStack_.back();
        sceneStack_.pop_back();
        // Covered scenes get their cleanup here, because setNextScene deals with the running scene
        // alone; that one is left to the coming switch.
        if (top != runningScene_) {
            if (top->isRunning()) top->onExit();
            top->cleanup();
        }
        top->release();
    }
    if (!sceneStack_.empty() && sceneStack_.back() != runningScene_) {
        nextScene_ = sceneStack_.back();
        sendCleanupToScene_ = true;
    }
}

// Callers test nextScene_ first, because next is dereferenced here. Clearing nextScene_ before the
// exit and enter calls lets one of them request another switch, which then waits for the next
// call.
void Director::setNextScene() {
    Scene* next = nextScene_;
    nextScene_ = nullptr;
    bool runningIsTransition = dynamic_cast<TransitionFade*>(runningScene_) != nullptr;
    bool nextIsTransition = dynamic_cast<TransitionFade*>(next) != nullptr;
    // A transition takes care of the scene it covers.
    if (!nextIsTransition && runningScene_) {
        if (runningScene_->isRunning()) {
            runningScene_->onExitTransitionDidStart();
            runningScene_->onExit();
        }
        if (sendCleanupToScene_) runningScene_->cleanup();
    }
    // next can be the running scene itself, so it gains a reference before the old one goes.
    next->retain();
    if (runningScene_) runningScene_->release();
    runningScene_ = next;
    // After a transition the next scene may be running already, and entering it a second time is
    // skipped.
    if (!runningIsTransition || !runningScene_->isRunning()) {
        runningScene_->onEnter();
        runningScene_->onEnterTransitionDidFinish();
    }
    trimTextures_ = true;
}

// --- frame ---

namespace {
double SecondsSince(Uint64 start) {
    return static_cast<double>(SDL_GetPerformanceCounter() - start) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}
constexpr float kNoteFade = 0.5f;
}  // namespace

void Director::mainLoop(float dt) {
    // After the end nothing is stepped or drawn, but objects autoreleased since then are still
    // released.
    if (ended_) {
        PoolManager::drain();
        return;
    }
    if (frameHook_) frameHook_(dt);
    if (animating_) {
        const Uint64 start = SDL_GetPerformanceCounter();
        // Pausing skips just these two updates; scene switches, drawing and the note's countdown
        // go on.
        if (!paused_) {
            actionManager_->update(dt);
            scheduler_->update(dt);
        }
        // Runs after the updates, so a switch that a timer or action asks for is drawn in the same
        // frame.
        if (nextScene_) setNextScene();
        if (render()) {
            // The pixels are read before the note is drawn over them. If nothing was rendered,
            // requests stay queued and the note's time stands still.
            serveScreenshots();
            drawNote(dt);
            lastWork_ = SecondsSince(start);
            const Uint64 shown = SDL_GetPerformanceCounter();
            // The one place a frame is shown: a screenshot above only read it.
            renderer_->endFrame();
            lastPresent_ = SecondsSince(shown);
        }
        ++totalFrames_;
        if (displayStats_ && totalFrames_ % 60 == 0 && renderer_) {
            const RenderStats& s = renderer_->getStats();
            log("[Director] frame %u: %u copies, %u rotated or flipped, %u geometry, %u fills, %u filter "
                "changes",
                totalFrames_, s.copies, s.copiesEx, s.geometry, s.fills, s.filterChanges);
        }
    }
    PoolManager::drain();
    // The scene left behind is gone now: its pictures are unused and fall under the cache's budget.
    if (trimTextures_) {
        trimTextures_ = false;
        TextureCache::getInstance()->trimUnusedTextures();
    }
}

bool Director::render() {
    if (!renderer_ || !runningScene_) return false;
    renderer_->resetStats();
    renderer_->beginFrame(clearColor_);
    // Only the visible area is drawn: the bands around a letterboxed view stay clear.
    const float clipX = viewOffset_.x + visibleOrigin_.x * viewScale_;
    const float clipY =
        viewOffset_.y + (designSize_.height - visibleOrigin_.y - visibleSize_.height) * viewScale_;
    const float clipW = visibleSize_.width * viewScale_, clipH = visibleSize_.height * viewScale_;
    // Half a pixel of slack keeps rounding in the scale from turning the clip on. With offset 240
    // and a 1440-pixel-wide view in a 1920 frame, the clip covers x 240 to 1680.
    bool letterbox = clipX > 0.5f || clipY > 0.5f || clipX + clipW < frameSize_.width - 0.5f ||
                     clipY + clipH < frameSize_.height - 0.5f;
    if (letterbox) {
        SDL_Rect clip{static_cast<int>(clipX + 0.5f), static_cast<int>(clipY + 0.5f),
                      static_cast<int>(clipW + 0.5f), static_cast<int>(clipH + 0.5f)};
        renderer_->setClipRect(&clip);
    }
    runningScene_->visit(*renderer_, rootVisitState());
    if (letterbox) renderer_->setClipRect(nullptr);
    return true;
}

// The same mapping as convertDesignToFrame, with the negative d flipping y. At offset 0 and scale
// 1080 / 852, design y 0 lands on pixel 1080 and y 852 on pixel 0.
VisitState Director::rootVisitState() const {
    VisitState root;
    root.toPixels.a = viewScale_;
    root.toPixels.d = -viewScale_;
    root.toPixels.tx = viewOffset_.x;
    root.toPixels.ty = viewOffset_.y + designSize_.height * viewScale_;
    return root;
}

void Director::drawScene() {
    if (!renderer_) return;
    if (nextScene_) setNextScene();
    if (render()) renderer_->endFrame();
}

bool Director::saveScreenshot(const std::string& path) {
    if (!renderer_) {
        log("[Director] no renderer: cannot write the screenshot %s", path.c_str());
        return false;
    }
    // A pending switch is applied first, so the picture shows the new scene.
    if (nextScene_) setNextScene();
    render();
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    return renderer_->readPixels(pixels, width, height) && WritePNG(path, pixels, width, height);
}

void Director::requestScreenshot(const std::string& path, ScreenshotDone done) {
    screenshotRequests_.push_back({path, std::move(done)});
}

void Director::serveScreenshots() {
    if (screenshotRequests_.empty()) return;
    std::vector<ScreenshotRequest> requests;
    // Emptying the queue before the callbacks lets `done` request another screenshot, which waits
    // for a later frame. One read serves the whole batch, and a failed read is reported as false
    // to each callback.
    requests.swap(screenshotRequests_);
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    const bool read = renderer_->readPixels(pixels, width, height);
    for (ScreenshotRequest& request : requests) {
        const bool ok = read && WritePNG(request.path, pixels, width, height);
        if (request.done) request.done(ok, request.path);
    }
}

void Director::showNote(const std::string& text, float seconds) {
    clearNote();
    // The negated test also turns away NaN. clearNote has already run, so an empty text takes the
    // current note down.
    if (text.empty() || !(seconds > 0.0f)) return;
    Label* label = Label::createWithSystemFont(text, "", 22.0f);
    LayerColor* box = label ? LayerColor::create(Color4B(0, 0, 0, 170)) : nullptr;
    if (!box) return;
    const Size size = label->getContentSize();
    // A 100 x 22 label gives a 128 x 36 box, which lands 504 units into a 1136-wide visible area.
    box->setContentSize(Size(size.width + 28.0f, size.height + 14.0f));
    label->setColor(Color3B::WHITE);
    label->setPosition(Vec2(box->getContentSize().width * 0.5f, box->getContentSize().height * 0.5f));
    box->addChild(label);
    box->setPosition(Vec2(visibleOrigin_.x + (visibleSize_.width - box->getContentSize().width) * 0.5f,
                          visibleOrigin_.y + 24.0f));
    // The note has no parent node to hold it; clearNote gives this reference back.
    box->retain();
    note_ = box;
    noteText_ = text;
    noteLeft_ = seconds;
}

void Director::drawNote(float dt) {
    if (!note_) return;
    noteLeft_ -= dt;
    if (noteLeft_ <= 0.0f) {
        clearNote();
        return;
    }
    // Opacity is full until the last kNoteFade seconds, then falls in a line: 0.25 s left gives
    // 255 * 0.5, cut to 127.
    note_->setOpacity(static_cast<uint8_t>(255.0f * std::min(1.0f, noteLeft_ / kNoteFade)));
    note_->visit(*renderer_, rootVisitState());
}

void Director::clearNote() {
    if (note_) note_->release();
    note_ = nullptr;
    noteText_.clear();
    noteLeft_ = 0.0f;
}

// The renderer is borrowed: reset leaves it in place and nothing here deletes it.
void Director::setRenderer(Renderer* renderer) {
    renderer_ = renderer;
}

void Director::reset() {
    frameHook_ = nullptr;
    screenshotRequests_.clear();
    clearNote();
    if (nextScene_ && nextScene_ != runningScene_ && nextScene_->isRunning()) nextScene_->onExit();
    nextScene_ = nullptr;
    if (runningScene_) {
        if (runningScene_->isRunning()) runningScene_->onExit();
        runningScene_->cleanup();
        runningScene_->release();
        runningScene_ = nullptr;
    }
    // The stack holds its own references, apart from the one runningScene_ gave back above.
    for (Scene* scene : sceneStack_) {
        scene->cleanup();
        scene->release();
    }
    sceneStack_.clear();
    // Drained before the services are deleted, because a node released here may still reach them
    // through the Director.
    PoolManager::drain();
    delete actionManager_;
    delete scheduler_;
    delete eventDispatcher_;
    scheduler_ = new Scheduler();
    actionManager_ = new ActionManager();
    eventDispatcher_ = new EventDispatcher();
    designSize_ = Size(1136.0f, 852.0f);
    policy_ = ResolutionPolicy::SHOW_ALL;
    updateView();
    animationInterval_ = 1.0 / 60.0;
    animating_ = true;
    paused_ = ended_ = displayStats_ = false;
    totalFrames_ = 0;
}

}  // namespace eng
