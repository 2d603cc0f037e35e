#pragma once

#include "engine/core/Node.h"

namespace eng {

// A full-screen container (content size = design size, anchor (0, 0)).
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
    const char* getDescription() const override { return "Layer"; }
};

}  // namespace eng
