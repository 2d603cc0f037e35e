#pragma once

#include <json/json.h>

namespace eng {
class Scene;
}

// Turns a scene number and its parameters into a scene and switches to it, covering the outgoing
// scene with a touch guard while the switch happens.
class SceneManagerBase {
public:
    enum ReplaceEffect {
        EFFECT_NONE = 0,  // switch at once
        EFFECT_FADE = 1,  // fade over the given duration
    };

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
    virtual eng::Scene* GetNextSceneCore(int scene, const Json::Value& parameters) = 0;

private:
    int pushCount_ = 0;
};
