#pragma once

#include <string>

#include "engine/core/Scene.h"

namespace sample {

// The first screen: a field map, a walking figure, a 9-slice box, labels and two buttons (jump,
// and a fade to the second screen). Nodes a script may use: "jump", "next", "counter", "walker".
class SampleScene : public eng::Scene {
public:
    // `assetFolder` holds the files WriteSampleAssets wrote.
    static SampleScene* create(const std::string& assetFolder);
    bool initWithFolder(const std::string& assetFolder);

private:
    void addField();
    void addWalker();
    void addBox();
    void addMenu();
    void jump();

    std::string folder_;
    int jumps_ = 0;
};

// The second screen: lines and outlines of a draw node and a "back" button that fades back.
class DetailScene : public eng::Scene {
public:
    static DetailScene* create(const std::string& assetFolder);
    bool initWithFolder(const std::string& assetFolder);

private:
    std::string folder_;
};

}  // namespace sample
