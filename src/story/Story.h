#pragma once

#include <json/json.h>

#include "frame/scene/SceneBase.h"

namespace eng {
class Scene;
}
class StoryLayer;

// Scene 7: one story page played full-screen over a background, then the scene the parameters
// name (PAGE, BACK, NEXT_SCENE, NEXT_DAY, HERO).
class Story : public SceneBase {
public:
    static eng::Scene* scene(const Json::Value& parameters);
    static Story* create(const Json::Value& parameters);

    // The end of the page: the next day and the next scene.
    void MoveToBackScene() override;
    // The back key asks to skip while the page offers it; the story scene never asks to quit.
    void PushBack() override;

    StoryLayer* GetStoryLayer() const { return story_; }
    const Json::Value& GetParameters() const { return parameters_; }

    const char* getDescription() const override { return "Story"; }

protected:
    bool initWithParameters(const Json::Value& parameters);

private:
    Json::Value parameters_;
    StoryLayer* story_ = nullptr;
    bool ended_ = false;
};
