#pragma once

#include "engine/core/Scene.h"

namespace eng {

// Replaces the running scene through a colour: the old scene fades out during the first half of
// the duration, the new one fades in during the second. Input is off while it runs.
class TransitionFade : public Scene {
public:
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color = Color3B::BLACK);
    using Scene::init;
    bool init(float duration, Scene* scene, const Color3B& color);
    ~TransitionFade() override;

    Scene* getInScene() const { return inScene_; }
    Scene* getOutScene() const { return outScene_; }
    float getDuration() const { return duration_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const VisitState& parent) override;
    const char* getDescription() const override { return "TransitionFade"; }

private:
    void finish();

    Scene* inScene_ = nullptr;
    Scene* outScene_ = nullptr;
    float duration_ = 0.0f;
    float elapsed_ = 0.0f;
    Color3B color_;
    bool finished_ = false;
};

}  // namespace eng
