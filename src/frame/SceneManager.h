#pragma once

#include <functional>
#include <map>
#include <string>

#include "frame/core/SceneManagerBase.h"

// The game's scenes by number.
enum SceneId {
    SCENE_TITLE = 0,
    SCENE_STAFF = 1,
    SCENE_DUNGEON = 3,
    SCENE_LOADING = 4,
    SCENE_MOVE = 5,
    SCENE_TOWN = 6,
    SCENE_STORY = 7,
    SCENE_FOOD_EATING = 8,
    SCENE_BOAT_RACE = 9,
    SCENE_FINAL_ANSWER = 10,
    SCENE_FAME_HALL = 11,
    SCENE_NEW_FAME_HALL = 12,
    SCENE_CARD_GAME = 13,
    SCENE_CHALLENGE = 14,
    SCENE_CHALLENGE_CHARACTER = 15,
};

class SceneManager : public SceneManagerBase {
public:
    // Builds a scene from its parameters (a null value when the caller gives none).
    using Factory = std::function<eng::Scene*(const Json::Value& parameters)>;
    // The factory of every scene the game has; scenes not built yet have none.
    static const std::map<int, Factory>& Factories();
    // Replaces (or with an empty factory removes) a scene's factory: for tests and tools that run
    // a scene of their own under a number.
    static void SetFactory(int scene, Factory factory);
    // The scene's number as the scripts and tests read it (the scene a fade leads to, for a fade;
    // "" for a scene made elsewhere).
    static std::string SceneIdOf(const eng::Scene* scene);

protected:
    eng::Scene* GetNextSceneCore(int scene, const Json::Value& parameters) override;
};
