#pragma once

#include "engine/core/Node.h"

namespace eng {

// The root of a screen. Its content size is the design size; anchor (0, 0).
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    const char* getDescription() const override { return "Scene"; }
};

}  // namespace eng
