#pragma once

#include <functional>
#include <map>
#include <string>

#include "catalog/SceneId.h"
#include "frame/core/SceneManagerBase.h"

// The game's scene table: one factory per scene number, registered into SceneManagerBase (which
// GameState switches through) by RegisterScenes at start-up.
class SceneManager : public SceneManagerBase {
public:
    // Adds the game's scenes to the table (once per process; later calls change nothing, so a
    // factory a test replaced stays replaced).
    static void RegisterScenes();
    // The factory of every scene the game has; scenes not built yet have none.
    static const std::map<int, Factory>& Factories();
    // Replaces (or with an empty factory removes) a scene's factory: for tests and tools that run
    // a scene of their own under a number.
    static void SetFactory(int scene, Factory factory);
    // The scene's number as the scripts and tests read it (the scene a fade leads to, for a fade;
    // "" for a scene made elsewhere).
    static std::string SceneIdOf(const eng::Scene* scene);
};
