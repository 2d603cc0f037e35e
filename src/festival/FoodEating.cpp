/*
 * Plays a turn-based contest for plates of food on a tile map. Each turn the hero takes one step
 * or waits and eats what lies there, then AIMoveStart moves the rivals by a cell and AIMoveEnd
 * lets them eat. After that HeroMoveStart takes the next step of path_ or hands control back to
 * the player. Food and rivals are children of figures_, and battleMap_ must be refreshed from it
 * after changes. When no food is left GameOver stores the result, which MoveToBackScene turns into
 * a prize and a result page.
 */
#include "festival/FoodEating.h"

#include <algorithm>
#include <cstdlib>

#include "catalog/GameSystem.h"
#include "catalog/ItemData.h"
#include "catalog/TileData.h"
#include "catalog/UnitData.h"
#include "dungeon/grid/Unit.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/String.h"
#include "engine/render/Label.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "engine/render/Sprite.h"
#include "engine/tilemap/TMXLayer.h"
#include "engine/tilemap/TMXTiledMap.h"
#include "festival/FestivalCommon.h"
#include "festival/HowToPlayLayer.h"
#include "frame/core/GameState.h"
#include "frame/text/StringUtil.h"
#include "state/GameData.h"
#include "ui/CustomMessageBox.h"
#include "ui/TouchBlockLayer.h"
#include "ui/WidgetBuilder.h"

namespace {
constexpr int kMapZ = 0;
constexpr int kFiguresZ = 1;
constexpr int kHeroZ = 3;
constexpr int kMarkersZ = 4;
constexpr int kMarkerZ = 10;
constexpr int kRivalZ = 10;
constexpr int kStatusZ = 20;
// Lies over the map but under the buttons, so the walk can be cancelled while the map takes no
// touches.
constexpr int kBlockerZ = 500;
constexpr int kButtonsZ = 501;
constexpr int kHelpZ = 900;
constexpr int kBoxZ = 1000;
constexpr float kCell = 64.0f;
// The field takes the width left of this line and the score panel the rest; init centres the map
// on 320, half of it.
constexpr float kPanelX = 640.0f;
constexpr int kPrizeCount = 10;
constexpr int kWinPage = 1064;
// Shown for a draw as well as for a loss.
constexpr int kOtherPage = 1065;
const char kPrizeItem[] = "FOOD7";
const char kBack[] = "BG_NATION0";
const eng::Color3B kPanelColour(208, 153, 125);
const eng::Color3B kFieldColour(104, 158, 84);
const char kRivalPicture[] = "#fe_rival_down_1.png";

GameState* Shared() {
    return GameState::getInstance();
}

// Accepts null, so the result of a dynamic_cast can be passed in directly.
bool IsKind(const Unit* unit, UnitData::Type type) {
    return unit && unit->GetData() && unit->GetData()->GetType() == type;
}

std::string MapName(int level) {
    return "map/food_eating" + Number2String(level) + ".tmx";
}
}  // namespace

eng::Scene* FoodEating::scene() {
    FoodEating* layer = create();
    if (!layer) return nullptr;
    layer->setName("food_eating");
    return SceneBase::WrapInScene(layer);
}

// Searches downwards for a playable map: with maps for levels 1 to 3, level 5 plays level 3. A
// level below 1 starts at 1, and a file that exists but cannot be loaded is passed over too. The
// level really opened is written to opened, if given.
eng::TMXTiledMap* FoodEating::OpenLevelMap(int level, int* opened) {
    for (int n = std::max(level, 1); n >= 1; --n) {
        const std::string name = MapName(n);
        if (!eng::FileUtils::getInstance()->isFileExist(name)) continue;
        if (eng::TMXTiledMap* map = eng::TMXTiledMap::create(name)) {
            if (n != level) eng::log("[FoodEating] no contest map for level %d, level %d played", level, n);
            if (opened) *opened = n;
            return map;
        }
    }
    eng::log("[FoodEating] no contest map up to level %d", level);
    return nullptr;
}

bool FoodEating::init() {
    if (!SceneBase::init()) return false;
    GameState* state = Shared();
    const float w = visibleSize_.width, h = visibleSize_.height;
    GameData* run = GetGame();
    // Starts as a loss, so leaving before GameOver has stored a result brings no prize.
    if (run) run->SetAsset("MINIGAME_RESULT", -1);
    state->LoadSpriteFrame(state->GetResourcePath("FOOD_EATING_PLIST").c_str());

    level_ = run ? run->GetAsset("FOOD_GAME_LEVEL") : 1;
    // level_ is passed by value and also receives the answer, so afterwards it holds the level
    // actually played. The run's own FOOD_GAME_LEVEL is not lowered.
    map_ = OpenLevelMap(level_, &level_);
    if (!map_) return false;
    land_ = map_->getLayer("Land");
    // Both the walking costs and the screen position of each cell come from this layer, so there
    // is no contest without it.
    if (!land_) {
        eng::log("[FoodEating] the contest map has no Land layer");
        return false;
    }

    if (auto* panel = eng::LayerColor::create(eng::Color4B(kPanelColour, 255), w - kPanelX, h)) {
        panel->setPosition(kPanelX, 0.0f);
        addChild(panel, kMapZ);
    }
    // The festival field around a small map.
    if (auto* field = eng::LayerColor::create(eng::Color4B(kFieldColour, 255), kPanelX, h))
        addChild(field, kMapZ);
    const eng::Size mapSize = map_->getContentSize();
    // Example: a map 512 wide starts at x = 320 - 256 = 64.
    map_->setPosition(320.0f - mapSize.width / 2, h / 2 - mapSize.height / 2);
    addChild(map_, kMapZ);
    figures_ = eng::Node::create();
    figures_->setName("figures");
    addChild(figures_, kFiguresZ);

    blocker_ = TouchBlockLayer::create(eng::Color4B(0, 0, 0, 0));
    if (blocker_) {
        blocker_->setPosition(0.0f, 0.0f);
        blocker_->setVisible(false);
        addChild(blocker_, kBlockerZ);
    }
    buttons_ = eng::Menu::create();
    if (!buttons_) return false;
    buttons_->setPosition(0.0f, 0.0f);
    buttons_->setName("buttons");
    addChild(buttons_, kButtonsZ);
    wait_ = state->CreateMenuButton(buttons_, w - 230, h - 100, "UI_WAIT", state->GetSystemString("FE_WAIT"),
                                    eng::Size(128, 128));
    quit_ = state->CreateMenuButton(buttons_, w - 80, h - 100, "COMMAND_CANCEL",
                                    state->GetSystemString("FE_QUIT"), eng::Size(128, 128));
    cancel_ = state->CreateCommandButton(buttons_, 890, h - 220, "COMMAND_CANCEL",
                                         state->GetSystemString("DUNGEON_WALK_CANCEL"), eng::Size(250, 90));
    if (!wait_ || !quit_ || !cancel_) return false;
    wait_->setName("wait");
    quit_->setName("quit");
    cancel_->setName("cancel");
    wait_->setCallback([this](eng::Ref* s) { PushWait(s); });
    quit_->setCallback([this](eng::Ref* s) { PushQuit(s); });
    cancel_->setCallback([this](eng::Ref* s) { WalkCancel(s); });
    if (eng::MenuItem* help =
            CreateScale9TextMenuItem(buttons_, state->GetResource("BOX"), "?", kPanelX + 50, h - 50, 36,
                                     eng::Size(64, 64), eng::Color3B::BLACK, 10, -1)) {
        help->setName("help");
        help->setCallback([this](eng::Ref*) { ShowHowTo(); });
    }

    // Must come after map_ is positioned and figures_ exists, because figures are placed by
    // GetTilePosition. It must come before the markers and the score panel, which need the map
    // size and rivalCount_.
    CreateMap();

    markers_ = eng::Menu::create();
    if (!markers_) return false;
    markers_->setPosition(0.0f, 0.0f);
    markers_->setName("markers");
    addChild(markers_, kMarkersZ);
    for (int y = 0; y < mapHeight_; ++y) {
        for (int x = 0; x < mapWidth_; ++x) {
            const eng::Vec2 at = GetTilePosition(x, y);
            // One marker per cell is made up front, with the cell coded in its tag.
            // HeroActionCheck later shows those that can be reached, and HeroMove decodes the tag
            // of the pressed one.
            eng::MenuItem* marker = CreateMenuItem(markers_, state->GetResource("MAP_MOVE"), at.x, at.y,
                                                   kMarkerZ, GetTileTag(x, y));
            if (!marker) continue;
            marker->setName("cell" + Number2String(x) + "_" + Number2String(y));
            marker->setOpacity(192);
            marker->runAction(eng::RepeatForever::create(eng::Sequence::create(
                eng::FadeTo::create(1.0f, 64), eng::FadeTo::create(1.0f, 192), nullptr)));
            marker->setCallback([this](eng::Ref* s) { HeroMove(s); });
        }
    }

    status_ = eng::Node::create();
    status_->setName("status");
    addChild(status_, kStatusZ);
    for (int i = 0; i <= MAX_RIVALS; ++i) {
        // Two columns, filled row by row: the hero and rival 1 in the first row, rivals 2 and 3 in
        // the second.
        const float x = i % 2 == 0 ? 725.0f : 975.0f;
        const float y = h - 350.0f - 200.0f * static_cast<float>(i / 2);
        // The hero's face; each rival as it walks the map, so that the player can tell who is who.
        const ResourceData face = i == 0 ? state->GetResource("FACE_HERO0") : ResourceData(kRivalPicture);
        if (eng::Sprite* sprite = CreateSprite(status_, face, x, y, 0, -1)) {
            sprite->setScale(i == 0 ? 0.25f : 1.8f);
            // Absent rivals stay grey.
            if (i >= rivalCount_) sprite->setColor(eng::Color3B(120, 120, 120));
        }
        scoreLabels_[i] = CreateLabel(status_, "0", x + 100, y, 80, kStatusZ, -1);
        if (scoreLabels_[i]) scoreLabels_[i]->setName("score" + Number2String(i));
        if (i > 0)
            CreateLabel(status_, Number2String(i), x - 55, y - 50, 30, eng::Color3B::WHITE, kStatusZ, -1);
    }

    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](eng::EventKeyboard::KeyCode code, eng::Event*) { OnKey(code); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    state->LoadEffect("ITEM");
    state->LoadEffect("SUCCESS");
    state->LoadEffect("FAILED");

    // Needs the markers, buttons and status to exist, as it sets their visibility and works out
    // the hero's first reach.
    ChangeMode(MODE_CHOOSE);
    if (IsFirstFestivalGame(TUTORIAL_FOOD_EATING)) {
        MarkFestivalGameSeen(TUTORIAL_FOOD_EATING);
        ShowHowTo();
    }
    state->PlayMusic("BGM_FESTIVAL", true);
    return true;
}

// Creates one unit from its id and adds it to figures_, or returns null for an unknown id. It does
// not refresh battleMap_; CreateMap and PlaceForTest do that once after their last figure.
Unit* FoodEating::AddFigure(const std::string& unitId, int x, int y) {
    GameSystem* system = GameState::getSystem();
    UnitData* data = system ? system->GetUnitData(unitId) : nullptr;
    if (!data) return nullptr;
    if (data->GetType() == UnitData::TYPE_NPC && rivalCount_ > MAX_RIVALS) {
        // Only three rivals have a score to keep.
        eng::log("[FoodEating] a rival past the third at (%d, %d) is left out", x, y);
        return nullptr;
    }
    Unit* unit = Unit::create(data);
    if (!unit) return nullptr;
    unit->SetMapPosition(x, y);
    unit->setPosition(GetTilePosition(x, y));
    unit->StartDownAnimation();
    if (data->GetType() == UnitData::TYPE_NPC) {
        // The name is the rival's score index as a digit; RivalIndex reads it back when the rival
        // eats.
        unit->setName(Number2String(rivalCount_));
        // The rival's number over its head, as on the score panel.
        CreateLabel(unit, Number2String(rivalCount_), kCell / 2, kCell + 4, 24, eng::Color3B::WHITE, 1, -1);
        // Counted up only after the name and label have used it, so it is the next free number,
        // one more than the rivals present.
        ++rivalCount_;
        figures_->addChild(unit, kRivalZ);
    } else {
        unit->setName(data->GetType() == UnitData::TYPE_ITEM ? "food" : "figure");
        figures_->addChild(unit);
    }
    return unit;
}

void FoodEating::CreateMap() {
    GameSystem* system = GameState::getSystem();
    const eng::Size size = map_->getMapSize();
    // The map file may be larger than BattleMap can hold, so cells beyond kMaxSize are left out;
    // at least one cell is kept.
    mapWidth_ = std::clamp(static_cast<int>(size.width), 1, BattleMap::kMaxSize);
    mapHeight_ = std::clamp(static_cast<int>(size.height), 1, BattleMap::kMaxSize);
    battleMap_.SetSize(mapWidth_, mapHeight_);
    battleMap_.WriteLand(land_);

    int heroX = 0, heroY = 0;
    if (eng::TMXLayer* units = map_->getLayer("Unit")) {
        for (int y = 0; y < mapHeight_; ++y) {
            for (int x = 0; x < mapWidth_; ++x) {
                const uint32_t gid =
                    units->getTileGIDAt(eng::Vec2(static_cast<float>(x), static_cast<float>(y)));
                // A gid of 0 is an empty cell in a tile map.
                const TileData* tile = gid && system ? system->GetTileData(static_cast<int>(gid)) : nullptr;
                if (!tile) continue;
                // Marks the hero's cell instead of making a figure. If there are several the last
                // one read counts, and with none the hero starts at (0, 0).
                if (tile->id == "START") {
                    heroX = x;
                    heroY = y;
                } else {
                    AddFigure(tile->id, x, y);
                }
            }
        }
        // The layer's tiles were just placeholders; the figures made from them are drawn now.
        map_->removeChild(units);
    }
    UnitData* heroData = system ? system->GetUnitData("HERO") : nullptr;
    hero_ = heroData ? Unit::create(heroData) : nullptr;
    if (hero_) {
        hero_->setName("hero");
        hero_->SetMapPosition(heroX, heroY);
        hero_->setPosition(GetTilePosition(heroX, heroY));
        hero_->StartDownAnimation();
        // The hero is a child of the scene, not of figures_, so the loops over figures_ do not
        // meet it and rivals need their own check for its cell.
        addChild(hero_, kHeroZ);
    }
    battleMap_.RefreshMapObject(figures_);
}

// Replaces the figures and clears scores and path. It is meant for a running contest: once
// gameOver_ is set, the closing ChangeMode returns at once.
void FoodEating::PlaceForTest(int heroX, int heroY, const std::vector<MapPosition>& foods,
                              const std::vector<MapPosition>& rivals) {
    figures_->removeAllChildren();
    // Numbering starts at 1 because score index 0 belongs to the hero.
    rivalCount_ = 1;
    scores_.fill(0);
    for (const MapPosition& p : foods) AddFigure("FE_FOOD", p.x, p.y);
    for (const MapPosition& p : rivals) AddFigure("FE_RIVAL", p.x, p.y);
    if (hero_) {
        hero_->SetMapPosition(heroX, heroY);
        hero_->setPosition(GetTilePosition(heroX, heroY));
    }
    battleMap_.RefreshMapObject(figures_);
    path_.clear();
    ChangeMode(MODE_CHOOSE);
}

// Returns the centre of a cell in scene coordinates. With the corner at (128, 64) and the map at
// (64, 0) the result is (224, 96).
eng::Vec2 FoodEating::GetTilePosition(int x, int y) const {
    // The cell's lower-left corner is known for every cell, empty or not.
    const eng::Vec2 corner =
        land_ ? land_->getPositionAt(eng::Vec2(static_cast<float>(x), static_cast<float>(y))) : eng::Vec2();
    const eng::Vec2 origin = map_ ? map_->getPosition() : eng::Vec2();
    return eng::Vec2(corner.x + origin.x + kCell / 2, corner.y + origin.y + kCell / 2);
}

// Looks at the land alone; figures standing on the cell do not count.
bool FoodEating::IsPassTile(int x, int y) const {
    return battleMap_.GetMoveCostOfLand(x, y) != BattleMap::kBlocked;
}

bool FoodEating::IsMovableSpot(int x, int y) const {
    if (!IsPassTile(x, y)) return false;
    return !hero_ || hero_->GetMapX() != x || hero_->GetMapY() != y;
}

// Compares the target with the unit's present cell, so it has to be called before SetMapPosition.
// Rows are numbered downwards, so a larger y faces down.
void FoodEating::ChangeAnimation(Unit* unit, int x, int y) {
    if (!unit) return;
    if (x > unit->GetMapX())
        unit->StartRightAnimation();
    else if (x < unit->GetMapX())
        unit->StartLeftAnimation();
    else if (y > unit->GetMapY())
        unit->StartDownAnimation();
    else
        unit->StartUpAnimation();
}

int FoodEating::GetFoodLeft() const {
    int count = 0;
    for (eng::Node* child : figures_->getChildren())
        if (IsKind(dynamic_cast<Unit*>(child), UnitData::TYPE_ITEM)) ++count;
    return count;
}

// Hides all nodes that depend on the mode, then shows those of the new one. Does nothing after the
// contest has ended, so the result box is not disturbed.
void FoodEating::ChangeMode(int mode) {
    if (gameOver_) return;
    mode_ = mode;
    for (eng::Node* node : {static_cast<eng::Node*>(markers_), status_, static_cast<eng::Node*>(wait_),
                            static_cast<eng::Node*>(quit_), static_cast<eng::Node*>(blocker_),
                            static_cast<eng::Node*>(cancel_)})
        if (node) node->setVisible(false);
    if (mode == MODE_WALK) {
        for (eng::Node* node : {status_, static_cast<eng::Node*>(cancel_), static_cast<eng::Node*>(blocker_)})
            if (node) node->setVisible(true);
        // Comes last because an empty or finished path calls ChangeMode(MODE_CHOOSE) from inside,
        // and that call must have the final say on visibility.
        HeroMoveStart();
    } else {
        for (eng::Node* node : {static_cast<eng::Node*>(markers_), status_, static_cast<eng::Node*>(wait_),
                                static_cast<eng::Node*>(quit_)})
            if (node) node->setVisible(true);
        RefreshScores();
        // Runs on each return to choosing, since the hero and the figures may have moved.
        HeroActionCheck();
    }
}

// Lets battleMap_ work out the reach from the hero's cell and matches the markers to it.
// StepTowards reads the same values later, so they must be up to date while the player chooses.
void FoodEating::HeroActionCheck() {
    if (gameOver_ || !hero_ || !markers_) return;
    battleMap_.CheckMoveMap(hero_->GetMapX(), hero_->GetMapY(), true);
    for (eng::Node* child : markers_->getChildren()) {
        auto* marker = dynamic_cast<eng::MenuItem*>(child);
        if (!marker) continue;
        const int x = TileTagtoX(marker->getTag()), y = TileTagtoY(marker->getTag());
        const bool reachable = battleMap_.GetMove(x, y) != BattleMap::kBlocked;
        marker->setVisible(reachable);
        marker->setEnabled(reachable);
        marker->setColor(eng::Color3B::WHITE);
    }
}

void FoodEating::HeroMove(eng::Ref* sender) {
    auto* marker = dynamic_cast<eng::Node*>(sender);
    if (!marker || gameOver_ || mode_ != MODE_CHOOSE || IsBusy() || !hero_) return;
    const int x = TileTagtoX(marker->getTag()), y = TileTagtoY(marker->getTag());
    // Kept in path_ for the whole walk; ChangeMode takes the first step and AIMoveEnd asks for the
    // later ones.
    path_ = battleMap_.QueryMovePath(hero_->GetMapX(), hero_->GetMapY(), x, y);
    if (path_.empty()) return;
    step_ = 0;
    Shared()->PlayEffect("BUTTON");
    ChangeMode(MODE_WALK);
}

void FoodEating::HeroMoveStart() {
    if (gameOver_ || !hero_) return;
    // Also the way back after PushWait, which empties the path before the rivals move.
    if (step_ >= path_.size()) {
        path_.clear();
        ChangeMode(MODE_CHOOSE);
        return;
    }
    const MapPosition next = path_[step_];
    // A next cell that is blocked, or is the hero's own, ends the walk and drops the remaining
    // steps.
    if (!IsPassTile(next.x, next.y) || (next.x == hero_->GetMapX() && next.y == hero_->GetMapY())) {
        path_.clear();
        ChangeMode(MODE_CHOOSE);
        return;
    }
    HeroMoveOne(next.x, next.y);
}

void FoodEating::HeroMoveOne(int x, int y) {
    if (moving_ || gameOver_ || !hero_) return;
    moving_ = true;
    ChangeAnimation(hero_, x, y);
    // The map position changes at the start of the step, while the sprite is still sliding to the
    // new cell.
    hero_->SetMapPosition(x, y);
    // Counts the step as taken already, which lets WalkCancel cut the path right behind it.
    ++step_;
    hero_->runAction(eng::Sequence::create(eng::MoveTo::create(STEP_TIME, GetTilePosition(x, y)),
                                           eng::CallFunc::create([this] { HeroMoveEnd(); }), nullptr));
}

void FoodEating::HeroMoveEnd() {
    moving_ = false;
    if (gameOver_) return;
    // The hero eats before the rivals move, so a plate reached in this step cannot be taken by a
    // rival in the same turn.
    CheckObjectPass();
    RefreshScores();
    AIMoveStart();
}

// Books one plate for score index who, 0 for the hero and 1 to 3 for rivals, and removes the food
// from the map. The caller must not use food afterwards.
void FoodEating::Eat(Unit* food, int who) {
    scores_[static_cast<size_t>(who)] += 1;
    // The plate pops up and vanishes where it was eaten.
    if (eng::Sprite* plate = CreateSprite(this, Shared()->GetResource("FE_FOOD_PLATE"), food->getPositionX(),
                                          food->getPositionY(), kHeroZ + 1, -1)) {
        plate->runAction(eng::Sequence::create(
            eng::Spawn::create(eng::ScaleTo::create(0.3f, 1.6f), eng::FadeOut::create(0.3f), nullptr),
            eng::RemoveSelf::create(), nullptr));
    }
    EraseUnit(food, true);
    RefreshScores(who);
}

void FoodEating::CheckObjectPass() {
    if (!hero_) return;
    // Gathered first and eaten afterwards, because Eat removes children from the list this loop
    // walks through.
    std::vector<Unit*> eaten;
    for (eng::Node* child : figures_->getChildren()) {
        auto* unit = dynamic_cast<Unit*>(child);
        if (IsKind(unit, UnitData::TYPE_ITEM) && unit->GetMapX() == hero_->GetMapX() &&
            unit->GetMapY() == hero_->GetMapY())
            eaten.push_back(unit);
    }
    for (Unit* food : eaten) {
        Eat(food, 0);
        Shared()->PlayEffect("ITEM");
    }
}

void FoodEating::EraseUnit(Unit* unit, bool refresh) {
    if (!unit) return;
    unit->removeFromParent();
    if (refresh) battleMap_.RefreshMapObject(figures_);
}

void FoodEating::AIMoveStart() {
    if (gameOver_) return;
    // Reached when the hero has just eaten the last plate; the rivals do not move again.
    if (figures_->getChildrenCount() == 0 || GetFoodLeft() == 0) {
        GameOver();
        return;
    }
    // One list serves all rivals of this turn, since they do not eat until AIMoveEnd.
    std::vector<MapPosition> foods;
    for (eng::Node* child : figures_->getChildren()) {
        auto* unit = dynamic_cast<Unit*>(child);
        if (IsKind(unit, UnitData::TYPE_ITEM)) foods.push_back({unit->GetMapX(), unit->GetMapY()});
    }
    bool moved = false;
    std::vector<Unit*> walkers;
    for (eng::Node* child : figures_->getChildren()) {
        auto* unit = dynamic_cast<Unit*>(child);
        if (unit && unit->GetData() && unit->GetData()->IsMove()) walkers.push_back(unit);
    }
    for (Unit* unit : walkers) {
        const int ux = unit->GetMapX(), uy = unit->GetMapY();
        int best = -1;
        std::vector<MapPosition> nearest;
        for (const MapPosition& f : foods) {
            // Distance in cells without regard to obstacles; the real path is looked up only for
            // the chosen plate.
            const int d = std::abs(f.x - ux) + std::abs(f.y - uy);
            if (best < 0 || d < best) {
                best = d;
                // A closer plate discards the earlier candidates: distances 5, 3 and 3 leave the
                // two at 3, and one of them is drawn at random.
                nearest.clear();
            }
            if (d == best) nearest.push_back(f);
        }
        if (nearest.empty()) continue;
        const MapPosition target = nearest[static_cast<size_t>(std::rand()) % nearest.size()];
        const std::vector<MapPosition> path = battleMap_.QueryMovePath(ux, uy, target.x, target.y);
        // A rival with no way to its chosen plate stays where it is for this turn; it does not try
        // another.
        if (path.empty()) continue;
        const MapPosition next = path.front();
        // Rivals do not step onto the hero's cell, so the hero can stand in their way.
        if (hero_ && next.x == hero_->GetMapX() && next.y == hero_->GetMapY()) continue;
        ChangeAnimation(unit, next.x, next.y);
        unit->SetMapPosition(next.x, next.y);
        unit->runAction(eng::MoveTo::create(STEP_TIME, GetTilePosition(next.x, next.y)));
        // Refreshed after each move so that the next rival's path is looked up with the current
        // positions.
        battleMap_.RefreshMapObject(figures_);
        moved = true;
    }
    if (moved) {
        // No second step while this one runs: WAIT and the map wait for it.
        aiMoving_ = true;
        if (blocker_) blocker_->setVisible(true);
        scheduleOnce([this](float) { AIMoveEnd(); }, STEP_TIME, "ai_move");
    } else {
        // With nobody moving there is nothing to wait for, and the turn is finished at once.
        AIMoveEnd();
    }
}

void FoodEating::AIMoveEnd() {
    aiMoving_ = false;
    if (gameOver_) return;
    // After a wait the map is opened again. During a walk the blocker stays until ChangeMode ends
    // the walk.
    if (blocker_ && mode_ == MODE_CHOOSE) blocker_->setVisible(false);
    AICrushCheck();
    RefreshScores();
    // Continues the hero's path, or returns to choosing if it is used up; when a rival took the
    // last plate the contest ends.
    if (GetFoodLeft() > 0)
        HeroMoveStart();
    else
        GameOver();
}

// Turns the names given by AddFigure, "1" to "3", into score indexes. Any other name, such as
// "food", gives 0, which AICrushCheck skips.
int FoodEating::RivalIndex(const Unit* unit) const {
    const std::string& name = unit->getName();
    if (name.size() != 1 || name[0] < '1' || name[0] > '0' + MAX_RIVALS) return 0;
    return name[0] - '0';
}

void FoodEating::AICrushCheck() {
    // Food is paired with its eater first, because Eat changes the children of figures_ while both
    // loops are reading them.
    std::vector<std::pair<Unit*, int>> eaten;
    for (eng::Node* child : figures_->getChildren()) {
        auto* rival = dynamic_cast<Unit*>(child);
        if (!IsKind(rival, UnitData::TYPE_NPC)) continue;
        const int who = RivalIndex(rival);
        if (who == 0) continue;
        for (eng::Node* other : figures_->getChildren()) {
            auto* food = dynamic_cast<Unit*>(other);
            if (IsKind(food, UnitData::TYPE_ITEM) && food->GetMapX() == rival->GetMapX() &&
                food->GetMapY() == rival->GetMapY())
                eaten.emplace_back(food, who);
        }
    }
    for (auto& [food, who] : eaten) Eat(food, who);
}

// Rewrites the four scores and makes the label with index scored swell briefly; an index that
// matches no label just updates the texts.
void FoodEating::RefreshScores(int scored) {
    for (int i = 0; i <= MAX_RIVALS; ++i) {
        if (!scoreLabels_[i]) continue;
        scoreLabels_[i]->setString(Number2String(scores_[i]));
        if (i == scored) {
            scoreLabels_[i]->setScale(1.4f);
            scoreLabels_[i]->runAction(eng::ScaleTo::create(0.25f, 1.0f));
        }
    }
}

void FoodEating::GameOver() {
    if (gameOver_) return;
    GameState* state = Shared();
    const int h = scores_[0];
    bool behind = false, ahead = true;
    for (int i = 1; i <= MAX_RIVALS; ++i) {
        // One better rival is enough to lose, while winning needs more plates than each of them. 5
        // against 3 and 4 wins, 5 against 5 and 2 is a draw, 5 against 6 loses. Absent rivals
        // count with 0, so a hero without plates cannot win.
        if (h < scores_[i]) behind = true;
        if (h <= scores_[i]) ahead = false;
    }
    const int result = behind ? -1 : ahead ? 1 : 0;
    if (GameData* run = GetGame()) run->SetAsset("MINIGAME_RESULT", result);
    std::string text = state->GetSystemString(result == 1 ? "FE_WIN" : result == -1 ? "FE_LOSE" : "FE_DRAW");
    if (result == 1) state->PlayEffect("SUCCESS");
    if (result == -1) state->PlayEffect("FAILED");
    std::string plates = state->GetSystemString("FE_PLATES");
    ReplaceString(plates, "{N}", h);
    std::string rivals;
    // Lists present rivals only: with rivalCount_ at 3 the text has two numbers, such as "4 / 2".
    for (int i = 1; i < std::min(rivalCount_, MAX_RIVALS + 1); ++i)
        rivals += (rivals.empty() ? "" : " / ") + Number2String(scores_[i]);
    ReplaceString(plates, "{R}", rivals);
    text += "{n}" + plates;
    std::string prize = state->GetSystemString(result == 1 ? "FE_PRIZE" : "FE_NO_PRIZE");
    GameSystem* system = GameState::getSystem();
    ItemData* item = system ? system->FindItemData(kPrizeItem) : nullptr;
    ReplaceString(prize, "{ITEM}", item ? item->GetName() : std::string());
    ReplaceString(prize, "{N}", kPrizeCount);
    text += "{n}" + prize;

    for (eng::Node* node : {static_cast<eng::Node*>(markers_), static_cast<eng::Node*>(wait_),
                            static_cast<eng::Node*>(quit_), static_cast<eng::Node*>(cancel_)})
        if (node) node->setVisible(false);
    if (status_) status_->setVisible(true);
    RefreshScores();
    // Set once the last visibility changes are done; from here on moves, ChangeMode and the how-to
    // screen are refused.
    gameOver_ = true;
    resultBox_ = CustomMessageBox::create(CustomMessageBox::BOX_CLOSE, text,
                                          [this](eng::Ref* m) { MessageBoxCallback(m); });
    // Without a box nobody could close it, so the scene is left directly.
    if (!resultBox_) {
        MoveToBackScene();
        return;
    }
    resultBox_->setName("result");
    resultBox_->setPosition(0.0f, 0.0f);
    addChild(resultBox_, kBoxZ);
}

void FoodEating::PushWait(eng::Ref*) {
    if (gameOver_ || mode_ != MODE_CHOOSE || IsBusy()) return;
    // An empty path makes the HeroMoveStart at the end of the rivals' turn go back to choosing.
    path_.clear();
    step_ = 0;
    Shared()->PlayEffect("BUTTON");
    AIMoveStart();
}

void FoodEating::WalkCancel(eng::Ref*) {
    if (gameOver_ || mode_ != MODE_WALK) return;
    // The step under way finishes; the walk stops after it.
    path_.resize(std::min(path_.size(), step_));
    Shared()->PlayEffect("BUTTON");
    // Between steps nothing is under way that would end the walk, so it is ended here.
    if (!IsBusy()) ChangeMode(MODE_CHOOSE);
}

void FoodEating::PushQuit(eng::Ref*) {
    if (gameOver_) return;
    QuitPopup(Shared()->GetSystemString("FE_QUIT_QUESTION"));
}

void FoodEating::PushBack() {
    // Back closes an open how-to screen first and asks about quitting only when there is none.
    if (howTo_) {
        howTo_->Close();
        return;
    }
    PushQuit(nullptr);
}

void FoodEating::MessageBoxCallback(eng::Ref* message) {
    auto* key = dynamic_cast<eng::String*>(message);
    if (!key || !key->isEqual("CLOSE")) return;
    // Cleared before leaving so that OnKey no longer sends keys to the closed box.
    resultBox_ = nullptr;
    MoveToBackScene();
}

void FoodEating::MoveToBackScene() {
    // Makes sure the prize and the level are given once, even if leaving is asked for again.
    if (leaving_) return;
    leaving_ = true;
    GameData* run = GetGame();
    int page = kOtherPage;
    // Reads the value stored by init or GameOver, so anything but a win, quitting included, goes
    // to the other page without a prize.
    if (run && run->GetAsset("MINIGAME_RESULT") == 1) {
        page = kWinPage;
        GameSystem* system = GameState::getSystem();
        if (ItemData* prize = system ? system->FindItemData(kPrizeItem) : nullptr)
            run->GetItem(prize, kPrizeCount, true);
        // Raises the run's level; the next contest plays the highest map available up to it.
        run->AddAsset("FOOD_GAME_LEVEL", 1);
    }
    LeaveFestival(this, page, kBack);
}

void FoodEating::ShowHowTo() {
    if (howTo_ || gameOver_) return;
    howTo_ = HowToPlayLayer::create("HOWTO_FOOD_TITLE", "HOWTO_FOOD_RULES", "HOWTO_FOOD_KEYS",
                                    {"#hero_down_1.png", "FE_FOOD_PLATE", "#fe_rival_down_1.png"},
                                    [this] { howTo_ = nullptr; });
    if (!howTo_) return;
    howTo_->setPosition(0.0f, 0.0f);
    addChild(howTo_, kHelpZ);
}

// Moves the hero by one cell for a key press, using that cell's marker so that HeroMove's checks
// and path search apply to keys and touches alike.
void FoodEating::StepTowards(int dx, int dy) {
    if (!hero_ || gameOver_ || mode_ != MODE_CHOOSE || IsBusy()) return;
    const int x = hero_->GetMapX() + dx, y = hero_->GetMapY() + dy;
    if (!battleMap_.IsInside(x, y) || battleMap_.GetMove(x, y) == BattleMap::kBlocked) {
        // Towards a wall or the map's edge the hero just turns; no turn passes and the rivals stay
        // put.
        ChangeAnimation(hero_, x, y);
        return;
    }
    if (eng::Node* marker = markers_->getChildByTag(GetTileTag(x, y))) HeroMove(marker);
}

void FoodEating::OnKey(eng::EventKeyboard::KeyCode code) {
    using Key = eng::EventKeyboard::KeyCode;
    // Space confirms in the how-to screen and the result box but waits on the map. The early
    // returns below keep one press from doing both.
    const bool confirm = code == Key::KEY_ENTER || code == Key::KEY_SPACE;
    if (howTo_) {
        if (confirm) howTo_->Close();
        return;
    }
    if (resultBox_) {
        if (confirm) PushFirstBoxButton(resultBox_);
        return;
    }
    if (IsPopup()) return;
    switch (code) {
        case Key::KEY_LEFT_ARROW:
        case Key::KEY_A:
            StepTowards(-1, 0);
            break;
        case Key::KEY_RIGHT_ARROW:
        case Key::KEY_D:
            StepTowards(1, 0);
            break;
        case Key::KEY_UP_ARROW:
        case Key::KEY_W:
            // Rows are numbered from the top, so going up lowers y.
            StepTowards(0, -1);
            break;
        case Key::KEY_DOWN_ARROW:
        case Key::KEY_S:
            StepTowards(0, 1);
            break;
        case Key::KEY_SPACE:
            PushWait(nullptr);
            break;
        default:
            break;
    }
}
