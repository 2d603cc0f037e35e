#pragma once

#include <string>

#include "engine/core/EventKeyboard.h"
#include "frame/scene/SceneBase.h"

namespace eng {
class LayerColor;
class Label;
class Menu;
class Ref;
class Scene;
class Sprite;
class TMXTiledMap;
}  // namespace eng
class CustomMessageBox;
class HowToPlayLayer;

// The boat race (scene 9): the hero's boat sails 50000 pixels on a scrolling sea of three lanes.
// A touch on the upper, middle or lower third of the screen (or the Up and Down keys) moves the
// boat to that lane; the boat gains one speed step every second and falls back to the slowest
// speed when a whirlpool catches it. Under 55 seconds wins three elixirs.
class BoatRace : public SceneBase {
public:
    enum State { STATE_READY = 0, STATE_RACE = 1, STATE_END = 2 };

    static constexpr float RACE_DISTANCE = 50000.0f;
    static constexpr float WIN_TIME = 55.0f;
    static constexpr float BOAT_X = 100.0f;
    // The longest step a frame may take: a resume after a pause or a stall moves the boat this
    // much at most, instead of finishing the race in one frame.
    static constexpr float MAX_FRAME_STEP = 0.1f;
    static constexpr int VORTEX_COUNT = 2;

    static eng::Scene* scene();
    static BoatRace* create() { return eng::CreateAutoreleased<BoatRace>(); }
    bool init() override;

    // The per-frame step (clamped to MAX_FRAME_STEP).
    void update(float dt) override;
    // The rules of one frame of the race.
    void Step(float dt);

    void PushSea(eng::Ref* area);
    void SetLane(int lane);
    void RefreshBoat();
    void ReadyCount();
    void ResetVortex(int index);
    float GetSeaY(int lane) const;
    std::string GetRecordString() const;
    void EndCallback(eng::Ref* message);

    void PushBack() override;
    void MoveToBackScene() override;

    // Shows the rules again (the "?" button); the race stands still meanwhile.
    void ShowHowTo();

    // Puts a race in progress at a point of the course (the tests and the bench).
    void SetProgress(float remaining, float elapsed, float speed);

    // Read by the tests.
    int GetState() const { return state_; }
    int GetLane() const { return lane_; }
    float GetSpeed() const { return speed_; }
    float GetRemaining() const { return remaining_; }
    float GetElapsed() const { return elapsed_; }
    bool IsVortexHeld() const { return holdSecond_; }
    eng::Sprite* GetBoat() const { return boat_; }
    eng::Sprite* GetVortex(int index) const;
    eng::TMXTiledMap* GetSea() const { return sea_; }
    float GetSeaX() const { return seaX_; }
    bool IsStopped() const;

private:
    void StartRace();
    void Finish();
    void OnKey(eng::EventKeyboard::KeyCode code);
    void Splash(bool caught);
    // The finish line is centred on the course's end, which the boat reaches at 0 remaining.
    float FinishX() const;
    void PlaceFinish();

    eng::TMXTiledMap* sea_ = nullptr;
    eng::Sprite* boat_ = nullptr;
    eng::Sprite* vortex_[VORTEX_COUNT] = {nullptr, nullptr};
    eng::LayerColor* finish_ = nullptr;
    eng::Label* distanceLabel_ = nullptr;
    eng::Label* recordLabel_ = nullptr;
    eng::Label* speedLabel_ = nullptr;
    eng::Label* countLabel_ = nullptr;
    eng::Menu* menu_ = nullptr;
    HowToPlayLayer* howTo_ = nullptr;
    CustomMessageBox* resultBox_ = nullptr;

    int lane_ = 2;
    bool holdSecond_ = true;
    float speed_ = 1.0f;
    float secondCounter_ = 0.0f;
    float remaining_ = RACE_DISTANCE;
    float elapsed_ = 0.0f;
    float seaX_ = 0.0f;  // the sea's scroll, in (-64, 0]
    int state_ = STATE_READY;
    int countdown_ = 3;
    int shownSpeed_ = -1;
    int shownDistance_ = -1;
    bool leaving_ = false;
};
