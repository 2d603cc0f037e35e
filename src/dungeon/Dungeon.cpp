/*
 * Plays one tower floor: builds the map, objects and fog, then lets the hero walk, fight, pick
 * things up and leave. ChangeMode is the hub. MODE_MAP offers cells, a tapped one fills path_, and
 * MODE_WALK repeats HeroMoveStart, HeroMoveOne, HeroMoveEnd and AIMoveStart until the path is used
 * up and the map returns. Prompts and story pages interrupt this loop and re-enter it through
 * ChangeMode(mode_). grid_ answers questions of reach and must be refreshed when units or land
 * change; once ended_ is set, modes, walking and prompt answers stop.
 */
#include "dungeon/Dungeon.h"

#include <algorithm>
#include <cstdlib>

#include "catalog/CharacterData.h"
#include "catalog/DungeonData.h"
#include "catalog/GameSetting.h"
#include "catalog/GameSound.h"
#include "catalog/GameSystem.h"
#include "catalog/ItemData.h"
#include "catalog/SceneId.h"
#include "catalog/StageData.h"
#include "catalog/TileData.h"
#include "catalog/TipData.h"
#include "catalog/UnitData.h"
#include "dungeon/FloorBuilder.h"
#include "dungeon/TowerShorthand.h"
#include "dungeon/grid/Unit.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerKeyboard.h"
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
#include "frame/core/GameState.h"
#include "frame/text/Hangul.h"
#include "frame/text/StringUtil.h"
#include "state/Character.h"
#include "state/GameData.h"
#include "state/Skill.h"
#include "story/StoryLayer.h"
#include "town/layer/CharacterPanel.h"
#include "town/layer/EventLayer.h"
#include "town/layer/MenuLayer.h"
#include "town/layer/PanelNode.h"
#include "ui/CustomMessageBox.h"
#include "ui/EffectAnimation.h"
#include "ui/Messages.h"
#include "ui/TouchBlockLayer.h"
#include "ui/WidgetBuilder.h"

namespace {
// Side of a cell in pixels. CheckMapSize refuses maps with other tiles, so the position arithmetic
// can rely on it.
constexpr float kCell = 64.0f;
// Cells along one side of the largest floor. The land arrays and the fog loops are sized by it,
// even when the loaded map is smaller.
constexpr int kRange = BattleMap::kMaxSize;
// Marks the hero's movement action, so that a new step or a tornado can stop it by tag and leave
// his other actions running.
constexpr int kHeroMoveTag = 2000;
constexpr float kStepSeconds = 0.2f;
// Slightly shorter than the hero's 0.2 seconds, so an enemy has arrived before the end of the
// hero's next step can send it on again.
constexpr float kEnemyStepSeconds = 0.19f;
// Right, left, below, above: the order every neighbour scan uses.
constexpr int kNx[4] = {1, -1, 0, 0};
// Map rows count downwards: k = 2 gives (0, 1), the cell below.
constexpr int kNy[4] = {0, 0, 1, -1};

using tower::Effect;
using tower::State;
using tower::Text;

// GetParty returns a reference, so the empty party has to be an object that outlives the call.
const std::vector<Character*>& NoParty() {
    static const std::vector<Character*> none;
    return none;
}

// The effects the tower plays; unloaded when the tower is left.
const char* const kTowerEffects[] = {"MAGIC", "GET_ITEM", "GOOD",        "FIRE_SHOT", "MARCH", "GATE",
                                     "STONE", "WOOD",     "BOSS_SCREAM", "JUMP",      "WIND"};

// Ids counted as illusions by the trap warning. FAKE_STAIR belongs here because it asks the same
// question as STAIR but leads to a lower floor number.
bool IsIllusion(const std::string& id) {
    return id == "FAKE_WALL" || id == "FAKE_WATER" || id == "FAKE_STAIR" || id == "MONSTER_WALL" ||
           id == "MONSTER_WATER";
}
}  // namespace

eng::Scene* Dungeon::scene() {
    Dungeon* layer = create();
    if (!layer) return nullptr;
    layer->setName("dungeon");
    return SceneBase::WrapInScene(layer);
}

// The layer is handed to autorelease only after init succeeds; a failed one has no other holder
// and is deleted here.
Dungeon* Dungeon::create() {
    auto* layer = new Dungeon();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

Dungeon::Dungeon() = default;
Dungeon::~Dungeon() = default;

const std::vector<Character*>& Dungeon::GetParty() const {
    GameData* game = GetGame();
    return game ? game->GetDungeonInfo().party : NoParty();
}

// ---------------------------------------------------------------- building the scene

bool Dungeon::init() {
    // Missing nodes make init fail, but a floor that can't be built doesn't: broken_ is set, the
    // rest of the screen is still put together, and RefuseFloor explains at the end.
    record_ = nullptr;
    active_ = true;
    if (GameData* game = GetGame()) {
        game->GetDungeonInfo().x = 0;
        game->GetDungeonInfo().y = 0;
    }
    stepCount_ = 0;
    needle_ = false;
    tornado_ = false;
    if (!SceneBase::init()) return false;

    // With the pictures story pages show.
    State()->LoadSpriteFrames({"DUNGEON_PLIST", "FX_PLIST", "STORY_PLIST"});

    const float w = visibleSize_.width, h = visibleSize_.height;
    flash_ = eng::LayerColor::create(eng::Color4B(255, 0, 0, 255), w, h);
    objectNode_ = eng::Node::create();
    touchBlock_ = TouchBlockLayer::create(eng::Color4B(0, 0, 0, 0));
    tileMenu_ = eng::Menu::create();
    buttonMenu_ = eng::Menu::create();
    auto* side = eng::LayerColor::create(eng::Color4B(208, 153, 125, 255), w, h);
    eventLayer_ = EventLayer::create();
    battleLayer_ = BattleLayer::create();
    storyLayer_ = StoryLayer::create();
    if (!flash_ || !objectNode_ || !touchBlock_ || !tileMenu_ || !buttonMenu_ || !side || !eventLayer_ ||
        !battleLayer_ || !storyLayer_)
        return false;
    flash_->setPosition(0.0f, 0.0f);
    flash_->setOpacity(0);
    addChild(flash_, kZFlash);
    objectNode_->setPosition(0.0f, 0.0f);
    objectNode_->setName("objects");
    addChild(objectNode_, kZObjects);
    touchBlock_->setPosition(0.0f, 0.0f);
    touchBlock_->setVisible(false);
    addChild(touchBlock_, kZTouchBlock);
    tileMenu_->setPosition(0.0f, 0.0f);
    tileMenu_->setName("tiles");
    addChild(tileMenu_, kZTileButtons);
    buttonMenu_->setPosition(0.0f, 0.0f);
    buttonMenu_->setName("buttons");
    addChild(buttonMenu_, kZButtons, kButtonMenuTag);
    side->setPosition(640.0f, 0.0f);
    addChild(side, kZSidePanel);
    // Covers the whole screen, so that during MODE_WALK, when ChangeMode shows it, a tap anywhere
    // ends the walk.
    walkCancel_ = eng::MenuItem::create([this](eng::Ref* sender) { WalkCancel(sender); });
    if (!walkCancel_) return false;
    walkCancel_->setContentSize(eng::Size(w, h));
    walkCancel_->setPosition(w / 2, h / 2);
    walkCancel_->setVisible(false);
    walkCancel_->setName("walk_cancel");
    buttonMenu_->addChild(walkCancel_);
    // These three start hidden because their visibility is also their state: IsEventShown,
    // IsBattleShown and IsStoryShown read it, and a visible one would hold back the hero's steps.
    for (eng::Node* layer : std::initializer_list<eng::Node*>{eventLayer_, battleLayer_, storyLayer_}) {
        layer->setPosition(0.0f, 0.0f);
        layer->setVisible(false);
        addChild(layer, kZModal);
    }
    eventLayer_->setName("event");
    battleLayer_->setName("battle");
    storyLayer_->setName("story");
    if (!BuildProgressLayers()) return false;

    if (!GetGame()) {
        eng::log("[Dungeon] No run to play the tower with");
        broken_ = true;
    } else if (!CreateMap()) {
        broken_ = true;
    }
    if (!broken_) BuildTileButtons();
    // Has to follow CreateMap, because a START tile of a fixed map may have moved the hero. It
    // does nothing if the map failed before the hero was made.
    EraseHeroNearFog();
    BuildStatusLine();
    panel_ = PanelNode::create(GetParty(), CharacterPanel::TYPE_SATIETY);
    if (panel_) {
        panel_->setPosition(640.0f, 0.0f);
        panel_->setName("party");
        panel_->SetCallBack([this](eng::Ref* sender) { PushPartyPanel(sender); });
        addChild(panel_, kZStatus);
    }
    BuildButtons();
    // Comes after the panel and buttons are built, since ChangeMode decides which of them are
    // visible.
    ChangeMode(MODE_MAP);

    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](eng::EventKeyboard::KeyCode code, eng::Event*) { OnKey(code, true); };
    keys->onKeyReleased = [this](eng::EventKeyboard::KeyCode code, eng::Event*) { OnKey(code, false); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    scheduleUpdate();

    // Follows ChangeMode on purpose: RefuseFloor sets ended_, and from then on ChangeMode returns
    // at once. True is returned so that the scene opens and can show the message.
    if (broken_) {
        RefuseFloor(Text("DUNGEON_FLOOR_BROKEN"));
        return true;
    }
    ShowTrapWarning();
    if (stage_) State()->PlayMusic(stage_->GetBGM(), true);
    return true;
}

// Makes one button for each cell of the grid and tags it with its cell, from which HeroMove and
// HeroCrush read the target back. HeroActionCheck later decides which are visible and what a tap
// does.
void Dungeon::BuildTileButtons() {
    const ResourceData& picture = State()->GetResource("MAP_MOVE");
    for (int y = 0; y < grid_.GetHeight(); ++y) {
        for (int x = 0; x < grid_.GetWidth(); ++x) {
            const eng::Vec2 at = GetTilePosition(x, y);
            eng::MenuItem* button = CreateMenuItem(tileMenu_, picture, at.x, at.y, 10, GetTileTag(x, y));
            if (!button) continue;
            button->setName("tile_" + std::to_string(x) + "_" + std::to_string(y));
            button->setCascadeOpacityEnabled(true);
            button->setCascadeColorEnabled(true);
            // Starts at the upper end of the pulse, so the first fade down to 64 begins without a
            // jump. One round takes two seconds.
            button->setOpacity(192);
            button->runAction(eng::RepeatForever::create(eng::Sequence::create(
                eng::FadeTo::create(1.0f, 64), eng::FadeTo::create(1.0f, 192), nullptr)));
        }
    }
}

void Dungeon::BuildStatusLine() {
    const float h = visibleSize_.height;
    statusNode_ = eng::Node::create();
    if (!statusNode_) return;
    statusNode_->setPosition(0.0f, 0.0f);
    statusNode_->setName("status");
    addChild(statusNode_, kZStatus);
    GameData* game = GetGame();
    const int stage = game ? game->GetAsset("STAGE") : 0;
    const int floor = game ? game->GetAsset("LAST_FLOOR") : 0;
    // Stage 3, for example, turns the key into TOWER3_NAME.
    std::string key = "TOWER{N}_NAME";
    ReplaceString(key, "{N}", stage);
    std::string text = Text(key);
    // Stage 7 goes by its name alone. The loop below runs until no {N} is left, so the text may
    // name the floor more than once.
    if (stage != 7) text += " " + Text("CURRENT_FLOOR");
    while (text.find("{N}") != std::string::npos) ReplaceString(text, "{N}", floor);
    if (eng::Label* name = CreateLabel(statusNode_, text, 660.0f, h - 20.0f, 24, 20, -1)) {
        name->setName("floor_name");
        // Anchored at its left middle, so a longer name grows to the right instead of spreading
        // both ways from x = 660.
        name->setAnchorPoint(eng::Vec2(0.0f, 0.5f));
        name->setPosition(660.0f, h - 20.0f);
    }
    keyLabel_ = AddCounterLine("KEY", h - 70.0f, "key_count");
}

// Puts the asset's picture beside an empty label and returns the label, or null if the status line
// is missing. The number is filled in by RefreshStatus, which therefore tests the pointer.
eng::Label* Dungeon::AddCounterLine(const std::string& asset, float y, const std::string& name) {
    if (!statusNode_) return nullptr;
    CreateSprite(statusNode_, State()->GetResource(asset), 680.0f, y, 20, -1);
    eng::Label* label = CreateLabel(statusNode_, "", 720.0f, y, 24, 20, -1);
    if (label) {
        label->setName(name);
        label->setAnchorPoint(eng::Vec2(0.0f, 0.5f));
        label->setPosition(720.0f, y);
    }
    return label;
}

void Dungeon::BuildButtons() {
    const float w = visibleSize_.width, h = visibleSize_.height;
    itemButton_ = State()->CreateMenuButton(buttonMenu_, w - 230.0f, h - 100.0f, "POCKET",
                                            Text("DUNGEON_MENU_ITEM"), eng::Size(128.0f, 128.0f));
    if (itemButton_) {
        itemButton_->setName("item");
        itemButton_->setCallback([this](eng::Ref*) { ChangeMode(MODE_ITEM); });
    }
    quitButton_ = State()->CreateMenuButton(buttonMenu_, w - 80.0f, h - 100.0f, "COMMAND_CANCEL",
                                            Text("DUNGEON_MENU_QUIT"), eng::Size(128.0f, 128.0f));
    if (quitButton_) {
        quitButton_->setName("quit");
        quitButton_->setCallback([this](eng::Ref*) { PushBack(); });
    }
    // Centred in the side panel, which starts at x = 640: a screen 960 wide gives 160 + 640 = 800.
    modeLabel_ = CreateLabel(this, "", (w - 640.0f) / 2 + 640.0f, h / 2 + 100.0f, 24, kZButtons, -1);
    if (modeLabel_) modeLabel_->setName("mode_label");
    // ChangeMode shows this button only in the modes that select a wall, water, lock or trap.
    cancelButton_ = State()->CreateCommandButton(buttonMenu_, (w - 640.0f) / 2 + 640.0f, 50.0f,
                                                 "COMMAND_CANCEL", Text("CANCEL"), eng::Size(170.0f, 80.0f));
    if (cancelButton_) {
        cancelButton_->setName("cancel");
        cancelButton_->setCallback([this](eng::Ref* sender) { SpecialCancel(sender); });
    }
}

// Speaks up if at least one member has FEEL_TRAP and there is something to report; two hidden
// traps and no illusion are enough. The objects must be in place by now, because both counts are
// taken from objectNode_.
void Dungeon::ShowTrapWarning() {
    bool feel = false;
    for (Character* member : GetParty()) feel = feel || member->HasSkill("FEEL_TRAP");
    const int traps = GetHideTrapCount(), illusions = GetIllusionCount();
    if (!feel || (traps == 0 && illusions == 0)) return;
    std::string text = Text("TRAP_INFO");
    ReplaceString(text, "{TRAP}", traps);
    ReplaceString(text, "{ILLUSION}", illusions);
    ShowEvent("WARNING", text, EVENT_OK);
}

// Ends the floor before it is played. ended_ goes first so that nothing else reacts while the box
// is open. If the box can't be made, the scene is left directly, as the player would have nothing
// to close.
void Dungeon::RefuseFloor(const std::string& why) {
    ended_ = true;
    auto* box = CustomMessageBox::create(CustomMessageBox::BOX_CLOSE, why, [this](eng::Ref* message) {
        auto* key = dynamic_cast<eng::String*>(message);
        if (key && key->isEqual("CLOSE")) MoveToBackScene();
    });
    if (!box) {
        MoveToBackScene();
        return;
    }
    box->setName("refused");
    box->setPosition(0.0f, 0.0f);
    addChild(box, kZGameOver);
}

// ---------------------------------------------------------------- the map

bool Dungeon::CreateMap() {
    GameSystem* system = GameState::getSystem();
    GameData* game = GetGame();
    if (!system || !game) return false;
    // stage_ and record_ are set before either map is built: LoadMap takes the land and wall tiles
    // from record_, and AddObject takes enemy levels from stage_.
    stage_ = system->GetStageData(game->GetAsset("STAGE"));
    record_ = GetDungeonData();
    if (!stage_ || !record_) {
        eng::log("[Dungeon] No %s record for stage %d floor %d", stage_ ? "floor" : "stage",
                 game->GetAsset("STAGE"), game->GetAsset("LAST_FLOOR"));
        return false;
    }
    const bool built = record_->IsRandom() ? CreateRandomMap() : CreateFixedMap();
    if (!built) return false;
    // The objects were added as nodes one by one. Without this the grid wouldn't know of them, and
    // HeroActionCheck would mark no enemies or doors.
    RefreshMapObject();
    return true;
}

DungeonData* Dungeon::GetDungeonData() {
    GameSystem* system = GameState::getSystem();
    GameData* game = GetGame();
    if (!system || !game) return nullptr;
    return system->GetDungeonData(game->GetAsset("STAGE"), game->GetAsset("LAST_FLOOR"));
}

TipData* Dungeon::GetRandomTip() {
    GameSystem* system = GameState::getSystem();
    return system ? system->GetRandomTip() : nullptr;
}

// The walker follows the first party member. An empty party, or a leader without data, falls back
// to HERO.
std::string Dungeon::HeroUnitID() const {
    const auto& party = GetParty();
    if (!party.empty() && party.front()->GetData()) return party.front()->GetData()->GetID();
    return "HERO";
}

// Guards what the rest takes for granted: at most kRange cells a side, because land arrays and the
// fog have that size, and tiles of 64 pixels, because positions are computed with kCell.
bool Dungeon::CheckMapSize(const eng::TMXTiledMap* map, const std::string& file) const {
    const eng::Size cells = map->getMapSize();
    const eng::Size tile = map->getTileSize();
    if (cells.width < 1 || cells.height < 1 || cells.width > kRange || cells.height > kRange ||
        tile.width != kCell || tile.height != kCell) {
        eng::log("[Dungeon] Map %s is %gx%g cells of %gx%g pixels; a floor is at most 10x10 cells of 64x64",
                 file.c_str(), cells.width, cells.height, tile.width, tile.height);
        return false;
    }
    return true;
}

// Does the work fixed and random floors share: map, own land tiles, hero, fog and enemy
// candidates. It expects record_ to be set. The callers add the objects afterwards, since these
// need the grid size and the candidates.
bool Dungeon::LoadMap(const std::string& file) {
    GameSystem* system = GameState::getSystem();
    GameData* game = GetGame();
    const float h = visibleSize_.height;
    tileMap_ = eng::TMXTiledMap::create(file);
    if (!tileMap_) return false;  // the engine has logged the file
    if (!CheckMapSize(tileMap_, file)) {
        // The map has no parent yet, so the pointer is dropped before the map can go away;
        // GetTilePosition would otherwise read it.
        tileMap_ = nullptr;
        return false;
    }
    landLayer_ = tileMap_->getLayer("Land");
    if (!landLayer_) {
        eng::log("[Dungeon] Map %s has no layer Land", file.c_str());
        tileMap_ = nullptr;
        return false;
    }
    const eng::Size size = tileMap_->getContentSize();
    // Centres the map in the 640 pixel wide field on the left. Ten columns give x = 0; six columns
    // are 384 pixels wide and give 320 - 192 = 128.
    tileMap_->setPosition(320.0f - size.width / 2, h / 2 - size.height / 2);
    tileMap_->setName("map");
    addChild(tileMap_, kZTileMap);
    grid_.SetSize(static_cast<int>(size.width / kCell), static_cast<int>(size.height / kCell));

    // Maps are drawn with the general FLOOR and WALL tiles, which are exchanged below for the
    // tiles the floor's record names.
    const int floorTile = system->GetTIleNumber("FLOOR"), wallTile = system->GetTIleNumber("WALL");
    const int ownLand = system->GetTIleNumber(record_->GetFloor()),
              ownWall = system->GetTIleNumber(record_->GetWall());
    for (int y = 0; y < grid_.GetHeight(); ++y) {
        for (int x = 0; x < grid_.GetWidth(); ++x) {
            const eng::Vec2 cell(static_cast<float>(x), static_cast<float>(y));
            const int gid = static_cast<int>(landLayer_->getTileGIDAt(cell));
            // Tile 0 is an empty cell and allowed. Any other number needs a tile record, or the
            // whole map is refused.
            if (gid != 0 && !system->GetTileData(gid)) {
                eng::log("[Dungeon] Map %s has tile %d at (%d, %d), which no tile record names", file.c_str(),
                         gid, x, y);
                return false;
            }
            // Both tests use the number read before the exchange, so a cell just given its own
            // floor tile isn't taken for a wall, even if the two numbers match.
            if (gid == floorTile) landLayer_->setTileGID(static_cast<uint32_t>(ownLand), cell);
            if (gid == wallTile) landLayer_->setTileGID(static_cast<uint32_t>(ownWall), cell);
        }
    }
    if (record_->GetWall() == "SKY") {
        if (eng::Sprite* sky = CreateSprite(this, State()->GetResource("SKY"), 0.0f, 0.0f, kZSky, -1))
            sky->setAnchorPoint(eng::Vec2(0.0f, 0.0f));
    }

    hero_ = Unit::create(system->GetUnitData(HeroUnitID()));
    if (!hero_) {
        eng::log("[Dungeon] No walker for the hero %s", HeroUnitID().c_str());
        return false;
    }
    const auto& info = game->GetDungeonInfo();
    hero_->SetMapPosition(info.x, info.y);
    hero_->setPosition(GetTilePosition(info.x, info.y));
    hero_->StartDownAnimation();
    hero_->setName("hero");
    addChild(hero_, kZHero);

    fogMap_ = eng::TMXTiledMap::create("map/fog.tmx");
    fogLayer_ = fogMap_ ? fogMap_->getLayer("Fog") : nullptr;
    if (!fogLayer_) {
        if (fogMap_) eng::log("[Dungeon] map/fog.tmx has no layer Fog");
        return false;
    }
    // The fog map is 640 pixels high and nodes are placed by their lower edge, so a lower map
    // needs its fog moved down to make the top rows meet. With 8 rows the shift is 640 - 512 =
    // 128.
    fogMap_->setPosition(tileMap_->getPositionX(),
                         tileMap_->getPositionY() - (640.0f - kCell * static_cast<float>(grid_.GetHeight())));
    fogMap_->setName("fog");
    addChild(fogMap_, kZFog);
    // Fog cells beyond the edge of a small map are cleared, since EraseFog ignores cells outside
    // the grid and they would stay dark.
    for (int y = 0; y < kRange; ++y)
        for (int x = 0; x < kRange; ++x)
            if (x >= grid_.GetWidth() || y >= grid_.GetHeight())
                fogLayer_->setTileGID(kFogClear, eng::Vec2(static_cast<float>(x), static_cast<float>(y)));
    // Fog stays if the record asks for it, and on floors above 15 in any case: floor 15 without
    // the flag is opened here, floor 16 is not.
    if (!record_->IsFog() && game->GetAsset("LAST_FLOOR") <= 15) EraseAllFog();
    LoadEnemyCandidates(*record_);
    return true;
}

// Collects the characters that AddObject draws from for enemies. Ids without character data are
// skipped. The list can end up empty, and an enemy placed then has no character unless the caller
// supplies one.
void Dungeon::LoadEnemyCandidates(const DungeonData& record) {
    GameSystem* system = GameState::getSystem();
    const StageData* stage = system->GetStageData(record.GetStage());
    candidates_.clear();
    if (!stage) return;
    for (const std::string& id : SplitString(stage->GetEnemy()))
        if (CharacterData* data = system->FindCharacterData(id)) candidates_.push_back(data);
}

// Reads the land into a row by row array, turns it and writes it back. A cell sits at x + y *
// kRange, so (3, 2) is entry 23. It covers the full square, so CreateRandomMap checks the size
// first.
void Dungeon::RotateMap() {
    if (!landLayer_) return;
    int land[kRange * kRange];
    for (int y = 0; y < kRange; ++y)
        for (int x = 0; x < kRange; ++x)
            land[x + y * kRange] = static_cast<int>(
                landLayer_->getTileGIDAt(eng::Vec2(static_cast<float>(x), static_cast<float>(y))));
    FloorBuilder::RotateLand(land);
    for (int y = 0; y < kRange; ++y)
        for (int x = 0; x < kRange; ++x)
            landLayer_->setTileGID(static_cast<uint32_t>(land[x + y * kRange]),
                                   eng::Vec2(static_cast<float>(x), static_cast<float>(y)));
}

bool Dungeon::CreateRandomMap() {
    // rand() % 30 + 1 picks one of the templates 1 to 30.
    const std::string file = "map/" + std::to_string(rand() % 30 + 1) + ".tmx";
    if (!LoadMap(file)) return false;
    if (grid_.GetWidth() != kRange || grid_.GetHeight() != kRange) {
        eng::log("[Dungeon] Template %s is not 10x10 cells", file.c_str());
        return false;
    }
    // Between no and three turns, so one template can appear in four orientations. Objects aren't
    // placed yet, so only the land has to turn.
    const int turns = rand() % 4;
    for (int i = 0; i < turns; ++i) RotateMap();

    int land[kRange * kRange];
    for (int y = 0; y < kRange; ++y)
        for (int x = 0; x < kRange; ++x)
            land[x + y * kRange] = static_cast<int>(
                landLayer_->getTileGIDAt(eng::Vec2(static_cast<float>(x), static_cast<float>(y))));
    // The land is read again after the turns, and the builder answers with a plan: finished land,
    // objects and the needle flag. Nothing is on the map until the loops below carry it out.
    const FloorPlan plan =
        FloorBuilder(*GameState::getSystem()).Build(land, *record_, hero_->GetMapX(), hero_->GetMapY());
    for (int y = 0; y < kRange; ++y)
        for (int x = 0; x < kRange; ++x)
            landLayer_->setTileGID(static_cast<uint32_t>(plan.Land(x, y)),
                                   eng::Vec2(static_cast<float>(x), static_cast<float>(y)));
    // The grid answers GetLand and the move costs, so it takes the land over once the layer is
    // final.
    grid_.WriteLand(landLayer_);
    needle_ = plan.needle;
    for (const FloorObject& o : plan.objects) {
        Unit* unit = AddObject(o.id, o.x, o.y, o.id == "SIGN" ? GetRandomTip() : nullptr);
        // Traps of a random floor start invisible, and GetHideTrapCount recognises them by that.
        // They still work, because ObjectsOn doesn't look at visibility.
        if (unit && unit->GetData()->GetType() == UnitData::TYPE_TRAP) unit->setVisible(false);
    }
    return true;
}

// Loads the map named by the record and turns its Unit layer into objects. Unlike a random floor,
// a START tile can set the hero's cell, and signs can have a set tip.
bool Dungeon::CreateFixedMap() {
    GameSystem* system = GameState::getSystem();
    GameData* game = GetGame();
    const std::string file = "map/" + record_->GetObjectString() + ".tmx";
    if (!LoadMap(file)) return false;
    grid_.WriteLand(landLayer_);
    eng::TMXLayer* units = tileMap_->getLayer("Unit");
    // A map without a Unit layer is a valid floor without objects.
    if (!units) return true;

    std::map<int, int> tips;
    if (eng::TMXObjectGroup* events = tileMap_->getObjectGroup("Event")) {
        // Event objects give signs their tips: the name holds the tip number, and the position
        // picks the cell. Their y counts from the bottom, so on a ten-row map x = 130, y = 500
        // becomes column 2 and row (640 - 500) / 64 = 2.
        for (const eng::TMXObjectProperties& o : events->getObjects()) {
            const int x = static_cast<int>(o.getFloat("x") / kCell);
            const int y = static_cast<int>((640.0f - o.getFloat("y")) / kCell);
            if (grid_.IsInside(x, y)) tips[GetTileTag(x, y)] = atoi(o.getString("name").c_str());
        }
    }
    // On the first floor, with NATION at 0, signs that have a set tip get a pulsing frame.
    const bool tutorial = game->GetAsset("LAST_FLOOR") == 1 && game->GetAsset("NATION") == 0;
    const int layerWidth = static_cast<int>(units->getLayerSize().width);
    const int layerHeight = static_cast<int>(units->getLayerSize().height);
    for (int y = 0; y < grid_.GetHeight() && y < layerHeight; ++y) {
        for (int x = 0; x < grid_.GetWidth() && x < layerWidth; ++x) {
            const int gid = static_cast<int>(
                units->getTileGIDAt(eng::Vec2(static_cast<float>(x), static_cast<float>(y))));
            if (gid == 0) continue;
            const TileData* tile = system->GetTileData(gid);
            // START only marks the hero's cell and has no unit record. An unknown tile in any
            // other cell refuses the floor instead of leaving a gap in it.
            if (!tile || (tile->id != "START" && !system->GetUnitData(tile->id))) {
                eng::log("[Dungeon] Map %s names unit tile %d at (%d, %d), which is no unit", file.c_str(),
                         gid, x, y);
                return false;
            }
            if (tile->id == "START") {
                hero_->SetMapPosition(x, y);
                hero_->setPosition(GetTilePosition(x, y));
                continue;
            }
            void* user = nullptr;
            bool mark = false;
            // A sign takes the tip set for its cell if that number exists, otherwise a random one.
            if (tile->id == "SIGN") {
                auto tip = tips.find(GetTileTag(x, y));
                if (tip != tips.end() && system->GetTip(tip->second)) {
                    user = system->GetTip(tip->second);
                    mark = tutorial;
                } else {
                    user = GetRandomTip();
                }
            }
            Unit* unit = AddObject(tile->id, x, y, user);
            if (unit && mark) {
                if (eng::Sprite* frame = CreateSprite(unit, State()->GetResource("TUTORIAL_RECT"), 32.0f,
                                                      32.0f, 0, kTutorialFrameTag)) {
                    frame->runAction(eng::RepeatForever::create(eng::Sequence::create(
                        eng::ScaleTo::create(0.4f, 1.2f), eng::ScaleTo::create(0.4f, 0.9f), nullptr)));
                }
            }
        }
    }
    // The units now exist as nodes of their own, so the layer is removed; its tiles would
    // otherwise still be drawn at the starting cells.
    tileMap_->removeChild(units);
    return true;
}

// Creates a unit at a cell and returns it, or null if the id has no unit data or a TREASURE is no
// longer due, so callers test the result. It doesn't refresh the grid: whoever adds an object has
// to call RefreshMapObject afterwards, as CreateMap does.
Unit* Dungeon::AddObject(const std::string& id, int x, int y, void* userData) {
    GameSystem* system = GameState::getSystem();
    if (!system) return nullptr;
    if (id == "TREASURE" && !IsEnableUniqueItem()) return nullptr;
    UnitData* data = system->GetUnitData(id);
    Unit* unit = data ? Unit::create(data) : nullptr;
    if (!unit) return nullptr;
    unit->setPosition(GetTilePosition(x, y));
    unit->StartDownAnimation();
    // The tag comes from the starting cell and AIMoveStart doesn't change it. eventTag_ therefore
    // names this unit, not whatever stands on the cell later.
    unit->setTag(GetTileTag(x, y));
    unit->SetMapPosition(x, y);
    unit->setName(id);
    const bool enemy = data->GetType() == UnitData::TYPE_ENEMY;
    if (enemy) {
        int bonus = 0;
        if (id == "ENEMY2") {
            bonus = 10;
            unit->setColor(eng::Color3B(255, 0, 0));
        } else if (id == "ENEMY3") {
            bonus = 100;
            unit->setColor(eng::Color3B(32, 32, 32));
        }
        if (!userData && !candidates_.empty()) {
            // A unit id that is itself a character id gets that character; other enemies draw one
            // from the stage's candidates.
            CharacterData* kind = system->FindCharacterData(id);
            if (!kind) kind = candidates_[static_cast<size_t>(rand()) % candidates_.size()];
            // On floor 5 of a stage with enemy level 3, an ENEMY2 gets 10 + 5 - 1 = 14, plus 3, so
            // level 17.
            const int level = GetMonsterLevel(bonus) + (stage_ ? stage_->GetEnemyLevel() : 0);
            auto character = std::make_unique<Character>(kind, level);
            character->RandomLevelUp(level - 1);
            userData = character.get();
            // enemies_ owns the character and the unit keeps a plain pointer to it. Moving the
            // unique_ptr doesn't move the character, so the pointer taken above stays valid.
            enemies_.push_back(std::move(character));
        }
    }
    // The pointer has no type of its own. It is cast back to a TipData for a SIGN and to a
    // Character for an enemy, so callers must pass exactly that kind.
    unit->setUserData(userData);
    // Enemies and tornadoes share cells with other objects as they move, so they are drawn above
    // them.
    objectNode_->addChild(unit, enemy || data->GetType() == UnitData::TYPE_TORNADO ? 10 : 0);
    return unit;
}

// Cells without the hero, without an object and with passable land. They need not be reachable
// from where the hero stands; TornadoEvent filters for that itself.
std::vector<MapPosition> Dungeon::GetEmptyTileList() const {
    std::vector<MapPosition> cells;
    for (int y = 0; y < kRange; ++y)
        for (int x = 0; x < kRange; ++x)
            if (!(hero_ && hero_->GetMapX() == x && hero_->GetMapY() == y) && grid_.GetMapObject(x, y) <= 0 &&
                grid_.GetMoveCostOfLand(x, y) != BattleMap::kBlocked)
                cells.push_back({x, y});
    return cells;
}

// Keeps cells that are blocked on both sides along exactly one axis, where a lock closes a
// passage. Walls left and right with open cells above and below qualify; a cell shut in on all
// four sides doesn't, nor does an open one.
std::vector<MapPosition> Dungeon::GetLockableTileList(const std::vector<MapPosition>& cells) const {
    std::vector<MapPosition> lockable;
    auto blocked = [this](int x, int y) { return grid_.GetMoveCostOfLand(x, y) == BattleMap::kBlocked; };
    for (const MapPosition& c : cells) {
        const bool across = blocked(c.x - 1, c.y) && blocked(c.x + 1, c.y);
        const bool down = blocked(c.x, c.y - 1) && blocked(c.x, c.y + 1);
        if (across != down) lockable.push_back(c);
    }
    return lockable;
}

// Gives the centre of a cell in the scene, turning rows that count down into y that grows upwards.
// With ten rows and the map at (0, 0), cell (0, 0) lies at (32, 608) and cell (2, 9) at (160, 32).
eng::Vec2 Dungeon::GetTilePosition(int x, int y) const {
    const eng::Vec2 origin = tileMap_ ? tileMap_->getPosition() : eng::Vec2(0.0f, 0.0f);
    return eng::Vec2(origin.x + kCell * static_cast<float>(x) + 32.0f,
                     origin.y + kCell * static_cast<float>(grid_.GetHeight() - y) - 32.0f);
}

bool Dungeon::IsPassTile(const MapPosition& cell) const {
    return grid_.GetMoveCostOfLand(cell.x, cell.y) != BattleMap::kBlocked;
}

bool Dungeon::IsMovableSpot(int x, int y) const {
    return IsPassTile({x, y}) && !(hero_ && hero_->GetMapX() == x && hero_->GetMapY() == y);
}

// Has to run after units are added, removed or moved; until then the grid answers for the old
// places.
void Dungeon::RefreshMapObject() {
    grid_.RefreshMapObject(objectNode_);
}

// Returns a list of its own, so callers can erase a unit from objectNode_ while they go through
// it. Invisible units are included, which is how a hidden trap is found.
std::vector<Unit*> Dungeon::ObjectsOn(int x, int y) const {
    std::vector<Unit*> list;
    if (!objectNode_) return list;
    for (eng::Node* child : objectNode_->getChildren())
        if (auto* unit = dynamic_cast<Unit*>(child); unit && unit->GetMapX() == x && unit->GetMapY() == y)
            list.push_back(unit);
    return list;
}

// A negative tag means no object, the value eventTag_ has for prompts that don't belong to a unit.
Unit* Dungeon::ObjectOfTag(int tag) const {
    if (!objectNode_ || tag < 0) return nullptr;
    return dynamic_cast<Unit*>(objectNode_->getChildByTag(tag));
}

Unit* Dungeon::GetCurrentBattleUnit() const {
    return ObjectOfTag(eventTag_);
}

int Dungeon::GetHideTrapCount() const {
    int count = 0;
    for (eng::Node* child : objectNode_->getChildren())
        if (auto* unit = dynamic_cast<Unit*>(child);
            unit && unit->GetData()->GetType() == UnitData::TYPE_TRAP && !unit->isVisible())
            ++count;
    return count;
}

int Dungeon::GetIllusionCount() const {
    int count = 0;
    for (eng::Node* child : objectNode_->getChildren())
        if (auto* unit = dynamic_cast<Unit*>(child); unit && IsIllusion(unit->GetData()->GetUnitID()))
            ++count;
    return count;
}

namespace {
// The strongest blow of `attacker` on `defender` as a battle strikes it: the best attack skill, then
// the dung and hunger souls.
int StrongestBlow(const Character* attacker, const Character* defender) {
    int best = 0;
    for (const Skill* skill : attacker->GetAttackSkillList())
        best = std::max(best, defender->ExpectDamage(attacker, skill));
    // Dung is tested first and hunger only otherwise, so the two don't multiply: a best blow of 40
    // becomes 120 or 80, not 240. Without attack skills the result stays 0.
    if (attacker->IsDung() && attacker->HasSkill("DUNG_SOUL"))
        best *= 3;
    else if (attacker->IsHungry() && attacker->HasSkill("HUNGRY_SOUL"))
        best *= 2;
    return best;
}
}  // namespace

// {D} is the blow the fighter deals and {T} the one he takes. Both become a question mark if
// either side is missing or has no data, for instance when no member has hit points left.
std::string Dungeon::DamagePreviewText(const Character* fighter, const Character* enemy) {
    std::string text = Text("DAMAGE_PREVIEW_LINE");
    const bool known = fighter && enemy && fighter->GetData() && enemy->GetData();
    ReplaceString(text, "{D}", known ? Number2String(StrongestBlow(fighter, enemy)) : std::string("?"));
    ReplaceString(text, "{T}", known ? Number2String(StrongestBlow(enemy, fighter)) : std::string("?"));
    return text;
}

// Gives each enemy a small plate with the expected blows, reckoned for the first party member who
// still has at least 1 hit point. ChangeMode calls it on the return to the map, since walking and
// battles change both sides' values.
void Dungeon::RefreshDamagePreview() {
    const bool on = GameSetting::getInstance()->damagePreview;
    const Character* fighter = nullptr;
    for (const Character* member : GetParty())
        if (member->GetHp() >= 1) {
            fighter = member;
            break;
        }
    for (eng::Node* child : objectNode_->getChildren()) {
        auto* unit = dynamic_cast<Unit*>(child);
        if (!unit || unit->GetData()->GetType() != UnitData::TYPE_ENEMY) continue;
        eng::Node* preview = unit->getChildByName(kPreviewName);
        if (!on) {
            // Hidden, not removed, so the same plate can be used again when the setting is turned
            // back on.
            if (preview) preview->setVisible(false);
            continue;
        }
        if (!preview) {
            preview = eng::LayerColor::create(eng::Color4B(40, 30, 30, 190), 64.0f, 40.0f);
            if (!preview) continue;
            // The name is how the next refresh finds this plate instead of adding a second one.
            preview->setName(kPreviewName);
            // Not tinted with a red or dark enemy.
            unit->setCascadeColorEnabled(false);
            unit->addChild(preview, 5);
            if (eng::Label* label = CreateLabel(preview, "", 32.0f, 20.0f, 15, eng::Color3B::WHITE, 1, 1))
                label->setName("text");
        }
        preview->setVisible(true);
        // Above the enemy; below it on the top row, where above is off the map.
        preview->setPosition(0.0f, unit->GetMapY() == 0 ? -40.0f : 64.0f);
        if (auto* label = dynamic_cast<eng::Label*>(preview->getChildByName("text")))
            label->setString(DamagePreviewText(fighter, static_cast<const Character*>(unit->getUserData())));
    }
}

// ---------------------------------------------------------------- fog

void Dungeon::EraseFog(int x, int y) {
    // The range test lets callers pass neighbours without looking at the map's edge.
    if (fogLayer_ && grid_.IsInside(x, y))
        fogLayer_->setTileGID(kFogClear, eng::Vec2(static_cast<float>(x), static_cast<float>(y)));
}

// Opens the hero's cell and its four neighbours. In the corner (0, 0) that leaves three cells, as
// EraseFog drops the two outside.
void Dungeon::EraseHeroNearFog() {
    if (!hero_) return;
    const int x = hero_->GetMapX(), y = hero_->GetMapY();
    EraseFog(x, y);
    for (int k = 0; k < 4; ++k) EraseFog(x + kNx[k], y + kNy[k]);
}

void Dungeon::EraseAllFog() {
    for (int y = 0; y < grid_.GetHeight(); ++y)
        for (int x = 0; x < grid_.GetWidth(); ++x) EraseFog(x, y);
}

// Fills only the cells of the grid, so the area beyond a small map, cleared by LoadMap, stays
// clear.
void Dungeon::FillFog() {
    if (!fogLayer_) return;
    for (int y = 0; y < grid_.GetHeight(); ++y)
        for (int x = 0; x < grid_.GetWidth(); ++x)
            fogLayer_->setTileGID(kFogGid, eng::Vec2(static_cast<float>(x), static_cast<float>(y)));
}

bool Dungeon::IsExistFog() const {
    if (!fogLayer_) return false;
    for (int y = 0; y < grid_.GetHeight(); ++y)
        for (int x = 0; x < grid_.GetWidth(); ++x)
            if (fogLayer_->getTileGIDAt(eng::Vec2(static_cast<float>(x), static_cast<float>(y))) != 0)
                return true;
    return false;
}

void Dungeon::RefreshStatus() {
    if (keyLabel_ && GetGame()) keyLabel_->setString(Number2String(GetGame()->GetAsset("KEY")));
    if (menuLayer_) menuLayer_->Refresh();
}

// ---------------------------------------------------------------- modes

bool Dungeon::IsEventShown() const {
    return eventLayer_ && eventLayer_->isVisible();
}
bool Dungeon::IsStoryShown() const {
    return storyLayer_ && storyLayer_->isVisible();
}
bool Dungeon::IsBattleShown() const {
    return battleLayer_ && battleLayer_->isVisible();
}

// Hides the mode's controls and shows those of the new one. Calling it with the current mode is
// meaningful: CommonEventEnd and StoryEnd do so to restore the screen, and with MODE_WALK that
// also resumes the walk.
void Dungeon::ChangeMode(int mode) {
    if (ended_) return;
    // Stored before the switch, because a case below can call ChangeMode again and that inner call
    // must have the last word.
    mode_ = mode;
    // The menu closes quietly when the floor takes the screen back.
    if (menuLayer_ && mode != MODE_ITEM && mode != MODE_SKILL) menuLayer_->Close();
    // Everything is hidden first, so each case names only what it needs and nothing is left over
    // from the mode before. Nodes that failed to build are null and skipped.
    for (eng::Node* node :
         std::initializer_list<eng::Node*>{tileMenu_, modeLabel_, cancelButton_, statusNode_, itemButton_,
                                           quitButton_, touchBlock_, walkCancel_, panel_})
        if (node) node->setVisible(false);
    auto show = [](std::initializer_list<eng::Node*> nodes) {
        for (eng::Node* node : nodes)
            if (node) node->setVisible(true);
    };
    switch (mode) {
        case MODE_MAP:
            show({tileMenu_, statusNode_, itemButton_, panel_});
            if (panel_) panel_->Refresh();
            RefreshStatus();
            HeroActionCheck();
            RefreshDamagePreview();
            break;
        case MODE_WALK:
            show({statusNode_, walkCancel_, touchBlock_, panel_});
            if (panel_) panel_->Refresh();
            // Takes the next step, or returns to MODE_MAP from inside this call if there is none
            // left.
            HeroMoveStart();
            break;
        case MODE_ITEM:
        case MODE_SKILL:
            OpenMenu(mode);
            break;
        case MODE_BATTLE:
            show({statusNode_, panel_});
            if (panel_) panel_->Refresh();
            break;
        case MODE_WAIT:
            show({statusNode_});
            break;
        case MODE_SELECT_WALL:
        case MODE_SELECT_WATER:
        case MODE_SELECT_LOCK:
        case MODE_SELECT_TRAP:
            show({tileMenu_, modeLabel_, cancelButton_});
            break;
        default:
            break;
    }
}

// Sets up the cell buttons for the hero's present place. The first pass resets visibility, colour
// and callback on all of them; the second marks neighbours with an enemy red and with a door green
// and sends their taps to HeroCrush. The order matters, as the first pass would wipe the marks.
void Dungeon::HeroActionCheck() {
    if (!hero_ || !tileMenu_) return;
    const int hx = hero_->GetMapX(), hy = hero_->GetMapY();
    grid_.CheckMoveMap(hx, hy, true);
    tileMenu_->setVisible(true);
    for (eng::Node* child : tileMenu_->getChildren()) {
        auto* button = dynamic_cast<eng::MenuItem*>(child);
        if (!button) continue;
        const int tag = button->getTag();
        // CheckMoveMap has just computed the reach from the hero's cell, so GetMove is current
        // here.
        const bool reachable = grid_.GetMove(TileTagtoX(tag), TileTagtoY(tag)) != BattleMap::kBlocked;
        button->setVisible(reachable);
        button->setColor(eng::Color3B::WHITE);
        button->setCallback([this](eng::Ref* sender) { HeroMove(sender); });
    }
    for (int k = 0; k < 4; ++k) {
        const int x = hx + kNx[k], y = hy + kNy[k];
        if (!grid_.IsInside(x, y)) continue;
        auto* button = dynamic_cast<eng::MenuItem*>(tileMenu_->getChildByTag(GetTileTag(x, y)));
        if (!button) continue;
        if (grid_.IsEnemyObject(x, y) || grid_.IsDoorObject(x, y)) {
            button->setVisible(true);
            button->setColor(grid_.IsEnemyObject(x, y) ? eng::Color3B(255, 0, 0) : eng::Color3B(0, 255, 0));
            button->setCallback([this](eng::Ref* sender) { HeroCrush(sender); });
        }
    }
}

// ---------------------------------------------------------------- walking

void Dungeon::HeroMove(eng::Ref* sender) {
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (!button || !hero_) return;
    const int tag = button->getTag();
    // An empty path means there is no way to the cell; the mode then stays as it is.
    path_ = grid_.QueryMovePath(hero_->GetMapX(), hero_->GetMapY(), TileTagtoX(tag), TileTagtoY(tag));
    stepIndex_ = 0;
    if (!path_.empty()) ChangeMode(MODE_WALK);
}

// Takes one step of path_ or ends the walk. It runs on entering MODE_WALK and again after each
// turn of the enemies, and the walk goes on because HeroMoveEnd leads back here.
void Dungeon::HeroMoveStart() {
    if (ended_ || !hero_) return;
    // Enemies have moved since the path was found, so the next cell is judged by fresh costs.
    grid_.RefreshMoveCost();
    if (stepIndex_ >= 0 && stepIndex_ < static_cast<int>(path_.size())) {
        const MapPosition next = path_[static_cast<size_t>(stepIndex_)];
        if (grid_.GetMoveCostOfLand(next.x, next.y) != BattleMap::kBlocked &&
            !(next.x == hero_->GetMapX() && next.y == hero_->GetMapY())) {
            HeroMoveOne(next.x, next.y);
            return;
        }
        eng::log("[Dungeon] the walk stops at %d,%d: the next cell %d,%d is taken", hero_->GetMapX(),
                 hero_->GetMapY(), next.x, next.y);
    }
    // The mode changes before the objects are looked at. If a stair's question opened while mode_
    // was still MODE_WALK, closing it would re-enter the walk, end it at once and ask the same
    // question again.
    ChangeMode(MODE_MAP);
    CheckObjectCrush();
}

// Tells whether the hero's cell turns into needles when he leaves it. It does on floors with the
// needle flag, unless an object lies on the cell or a stair is right beside it, so that the way to
// the stair isn't covered.
bool Dungeon::IsCloseRoot() const {
    if (!needle_ || !hero_) return false;
    const int x = hero_->GetMapX(), y = hero_->GetMapY();
    if (grid_.GetMapObject(x, y) > 0) return false;
    GameSystem* system = GameState::getSystem();
    const int stair = system ? system->GetTIleNumber("STAIR") : 0;
    for (int k = 0; k < 4; ++k)
        if (grid_.GetMapObject(x + kNx[k], y + kNy[k]) == stair) return false;
    return true;
}

void Dungeon::HeroMoveOne(int x, int y) {
    // A step is refused while another is under way or a prompt, battle or page is open. Nothing is
    // lost: stepIndex_ isn't advanced, and closing the page tries the step again.
    if (moving_ || IsEventShown() || IsBattleShown() || IsStoryShown() || !hero_) return;
    moving_ = true;
    hero_->stopActionByTag(kHeroMoveTag);
    eng::Action* move = eng::Sequence::create(eng::MoveTo::create(kStepSeconds, GetTilePosition(x, y)),
                                              eng::CallFunc::create([this] { HeroMoveEnd(); }), nullptr);
    move->setTag(kHeroMoveTag);
    hero_->runAction(move);
    // Turns the hero by comparing the target with his present cell, so it must come before
    // SetMapPosition.
    ChangeAnimation(hero_, x, y);

    GameSystem* system = GameState::getSystem();
    const int needleTile = system ? system->GetTIleNumber("NEEDLE") : 0;
    // Also tied to the old position: the needles go on the cell being left. The grid then reads
    // the land again, or its costs would still be those of the bare floor.
    if (IsCloseRoot() && landLayer_) {
        landLayer_->setTileGID(
            static_cast<uint32_t>(needleTile),
            eng::Vec2(static_cast<float>(hero_->GetMapX()), static_cast<float>(hero_->GetMapY())));
        grid_.WriteLand(landLayer_);
    }
    // The hero counts as standing on the new cell from the start of the step, while his picture
    // takes 0.2 seconds to get there.
    hero_->SetMapPosition(x, y);
    ++stepIndex_;
    EraseHeroNearFog();
    ++stepCount_;
    // The test for 0 matters when there is no NEEDLE tile: empty land is also 0 and would hurt the
    // party.
    const bool onNeedle = grid_.GetLand(x, y) == needleTile && needleTile != 0;
    for (Character* member : GetParty()) {
        // AUTO_HP gives 1 on each step, AUTO_SP 1 on steps 10, 20, 30 and so on. Needles take 10
        // from each member, after the healing.
        if (member->HasSkill("AUTO_HP")) member->AddHp(1);
        if (stepCount_ % 10 == 0 && member->HasSkill("AUTO_SP")) member->AddSp(1);
        if (onNeedle) {
            member->Damage(10);
            RetireCheck(member);
            FlashRed();
        }
    }
    if (panel_) panel_->Refresh();
}

void Dungeon::FlashRed() {
    if (!flash_) return;
    // Runs once per hurt member in the same step; stopping the old flash first keeps them from
    // overlapping.
    flash_->stopAllActions();
    flash_->runAction(
        eng::Sequence::create(eng::FadeIn::create(0.05f), eng::FadeOut::create(0.05f), nullptr));
}

// Opens the page of a member without hit points, whose end is the game over. One fallen member is
// enough. If several fall at once, the first one's page is shown, as the others find the story
// layer open.
void Dungeon::RetireCheck(Character* member) {
    if (member->GetHp() >= 1 || IsStoryShown() || !member->GetData()) return;
    OpenStoryPage(member->GetData()->GetRetireyEventPage(), [this] { EventRetireEnd(); });
}

void Dungeon::HeroMoveEnd() {
    if (ended_) return;
    moving_ = false;
    // Cleared before the objects are looked at, because a tornado on this cell sets it again and
    // AIMoveStart then keeps the enemies still for the turn.
    tornado_ = false;
    // Comes before ChangeStatus, so a TOILET on the cell clears a member's dung before it can end
    // the run.
    CheckObjectPass();
    ChangeStatus();
    RefreshStatus();
    // A battle begun before the step ended holds the floor: the enemies wait for it.
    if (IsBattleShown()) return;
    // This also runs under a prompt or page opened by the step. HeroMoveOne and CrushWithEnemy
    // then refuse, and closing the page takes up the battle or the walk.
    AIMoveStart();
}

void Dungeon::WalkCancel(eng::Ref*) {
    // With no cells left, the next HeroMoveStart falls through to MODE_MAP.
    path_.clear();
    // Mid-step the walk stops where this step ends, and that end brings the map back: cells tapped
    // before it (an enemy beside the cell the hero is still stepping to) would start a battle that
    // the step's end, the enemies' turn and the walk's end then run under.
    if (moving_) return;
    ChangeMode(MODE_MAP);
}

void Dungeon::ChangeStatus() {
    for (Character* member : GetParty()) {
        member->Update();
        const CharacterData* data = member->GetData();
        if (!data) continue;
        // The worst state comes first. No satiety left or dung of 66 and more end the run through
        // EventRetireEnd, while the hunger alarm only shows a page and goes on through StoryEnd.
        if (member->GetSatiety() <= 0) {
            if (!IsStoryShown()) OpenStoryPage(data->GetHungryEndEventPage(), [this] { EventRetireEnd(); });
        } else if (member->GetDung() >= 66) {
            if (!IsStoryShown()) OpenStoryPage(data->GetDungEndEventPage(), [this] { EventRetireEnd(); });
        } else if (member->IsHungryAlarm()) {
            if (!IsStoryShown()) OpenStoryPage(data->GetHungryEventPage(), [this] { StoryEnd(); });
            // Switched off so that the page doesn't come back with the next step.
            member->HungryAlarmOff();
        }
    }
    if (panel_) panel_->Refresh();
}

// The horizontal difference is tested first, and an equal cell leaves the animation as it is. Call
// it before the unit's map position changes, or there is no difference to see.
void Dungeon::ChangeAnimation(Unit* unit, int x, int y) {
    if (!unit) return;
    if (x > unit->GetMapX())
        unit->StartRightAnimation();
    else if (x < unit->GetMapX())
        unit->StartLeftAnimation();
    else if (y > unit->GetMapY())
        unit->StartDownAnimation();
    else if (y < unit->GetMapY())
        unit->StartUpAnimation();
}

// ---------------------------------------------------------------- enemies

void Dungeon::AIMoveStart() {
    if (ended_ || !hero_) return;
    // A copy of the child list, so the loop doesn't depend on the node's own list staying
    // unchanged.
    const std::vector<eng::Node*> objects(objectNode_->getChildren().begin(),
                                          objectNode_->getChildren().end());
    for (eng::Node* child : objects) {
        auto* unit = dynamic_cast<Unit*>(child);
        // Once a tornado has thrown the hero, tornado_ holds all movers until his next step ends.
        if (!unit || !unit->GetData()->IsMove() || tornado_ || unit->getParent() != objectNode_) continue;
        // An ENEMY3 whose interval is below 1 sits this turn out; after a turn in which it could
        // move, ResetInterval makes it wait again.
        if (unit->GetData()->GetUnitID() == "ENEMY3" && unit->GetInterval() < 1) {
            unit->IncreaseInterval();
            continue;
        }
        const std::vector<MapPosition> route =
            grid_.QueryMovePath(unit->GetMapX(), unit->GetMapY(), hero_->GetMapX(), hero_->GetMapY());
        if (!route.empty()) {
            // One cell per turn. Without a route the unit stays where it is.
            const MapPosition step = route.front();
            ChangeAnimation(unit, step.x, step.y);
            unit->SetMapPosition(step.x, step.y);
            unit->runAction(eng::MoveTo::create(kEnemyStepSeconds, GetTilePosition(step.x, step.y)));
            // Done after each move rather than once at the end, so the next unit's route takes
            // this one's new cell into account.
            RefreshMapObject();
        }
        unit->ResetInterval();
    }
    // If an enemy has reached the hero the battle takes over; otherwise the walk goes on with its
    // next step or ends.
    if (!AICrushCheck()) HeroMoveStart();
}

// Returns true if an enemy shares the hero's cell, even when CrushWithEnemy had to refuse because
// a page is open. The caller then leaves the mode alone, and closing the page runs this check
// again. A tornado is dealt with here but doesn't count.
bool Dungeon::AICrushCheck() {
    if (!hero_ || ended_) return false;
    for (Unit* unit : ObjectsOn(hero_->GetMapX(), hero_->GetMapY())) {
        if (unit->getParent() != objectNode_) continue;
        const int type = unit->GetData()->GetType();
        if (type == UnitData::TYPE_ENEMY) {
            CrushWithEnemy(unit);
            return true;
        }
        if (type == UnitData::TYPE_TORNADO) TornadoEvent(unit);
    }
    return false;
}

void Dungeon::CrushWithEnemy(Unit* object) {
    if (IsEventShown() || IsBattleShown() || IsStoryShown() || !object) return;
    // Kept because GetCurrentBattleUnit finds the opponent through it.
    eventTag_ = object->getTag();
    StartBattle(eventTag_);
}

// Throws the hero to a random free cell within reach and removes the tornado. If no such cell
// exists he stays put and the tornado vanishes all the same. A second one in the same step is
// ignored through tornado_.
void Dungeon::TornadoEvent(Unit* object) {
    if (tornado_ || !hero_) return;
    // Only cells the hero could walk to from here: a throw never shuts the party in.
    grid_.CheckMoveMap(hero_->GetMapX(), hero_->GetMapY(), true);
    std::vector<MapPosition> cells;
    for (const MapPosition& c : GetEmptyTileList())
        if (grid_.GetMove(c.x, c.y) != BattleMap::kBlocked) cells.push_back(c);
    if (!cells.empty()) {
        const MapPosition to = cells[static_cast<size_t>(rand()) % cells.size()];
        hero_->stopActionByTag(kHeroMoveTag);
        // The slide and a 64 pixel hop run together for the length of one step.
        eng::Action* throwAway =
            eng::Spawn::create(eng::MoveTo::create(kStepSeconds, GetTilePosition(to.x, to.y)),
                               eng::JumpBy::create(kStepSeconds, eng::Vec2(0.0f, 0.0f), 64.0f, 1), nullptr);
        throwAway->setTag(kHeroMoveTag);
        hero_->runAction(throwAway);
        tornado_ = true;
        hero_->SetMapPosition(to.x, to.y);
        EraseHeroNearFog();
        // The remaining path began at the old cell, so the walk ends here.
        path_.clear();
    }
    EraseUnit(object, true);
    Effect("WIND");
}

// ---------------------------------------------------------------- tapping a neighbour, the keys

void Dungeon::HeroCrush(eng::Ref* sender) {
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (!button || !hero_) return;
    const int x = TileTagtoX(button->getTag()), y = TileTagtoY(button->getTag());
    // Closed so that no second cell can be tapped while a battle or question opens. It comes back
    // through HeroActionCheck or the change of mode, or below if nothing was found on the cell.
    if (tileMenu_) tileMenu_->setVisible(false);
    ChangeAnimation(hero_, x, y);
    for (Unit* unit : ObjectsOn(x, y)) {
        const int type = unit->GetData()->GetType();
        if (type == UnitData::TYPE_ENEMY) {
            CrushWithEnemy(unit);
            return;
        }
        if (type != UnitData::TYPE_DOOR) continue;
        // A LOCK asks for a key first, and CloseEvent opens it. Other doors go at once, and the
        // reach is computed again because the way behind them is now free.
        if (unit->GetData()->GetUnitID() == "LOCK") {
            ShowEvent(unit, Text("DUNGEON_LOCK"), EVENT_YES_NO);
        } else {
            EraseUnit(unit, true);
            Effect("MAGIC");
            HeroActionCheck();
        }
        return;
    }
    if (tileMenu_) tileMenu_->setVisible(true);
}

// The keyboard's counterpart to tapping a neighbour. Returns true if a step or an encounter began,
// and false if the key had no effect; update uses this to let go of a held key.
bool Dungeon::StepTowards(int dx, int dy) {
    if (ended_ || !hero_ || mode_ != MODE_MAP || moving_ || IsEventShown() || IsStoryShown() ||
        IsBattleShown())
        return false;
    const int x = hero_->GetMapX() + dx, y = hero_->GetMapY() + dy;
    auto* button = tileMenu_ && grid_.IsInside(x, y) ? tileMenu_->getChildByTag(GetTileTag(x, y)) : nullptr;
    if (button && (grid_.IsEnemyObject(x, y) || grid_.IsDoorObject(x, y))) {
        HeroCrush(button);
        return true;
    }
    if (button && grid_.GetMove(x, y) != BattleMap::kBlocked) {
        // A path of one cell goes through the same walk as a tapped one, so needles, pick-ups and
        // the enemies' turn apply alike.
        path_ = {{x, y}};
        stepIndex_ = 0;
        ChangeMode(MODE_WALK);
        return true;
    }
    // The way is blocked, but the hero still turns to face it.
    ChangeAnimation(hero_, x, y);
    Effect("FAILED");
    return false;
}

void Dungeon::OnKey(eng::EventKeyboard::KeyCode code, bool pressed) {
    using K = eng::EventKeyboard::KeyCode;
    int dx = 0, dy = 0;
    switch (code) {
        case K::KEY_LEFT_ARROW:
        case K::KEY_A:
            dx = -1;
            break;
        case K::KEY_RIGHT_ARROW:
        case K::KEY_D:
            dx = 1;
            break;
        case K::KEY_UP_ARROW:
        case K::KEY_W:
            dy = -1;
            break;
        case K::KEY_DOWN_ARROW:
        case K::KEY_S:
            dy = 1;
            break;
        default:
            return;
    }
    if (!pressed) {
        // Only the direction now held is let go. With left held, then up pressed, releasing left
        // leaves the hero walking up.
        if (heldDx_ == dx && heldDy_ == dy) heldDx_ = heldDy_ = 0;
        return;
    }
    heldDx_ = dx;
    heldDy_ = dy;
    // The step below is taken at once, so the wait for a repeat starts from here.
    heldTime_ = 0.0f;
    StepTowards(dx, dy);
}

void Dungeon::update(float dt) {
    if (heldDx_ == 0 && heldDy_ == 0) return;
    heldTime_ += dt;
    // One step takes kStepSeconds; a held key takes the next as soon as the hero stands again.
    if (heldTime_ >= kStepSeconds && mode_ == MODE_MAP && !moving_) {
        heldTime_ = 0.0f;
        // A refused step drops the held direction, or the FAILED sound would repeat every 0.2
        // seconds against a wall.
        if (!StepTowards(heldDx_, heldDy_)) heldDx_ = heldDy_ = 0;
    }
}

// ---------------------------------------------------------------- objects stepped on and stopped on

void Dungeon::CheckObjectPass() {
    // Runs at the end of each step, also in the middle of a path. CheckObjectCrush is its partner
    // for objects that react only when the walk ends on them.
    if (!hero_) return;
    for (Unit* unit : ObjectsOn(hero_->GetMapX(), hero_->GetMapY()))
        if (unit->getParent() == objectNode_) CheckObjectPassCore(unit);
}

void Dungeon::CheckObjectPassCore(Unit* object) {
    const std::string& id = object->GetData()->GetUnitID();
    const int type = object->GetData()->GetType();
    // A PICKAX gives ITEM4, a POCKET a random item and a POCKET2 a random good one. Without a
    // stage the id is empty and GetItem gives nothing, but the object is still used up.
    if (id == "POCKET2" || id == "POCKET" || id == "PICKAX") {
        const std::string item = id == "PICKAX"   ? "ITEM4"
                                 : !stage_        ? std::string()
                                 : id == "POCKET" ? stage_->GetRandomItem()
                                                  : stage_->GetRandomGoodItem();
        GetItem(item, 1);
        EraseUnit(object, true);
        Effect("GOOD");
    } else if (id == "KEY") {
        // A key opens no prompt, so the walk goes on over it.
        PickUpCounted(object, "KEY", 1);
    } else if (type == UnitData::TYPE_TRAP) {
        const ResourceData& fire = State()->GetResource("FIRE_EFFECT");
        if (EffectAnimation* effect = EffectAnimation::create(fire.name, 5, 0.05f)) {
            effect->setPosition(hero_->getPosition());
            addChild(effect, 20);
        }
        hero_->runAction(eng::Sequence::create(eng::TintTo::create(0.1f, 255, 0, 0),
                                               eng::TintTo::create(0.1f, 255, 255, 255), nullptr));
        // With enemy level 5 each member takes 25.
        const int damage = (stage_ ? stage_->GetEnemyLevel() : 0) + 20;
        for (Character* member : GetParty()) {
            member->Damage(damage);
            RetireCheck(member);
        }
        EraseUnit(object, true);
        if (panel_) panel_->Refresh();
        Effect("FIRE_SHOT");
    } else if (id == "TOILET") {
        // Relieves each member who has dung, but opens a page just for the first, as the others
        // find the story layer open. The toilet stays and can be used again.
        for (Character* member : GetParty()) {
            if (!member->IsDung()) continue;
            member->ClearDung();
            if (!IsStoryShown() && member->GetData())
                OpenStoryPage(member->GetData()->GetDungClearEventPage(), [this] { StoryEnd(); });
        }
    } else if (type == UnitData::TYPE_TORNADO) {
        TornadoEvent(object);
    }
}

void Dungeon::PickUpCounted(Unit* object, const std::string& asset, int amount) {
    GameData* game = GetGame();
    if (!game) return;
    game->AddAsset(asset, amount);
    RefreshStatus();
    // Read before the unit is erased, because the rising picture starts where it lay.
    const eng::Vec2 at = object->getPosition();
    EraseUnit(object, true);
    if (eng::Sprite* picture = CreateSprite(this, State()->GetResource(asset), at.x, at.y, 10, -1))
        picture->runAction(eng::Sequence::create(eng::MoveBy::create(0.2f, eng::Vec2(0.0f, 32.0f)),
                                                 eng::RemoveSelf::create(), nullptr));
    Effect("GET_ITEM");
}

void Dungeon::CheckObjectCrush() {
    if (!hero_) return;
    for (Unit* unit : ObjectsOn(hero_->GetMapX(), hero_->GetMapY()))
        if (unit->getParent() == objectNode_) CheckObjectCrushCore(unit);
}

void Dungeon::CheckObjectCrushCore(Unit* object) {
    const std::string& id = object->GetData()->GetUnitID();
    if (id == "SIGN") {
        // A sign can be without a tip and then does nothing. Reading it also takes away the frame
        // that pointed to it.
        if (auto* tip = static_cast<TipData*>(object->getUserData())) {
            ShowEvent(object, tip->GetText(), EVENT_OK);
            object->removeChildByTag(kTutorialFrameTag);
        }
    } else if (id == "STAIR") {
        ShowEvent(object, Text("NEXT_FLOOR_QUESTION"), EVENT_YES_NO);
    } else if (id == "PORTAL") {
        ShowEvent(object, Text("RETURN_TO_TOWN"), EVENT_YES_NO);
    } else if (id == "TOILET") {
        // If stopping here has just opened a page about cleared dung, this message would
        // contradict it.
        if (!IsStoryShown()) ShowEvent("WARNING", Text("NO_DUNG"), EVENT_OK);
    } else if (id == "LOCK_BOX") {
        ShowEvent(object, Text("DUNGEON_LOCK_BOX"), EVENT_YES_NO);
    } else if (id == "TREASURE") {
        // Asks nothing: the treasure is taken as soon as the walk ends on it.
        GetUniqueItem(object);
    } else if (id == "FAKE_STAIR") {
        // The same question as for a real stair; the difference shows in CloseEvent, where the id
        // decides.
        ShowEvent(object, Text("NEXT_FLOOR_QUESTION"), EVENT_YES_NO);
    }
}

// ---------------------------------------------------------------- prompts

void Dungeon::ShowEvent(Unit* object, const std::string& text, int kind) {
    // Id and tag are both remembered, so that CloseEvent can tell whether the object it finds is
    // still the one asked about.
    eventId_ = object ? object->GetData()->GetUnitID() : std::string();
    eventTag_ = object ? object->getTag() : -1;
    ShowEventCore(text, kind);
}

void Dungeon::ShowEvent(const std::string& id, const std::string& text, int kind) {
    eventId_ = id;
    // No object belongs to this prompt, and ObjectOfTag answers null for -1.
    eventTag_ = -1;
    ShowEventCore(text, kind);
}

void Dungeon::ShowEventCore(const std::string& text, int kind) {
    if (!eventLayer_) return;
    eventLayer_->setVisible(true);
    eventLayer_->SetDetail(text);
    eventLayer_->SetEventID(eventId_);
    eventLayer_->SetUnitTag(eventTag_);
    eventLayer_->SetCallBack([this](eng::Ref* message) {
        if (auto* key = dynamic_cast<eng::String*>(message)) CloseEvent(key->getString());
    });
    if (kind == EVENT_OK)
        eventLayer_->ShowOK();
    else if (kind == EVENT_YES_NO_AD)
        eventLayer_->ShowAdsYesNo();
    else
        eventLayer_->ShowYesNo();
}

void Dungeon::ClearEventLayer() {
    if (!eventLayer_) return;
    eventLayer_->setVisible(false);
}

void Dungeon::CommonEventEnd() {
    ClearEventLayer();
    // An enemy may have reached the hero while the prompt was open and was refused then, so its
    // battle is tried again before the floor goes on.
    if (!AICrushCheck()) ChangeMode(mode_);
}

void Dungeon::CloseEvent(const std::string& answer) {
    if (ended_) return;
    GameData* game = GetGame();
    // A copy, because the prompts opened further down overwrite eventId_.
    const std::string id = eventId_;
    Unit* object = ObjectOfTag(eventTag_);
    // A prompt acts only on an object that is still there.
    const bool present = object && object->GetData()->GetUnitID() == id;
    // Plain messages end here too, since an answer other than YES just closes the prompt.
    if (answer != "YES" || !game) {
        CommonEventEnd();
        return;
    }
    if (id == "LOCK" || id == "LOCK_BOX") {
        if (!present) {
            CommonEventEnd();
        } else if (game->GetAsset("KEY") < 1) {
            // Replaces the question with a message on the same layer. Its empty id matches no
            // branch, so closing it simply goes back to the floor.
            ShowEvent("", Text("NO_KEY"), EVENT_OK);
        } else {
            EraseUnit(object, true);
            game->AddAsset("KEY", -1);
            RefreshStatus();
            if (id == "LOCK") {
                Effect("GATE");
                CommonEventEnd();
            } else {
                Effect("GOOD");
                // On success GetItem has put its own message on the layer, which must stay open;
                // the prompt is closed here only if there was no item.
                if (!GetItem(stage_ ? stage_->GetRandomGoodItem() : std::string(), 1)) CommonEventEnd();
            }
        }
    } else if (id == "STAIR") {
        NextFloor();
        Effect("MARCH");
    } else if (id == "PORTAL") {
        MoveToBackScene();
        Effect("PORTAL");
    } else if (id == "RED_BOX") {
        // The question stays open while the video plays: the reward's item message replaces it;
        // without a reward YES asks for the video again (the box is gone already) and NO closes it.
        if (present) EraseUnit(object, true);
        ShowAd();
    } else if (id == "FAKE_STAIR") {
        FakeStairEvent();
        Effect("MARCH");
    } else if (id == "USE_ITEM" || id == "USE_SKILL") {
        UseAnswer(id);
    } else {
        CommonEventEnd();
    }
}

void Dungeon::FakeStairEvent() {
    GameData* game = GetGame();
    if (!game || !hero_) return;
    game->GetDungeonInfo().x = hero_->GetMapX();
    game->GetDungeonInfo().y = hero_->GetMapY();
    // One floor down, but never below the first.
    game->SetAsset("LAST_FLOOR", std::max(game->GetAsset("LAST_FLOOR") - 1, 1));
    active_ = false;
    NextScene();
}

// Gives the item and opens the message about it. Returns null, with no message, for an empty or
// unknown id or without a game; the caller then has to close an open prompt itself.
ItemData* Dungeon::GetItem(const std::string& itemId, int count) {
    GameSystem* system = GameState::getSystem();
    ItemData* item = system && !itemId.empty() ? system->FindItemData(itemId) : nullptr;
    if (!item || !GetGame()) return nullptr;
    std::string name = item->GetName();
    // A single item is shown by its name alone; larger counts are added after it.
    if (count != 1) {
        std::string n = Text("ITEM_COUNT");
        ReplaceString(n, "{N}", count);
        name += " " + n;
    }
    std::string text = Text("GET_ITEM");
    ReplaceString(text, "{ITEM}", han_GetNameUr(name));
    ShowEvent("GET_ITEM", text, EVENT_OK);
    GetGame()->GetItem(item, count, true);
    return item;
}

// Ignores null and units already taken off the floor, so erasing twice does no harm. The unit may
// be gone afterwards, so read what is needed from it first. Without refresh the caller must call
// RefreshMapObject, for instance once after several units.
void Dungeon::EraseUnit(Unit* unit, bool refresh) {
    if (!unit || unit->getParent() != objectNode_) return;
    unit->Die();
    objectNode_->removeChild(unit);
    if (refresh) RefreshMapObject();
}

void Dungeon::EraseUnit(int tag, bool refresh) {
    EraseUnit(ObjectOfTag(tag), refresh);
}

// ---------------------------------------------------------------- story pages

bool Dungeon::OpenStoryPage(int page, const std::function<void()>& end) {
    if (!storyLayer_) return false;
    // A page with nothing to read ends inside Goto; its end then waits for the next frame, so that
    // it never runs in the middle of the step that opened it.
    bool opening = true;
    auto* layer = storyLayer_;
    // This first callback refers to the local variable opening, so it must not outlive the
    // function. That is why it is replaced below by end itself, after Goto has returned.
    storyLayer_->SetEndCallback([layer, end, &opening] {
        if (opening)
            layer->runAction(eng::CallFunc::create(end));
        else
            end();
    });
    storyLayer_->setVisible(true);
    storyLayer_->Goto(page);
    opening = false;
    storyLayer_->SetEndCallback(end);
    return true;
}

void Dungeon::StoryEnd() {
    if (storyLayer_) storyLayer_->setVisible(false);
    if (ended_) return;
    // As in CommonEventEnd, an enemy that arrived under the page gets its battle first; otherwise
    // the interrupted mode resumes.
    if (!AICrushCheck()) ChangeMode(mode_);
}

void Dungeon::StoryEndSimple() {
    if (storyLayer_) storyLayer_->setVisible(false);
}

void Dungeon::EventRetireEnd() {
    // Further calls are harmless, because GameOver returns once ended_ is set.
    GameOver();
    if (storyLayer_) storyLayer_->setVisible(false);
}

// ---------------------------------------------------------------- leaving the floor

void Dungeon::PushBack() {
    // An open menu gets the back press first. Leaving is offered only on stages that allow escape,
    // and not once the floor has ended.
    if (BackInMenu()) return;
    if (stage_ && stage_->IsEscape() && !ended_) QuitPopup(Text("DUNGEON_QUIT_QUESTION"));
}

void Dungeon::MoveToBackScene() {
    // Unloaded here, before either way out is chosen, because the tower is being left. NextScene
    // skips this, as the next floor plays the same sounds.
    for (const char* key : kTowerEffects) GameSound::getInstance()->UnloadEffect(key);
    MoveToBackSceneCore();
}

void Dungeon::MoveToBackSceneCore() {
    GameData* game = GetGame();
    // Without a game, or on stage 6, the way back leads to the title instead of the town.
    if (!game || game->GetAsset("STAGE") == 6) {
        State()->NextScene(SCENE_TITLE);
        return;
    }
    // If NextDay returns true, the town isn't opened from here.
    if (game->NextDay()) return;
    Json::Value parameters(Json::objectValue);
    parameters["NEXT_SCENE"] = SCENE_TOWN;
    State()->NextScene(SCENE_MOVE, parameters);
}

// Opens this scene again by way of SCENE_MOVE. The new floor is read from LAST_FLOOR when its map
// is built, so that asset must be changed before this call, as NextFloor and FakeStairEvent do.
void Dungeon::NextScene() {
    Json::Value parameters(Json::objectValue);
    parameters["NEXT_SCENE"] = SCENE_DUNGEON;
    State()->NextScene(SCENE_MOVE, parameters);
}

void Dungeon::NextFloor() {
    GameData* game = GetGame();
    if (!game || !hero_) return;
    game->GetDungeonInfo().x = hero_->GetMapX();
    game->GetDungeonInfo().y = hero_->GetMapY();
    game->AddAsset("LAST_FLOOR", 1);
    active_ = false;
    NextScene();
}

std::string Dungeon::LeaderFellText() const {
    const auto& party = GetParty();
    // An empty party, or a leader without data, leaves the name empty.
    const std::string who =
        !party.empty() && party.front()->GetData() ? party.front()->GetData()->GetName() : "";
    std::string text = Text("GAME_OVER2");
    ReplaceString(text, "{WHO}", han_GetNameUr(who));
    return text;
}

void Dungeon::GameOver() {
    // Several members can fall in one step, and pages still open can end here too; the first call
    // wins.
    if (ended_) return;
    ended_ = true;
    GameData* game = GetGame();
    // Stage 6 names the fallen leader; the others use a general text.
    const std::string text = game && game->GetAsset("STAGE") == 6 ? LeaderFellText() : Text("GAME_OVER");
    auto* box = CustomMessageBox::create(CustomMessageBox::BOX_CLOSE, text, [this](eng::Ref* message) {
        auto* key = dynamic_cast<eng::String*>(message);
        if (key && key->isEqual("CLOSE")) MoveToBackScene();
    });
    if (box) {
        box->setName("game_over");
        box->setPosition(0.0f, 0.0f);
        addChild(box, kZGameOver);
    }
    State()->PlayMusic("BGM_GAME_OVER", true);
}

// Floor 14 is the last from which a jump is allowed, and the stage must permit it as well.
bool Dungeon::IsJumpable() {
    GameData* game = GetGame();
    if (!game || game->GetAsset("LAST_FLOOR") > 14) return false;
    return stage_ && stage_->IsJump();
}

// Grows by one with each floor: floor 1 without bonus gives 1, floor 8 with a bonus of 10 gives
// 17. The result is at least 1, and without a game the floor counts as 1.
int Dungeon::GetMonsterLevel(int bonus) {
    GameData* game = GetGame();
    return std::max(bonus + (game ? game->GetAsset("LAST_FLOOR") : 1) - 1, 1);
}

// AddObject asks this before placing a TREASURE, so the object doesn't appear once the game has
// the stage's unique item.
bool Dungeon::IsEnableUniqueItem() {
    GameData* game = GetGame();
    return stage_ && game && !game->HasUniqueItem(stage_->GetUniqueItem());
}

void Dungeon::GetUniqueItem(Unit* object) {
    GameData* game = GetGame();
    if (!stage_ || !game) return;
    GetItem(stage_->GetUniqueItem(), 1);
    game->GetUniqueItem(stage_->GetUniqueItem());
    EraseUnit(object, true);
    State()->PlayMusic("BGM_VICTORY", false);
}
