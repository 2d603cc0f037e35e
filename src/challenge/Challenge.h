#pragma once

#include <string>
#include <vector>

#include "dungeon/Dungeon.h"
#include "ui/TouchBlockLayer.h"

namespace eng {
class Label;
class MenuItem;
class Ref;
}  // namespace eng
class BgLayer;
class DownTownLayer;
class StatusLayer;

// The challenge tower (scene 14): one challenger climbs up to 200 floors alone. Each floor is a
// tower floor whose map is drawn from the nations' towers by floor band; fixed floors hold a save
// point, a downtown and a warp board, and the last holds the final boss. Gold lies on the drawn
// floors, a red box paid by a rewarded video on every fifth. The run is saved to its own slot at
// save points only, and the challenger's best floor is kept in the records.
class Challenge : public Dungeon {
public:
    static constexpr int kStage = 8;
    static constexpr int kSaveSlot = 99;
    static constexpr int kTopFloor = 200;
    static constexpr int kClearedFloor = 201;
    static constexpr int kStatusMode = 100;
    static constexpr int kGoldPerCoin = 100;
    static constexpr int kZStatusLayer = Z_TOWER_BLOCK + 49;
    static constexpr int kZBoard = Z_TOWER_BLOCK + 50;
    // The floors the warp board offers, in order (each once the challenger has reached it).
    static constexpr int kWarpFloors[] = {1, 29, 59, 89, 119, 149, 179, 200};
    // How often a band's draw may miss a drawn floor before the challenge's own one is taken.
    static constexpr int kMaxDraws = 32;
    // The ad service's report of an earned reward.
    static constexpr int kAdRewardEarned = 8;

    static eng::Scene* scene();
    static Challenge* create();
    ~Challenge() override;
    bool init() override;

    // --- the floor by band (pure rules, also read by the tests) ---
    // The nation tower a drawn floor comes from: 0 below 30, 1 for 30-59, ... 6 from 180 on.
    static int BandStage(int floor);
    // The first fogged floor of the floor's band (the second half of each 30 floors).
    static int FogStart(int floor);
    // The nation whose goods the downtown of a fixed floor sells.
    static int DownTownNation(int floor);
    // The warp floors a challenger with the best floor `record` may go to.
    static std::vector<int> WarpFloorsFor(int record);
    // Whether the space-separated floor list holds the floor.
    static bool IsFloorInList(const std::string& list, int floor);

    // --- replaced tower operations ---
    DungeonData* GetDungeonData() override;
    void NextScene() override;
    void CheckObjectPassCore(Unit* object) override;
    void CheckObjectCrushCore(Unit* object) override;
    void MoveToBackSceneCore() override;
    void GameOver() override;
    void StartBattleEvent(Unit* object) override;
    bool CloseBattleEvent() override;
    bool IsJumpable() override;
    int GetMonsterLevel(int bonus) override;
    void RefreshStatus() override;
    TipData* GetRandomTip() override;
    bool IsEnableUniqueItem() override;
    void GetUniqueItem(Unit* object) override;
    void ShowAd() override;
    void ChangeMode(int mode) override;
    // The status page hears the item menu first (its equipment lists), then the tower.
    void MenuLayerCallback(eng::Ref* message) override;
    void PushBack() override;

    bool CheckFog() const;
    void CreateDownTown();
    void CreateWarpLayer();
    void WarpCallback(eng::Ref* button);

    void PushStatus(eng::Ref* sender);
    void PushStatusClose(eng::Ref* sender);
    void StatusCallback(eng::Ref* message);
    void PushTitle(eng::Ref* sender);
    void PushQuit(const std::string& answer);
    void RemoveSave();

    // The ad service's report (main thread); the reward is handed out on the next frame, each
    // report with its own type.
    void doAdsNotification(int type);
    void doAdsNotificationCore(int type);
    void GetRedBoxItem();

    // --- read by tests ---
    std::string ChallengerID() const;
    bool IsRandomFloor() const { return randomFloor_; }
    bool IsDeleteSave() const { return deleteSave_; }
    int GetPendingAdResult() const { return pendingAdResult_; }
    DownTownLayer* GetDownTown() const { return downTown_; }
    eng::Node* GetDownTownHolder() const { return downTownHolder_; }
    TouchBlockLayer* GetWarpLayer() const { return warpLayer_; }
    StatusLayer* GetStatusLayer() const { return statusLayer_; }
    static bool IsNewFloor() { return newFloor_; }
    static void SetNewFloor(bool on) { newFloor_ = on; }

    const char* getDescription() const override { return "Challenge"; }

protected:
    Challenge() = default;

private:
    // A board over the floor (the downtown, the warp board), hidden until its object is stepped on.
    TouchBlockLayer* AddBoard(const std::string& name);
    void BuildChallengeButtons();
    void BuildStatusLayer();
    void ApplyFog();
    void PlaceRandomObjects();
    void RestoreSavedPlace();
    void SavePoint(Unit* object);
    void AskRedBox(Unit* object);
    void ShowDownTown();
    void RecordFloor();
    void ShowEndBox(const std::string& text, const char* name);

    DownTownLayer* downTown_ = nullptr;
    TouchBlockLayer* downTownHolder_ = nullptr;
    BgLayer* downTownBg_ = nullptr;
    eng::MenuItem* statusButton_ = nullptr;
    eng::MenuItem* titleButton_ = nullptr;
    StatusLayer* statusLayer_ = nullptr;
    bool statusSubView_ = false;
    eng::MenuItem* statusClose_ = nullptr;
    bool deleteSave_ = false;
    bool randomFloor_ = false;
    eng::Label* goldLabel_ = nullptr;
    TouchBlockLayer* warpLayer_ = nullptr;
    int pendingAdResult_ = 0;
    bool controlsBuilt_ = false;

    // Set on entering a challenge floor, cleared at a save point: one interstitial per floor.
    static bool newFloor_;
    // The scene whose callback the ad service holds (a new floor is built before the old one goes).
    static Challenge* adOwner_;
};
