#pragma once

#include "engine/core/Types.h"
#include "engine/render/LayerColor.h"
#include "frame/GameProtocol.h"

namespace eng {
class Event;
class Touch;
}  // namespace eng

// A coloured layer over the visible area that swallows every touch landing on it while it and its
// ancestors are visible: the base of every modal layer (message boxes, story pages, menus) and,
// fully transparent, the guard that covers a scene while it is being replaced.
class TouchBlockLayer : public eng::LayerColor, public GameProtocol {
public:
    static TouchBlockLayer* create(const eng::Color4B& color);

    // The colour the layer is filled with. It is kept apart from the node's own colour and
    // opacity, which cascade: a dimming black layer must not darken the box it holds.
    const eng::Color4B& GetFillColor() const { return fillColor_; }
    void SetFillColor(const eng::Color4B& color) { fillColor_ = color; }

    void draw(eng::Renderer& renderer, const eng::VisitState& state) override;

    const char* getDescription() const override { return "TouchBlockLayer"; }

protected:
    bool initWithBlockColor(const eng::Color4B& color);

    // The touch steps a derived layer may take over; only the beginning decides the claim.
    virtual bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    virtual void onTouchMoved(eng::Touch* touch, eng::Event* event);
    virtual void onTouchEnded(eng::Touch* touch, eng::Event* event);
    virtual void onTouchCancelled(eng::Touch* touch, eng::Event* event);

private:
    eng::Color4B fillColor_;
};
