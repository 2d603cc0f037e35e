#pragma once

#include "engine/render/Sprite.h"

namespace eng {
class Animation;
}
class UnitData;

// A figure standing on a tower cell: the hero or a map object, with its cell, its record, its
// four walking animations and the move interval a slow enemy counts with.
class Unit : public eng::Sprite {
public:
    enum Facing { FACE_NONE = 0, FACE_UP = 1, FACE_DOWN = 2, FACE_LEFT = 3, FACE_RIGHT = 4 };
    // The tag of the running walk animation.
    static constexpr int kAnimationTag = 1000;

    // nullptr when the record is absent or its FILENAME frame is not loaded.
    static Unit* create(UnitData* data);
    ~Unit() override;

    void SetMapPosition(int x, int y) {
        mapX_ = x;
        mapY_ = y;
    }
    int GetMapX() const { return mapX_; }
    int GetMapY() const { return mapY_; }
    UnitData* GetData() const { return data_; }
    int GetTileID() const;

    bool IsLive() const { return live_; }
    void Die() { live_ = false; }

    unsigned int GetInterval() const { return interval_; }
    void IncreaseInterval() { ++interval_; }
    void ResetInterval() { interval_ = 0; }

    int GetFacing() const { return facing_; }
    void StartUpAnimation() { Start(up_, FACE_UP); }
    void StartDownAnimation() { Start(down_, FACE_DOWN); }
    void StartLeftAnimation() { Start(left_, FACE_LEFT); }
    void StartRightAnimation() { Start(right_, FACE_RIGHT); }

    const char* getDescription() const override { return "Unit"; }

private:
    Unit() = default;
    bool initWithUnitData(UnitData* data);
    // A looping walk cycle of the pattern's frames 0, 1, 2, 1; nullptr for an empty pattern or
    // one without any loaded frame.
    static eng::Animation* MakeWalk(const std::string& pattern);
    void Start(eng::Animation* animation, Facing facing);

    bool live_ = true;
    eng::Animation* down_ = nullptr;
    eng::Animation* up_ = nullptr;
    eng::Animation* right_ = nullptr;
    eng::Animation* left_ = nullptr;
    int facing_ = FACE_NONE;
    int mapX_ = 0;
    int mapY_ = 0;
    UnitData* data_ = nullptr;
    unsigned int interval_ = 0;
};
