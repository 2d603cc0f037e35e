#pragma once

#include "engine/render/Sprite.h"

// One card of the card game: its face is the frame of the resource "CARD" with "{N}" replaced by
// the point (frame 0 until a point is set); the back (resource "CARD_BACK", child tag 100) lies on
// top of it and shows exactly while the card is closed.
class CardSprite : public eng::Sprite {
public:
    static constexpr int BACK_TAG = 100;

    static CardSprite* create();
    bool init() override;

    void SetPoint(int point);
    int GetPoint() const { return point_; }
    void Open();
    void Close();
    bool IsOpen() const { return open_; }
    void SetUsed(bool used) { used_ = used; }
    bool IsUsed() const { return used_; }

    const char* getDescription() const override { return "CardSprite"; }

private:
    void ShowFace(int point);

    int point_ = 0;
    bool open_ = false;
    bool used_ = false;
};
