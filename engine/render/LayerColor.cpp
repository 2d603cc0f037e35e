/*
 * Fills a rectangle with one colour. The create functions all end in initWithColor, which splits
 * the colour into color_ and opacity_ and sets the size; draw then reads the final colour, opacity
 * and transform from the visit state.
 */
#include "engine/render/LayerColor.h"

#include "engine/core/Director.h"
#include "engine/render/Renderer.h"

namespace eng {

LayerColor* LayerColor::create() {
    return CreateAutoreleased<LayerColor>();
}

LayerColor* LayerColor::create(const Color4B& color) {
    const Size& size = Director::getInstance()->getWinSize();
    return create(color, size.width, size.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LayerColor::init() {
    const Size& size = Director::getInstance()->getWinSize();
    return initWithColor(Color4B(0, 0, 0, 0), size.width, size.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // The fill is the layer's own: what it holds keeps its colours (as in the classic engines).
    cascadeColor_ = false;
    cascadeOpacity_ = false;
    color_ = Color3B(color.r, color.g, color.b);
    opacity_ = color.a;
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer& renderer, const VisitState& state) {
    if (state.opacity == 0) return;
    const AffineTransform& m = state.toPixels;
    // Three transformed corners describe the quad, so rotation and scale carry over. Local y grows
    // upwards, so the top left is (0, height): u runs along the top edge and v down the left one.
    // For a 100 x 50 layer the corners are (0, 50), (100, 50) and (0, 0).
    Vec2 topLeft = m.apply(Vec2(0, contentSize_.height));
    Vec2 u = m.apply(Vec2(contentSize_.width, contentSize_.height)) - topLeft;
    Vec2 v = m.apply(Vec2(0, 0)) - topLeft;
    renderer.fillQuad(topLeft, u, v, Color4B(state.color, state.opacity));
}

}  // namespace eng
