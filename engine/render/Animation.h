#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Vector.h"

namespace eng {

class SpriteFrame;

// Frames shown one after another by the Animate action.
class Animation : public Ref {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit = 0.0f,
                                             unsigned int loops = 1);
    bool init() { return true; }
    bool initWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit, unsigned int loops);

    void addSpriteFrame(SpriteFrame* frame);
    // Adds a frame of a loaded atlas; answers false with a log line when it is unknown.
    bool addSpriteFrameWithName(const std::string& frameName);
    // Adds a whole image file as a frame.
    bool addSpriteFrameWithFile(const std::string& imageFile);
    const Vector<SpriteFrame*>& getFrames() const { return frames_; }

    void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    void setLoops(unsigned int loops) { loops_ = loops; }
    unsigned int getLoops() const { return loops_; }
    // Shows the frame the sprite had before once the animation ends.
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    float getDuration() const {
        return delayPerUnit_ * static_cast<float>(frames_.size()) * static_cast<float>(loops_ ? loops_ : 1);
    }

private:
    Vector<SpriteFrame*> frames_;
    float delayPerUnit_ = 0.0f;
    unsigned int loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

}  // namespace eng
