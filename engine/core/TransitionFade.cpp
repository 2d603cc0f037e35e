/*
 * Shows two scenes in turn under a colour cover, then hands the Director over to the new one.
 * While it is the running scene it drives the scenes' lifecycle itself: onEnter starts the new
 * scene, update counts time, and finish asks the Director to replace the transition. Leaving
 * through onExit ends the old scene and tells the new one that the transition is over.
 */
#include "engine/core/TransitionFade.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scheduler.h"
#include "engine/render/Renderer.h"

namespace eng {

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    return CreateAutoreleased<TransitionFade>(duration, scene, color);
}

bool TransitionFade::init(float duration, Scene* scene, const Color3B& color) {
    if (!scene || !Scene::init()) return false;
    AssignRef(inScene_, scene);
    AssignRef(outScene_, Director::getInstance()->getRunningScene());
    duration_ = std::max(duration, 0.0f);
    color_ = color;
    return true;
}

TransitionFade::~TransitionFade() {
    if (inScene_) inScene_->release();
    if (outScene_) outScene_->release();
}

void TransitionFade::onEnter() {
    Scene::onEnter();
    // Input stays off until onExit turns it back on, so the two calls must stay paired.
    Director::getInstance()->getEventDispatcher()->setEnabled(false);
    if (outScene_) outScene_->onExitTransitionDidStart();
    inScene_->onEnter();
    scheduleUpdate();
}

void TransitionFade::update(float dt) {
    elapsed_ += dt;
    // The small tolerance ends the fade when summed frame times fall just short of the duration
    // through float rounding.
    if (!finished_ && elapsed_ + 1e-6f >= duration_) finish();
}

void TransitionFade::finish() {
    finished_ = true;
    unscheduleUpdate();
    // The in-scene is already running: the Director takes it over without entering it again.
    Director::getInstance()->replaceScene(inScene_);
}

void TransitionFade::onExit() {
    Scene::onExit();
    Director::getInstance()->getEventDispatcher()->setEnabled(true);
    // An old scene that has already exited is not exited twice.
    if (outScene_ && outScene_->isRunning()) outScene_->onExit();
    inScene_->onEnterTransitionDidFinish();
}

void TransitionFade::cleanup() {
    Scene::cleanup();
    // The new scene is left out because it goes on running after the transition.
    if (outScene_) outScene_->cleanup();
}

void TransitionFade::visit(Renderer& renderer, const VisitState& parent) {
    float half = duration_ * 0.5f;
    // Without an old scene the new one is drawn from the start, and the clamp below keeps the
    // cover opaque until the middle.
    bool firstHalf = elapsed_ < half && outScene_;
    Scene* shown = firstHalf ? outScene_ : inScene_;
    shown->visit(renderer, parent);
    // The cover is opaque at the middle of the transition.
    float t = half > 0.0f ? (firstHalf ? elapsed_ / half : 1.0f - (elapsed_ - half) / half) : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const Size& size = Director::getInstance()->getWinSize();
    Vec2 topLeft = parent.toPixels.apply(Vec2(0, size.height));
    Vec2 topRight = parent.toPixels.apply(Vec2(size.width, size.height));
    Vec2 bottomLeft = parent.toPixels.apply(Vec2(0, 0));
    // In a 1 s fade, both 0.25 s and 0.75 s give t = 0.5, so alpha is 128.
    auto alpha = static_cast<uint8_t>(t * 255.0f + 0.5f);
    if (alpha > 0)
        renderer.fillQuad(topLeft, topRight - topLeft, bottomLeft - topLeft, Color4B(color_, alpha));
}

}  // namespace eng
