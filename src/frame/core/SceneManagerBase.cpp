#include "frame/core/SceneManagerBase.h"

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TransitionFade.h"
#include "ui/TouchBlockLayer.h"

eng::Scene* SceneManagerBase::GetNextScene(int scene, const Json::Value& parameters, int effect,
                                           float duration) {
    eng::Scene* next = GetNextSceneCore(scene, parameters);
    if (!next) {
        eng::log("Scene create Failed!\n");
        return nullptr;
    }
    if (effect == EFFECT_NONE) return next;
    eng::Scene* wrapped = nullptr;
    if (effect == EFFECT_FADE) wrapped = eng::TransitionFade::create(duration, next);
    if (!wrapped) eng::log("Scene Replace Effect create Failed!\n");
    return wrapped;
}

namespace {
// No touch may reach the outgoing scene while the new one takes over.
void GuardRunningScene() {
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    if (!running) return;
    auto* guard = TouchBlockLayer::create(eng::Color4B(0, 0, 0, 0));
    if (!guard) return;
    guard->setPosition(eng::Vec2(0.0f, 0.0f));
    running->addChild(guard, 100000);
}
}  // namespace

bool SceneManagerBase::NextScene(int scene, const Json::Value& parameters, int effect, float duration) {
    eng::Scene* next = GetNextScene(scene, parameters, effect, duration);
    if (!next) return false;
    auto* director = eng::Director::getInstance();
    if (!director->getRunningScene()) {
        director->runWithScene(next);
        return true;
    }
    GuardRunningScene();
    director->replaceScene(next);
    return true;
}

bool SceneManagerBase::PushScene(int scene, const Json::Value& parameters, int effect, float duration) {
    eng::Scene* next = GetNextScene(scene, parameters, effect, duration);
    if (!next) return false;
    eng::Director::getInstance()->pushScene(next);
    ++pushCount_;
    return true;
}

void SceneManagerBase::PopScene() {
    if (pushCount_ == 0) return;
    eng::Director::getInstance()->popScene();
    --pushCount_;
}
