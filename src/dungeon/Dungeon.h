#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dungeon/battle/BattleLayer.h"
#include "dungeon/grid/BattleMap.h"
#include "engine/core/EventKeyboard.h"
#include "frame/core/ZOrder.h"
#include "frame/scene/SceneBase.h"

namespace eng {
struct Color3B;
class Label;
class LayerColor;
class Menu;
class MenuItem;
class Node;
class Ref;
class TMXLayer;
class TMXTiledMap;
}  // namespace eng
class Character;
class CharacterData;
class DungeonData;
class ItemData;
class EventLayer;
class MenuLayer;
class PanelNode;
class StoryLayer;
class StageData;
class TipData;
class TouchBlockLayer;
class Unit;

// One floor of the tower (scene 3): the floor's tile map, its objects and enemies on a BattleMap,
// the fog, the status line, the party, and the loop of hero steps, enemy steps and what the hero
// steps on or runs into.
class Dungeon : public SceneBase, public BattleLayer::Owner {
public:
    enum Mode {
        MODE_MAP = 0,
        MODE_WALK = 1,
        MODE_ITEM = 2,
        MODE_SKILL = 3,
        MODE_BATTLE = 4,
        MODE_WAIT = 5,
        MODE_SELECT_WALL = 6,
        MODE_SELECT_WATER = 7,
        MODE_SELECT_LOCK = 8,
        MODE_SELECT_TRAP = 9,
    };
    // Prompt kinds of the event layer.
    enum EventKind { EVENT_OK = 0, EVENT_YES_NO = 1, EVENT_YES_NO_AD = 2 };

    // z orders of the floor's parts.
    static constexpr int kZSky = -1;
    static constexpr int kZTileMap = 0;
    static constexpr int kZObjects = 1;
    static constexpr int kZHero = 3;
    static constexpr int kZFog = 4;
    static constexpr int kZTileButtons = 5;
    static constexpr int kZFlash = 6;
    static constexpr int kZSidePanel = 7;
    static constexpr int kZStatus = 8;
    static constexpr int kZMenuLayer = 200;
    static constexpr int kZTouchBlock = Z_TOWER_BLOCK;
    static constexpr int kZButtons = Z_TOWER_MENU;
    static constexpr int kZModal = Z_TOWER_LAYER;
    static constexpr int kZGameOver = Z_SCREEN_LAYER;
    // Tags.
    static constexpr int kButtonMenuTag = 100;
    static constexpr int kTutorialFrameTag = 123;
    static constexpr int kFogClear = 0;
    static constexpr int kFogGid = 6;

    static eng::Scene* scene();
    static Dungeon* create();
    ~Dungeon() override;
    bool init() override;

    // --- the floor ---
    // Each answers false when the floor cannot be built (missing record, missing or damaged map);
    // the scene then sends the party home with a message.
    bool CreateMap();
    bool CreateRandomMap();
    bool CreateFixedMap();
    bool LoadMap(const std::string& file);
    void RotateMap();
    Unit* AddObject(const std::string& id, int x, int y, void* userData);
    std::vector<MapPosition> GetEmptyTileList() const;
    std::vector<MapPosition> GetLockableTileList(const std::vector<MapPosition>& cells) const;
    virtual DungeonData* GetDungeonData();
    virtual TipData* GetRandomTip();

    eng::Vec2 GetTilePosition(int x, int y) const;
    int GetTileTag(int x, int y) const { return x + y * grid_.GetWidth(); }
    int TileTagtoX(int tag) const { return tag % grid_.GetWidth(); }
    int TileTagtoY(int tag) const { return tag / grid_.GetWidth(); }
    bool IsPassTile(const MapPosition& cell) const;
    bool IsMovableSpot(int x, int y) const;

    void EraseHeroNearFog();
    void EraseAllFog();
    void FillFog();
    void EraseFog(int x, int y);
    bool IsExistFog() const;
    int GetHideTrapCount() const;
    int GetIllusionCount() const;

    virtual void RefreshStatus();
    void RefreshMapObject();
    // With the damage preview on: over each enemy, the blow the party's first standing member
    // would deal and take; "?" where it cannot be told.
    void RefreshDamagePreview();
    static std::string DamagePreviewText(const Character* fighter, const Character* enemy);
    static constexpr const char* kPreviewName = "preview";

    // --- modes, walking and objects ---
    virtual void ChangeMode(int mode);
    void HeroActionCheck();
    void HeroMove(eng::Ref* button);
    void HeroCrush(eng::Ref* button);
    void HeroMoveStart();
    void HeroMoveOne(int x, int y);
    void HeroMoveEnd();
    virtual void WalkCancel(eng::Ref* sender);
    bool IsCloseRoot() const;
    void ChangeStatus();
    void AIMoveStart();
    bool AICrushCheck();
    void TornadoEvent(Unit* object);
    void CrushWithEnemy(Unit* object);
    void StartBattle(int tag);
    void CloseBattle(const std::string& result);
    // The battle's side of the party: who may fight, and the member the item menu treats as current.
    std::vector<Character*> GetBattleParty() const override;
    void SetCurrentCharacter(Character* member) override;
    void CheckObjectPass();
    virtual void CheckObjectPassCore(Unit* object);
    // A counted pick-up (a key, a coin): `amount` more of `asset`, whose picture (the resource of
    // the same name) hops up from the cell and goes.
    void PickUpCounted(Unit* object, const std::string& asset, int amount);
    void CheckObjectCrush();
    virtual void CheckObjectCrushCore(Unit* object);
    // One cell towards (dx, dy) by the rules of a tap on that neighbour: the arrow keys and WASD.
    // Answers false when the step was refused (a wall, or nothing can be done now).
    bool StepTowards(int dx, int dy);

    void ShowEventCore(const std::string& text, int kind);
    void ShowEvent(Unit* object, const std::string& text, int kind);
    void ShowEvent(const std::string& id, const std::string& text, int kind);
    void CloseEvent(const std::string& answer);
    ItemData* GetItem(const std::string& itemId, int count);
    void StoryEnd();
    void StoryEndSimple();
    void EventRetireEnd();
    void ChangeAnimation(Unit* unit, int x, int y);
    void EraseUnit(Unit* unit, bool refresh);
    void EraseUnit(int tag, bool refresh);

    // --- leaving the floor ---
    void PushBack() override;
    void MoveToBackScene() override;
    virtual void NextScene();
    void NextFloor();
    virtual void MoveToBackSceneCore();
    virtual void GameOver();
    virtual bool IsJumpable();
    virtual int GetMonsterLevel(int bonus);
    virtual bool IsEnableUniqueItem();
    virtual void GetUniqueItem(Unit* object);
    virtual void ShowAd() {}
    virtual void StartBattleEvent(Unit* object);
    virtual bool CloseBattleEvent();
    // The ending page of the member who leads the party, by its love, and the ending it earns
    // (0 when the member has no ending page).
    static int EndingPage(const std::string& characterId, int love, int* ending);
    // On the war floor: once no enemy is left the war is won (its page, then the next day). True
    // when the floor is being left for it.
    bool WarClearCheck();

    // --- items and skills on the map ---
    // What the item and skill menu reports: "main" when it closes, "USE_ITEM:" or "USE_SKILL:"
    // and an ID when an item or a skill is to act on the map.
    virtual void MenuLayerCallback(eng::Ref* sender);
    void UseItem(const std::string& id);
    void UseSkill(const std::string& id);
    void ExcuteSkill(const std::string& id);
    bool IsPickaxEnable();
    bool IsWoodEnable();
    bool IsOpenKeyEnable();
    bool IsRemoveTrapEnable();
    int GetEnemyCount() const;
    void PickaxCheck();
    void WoodCheck();
    void OpenKeyCheck();
    void RemoveTrapCheck();
    void BreakWall(eng::Ref* sender);
    void PassWater(eng::Ref* sender);
    void OpenKey(eng::Ref* sender);
    void RemoveTrap(eng::Ref* sender);
    void SpecialCancel(eng::Ref* sender);
    void LionCry();
    void FlyUnit(Unit* object);
    void FindTrap();
    void RemoveIllusion();
    void CreateBoom(eng::Node* node);

    // --- story pages ---
    // Opens the page over the floor; `end` runs when it closes. False when nothing could be shown
    // (the caller goes on as if the page had ended).
    bool OpenStoryPage(int page, const std::function<void()>& end);

    // --- read by other parts and tests ---
    BattleMap* GetBattleMap() { return &grid_; }
    int GetMode() const { return mode_; }
    eng::Node* GetObjectNode() const { return objectNode_; }
    Unit* GetHero() const { return hero_; }
    eng::TMXLayer* GetFogLayer() const { return fogLayer_; }
    eng::TMXLayer* GetLandLayer() const { return landLayer_; }
    eng::Node* GetStatusNode() const { return statusNode_; }
    PanelNode* GetPanelNode() const { return panel_; }
    EventLayer* GetEventLayer() const { return eventLayer_; }
    MenuLayer* GetMenuLayer() const { return menuLayer_; }
    StoryLayer* GetStoryLayer() const { return storyLayer_; }
    BattleLayer* GetBattleLayer() const { return battleLayer_; }
    Unit* GetCurrentBattleUnit() const;
    StageData* GetStageData() const { return stage_; }
    const std::vector<Character*>& GetParty() const;
    const std::vector<MapPosition>& GetWalkPath() const { return path_; }
    const std::string& GetEventID() const { return eventId_; }
    int GetEventUnitTag() const { return eventTag_; }
    bool IsEventShown() const;
    bool IsStoryShown() const;
    bool IsBattleShown() const;
    bool IsEnded() const { return ended_; }
    bool IsMoving() const { return moving_; }
    bool IsNeedleFloor() const { return needle_; }
    int GetStepCount() const { return stepCount_; }
    bool IsBroken() const { return broken_; }
    const std::vector<std::unique_ptr<Character>>& GetEnemyCharacters() const { return enemies_; }

    const char* getDescription() const override { return "Dungeon"; }

protected:
    Dungeon();
    void update(float dt) override;

    // A floor that cannot be played: one message, then home.
    void RefuseFloor(const std::string& why);
    // Unit of a party member, or of HERO.
    std::string HeroUnitID() const;
    // The game-over line that names the fallen leader (the last tower, the challenge).
    std::string LeaderFellText() const;
    void LoadEnemyCandidates(const DungeonData& record);
    bool CheckMapSize(const eng::TMXTiledMap* map, const std::string& file) const;
    void BuildTileButtons();
    void BuildStatusLine();
    // A count on the status line: the asset's picture and its number (the label, named `name`).
    eng::Label* AddCounterLine(const std::string& asset, float y, const std::string& name);
    void BuildButtons();
    void ShowTrapWarning();
    // What the event layer shows ("" once answered).
    void ClearEventLayer();
    void CommonEventEnd();
    void RetireCheck(Character* member);
    void FlashRed();
    void FakeStairEvent();
    void OnKey(eng::EventKeyboard::KeyCode code, bool pressed);
    std::vector<Unit*> ObjectsOn(int x, int y) const;
    Unit* ObjectOfTag(int tag) const;
    // The battle layer and the item and skill menu, made with the scene.
    bool BuildProgressLayers();
    // The party panel was tapped: the member owns the skills (map) or is offered to fight (battle).
    void PushPartyPanel(eng::Ref* sender);
    // The item and skill menu opens on its item list (2) or the current member's skills (3).
    void OpenMenu(int mode);
    // The back key inside the item menu or a cell choice steps back as its close or cancel button
    // would; true when it was used so.
    bool BackInMenu();
    // The answer YES to "USE_ITEM" or "USE_SKILL".
    void UseAnswer(const std::string& id);
    // Shows the tile buttons of a selection mode: the neighbours of the hero that `fits`.
    int MarkNeighbours(bool (Dungeon::*fits)(int x, int y) const, const eng::Color3B& colour,
                       void (Dungeon::*action)(eng::Ref*), bool show);
    bool IsWallCell(int x, int y) const;
    bool IsWaterCell(int x, int y) const;
    bool IsLockCell(int x, int y) const;
    bool IsTrapCell(int x, int y) const;
    void SelectMode(int mode, const char* labelKey);
    // After a target action: the map again.
    void TargetDone(const char* effect);

    StageData* stage_ = nullptr;
    DungeonData* record_ = nullptr;
    eng::TMXTiledMap* tileMap_ = nullptr;
    eng::TMXTiledMap* fogMap_ = nullptr;
    eng::TMXLayer* landLayer_ = nullptr;
    eng::TMXLayer* fogLayer_ = nullptr;
    BattleMap grid_;
    eng::Node* objectNode_ = nullptr;
    eng::Node* statusNode_ = nullptr;
    eng::Menu* tileMenu_ = nullptr;
    eng::Menu* buttonMenu_ = nullptr;
    Unit* hero_ = nullptr;
    std::vector<MapPosition> path_;
    int stepIndex_ = 0;
    TouchBlockLayer* touchBlock_ = nullptr;
    EventLayer* eventLayer_ = nullptr;
    BattleLayer* battleLayer_ = nullptr;
    MenuLayer* menuLayer_ = nullptr;
    eng::MenuItem* walkCancel_ = nullptr;
    StoryLayer* storyLayer_ = nullptr;
    std::vector<CharacterData*> candidates_;
    std::vector<std::unique_ptr<Character>> enemies_;
    eng::Label* keyLabel_ = nullptr;
    eng::MenuItem* itemButton_ = nullptr;
    eng::MenuItem* quitButton_ = nullptr;
    eng::Label* modeLabel_ = nullptr;
    eng::MenuItem* cancelButton_ = nullptr;
    PanelNode* panel_ = nullptr;
    bool moving_ = false;
    int stepCount_ = 0;
    eng::LayerColor* flash_ = nullptr;
    bool needle_ = false;
    bool tornado_ = false;
    bool ended_ = false;
    std::string eventId_;
    int eventTag_ = -1;
    int mode_ = MODE_MAP;
    bool active_ = true;
    bool broken_ = false;
    // A held arrow key repeats at the walking speed.
    int heldDx_ = 0;
    int heldDy_ = 0;
    float heldTime_ = 0.0f;
};
