// The tower's battles, its bosses and endings, the war's victory, and the items and skills the
// party uses on the floor's cells. The floor itself, walking and the prompts are in Dungeon.cpp.

#include <algorithm>
#include <cstdlib>

#include "catalog/CharacterData.h"
#include "catalog/DungeonData.h"
#include "catalog/GameSystem.h"
#include "catalog/ItemData.h"
#include "catalog/SkillData.h"
#include "catalog/TileData.h"
#include "catalog/UnitData.h"
#include "dungeon/Dungeon.h"
#include "dungeon/TowerShorthand.h"
#include "dungeon/grid/Unit.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Log.h"
#include "engine/core/String.h"
#include "engine/render/Label.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "engine/tilemap/TMXLayer.h"
#include "frame/core/GameState.h"
#include "state/Character.h"
#include "state/GameData.h"
#include "state/Item.h"
#include "state/Skill.h"
#include "story/StoryLayer.h"
#include "town/layer/CharacterPanel.h"
#include "town/layer/MenuLayer.h"
#include "town/layer/PanelNode.h"
#include "ui/EffectAnimation.h"

namespace {
// Scene numbers (the scene table of frame/ sits above this layer).
constexpr int kSceneTown = 6;
constexpr int kSceneStory = 7;
constexpr int kSceneNewFameHall = 12;
constexpr int kWarStage = 7;
constexpr int kWarWonPage = 1410;
// Above the fog (4) and the tile buttons (5) but under the side panel (7), so a unit thrown off
// the floor passes behind the panel and the status line.
constexpr int kZFlyingUnit = 6;
constexpr int kZBoom = 20;
// Right, left, below, above.
constexpr int kNx[4] = {1, -1, 0, 0};
// Read in pairs with kNx: k = 2 gives (0, 1), the cell below, so the grid's y grows downwards. The
// two tables must keep the same order.
constexpr int kNy[4] = {0, 0, 1, -1};
const eng::Color3B kBlue(0, 0, 255);
const eng::Color3B kGreen(0, 255, 0);

using tower::Effect;
using tower::State;
using tower::Text;
// Looks up the number under which a named tile is stored in the land layer. Without a GameSystem
// the answer is 0, which in the TMX format means no tile.
int TileNumber(const std::string& id) {
    GameSystem* system = GameState::getSystem();
    return system ? system->GetTIleNumber(id) : 0;
}

// A boss met for the first time opens its page before the fight, as long as its asset is 0.
struct BossPages {
    const char* id;
    const char* asset;
    int meeting;
};
// The asset is only read in this table's use, so a boss whose asset is no longer 0 starts its
// fight without the page.
constexpr BossPages kBosses[] = {
    {"TOMAS", "TOMAS_BATTLE", 1080}, {"GRANDMA", "GRANDMA_BATTLE", 1090}, {"DEVIL", "DEVIL_BATTLE", 1110}};

// The ending pages of the family: the lower one for a love of 4 or less, the higher one above.
struct EndingPages {
    const char* id;
    int lower;
    int higher;
};
constexpr EndingPages kEndings[] = {{"DAUGHTER", 1121, 1122},
                                    {"SON", 1123, 1124},
                                    {"BABY", 1125, 1126},
                                    {"FATHER", 1127, 1128},
                                    {"WIFE", 1129, 1130}};

// A copy of the floor's objects: the loops below remove objects as they go.
std::vector<Unit*> ObjectList(eng::Node* objects) {
    // The list holds plain pointers and keeps nothing alive. A loop that erases a unit must
    // therefore read what it needs from it first, and units added meanwhile are not visited.
    std::vector<Unit*> list;
    if (!objects) return list;
    for (eng::Node* child : objects->getChildren())
        if (auto* unit = dynamic_cast<Unit*>(child)) list.push_back(unit);
    return list;
}
}  // namespace

// ---------------------------------------------------------------- the layers

bool Dungeon::BuildProgressLayers() {
    // Needs battleLayer_ to exist already, and eventLayer_ too, since the menu is handed that
    // pointer here. False means the scene lacks one of its layers.
    if (!battleLayer_) return false;
    battleLayer_->SetDungeon(this);
    battleLayer_->SetCallBack([this](const std::string& result) { CloseBattle(result); });
    menuLayer_ = MenuLayer::create(
        GetParty(), eventLayer_,
        [this](int page, const std::function<void()>& end) {
            // A page opened from the menu first runs the floor's own StoryEndSimple when it
            // closes, then whatever the menu asked for. Both `end` and `this` are captured, so the
            // page can close long after this call returned.
            OpenStoryPage(page, [this, end] {
                StoryEndSimple();
                if (end) end();
            });
        },
        [this](eng::Ref* sender) { MenuLayerCallback(sender); });
    if (!menuLayer_) return false;
    menuLayer_->SetType(MenuLayer::KIND_TOWER);
    menuLayer_->setName("item_menu");
    addChild(menuLayer_, kZMenuLayer);
    return true;
}

std::vector<Character*> Dungeon::GetBattleParty() const {
    return GetParty();
}

void Dungeon::SetCurrentCharacter(Character* member) {
    if (menuLayer_) menuLayer_->SetCurrentCharacter(member);
}

// Answers a tap on a party card according to what the floor is doing: choosing the fighter in a
// battle, opening the skills on the map. In the walking, item, waiting and cell selection modes
// the tap is dropped unless a battle is shown.
void Dungeon::PushPartyPanel(eng::Ref* sender) {
    auto* panel = dynamic_cast<CharacterPanel*>(sender);
    Character* member = panel ? panel->GetCharacter() : nullptr;
    if (!member || ended_) return;
    // While a battle is up a card chooses who fights, whatever else the floor was doing: a card
    // that opened the menu there would leave the battle without a way to pick its fighter.
    if (IsBattleShown() && battleLayer_) {
        if (mode_ != MODE_BATTLE) {
            eng::log("[Dungeon] A battle is shown in mode %d; the floor goes back to the battle", mode_);
            ChangeMode(MODE_BATTLE);
        }
        SetCurrentCharacter(member);
        battleLayer_->SelectHero(member);
        return;
    }
    if (mode_ == MODE_MAP) {
        // The tapped member owns the skills the menu shows.
        SetCurrentCharacter(member);
        ChangeMode(MODE_SKILL);
    } else if (mode_ == MODE_BATTLE && battleLayer_) {
        SetCurrentCharacter(member);
        battleLayer_->SelectHero(member);
    }
}

void Dungeon::OpenMenu(int mode) {
    if (!menuLayer_) return;
    menuLayer_->SetType(MenuLayer::KIND_TOWER);
    if (mode == MODE_ITEM) {
        menuLayer_->ChangeMode(MenuLayer::MODE_ITEM_LIST);
        return;
    }
    // The skill list needs an owner. If no card was tapped before, the party's first member takes
    // that place; an earlier choice is kept, and an empty party leaves it unset.
    if (!menuLayer_->GetCurrentCharacter() && !GetParty().empty()) SetCurrentCharacter(GetParty().front());
    menuLayer_->ChangeMode(MenuLayer::MODE_SKILL_LIST);
}

// ---------------------------------------------------------------- battles

namespace {
// The enemy a battle on the cell of `tag` is fought with: objects share their cell's tag, and an
// enemy may stand on a key or a pouch.
Unit* EnemyOn(eng::Node* objects, int tag) {
    // eventTag_ starts at -1, meaning no cell, so a negative tag must not match an object that
    // happens to carry the same value.
    if (tag < 0) return nullptr;
    for (Unit* unit : ObjectList(objects))
        if (unit->getTag() == tag && unit->GetData()->GetType() == UnitData::TYPE_ENEMY) return unit;
    return nullptr;
}
}  // namespace

// Finds the enemy on the cell, lets StartBattleEvent open a boss page, then puts up the battle
// layer. The page does not hold this method back: the battle is set up at once beneath it.
// CloseBattle takes over when the layer reports a result.
void Dungeon::StartBattle(int tag) {
    if (!active_ || ended_ || !battleLayer_) return;
    Unit* enemy = EnemyOn(objectNode_, tag);
    if (!enemy) return;
    // User data is an untyped pointer and the cast checks nothing, so an enemy unit may carry only
    // a Character or null there.
    auto* character = static_cast<Character*>(enemy->getUserData());
    if (!character) {
        // An enemy without a character (no candidates on this stage) is brushed aside; the tile
        // buttons or the walk come back as they were.
        EraseUnit(enemy, true);
        // The erased enemy may have been the last one of the war floor. Only when the floor is not
        // being left is the current mode entered again.
        if (!WarClearCheck()) ChangeMode(mode_);
        return;
    }
    StartBattleEvent(enemy);
    ChangeMode(MODE_BATTLE);
    battleLayer_->setVisible(true);
    RefreshStatus();
    battleLayer_->SetEnemy(character);
    battleLayer_->ShowEnemy();
}

// Takes the battle's report, a kind optionally followed by a space and an item ID. "win KEY" gives
// kind "win" and drop "KEY"; a bare "win" gives no drop. A kind other than "win" or "lose" just
// closes the battle and leaves the enemy standing.
void Dungeon::CloseBattle(const std::string& result) {
    if (ended_) return;
    const size_t space = result.find(' ');
    const std::string kind = result.substr(0, space);
    // The test for npos is needed: npos + 1 wraps round to 0, and substr(0) would hand back the
    // whole result as the drop.
    const std::string drop = space == std::string::npos ? std::string() : result.substr(space + 1);
    if (kind == "lose") {
        // The member who fought retires, whoever was tapped on the party panel meanwhile.
        Character* fighter = battleLayer_ ? battleLayer_->GetFighter() : nullptr;
        const CharacterData* data = fighter ? fighter->GetData() : nullptr;
        if (!data) {
            eng::log("[Dungeon] A battle was lost without a fighter; the run ends");
            GameOver();
            return;
        }
        // The retirement itself waits for the end of the page, in EventRetireEnd, while the lines
        // below already put the floor back into map mode under it.
        OpenStoryPage(data->GetRetireyEventPage(), [this] { EventRetireEnd(); });
    } else if (kind == "win") {
        // Must come before the erase, because CloseBattleEvent looks the beaten enemy up on its
        // cell. True means the floor is being left for the ending, so nothing more may be done to
        // it.
        if (CloseBattleEvent()) return;
        EraseUnit(EnemyOn(objectNode_, eventTag_), true);
        if (!drop.empty() && GetItem(drop, 1)) Effect("GOOD");
    }
    // Checked after the beaten enemy is gone; before that it would still count as standing and the
    // war could not be won.
    if (WarClearCheck()) return;
    ChangeMode(MODE_MAP);
    if (battleLayer_) battleLayer_->setVisible(false);
    RefreshStatus();
}

bool Dungeon::WarClearCheck() {
    GameData* game = GetGame();
    if (ended_ || !game || game->GetAsset("STAGE") != kWarStage) return false;
    // Goes by the unit type, so bosses and special enemies hold up the victory as well, unlike
    // GetEnemyCount, which goes by the ID "ENEMY".
    for (Unit* unit : ObjectList(objectNode_))
        if (unit->GetData()->GetType() == UnitData::TYPE_ENEMY) return false;
    // Set before the scene change is asked for: this check, StartBattle, CloseBattle and the menu
    // callback all stop on ended_, so a late callback cannot ask for a second change.
    ended_ = true;
    active_ = false;
    if (battleLayer_) battleLayer_->setVisible(false);
    Json::Value parameters(Json::objectValue);
    parameters["PAGE"] = kWarWonPage;
    parameters["NEXT_SCENE"] = kSceneTown;
    parameters["BACK"] = "BG_NATION4";
    parameters["NEXT_DAY"] = true;
    State()->NextScene(kSceneStory, parameters);
    return true;
}

void Dungeon::StartBattleEvent(Unit* object) {
    GameData* game = GetGame();
    if (!object || !game) return;
    const std::string& id = object->GetData()->GetUnitID();
    for (const BossPages& boss : kBosses)
        if (id == boss.id && game->GetAsset(boss.asset) == 0) {
            // The battle screen waits under the page.
            OpenStoryPage(boss.meeting, [this] { StoryEndSimple(); });
            return;
        }
}

int Dungeon::EndingPage(const std::string& characterId, int love, int* ending) {
    int page = 0, earned = 0;
    if (characterId == "HERO") {
        // The hero has a single ending, whatever the love.
        page = 1120;
        earned = 1;
    }
    for (const EndingPages& pages : kEndings)
        if (characterId == pages.id) {
            // For DAUGHTER a love of 4 gives page 1121 and ending 2, a love of 5 gives page 1122
            // and ending 1. An ID found nowhere leaves both at 0.
            page = love > 4 ? pages.higher : pages.lower;
            earned = love > 4 ? 1 : 2;
        }
    if (ending) *ending = earned;
    return page;
}

// Plays what follows a beaten boss and tells CloseBattle whether the floor is being left. That is
// so for DEVIL alone, which hands the party's first member over to the ending.
bool Dungeon::CloseBattleEvent() {
    Unit* object = EnemyOn(objectNode_, eventTag_);
    if (!object) return false;
    const std::string& id = object->GetData()->GetUnitID();
    if (id == "TOMAS" || id == "GRANDMA") {
        OpenStoryPage(id == "TOMAS" ? 1081 : 1100, [this] { StoryEndSimple(); });
        // False although a page was opened: CloseBattle still has to erase the boss, give the drop
        // and return to the map.
        return false;
    }
    if (id != "DEVIL") return false;
    const auto& party = GetParty();
    Character* first = party.empty() ? nullptr : party.front();
    Json::Value parameters(Json::objectValue);
    if (first && first->GetData()) {
        int ending = 0;
        const int page = EndingPage(first->GetData()->GetID(), first->GetLove(), &ending);
        if (page > 0) {
            // Set before ToJsonData below, so that the copy of the member passed on is taken with
            // the ending already earned.
            first->SetEnding(ending);
            parameters["PAGE"] = page;
        }
        parameters["HERO"] = first->ToJsonData();
    } else {
        eng::log("[Dungeon] The last boss fell with nobody leading the party; no ending page");
    }
    parameters["NEXT_SCENE"] = kSceneNewFameHall;
    parameters["BACK"] = "BG_NATION5";
    ended_ = true;
    active_ = false;
    State()->NextScene(kSceneStory, parameters);
    State()->PlayMusic("BGM_ENDING", true);
    return true;
}

// ---------------------------------------------------------------- the item and skill menu

void Dungeon::MenuLayerCallback(eng::Ref* sender) {
    // Splits the menu's message at its first colon: "USE_SKILL:LION_CRY" becomes kind "USE_SKILL"
    // and ID "LION_CRY". Text without a colon, other than "main", is ignored.
    auto* message = dynamic_cast<eng::String*>(sender);
    if (!message || ended_) return;
    const std::string text = message->getString();
    if (text == "main") {
        ChangeMode(MODE_MAP);
        return;
    }
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return;
    const std::string kind = text.substr(0, colon), id = text.substr(colon + 1);
    if (kind == "USE_ITEM")
        UseItem(id);
    else if (kind == "USE_SKILL")
        UseSkill(id);
}

namespace {
void Warn(eng::Node* scene, const char* key) {
    State()->Warning(scene, Text(key).c_str());
}
}  // namespace

// Items work in two ways. A pickaxe or wood leads to choosing a cell and is spent there; FORESEE
// and JUMP ask a question and are spent in UseAnswer. A refusal costs nothing.
void Dungeon::UseItem(const std::string& id) {
    if (id == "BREAK_WALL") {
        if (IsPickaxEnable())
            PickaxCheck();
        else
            Warn(this, "NO_WALL");
    } else if (id == "PASS_WATER") {
        if (IsWoodEnable())
            WoodCheck();
        else
            Warn(this, "NO_WATER");
    } else if (id == "FORESEE") {
        if (!menuLayer_ || menuLayer_->GetMode() != MenuLayer::MODE_ITEM_LIST) return;
        if (IsExistFog())
            ShowEvent("USE_ITEM", Text("ERASE_FOG_QUESTION"), EVENT_YES_NO);
        else
            Warn(this, "NO_FOG");
    } else if (id == "JUMP") {
        if (IsJumpable())
            ShowEvent("USE_ITEM", Text("USE_JUMP_QUESTION"), EVENT_YES_NO);
        else
            Warn(this, "JUMP_DISABLE");
    }
}

// OPEN_KEY and AVOID_TRAP go on to choosing a cell, the other four ask a question first and reach
// ExcuteSkill through UseAnswer. An ID that is in neither group does nothing.
void Dungeon::UseSkill(const std::string& id) {
    struct Question {
        const char* id;
        const char* question;
        const char* refusal;
    };
    if (id == "OPEN_KEY") {
        if (IsOpenKeyEnable())
            OpenKeyCheck();
        else
            Warn(this, "NO_LOCK");
        return;
    }
    if (id == "AVOID_TRAP") {
        if (IsRemoveTrapEnable())
            RemoveTrapCheck();
        else
            Warn(this, "NO_TRAP");
        return;
    }
    // Asks whether the skill would find anything to act on, so that no points go on an empty
    // effect. An ID added to kQuestions needs its condition here too, or it is refused.
    const bool allowed = id == "FORESEE"           ? IsExistFog()
                         : id == "LION_CRY"        ? GetEnemyCount() > 0
                         : id == "FIND_TRAP"       ? GetHideTrapCount() >= 1
                         : id == "REMOVE_ILLUSION" ? GetIllusionCount() >= 1
                                                   : false;
    static const Question kQuestions[] = {{"FORESEE", "ERASE_FOG_QUESTION", "NO_FOG"},
                                          {"LION_CRY", "LION_CRY_QUESTION", "NO_MONSTER"},
                                          {"FIND_TRAP", "FIND_TRAP_QUESTION", "NO_HIDE_TRAP"},
                                          {"REMOVE_ILLUSION", "REMOVE_ILLUSION_QUESTION", "NO_ILLUSION"}};
    for (const Question& q : kQuestions) {
        if (id != q.id) continue;
        if (allowed)
            ShowEvent("USE_SKILL", Text(q.question), EVENT_YES_NO);
        else
            Warn(this, q.refusal);
        return;
    }
}

// Pays first, then acts. An ID other than "USE_ITEM" is taken as the skill case.
void Dungeon::UseAnswer(const std::string& id) {
    GameData* game = GetGame();
    std::string skill;
    if (id == "USE_ITEM") {
        Item* item = menuLayer_ ? menuLayer_->GetCurrentItem() : nullptr;
        if (item && item->GetData() && game) {
            // Copied out before DropItem, since the item may not be read after it has been given
            // up.
            skill = item->GetData()->GetSkill();
            game->DropItem(item);
        }
    } else if (Skill* current = menuLayer_ ? menuLayer_->GetCurrentSkill() : nullptr) {
        if (current->GetData()) {
            skill = current->GetData()->GetID();
            menuLayer_->SpendSp();
        }
    }
    ExcuteSkill(skill);
    if (panel_) panel_->Refresh();
    // The effect may have ended the floor, as when LION_CRY clears the war floor; going back to
    // the map would then disturb the scene change.
    if (!ended_) CommonEventEnd();
}

// Items and skills share these names: an item supplies the name through its data's GetSkill, a
// skill supplies its own ID.
void Dungeon::ExcuteSkill(const std::string& id) {
    if (id == "JUMP") {
        NextFloor();
        Effect("JUMP");
    } else if (id == "FORESEE") {
        EraseAllFog();
        Effect("MAGIC");
    } else if (id == "LION_CRY") {
        Effect("BOSS_SCREAM");
        LionCry();
    } else if (id == "FIND_TRAP") {
        FindTrap();
        Effect("MAGIC");
    } else if (id == "REMOVE_ILLUSION") {
        RemoveIllusion();
        Effect("MAGIC");
    }
}

// ---------------------------------------------------------------- choosing a cell next to the hero

bool Dungeon::IsWallCell(int x, int y) const {
    GameSystem* system = GameState::getSystem();
    // Judged by the number in the grid, not by the tile layer, so a change to the layer counts
    // only once grid_ has been written again. A number without tile data is no wall.
    const TileData* tile = system ? system->GetTileData(grid_.GetLand(x, y)) : nullptr;
    return tile && tile->pickax;
}

bool Dungeon::IsWaterCell(int x, int y) const {
    GameSystem* system = GameState::getSystem();
    const TileData* tile = system ? system->GetTileData(grid_.GetLand(x, y)) : nullptr;
    return tile && tile->wood;
}

bool Dungeon::IsLockCell(int x, int y) const {
    for (Unit* unit : ObjectsOn(x, y)) {
        const std::string& id = unit->GetData()->GetUnitID();
        if (id == "LOCK" || id == "LOCK_BOX") return true;
    }
    return false;
}

bool Dungeon::IsTrapCell(int x, int y) const {
    for (Unit* unit : ObjectsOn(x, y))
        if (unit->GetData()->GetType() == UnitData::TYPE_TRAP) return true;
    return false;
}

// Serves both the question and the choice. With `show` false it merely counts the fitting
// neighbours and leaves the buttons alone; with `show` true it also hides all tile buttons and
// brings back the fitting ones with the given colour and action.
int Dungeon::MarkNeighbours(bool (Dungeon::*fits)(int x, int y) const, const eng::Color3B& colour,
                            void (Dungeon::*action)(eng::Ref*), bool show) {
    if (!hero_) return 0;
    if (show && tileMenu_)
        for (eng::Node* button : tileMenu_->getChildren()) button->setVisible(false);
    int count = 0;
    for (int k = 0; k < 4; ++k) {
        const int x = hero_->GetMapX() + kNx[k], y = hero_->GetMapY() + kNy[k];
        // The bounds test must come first, also for the tag. On a floor 10 wide, (-1, 3) would
        // give tag 29, which is cell (9, 2) on the far side.
        if (!grid_.IsInside(x, y) || !(this->*fits)(x, y)) continue;
        // Counted before the button is looked up, so the answer does not depend on whether a
        // button exists.
        ++count;
        auto* button = show && tileMenu_
                           ? dynamic_cast<eng::MenuItem*>(tileMenu_->getChildByTag(GetTileTag(x, y)))
                           : nullptr;
        if (!button) continue;
        button->setVisible(true);
        button->setColor(colour);
        button->setCallback([this, action](eng::Ref* sender) { (this->*action)(sender); });
    }
    return count;
}

bool Dungeon::IsPickaxEnable() {
    return MarkNeighbours(&Dungeon::IsWallCell, kBlue, &Dungeon::BreakWall, false) > 0;
}
bool Dungeon::IsWoodEnable() {
    return MarkNeighbours(&Dungeon::IsWaterCell, kGreen, &Dungeon::PassWater, false) > 0;
}
bool Dungeon::IsOpenKeyEnable() {
    return MarkNeighbours(&Dungeon::IsLockCell, kBlue, &Dungeon::OpenKey, false) > 0;
}
bool Dungeon::IsRemoveTrapEnable() {
    return MarkNeighbours(&Dungeon::IsTrapCell, kBlue, &Dungeon::RemoveTrap, false) > 0;
}

int Dungeon::GetEnemyCount() const {
    int count = 0;
    for (Unit* unit : ObjectList(objectNode_)) count += unit->GetData()->GetUnitID() == "ENEMY";
    return count;
}

// Changing the mode also resets the tile buttons, so the label and the callers' MarkNeighbours
// have to follow it. The mode must be set as well because the target actions refuse to run in
// another one.
void Dungeon::SelectMode(int mode, const char* labelKey) {
    ChangeMode(mode);
    if (modeLabel_) modeLabel_->setString(Text(labelKey));
}

void Dungeon::PickaxCheck() {
    SelectMode(MODE_SELECT_WALL, "SELECT_WALL");
    MarkNeighbours(&Dungeon::IsWallCell, kBlue, &Dungeon::BreakWall, true);
}
void Dungeon::WoodCheck() {
    SelectMode(MODE_SELECT_WATER, "SELECT_WATER");
    MarkNeighbours(&Dungeon::IsWaterCell, kGreen, &Dungeon::PassWater, true);
}
void Dungeon::OpenKeyCheck() {
    SelectMode(MODE_SELECT_LOCK, "SELECT_LOCK");
    MarkNeighbours(&Dungeon::IsLockCell, kBlue, &Dungeon::OpenKey, true);
}
void Dungeon::RemoveTrapCheck() {
    SelectMode(MODE_SELECT_TRAP, "SELECT_TRAP");
    MarkNeighbours(&Dungeon::IsTrapCell, kBlue, &Dungeon::RemoveTrap, true);
}

bool Dungeon::BackInMenu() {
    if (ended_) return false;
    if (mode_ == MODE_ITEM || mode_ == MODE_SKILL) {
        // A question of the menu's own answers first.
        if (menuLayer_ && !IsEventShown()) menuLayer_->Back();
        // True even when a question is open and nothing was closed: the key is used up and must
        // not go on to leaving the floor.
        return true;
    }
    // Relies on the four selection modes being consecutive, 6 to 9, in the Mode enum.
    if (mode_ >= MODE_SELECT_WALL && mode_ <= MODE_SELECT_TRAP) {
        SpecialCancel(nullptr);
        return true;
    }
    return false;
}

// Goes back to the list the choice came from: locks and traps are chosen for a skill, walls and
// water for an item. Nothing has been spent by then.
void Dungeon::SpecialCancel(eng::Ref*) {
    if (mode_ == MODE_SELECT_LOCK || mode_ == MODE_SELECT_TRAP)
        ChangeMode(MODE_SKILL);
    else if (mode_ == MODE_SELECT_WALL || mode_ == MODE_SELECT_WATER)
        ChangeMode(MODE_ITEM);
}

void Dungeon::TargetDone(const char* effect) {
    ChangeMode(MODE_MAP);
    RefreshStatus();
    Effect(effect);
}

namespace {
// The cell a target button stands for, when it is a button of this floor.
bool TargetCell(eng::Ref* sender, int width, int* x, int* y) {
    // Reverses GetTileTag: on a floor 10 wide, tag 23 is x = 3, y = 2. The width test also keeps
    // the division from running on zero.
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (!button || width <= 0 || button->getTag() < 0) return false;
    *x = button->getTag() % width;
    *y = button->getTag() / width;
    return true;
}
}  // namespace

void Dungeon::BreakWall(eng::Ref* sender) {
    int x = 0, y = 0;
    if (mode_ != MODE_SELECT_WALL || !landLayer_ || !TargetCell(sender, grid_.GetWidth(), &x, &y) ||
        !IsWallCell(x, y))
        return;
    const eng::Vec2 cell(static_cast<float>(x), static_cast<float>(y));
    // The old tile has to be read before it is overwritten below, or the hidden object would be
    // lost.
    if (static_cast<int>(landLayer_->getTileGIDAt(cell)) == TileNumber("ITEM_WALL")) {
        // What an item wall hides, drawn in this order.
        static const char* const kHidden[] = {"KEY", "POCKET", "ENEMY", "ENEMY2", "PICKAX"};
        AddObject(kHidden[rand() % 5], x, y, nullptr);
        RefreshMapObject();
    }
    // The broken wall becomes the floor's usual ground, or grass when there is no dungeon record.
    landLayer_->setTileGID(static_cast<uint32_t>(TileNumber(record_ ? record_->GetFloor() : "GRASS")), cell);
    // Brings the grid into line with the changed layer; the cell tests read the grid and would
    // otherwise still find a wall here.
    grid_.WriteLand(landLayer_);
    // The pickaxe is spent only now that the wall is down, so cancelling or tapping an unfit cell
    // keeps it.
    if (Item* pickaxe = menuLayer_ ? menuLayer_->GetCurrentItem() : nullptr)
        if (GameData* game = GetGame()) game->DropItem(pickaxe);
    TargetDone("STONE");
}

void Dungeon::PassWater(eng::Ref* sender) {
    int x = 0, y = 0;
    if (mode_ != MODE_SELECT_WATER || !landLayer_ || !TargetCell(sender, grid_.GetWidth(), &x, &y) ||
        !IsWaterCell(x, y))
        return;
    landLayer_->setTileGID(static_cast<uint32_t>(TileNumber("BRIGDE")),
                           eng::Vec2(static_cast<float>(x), static_cast<float>(y)));
    grid_.WriteLand(landLayer_);
    if (Item* wood = menuLayer_ ? menuLayer_->GetCurrentItem() : nullptr)
        if (GameData* game = GetGame()) game->DropItem(wood);
    TargetDone("WOOD");
}

void Dungeon::OpenKey(eng::Ref* sender) {
    int x = 0, y = 0;
    if (mode_ != MODE_SELECT_LOCK || !TargetCell(sender, grid_.GetWidth(), &x, &y)) return;
    Unit* lock = nullptr;
    for (Unit* unit : ObjectsOn(x, y)) {
        const std::string& id = unit->GetData()->GetUnitID();
        if (id == "LOCK" || id == "LOCK_BOX") lock = unit;
    }
    // The lock may have gone meanwhile: nothing is spent.
    if (!lock) return;
    // Must be read before the lock is erased, as the unit may be gone afterwards.
    const bool box = lock->GetData()->GetUnitID() == "LOCK_BOX";
    // No refresh yet: the pouch may still be added, and one RefreshMapObject covers both changes.
    EraseUnit(lock, false);
    // The box's content becomes a pick-up on its cell.
    if (box) AddObject("POCKET2", x, y, nullptr);
    RefreshMapObject();
    if (menuLayer_) menuLayer_->SpendSp();
    if (panel_) panel_->Refresh();
    TargetDone("GATE");
}

void Dungeon::RemoveTrap(eng::Ref* sender) {
    int x = 0, y = 0;
    if (mode_ != MODE_SELECT_TRAP || !TargetCell(sender, grid_.GetWidth(), &x, &y)) return;
    Unit* trap = nullptr;
    for (Unit* unit : ObjectsOn(x, y))
        if (unit->GetData()->GetType() == UnitData::TYPE_TRAP) trap = unit;
    if (!trap) return;
    EraseUnit(trap, true);
    if (menuLayer_) menuLayer_->SpendSp();
    if (panel_) panel_->Refresh();
    TargetDone("GATE");
}

// ---------------------------------------------------------------- effects on the floor

void Dungeon::LionCry() {
    // Drives off the units with the ID "ENEMY", the same ones GetEnemyCount counts; bosses with
    // their own IDs stay.
    for (Unit* unit : ObjectList(objectNode_)) {
        if (unit->GetData()->GetUnitID() != "ENEMY") continue;
        // The flying copy takes its place and colour from the unit, so it has to be made before
        // the unit is erased.
        FlyUnit(unit);
        EraseUnit(unit, false);
    }
    RefreshMapObject();
    // The cry may have removed the last enemy of the war floor. UseAnswer looks at ended_
    // afterwards.
    WarClearCheck();
}

// Sends a copy of the unit spinning off the screen. The copy is a child of the scene, not of
// objectNode_, so the floor's searches and counts do not see it and the original can go at once.
void Dungeon::FlyUnit(Unit* object) {
    if (!object) return;
    Unit* flying = Unit::create(object->GetData());
    if (!flying) return;
    flying->setName("flying");
    // Taken over without conversion, so objectNode_ must share the scene's origin and scale for
    // the copy to start in the right place.
    flying->setPosition(object->getPosition());
    flying->setColor(object->getColor());
    addChild(flying, kZFlyingUnit);
    // At least 1, because rand() % 0 is undefined.
    const int w = std::max(static_cast<int>(visibleSize_.width), 1);
    const int h = std::max(static_cast<int>(visibleSize_.height), 1);
    eng::Vec2 goal;
    // Picks one of the four sides and a point 100 beyond it. With a width of 1280, case 1 flies to
    // x = 1380 at a random height.
    switch (rand() % 4) {
        case 0:
            goal = eng::Vec2(-100.0f, static_cast<float>(rand() % h));
            break;
        case 1:
            goal = eng::Vec2(static_cast<float>(w + 100), static_cast<float>(rand() % h));
            break;
        case 2:
            goal = eng::Vec2(static_cast<float>(rand() % w), -100.0f);
            break;
        default:
            goal = eng::Vec2(static_cast<float>(rand() % w), static_cast<float>(h + 100));
            break;
    }
    flying->runAction(
        eng::Sequence::create(eng::MoveTo::create(0.5f, goal), eng::RemoveSelf::create(), nullptr));
    // Runs beside the move: 1440 degrees in the same half second, which is four full turns.
    flying->runAction(eng::RotateBy::create(0.5f, 1440.0f));
}

void Dungeon::FindTrap() {
    for (Unit* unit : ObjectList(objectNode_)) {
        // A hidden trap is a trap unit that is invisible; one already in sight gets no second
        // burst.
        if (unit->GetData()->GetType() != UnitData::TYPE_TRAP || unit->isVisible()) continue;
        unit->setVisible(true);
        CreateBoom(unit);
    }
    RefreshMapObject();
}

void Dungeon::RemoveIllusion() {
    for (Unit* unit : ObjectList(objectNode_)) {
        const std::string id = unit->GetData()->GetUnitID();
        const bool fake = id == "FAKE_WALL" || id == "FAKE_WATER" || id == "FAKE_STAIR";
        const bool monster = id == "MONSTER_WALL" || id == "MONSTER_WATER";
        if (!fake && !monster) continue;
        CreateBoom(unit);
        // The cell is noted before the unit is erased, since the enemy revealed behind a monster
        // wall or water has to stand on it.
        const int x = unit->GetMapX(), y = unit->GetMapY();
        EraseUnit(unit, false);
        if (monster) AddObject("ENEMY", x, y, nullptr);
    }
    RefreshMapObject();
}

// Plays the burst at the node's place. It belongs to the scene, not to the node, so it goes on
// after RemoveIllusion erases the unit.
void Dungeon::CreateBoom(eng::Node* node) {
    if (!node) return;
    const ResourceData& boom = State()->GetResource("BOOM_EFFECT");
    if (EffectAnimation* effect = EffectAnimation::create(boom.name, 6, 0.05f)) {
        effect->setPosition(node->getPosition());
        addChild(effect, kZBoom);
    }
}
