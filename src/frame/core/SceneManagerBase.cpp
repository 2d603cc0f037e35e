/*
 * Makes scenes from a table of factories and hands them to the Director to run, replace or push.
 * NextScene and PushScene both get their scene from GetNextScene, and when that gives null they
 * return false and leave the running scene as it was. The table is shared by the whole process,
 * while the count of pushed scenes belongs to each manager object.
 */
#include "frame/core/SceneManagerBase.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerTouchOneByOne.h"
#include "engine/core/Layer.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TransitionFade.h"

namespace {
// Created on first use, so factories can be set during static initialisation, whatever the order
// of the source files.
std::map<int, SceneManagerBase::Factory>& Table() {
    static std::map<int, SceneManagerBase::Factory> factories;
    return factories;
}
}  // namespace

const std::map<int, SceneManagerBase::Factory>& SceneManagerBase::Factories() {
    return Table();
}

// An empty factory removes the row instead of storing it, so GetNextSceneCore never calls an empty
// function.
void SceneManagerBase::SetFactory(int scene, Factory factory) {
    if (factory)
        Table()[scene] = std::move(factory);
    else
        Table().erase(scene);
}

eng::Scene* SceneManagerBase::GetNextSceneCore(int scene, const Json::Value& parameters) {
    const auto& factories = Factories();
    auto it = factories.find(scene);
    if (it == factories.end()) return nullptr;
    eng::Scene* made = it->second(parameters);
    // The number becomes the name, "7" for scene 7, replacing one the factory may have set.
    // SceneManager::SceneIdOf reads it back.
    if (made) made->setName(std::to_string(scene));
    return made;
}

eng::Scene* SceneManagerBase::GetNextScene(int scene, const Json::Value& parameters, int effect,
                                           float duration) {
    eng::Scene* next = GetNextSceneCore(scene, parameters);
    if (!next) {
        eng::log("Scene create Failed!\n");
        return nullptr;
    }
    // An effect that is neither EFFECT_NONE nor EFFECT_FADE leaves wrapped null, so the request
    // fails even though the scene itself was made.
    if (effect == EFFECT_NONE) return next;
    eng::Scene* wrapped = nullptr;
    if (effect == EFFECT_FADE) wrapped = eng::TransitionFade::create(duration, next);
    if (!wrapped) eng::log("Scene Replace Effect create Failed!\n");
    return wrapped;
}

namespace {
// No touch may reach the outgoing scene while the new one takes over: a transparent layer on top of
// it claims and swallows every touch.
void GuardRunningScene() {
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    if (!running) return;
    auto* guard = eng::Layer::create();
    auto* listener = eng::EventListenerTouchOneByOne::create();
    // Both are checked before either is attached, so the running scene never gets a layer without
    // its listener.
    if (!guard || !listener) return;
    guard->setName(SceneManagerBase::kGuardName);
    guard->setPosition(eng::Vec2(0.0f, 0.0f));
    listener->setSwallowTouches(true);
    // Swallowing works only on a touch the listener has claimed, and returning true is what claims
    // it.
    listener->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                               guard);
    running->addChild(guard, SceneManagerBase::kGuardZ);
}
}  // namespace

bool SceneManagerBase::NextScene(int scene, const Json::Value& parameters, int effect, float duration) {
    eng::Scene* next = GetNextScene(scene, parameters, effect, duration);
    if (!next) return false;
    auto* director = eng::Director::getInstance();
    // At the first switch there is no scene to replace or guard, so the Director is started with
    // this one.
    if (!director->getRunningScene()) {
        director->runWithScene(next);
        return true;
    }
    // Comes only after the new scene exists; guarding earlier would leave the old scene deaf to
    // touches if the new one could not be made.
    GuardRunningScene();
    director->replaceScene(next);
    return true;
}

// Sets no guard, because the scene underneath is shown again after PopScene and a guard left on it
// would swallow its touches.
bool SceneManagerBase::PushScene(int scene, const Json::Value& parameters, int effect, float duration) {
    eng::Scene* next = GetNextScene(scene, parameters, effect, duration);
    if (!next) return false;
    eng::Director::getInstance()->pushScene(next);
    ++pushCount_;
    return true;
}

void SceneManagerBase::PopScene() {
    // Only scenes pushed through this object are popped: after two pushes a third PopScene does
    // nothing, so the scene at the bottom stays.
    if (pushCount_ == 0) return;
    eng::Director::getInstance()->popScene();
    --pushCount_;
}
