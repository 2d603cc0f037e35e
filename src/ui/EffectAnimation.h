#pragma once

#include <string>

#include "engine/render/Sprite.h"

// A one-shot frame animation that takes itself out of its parent after the last frame. The pattern
// is a sprite-frame name holding "{N}" for the frame index (for example "fire_{N}.png"). Callers
// make it, place it and add it; they never remove it themselves.
class EffectAnimation : public eng::Sprite {
public:
    // nullptr when the pattern is empty or frame 0 is not a loaded frame; later missing frames are
    // left out.
    static EffectAnimation* create(const std::string& pattern, int frameCount, float secondsPerFrame);

    const char* getDescription() const override { return "EffectAnimation"; }

protected:
    bool initWithPattern(const std::string& pattern, int frameCount, float secondsPerFrame);
};
