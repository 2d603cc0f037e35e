#pragma once

#include <string>

#include "engine/core/Node.h"

namespace eng {

class SpriteFrame;
class Texture2D;

// A picture: a sprite frame of a loaded atlas or a whole image file. Anchor (0.5, 0.5); the content
// size is the frame's untrimmed size.
class Sprite : public Node {
public:
    static Sprite* create();
    // nullptr with a log line when the file is missing or damaged.
    static Sprite* create(const std::string& imageFile);
    static Sprite* create(const std::string& imageFile, const Rect& rect);
    // nullptr with a log line when no loaded atlas has the frame.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);

    bool init() override;
    bool initWithSpriteFrame(SpriteFrame* frame);
    ~Sprite() override;

    void setSpriteFrame(SpriteFrame* frame);
    // Keeps the current frame (with a log line) when the name is unknown.
    void setSpriteFrame(const std::string& frameName);
    SpriteFrame* getSpriteFrame() const { return frame_; }
    Texture2D* getTexture() const;
    // Shows the whole texture.
    void setTexture(Texture2D* texture);
    void setTexture(const std::string& imageFile);
    // Shows a part of the current texture.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const;

    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    void draw(Renderer& renderer, const VisitState& state) override;
    const char* getDescription() const override { return "Sprite"; }

protected:
    SpriteFrame* frame_ = nullptr;
    bool flippedX_ = false;
    bool flippedY_ = false;
};

}  // namespace eng
