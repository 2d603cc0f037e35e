#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "dungeon/grid/BattleMap.h"
#include "engine/core/EventKeyboard.h"
#include "frame/scene/SceneBase.h"

namespace eng {
class Label;
class Menu;
class MenuItem;
class Node;
class Ref;
class Scene;
class TMXLayer;
class TMXTiledMap;
}  // namespace eng
class CustomMessageBox;
class HowToPlayLayer;
class TouchBlockLayer;
class Unit;

// The eating contest (scene 8): the hero and up to three rivals walk a small tile map and eat the
// dishes laid out on it. The hero takes a step, then every rival a step towards its nearest dish;
// whoever stands on a dish eats it. When the last dish is gone the most plates win ten festival
// dumplings and a harder contest next time.
class FoodEating : public SceneBase {
public:
    enum Mode { MODE_CHOOSE = 0, MODE_WALK = 1 };
    static constexpr int MAX_RIVALS = 3;
    static constexpr float STEP_TIME = 0.2f;

    static eng::Scene* scene();
    static FoodEating* create() { return eng::CreateAutoreleased<FoodEating>(); }
    bool init() override;

    // The map of a contest level, or of the nearest lower level that has one (the level's bounds
    // in data/asset.json hold it to the maps shipped); nullptr when none can be read.
    static eng::TMXTiledMap* OpenLevelMap(int level, int* opened = nullptr);

    void CreateMap();
    void ChangeMode(int mode);
    void HeroActionCheck();
    void HeroMove(eng::Ref* marker);
    void HeroMoveStart();
    void HeroMoveOne(int x, int y);
    void HeroMoveEnd();
    void CheckObjectPass();
    void AIMoveStart();
    void AIMoveEnd();
    void AICrushCheck();
    void GameOver();
    void PushWait(eng::Ref* sender);
    void WalkCancel(eng::Ref* sender);
    void PushQuit(eng::Ref* sender);
    void MessageBoxCallback(eng::Ref* message);
    void PushBack() override;
    void MoveToBackScene() override;

    eng::Vec2 GetTilePosition(int x, int y) const;
    int GetTileTag(int x, int y) const { return x + y * mapWidth_; }
    int TileTagtoX(int tag) const { return mapWidth_ > 0 ? tag % mapWidth_ : 0; }
    int TileTagtoY(int tag) const { return mapWidth_ > 0 ? tag / mapWidth_ : 0; }
    bool IsMovableSpot(int x, int y) const;
    bool IsPassTile(int x, int y) const;
    void EraseUnit(Unit* unit, bool refresh);
    static void ChangeAnimation(Unit* unit, int x, int y);

    // Shows the rules again (the "?" button).
    void ShowHowTo();

    // Read by the tests.
    int GetMode() const { return mode_; }
    int GetScore(int who) const { return who >= 0 && who <= MAX_RIVALS ? scores_[who] : 0; }
    int GetLevel() const { return level_; }
    bool IsGameOver() const { return gameOver_; }
    bool IsBusy() const { return moving_ || aiMoving_; }
    Unit* GetHero() const { return hero_; }
    eng::Node* GetFigures() const { return figures_; }
    BattleMap& GetBattleMap() { return battleMap_; }
    int GetFoodLeft() const;
    // Lays the figures out afresh for a test: the hero's cell, then the dishes and rivals.
    void PlaceForTest(int heroX, int heroY, const std::vector<MapPosition>& foods,
                      const std::vector<MapPosition>& rivals);

private:
    Unit* AddFigure(const std::string& unitId, int x, int y);
    void RefreshScores(int scored = -1);
    void Eat(Unit* food, int who);
    void OnKey(eng::EventKeyboard::KeyCode code);
    void StepTowards(int dx, int dy);
    int RivalIndex(const Unit* unit) const;

    eng::TMXTiledMap* map_ = nullptr;
    eng::TMXLayer* land_ = nullptr;
    BattleMap battleMap_;
    int mapWidth_ = 1;
    int mapHeight_ = 1;
    int level_ = 1;
    eng::Node* figures_ = nullptr;
    Unit* hero_ = nullptr;
    int rivalCount_ = 1;
    std::array<int, MAX_RIVALS + 1> scores_{};
    std::vector<MapPosition> path_;
    size_t step_ = 0;
    int mode_ = MODE_CHOOSE;
    bool moving_ = false;
    bool aiMoving_ = false;
    bool gameOver_ = false;
    bool leaving_ = false;
    eng::Menu* markers_ = nullptr;
    eng::Node* status_ = nullptr;
    std::array<eng::Label*, MAX_RIVALS + 1> scoreLabels_{};
    eng::Menu* buttons_ = nullptr;
    eng::MenuItem* wait_ = nullptr;
    eng::MenuItem* quit_ = nullptr;
    eng::MenuItem* cancel_ = nullptr;
    TouchBlockLayer* blocker_ = nullptr;
    HowToPlayLayer* howTo_ = nullptr;
    CustomMessageBox* resultBox_ = nullptr;
};
