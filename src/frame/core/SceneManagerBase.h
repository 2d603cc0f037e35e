#pragma once

#include <json/json.h>

#include <functional>
#include <map>

#include "frame/core/ZOrder.h"

namespace eng {
class Scene;
}

// Turns a scene number and its parameters into a scene and switches to it, covering the outgoing
// scene with a touch guard while the switch happens. The scenes themselves live in higher layers:
// they register a factory per number here at start-up (SceneManager::RegisterScenes), so this
// layer never includes a scene.
class SceneManagerBase {
public:
    enum ReplaceEffect {
        EFFECT_NONE = 0,  // switch at once
        EFFECT_FADE = 1,  // fade over the given duration
    };

    // The touch guard over an outgoing scene: above every layer a scene may hold.
    static constexpr const char* kGuardName = "scene_guard";
    static constexpr int kGuardZ = Z_SCENE_GUARD;

    // Builds a scene from its parameters (a null value when the caller gives none).
    using Factory = std::function<eng::Scene*(const Json::Value& parameters)>;
    // The factory of every registered scene; scenes not built yet have none.
    static const std::map<int, Factory>& Factories();
    // Replaces (or with an empty factory removes) a scene's factory.
    static void SetFactory(int scene, Factory factory);

    virtual ~SceneManagerBase() = default;

    // Replaces the running scene (or runs the first one). Logs and keeps the running scene when the
    // scene or its effect cannot be made. Answers whether the switch was started.
    bool NextScene(int scene, const Json::Value& parameters, int effect, float duration);
    // Pushes the new scene over the running one.
    bool PushScene(int scene, const Json::Value& parameters, int effect, float duration);
    // Pops a pushed scene; nothing when none was pushed.
    void PopScene();
    // The scene, wrapped in its effect, without switching (nullptr on failure, logged).
    eng::Scene* GetNextScene(int scene, const Json::Value& parameters, int effect, float duration);

    int GetPushCount() const { return pushCount_; }

protected:
    // The registered factory's scene, named by its number (nullptr when none is registered).
    virtual eng::Scene* GetNextSceneCore(int scene, const Json::Value& parameters);

private:
    int pushCount_ = 0;
};
