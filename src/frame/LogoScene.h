#pragma once

#include "engine/core/Layer.h"

namespace eng {
class Scene;
}

// The first screen: the studio's emblem on black while the catalog, the sound table and the
// shared atlases load; then the title.
class LogoScene : public eng::Layer {
public:
    static eng::Scene* createScene();
    static LogoScene* create();
    bool init() override;

    // What the logo does after its short pause (also called by tests that skip the wait).
    static void LoadGame();

private:
    void StartGame();
};
