#pragma once

#include "engine/core/Types.h"
#include "engine/render/LayerColor.h"
#include "frame/core/GameProtocol.h"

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

    // The colour the layer is filled with (a colour layer keeps it to itself: what it holds is
    // not tinted by the dimming).
    eng::Color4B GetFillColor() const { return eng::Color4B(getColor(), getOpacity()); }

    const char* getDescription() const override { return "TouchBlockLayer"; }

protected:
    bool initWithBlockColor(const eng::Color4B& color);

    // The touch steps a derived layer may take over; only the beginning decides the claim.
    virtual bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    virtual void onTouchMoved(eng::Touch* touch, eng::Event* event);
    virtual void onTouchEnded(eng::Touch* touch, eng::Event* event);
    virtual void onTouchCancelled(eng::Touch* touch, eng::Event* event);
};
