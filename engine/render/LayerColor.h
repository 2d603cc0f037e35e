#pragma once

#include "engine/core/Layer.h"

namespace eng {

// A filled rectangle, full-screen unless given a size. Its colour and opacity are the fill's and do
// not cascade to its children.
class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width) { setContentSize(Size(width, contentSize_.height)); }
    void changeHeight(float height) { setContentSize(Size(contentSize_.width, height)); }
    void changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

    void draw(Renderer& renderer, const VisitState& state) override;
    const char* getDescription() const override { return "LayerColor"; }
};

}  // namespace eng
