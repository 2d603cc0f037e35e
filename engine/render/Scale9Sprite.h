#pragma once

#include <SDL.h>

#include <string>

#include "engine/core/Node.h"

namespace eng {

class SpriteFrame;

// A 9-slice picture: the corners keep their size, the edges and the centre stretch to the content
// size. Cap insets give the centre slice in the frame's pixels (origin at the top-left, as in image
// editors); an empty rectangle means the middle third.
class Scale9Sprite : public Node {
public:
    static Scale9Sprite* create();
    static Scale9Sprite* create(const std::string& imageFile);
    static Scale9Sprite* create(const std::string& imageFile, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);

    bool init() override;
    bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);
    ~Scale9Sprite() override;

    void setSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    SpriteFrame* getSpriteFrame() const { return frame_; }
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return capInsets_; }
    void setInsetLeft(float inset);
    void setInsetTop(float inset);
    void setInsetRight(float inset);
    void setInsetBottom(float inset);
    // The size the box is drawn at (the same as the content size).
    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return contentSize_; }
    // The frame's own size.
    Size getOriginalSize() const;
    void setContentSize(const Size& size) override;

    void draw(Renderer& renderer, const VisitState& state) override;
    const char* getDescription() const override { return "Scale9Sprite"; }

private:
    void updateSlices();

    struct Slice {
        SDL_Rect source;  // in the texture
        Rect target;      // in node space, y up
    };
    SpriteFrame* frame_ = nullptr;
    Rect capInsets_;
    Rect resolvedInsets_;
    Slice slices_[9];
    int sliceCount_ = 0;
    bool slicesDirty_ = true;
};

}  // namespace eng
