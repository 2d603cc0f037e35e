/*
 * Runs one floor of the challenge as a scene of its own. init() prepares the run's data, lets the
 * tower build the floor, then adds the buttons, the status page, the fog, the gold and the saved
 * position. Stepping on objects leads to a pickup, a save, the red box question or a board laid
 * over the floor. State that must outlive the scene sits in GameData assets such as LAST_FLOOR, in
 * the challenge records, or in the static newFloor_. Two flags guard the exits: active_ is cleared
 * when a scene change begins, ended_ is set when the run is over.
 */
#include "challenge/Challenge.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "catalog/DungeonData.h"
#include "catalog/GameSystem.h"
#include "catalog/SceneId.h"
#include "catalog/StageData.h"
#include "catalog/TipData.h"
#include "catalog/UnitData.h"
#include "downtown/DownTownLayer.h"
#include "dungeon/TowerShorthand.h"
#include "dungeon/grid/Unit.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Integer.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/String.h"
#include "engine/render/Label.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "engine/render/Sprite.h"
#include "frame/core/GameState.h"
#include "frame/text/StringUtil.h"
#include "state/Character.h"
#include "state/GameData.h"
#include "state/file/JsonFile.h"
#include "story/StoryLayer.h"
#include "system/service/AdServiceHelper.h"
#include "town/layer/BgLayer.h"
#include "town/layer/MenuLayer.h"
#include "town/layer/PanelNode.h"
#include "town/layer/StatusLayer.h"
#include "ui/CustomMessageBox.h"
#include "ui/Messages.h"
#include "ui/TouchBlockLayer.h"
#include "ui/WidgetBuilder.h"

// Static because every floor is a new Challenge object: NextScene() sets it in the old scene and
// SavePoint() reads it in the new one.
bool Challenge::newFloor_ = false;
Challenge* Challenge::adOwner_ = nullptr;

namespace {
using tower::Effect;
using tower::State;
using tower::Text;
// The red box holds three of one of these.
const char* const kRedBoxItems[] = {"ITEM2", "ITEM9", "FOOD7"};
constexpr float kBoardButtonWidth = 200.0f;
constexpr float kBoardButtonHeight = 60.0f;
constexpr float kBoardRowStep = 80.0f;
constexpr float kBoardCancelY = 100.0f;
}  // namespace

eng::Scene* Challenge::scene() {
    Challenge* layer = create();
    if (!layer) return nullptr;
    layer->setName("challenge");
    return SceneBase::WrapInScene(layer);
}

// A failed init() deletes the layer here, so callers get either an autoreleased layer or null and
// have nothing to free.
Challenge* Challenge::create() {
    auto* layer = new Challenge();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

// The callback captures `this`, so it has to go before the scene does. The owner check matters on
// a floor change: if the next floor has already registered itself, clearing the callback here
// would cut that floor off from its rewards.
Challenge::~Challenge() {
    if (adOwner_ == this) {
        if (AdServiceHelper* ads = State()->GetAdHelper()) ads->SetCallback({});
        adOwner_ = nullptr;
    }
}

// ---------------------------------------------------------------- pure rules

int Challenge::BandStage(int floor) {
    // Floors 0-29 give 0, 30-59 give 1, and 179 gives 5. The cap at 180 keeps the result at 6
    // where plain division would go on to 7, from floor 210.
    if (floor < 30) return 0;
    if (floor >= 180) return 6;
    return floor / 30;
}

// Floor 44 gives 30 + 15 = 45 and is still clear, floor 45 gives the same 45 and is fogged. From
// 150 on the answer stays 165, so floors from 180 up do not get a clear first half of their own.
int Challenge::FogStart(int floor) {
    if (floor >= 150) return 165;
    return (floor / 30) * 30 + 15;
}

// Shifted by 30 so that the bands line up with the warp floors: 59 gives 29 / 30 + 1 = 1, 89 gives
// 2, 149 gives 4, and everything above gives 5.
int Challenge::DownTownNation(int floor) {
    if (floor <= 29) return 0;
    if (floor <= 149) return (floor - 30) / 30 + 1;
    return 5;
}

// A record of 60 yields 1, 29 and 59. A record of 0 yields an empty list, which CreateWarpLayer()
// has to cope with.
std::vector<int> Challenge::WarpFloorsFor(int record) {
    std::vector<int> floors;
    for (int f : kWarpFloors)
        if (f <= record) floors.push_back(f);
    return floors;
}

// Compares whole words as numbers, so floor 5 is not found in "15 35". The end-pointer check
// rejects a word with trailing characters, such as "5x".
bool Challenge::IsFloorInList(const std::string& list, int floor) {
    std::istringstream in(list);
    std::string word;
    while (in >> word) {
        char* end = nullptr;
        const long n = std::strtol(word.c_str(), &end, 10);
        if (end && *end == '\0' && n == floor) return true;
    }
    return false;
}

// An empty result means there is no party or its leader has no data; RecordFloor() then writes
// nothing.
std::string Challenge::ChallengerID() const {
    const auto& party = GetParty();
    if (party.empty() || !party.front()->GetData()) return std::string();
    return party.front()->GetData()->GetID();
}

// ---------------------------------------------------------------- building the scene

bool Challenge::init() {
    // The order matters. STAGE and the record must be set before the tower builds the floor, and
    // controlsBuilt_ must be set before the closing ChangeMode(), which would otherwise leave the
    // buttons alone. The saved place comes after the fog and the objects, because it moves the
    // hero and opens the fog around the new spot. A floor marked broken_ skips the map steps but
    // still gets its controls.
    State()->LoadSpriteFrame(State()->GetResourcePath("TOWN_PLIST").c_str());
    if (GameData* game = GetGame()) game->SetAsset("STAGE", kStage);
    // Standing on a floor counts as reaching it: the first floor of a new run and a loaded floor too
    // (the warp board built with the floor reads the record).
    RecordFloor();
    if (!Dungeon::init()) return false;

    BuildChallengeButtons();
    BuildStatusLayer();
    goldLabel_ = AddCounterLine("GOLD", visibleSize_.height - 140.0f, "gold");
    controlsBuilt_ = true;
    RefreshStatus();
    if (!broken_) {
        ApplyFog();
        RefreshMapObject();
        PlaceRandomObjects();
        RestoreSavedPlace();
    }
    ChangeMode(mode_);

    if (AdServiceHelper* ads = State()->GetAdHelper()) {
        adOwner_ = this;
        ads->SetCallback([this](AdServiceHelper::CallbackType type) { doAdsNotification(type); });
    }
    return true;
}

void Challenge::BuildChallengeButtons() {
    const float w = visibleSize_.width, h = visibleSize_.height;
    statusButton_ = State()->CreateMenuButton(buttonMenu_, w - 80.0f, h - 245.0f, "MENU_FAMILY",
                                              Text("COMMAND_STATUS2"), eng::Size(128.0f, 128.0f));
    if (statusButton_) {
        statusButton_->setName("family_status");
        statusButton_->setCallback([this](eng::Ref* sender) { PushStatus(sender); });
    }
    titleButton_ = State()->CreateMenuButton(buttonMenu_, w - 80.0f, h - 100.0f, "QUIT_BUTTON",
                                             Text("CHALLENGE_TO_TITLE"), eng::Size(128.0f, 128.0f));
    if (titleButton_) {
        titleButton_->setName("to_title");
        titleButton_->setCallback([this](eng::Ref* sender) { PushTitle(sender); });
    }
}

void Challenge::BuildStatusLayer() {
    const float w = visibleSize_.width;
    statusLayer_ = StatusLayer::create();
    if (!statusLayer_) return;
    StatusLayer::TownHooks town;
    // The mode the page asks for is ignored: within the challenge such a request leads back to the
    // status page.
    town.changeMode = [this](int) { ChangeMode(kStatusMode); };
    StatusLayer::MenuHooks menu;
    // The equipment lists are the item menu's; the page steps aside while one is open.
    menu.showEquipList = [this](Character* member, int menuMode, std::function<void(eng::Ref*)> equip) {
        if (!menuLayer_) {
            State()->Warning(this, Text("NOT_OPEN_YET").c_str());
            return;
        }
        menuLayer_->SetType(MenuLayer::KIND_TOWN);
        menuLayer_->SetCurrentCharacter(member);
        menuLayer_->SetEquipCallback(std::move(equip));
        menuLayer_->ChangeMode(menuMode);
    };
    menu.refresh = [this] {
        if (menuLayer_) menuLayer_->Refresh();
    };
    // The hooks capture `this`, and menuLayer_ is tested when they run, not when they are set, so
    // the page can be built without an item menu.
    statusLayer_->Set(this, town, menu);
    statusLayer_->SetCallback([this](eng::Ref* message) { StatusCallback(message); });
    statusLayer_->setName("status_layer");
    statusLayer_->setPosition(0.0f, 0.0f);
    statusLayer_->setVisible(false);
    addChild(statusLayer_, kZStatusLayer);
    // The page stands on its own backdrop, which also keeps taps off the floor beneath.
    if (TouchBlockLayer* backdrop = TouchBlockLayer::create(eng::Color4B(40, 30, 30, 235))) {
        backdrop->setName("backdrop");
        backdrop->setPosition(0.0f, 0.0f);
        statusLayer_->addChild(backdrop, -1);
    }
    eng::Menu* closeMenu = eng::Menu::create();
    if (!closeMenu) return;
    closeMenu->setPosition(0.0f, 0.0f);
    closeMenu->setName("close_menu");
    statusLayer_->addChild(closeMenu, 10);
    // Centred in the strip to the right of the 640-wide page: at a width of 960 that is 160 + 640
    // = 800. The menu's z-order of 10 puts it above the backdrop at -1.
    statusClose_ = State()->CreateCommandButton(closeMenu, (w - 640.0f) / 2 + 640.0f, 80.0f, "COMMAND_CANCEL",
                                                Text("CLOSE"), eng::Size(170.0f, 80.0f));
    if (statusClose_) {
        statusClose_->setName("close");
        statusClose_->setCallback([this](eng::Ref* sender) { PushStatusClose(sender); });
    }
}

// The whole floor is covered first and then opened around the hero; the other way round the hero
// would stand in the dark.
void Challenge::ApplyFog() {
    if (CheckFog()) {
        FillFog();
        EraseHeroNearFog();
    } else {
        EraseAllFog();
    }
}

void Challenge::PlaceRandomObjects() {
    GameData* game = GetGame();
    if (!randomFloor_ || !game) return;
    std::vector<MapPosition> cells = GetEmptyTileList();
    // A Fisher-Yates shuffle: each step swaps the last open cell with a random one at or before
    // it. Afterwards the first two cells are a random pair of different places, so the gold and
    // the red box cannot share a tile.
    for (size_t i = cells.size(); i > 1; --i) std::swap(cells[i - 1], cells[static_cast<size_t>(rand()) % i]);
    if (cells.empty()) return;
    AddObject("GOLD", cells[0].x, cells[0].y, nullptr);
    // The box appears on floors 5, 10, 15 and so on, and only if a video is ready at the time the
    // floor is built.
    if (game->GetAsset("LAST_FLOOR") % 5 == 0 && State()->IsRewardedVideoReady() && cells.size() >= 2)
        AddObject("RED_BOX", cells[1].x, cells[1].y, nullptr);
    RefreshMapObject();
}

// Runs only while LOAD_END is 1 and sets it back to 0 at the end. Without that reset the next
// floor would also move the hero to the saved coordinates. A saved place outside the grid leaves
// the hero where the tower put it, but the rest of the loading is still completed.
void Challenge::RestoreSavedPlace() {
    GameData* game = GetGame();
    if (!game || game->GetAsset("LOAD_END") != 1 || !hero_) return;
    const int x = game->GetAsset("HERO_X"), y = game->GetAsset("HERO_Y");
    if (grid_.IsInside(x, y)) {
        // Both positions have to move: the first is the cell on the map, the second the place
        // where the node is drawn.
        hero_->SetMapPosition(x, y);
        hero_->setPosition(GetTilePosition(x, y));
        EraseHeroNearFog();
    } else {
        eng::log(
            "[Challenge] The saved place (%d, %d) is off the floor; the challenger starts at the entrance", x,
            y);
    }
    ChangeMode(MODE_MAP);
    if (!GetParty().empty()) GetParty().front()->SetChallenge();
    game->SetAsset("LOAD_END", 0);
}

// ---------------------------------------------------------------- the floor

DungeonData* Challenge::GetDungeonData() {
    GameSystem* system = GameState::getSystem();
    GameData* game = GetGame();
    if (!system || !game) return nullptr;
    const int floor = game->GetAsset("LAST_FLOOR");
    DungeonData* record = system->GetDungeonData(kStage, floor);
    if (!record) return nullptr;
    if (record->IsRandom()) {
        const int stage = BandStage(floor);
        // The draw covers records 2 to 14, or 2 to 9 from floor 180 on. A number that has no
        // record, or one that is not random, costs a try, and kMaxDraws ends the search.
        const int span = floor >= 180 ? 8 : 13;
        DungeonData* drawn = nullptr;
        for (int i = 0; i < kMaxDraws && !drawn; ++i) {
            DungeonData* d = system->GetDungeonData(stage, rand() % span + 2);
            if (d && d->IsRandom()) drawn = d;
        }
        if (drawn)
            record = drawn;
        else
            eng::log("[Challenge] No drawn floor in tower %d for floor %d; the challenge's own floor is used",
                     stage, floor);
    } else {
        CreateDownTown();
        CreateWarpLayer();
    }
    randomFloor_ = record->IsRandom();
    return record;
}

// Asks the catalog directly, since GetDungeonData() would draw another map. A fixed floor has no
// fog even in the fogged half of its band.
bool Challenge::CheckFog() const {
    GameSystem* system = GameState::getSystem();
    GameData* game = GetGame();
    if (!system || !game) return false;
    const int floor = game->GetAsset("LAST_FLOOR");
    const DungeonData* record = system->GetDungeonData(kStage, floor);
    return record && record->IsRandom() && floor >= FogStart(floor);
}

// The board is hidden and becomes a child of the scene, so the pointers kept to it are valid as
// long as the scene is. Callers must handle null.
TouchBlockLayer* Challenge::AddBoard(const std::string& name) {
    TouchBlockLayer* board = TouchBlockLayer::create(eng::Color4B(0, 0, 0, 192));
    if (!board) return nullptr;
    board->setName(name);
    board->setPosition(0.0f, 0.0f);
    board->setVisible(false);
    addChild(board, kZBoard);
    return board;
}

// The holder doubles as the "already built" mark, so a repeated GetDungeonData() does not stack a
// second town. NATION is set before the town layer is created and reset, and the background is
// made first because SetChallenge() takes it.
void Challenge::CreateDownTown() {
    GameData* game = GetGame();
    if (!game || downTownHolder_) return;
    for (const char* sheet : {"CARD_PLIST", "STORY_PLIST", "FOOD_EATING_PLIST"})
        State()->LoadSpriteFrame(State()->GetResourcePath(sheet).c_str());
    game->SetAsset("NATION", DownTownNation(game->GetAsset("LAST_FLOOR")));
    downTownHolder_ = AddBoard("downtown_holder");
    if (!downTownHolder_) return;
    downTownBg_ = BgLayer::create();
    if (downTownBg_) {
        downTownBg_->setPosition(0.0f, 0.0f);
        downTownHolder_->addChild(downTownBg_, 0);
    }
    downTown_ = DownTownLayer::create([this] {
        // Closing the town hides the holder, not the scene's floor, and re-reads the status so
        // that the gold line shows the current amount.
        if (downTownHolder_) downTownHolder_->setVisible(false);
        RefreshStatus();
    });
    if (!downTown_) return;
    downTown_->setName("downtown");
    downTown_->SetChallenge(this, downTownBg_, storyLayer_);
    downTown_->setPosition(0.0f, 0.0f);
    downTown_->Reset();
    downTownHolder_->addChild(downTown_, 1);
}

void Challenge::CreateWarpLayer() {
    GameSystem* system = GameState::getSystem();
    if (warpLayer_ || !system) return;
    const float h = visibleSize_.height;
    warpLayer_ = AddBoard("warp");
    if (!warpLayer_) return;
    eng::Menu* menu = eng::Menu::create();
    if (!menu) return;
    menu->setPosition(0.0f, 0.0f);
    menu->setName("menu");
    warpLayer_->addChild(menu, 0);

    const ResourceData& box = State()->GetResource("BOX");
    const eng::Size size(kBoardButtonWidth, kBoardButtonHeight);
    // The tag carries the target floor to WarpCallback(). The offered floors start at 1, which
    // leaves tag 0 free for CANCEL.
    auto add = [&](const std::string& text, float x, float y, int tag, const std::string& name) {
        eng::MenuItem* item =
            CreateScale9TextMenuItem(menu, box, text, x, y, 24, size, eng::Color3B::BLACK, 10, tag);
        if (!item) return;
        item->setName(name);
        item->setCallback([this](eng::Ref* button) { WarpCallback(button); });
    };
    // The floors fill rows from the top down to just above CANCEL, then the next column: on a
    // 640-high screen the eight floors stand in two columns of four.
    const std::vector<int> floors = WarpFloorsFor(system->GetChallengeRecord(ChallengerID()));
    const float top = h - 80.0f;
    const float lowest = kBoardCancelY + kBoardButtonHeight + 10.0f;
    // With h = 640, top is 560 and lowest is 170, so 390 / 80 rounds down to 4 and there are 5
    // rows. Eight floors then need (8 + 4) / 5 = 2 columns. The lower bound of 1 keeps the
    // divisions below valid on a very low screen.
    const int rows = std::max(1, static_cast<int>((top - lowest) / kBoardRowStep) + 1);
    const int columns = std::max(1, (static_cast<int>(floors.size()) + rows - 1) / rows);
    for (size_t k = 0; k < floors.size(); ++k) {
        const int column = static_cast<int>(k) / rows, row = static_cast<int>(k) % rows;
        // Spreads the columns evenly over 640: one column stands at 320, two at about 213 and 427.
        const float x = 640.0f * static_cast<float>(column + 1) / static_cast<float>(columns + 1);
        std::string text = Text("CHALLENGE_WARP");
        ReplaceString(text, "{N}", floors[k]);
        add(text, x, top - kBoardRowStep * static_cast<float>(row), floors[k],
            "floor" + std::to_string(floors[k]));
    }
    add(Text("CANCEL"), 320.0f, kBoardCancelY, 0, "cancel");
}

// Clearing active_ before the scene change makes a second tap do nothing. LAST_FLOOR must hold the
// target first, because the next scene builds its floor from it.
void Challenge::WarpCallback(eng::Ref* button) {
    auto* node = dynamic_cast<eng::Node*>(button);
    GameData* game = GetGame();
    if (!node || !game || !active_ || ended_) return;
    if (node->getTag() == 0) {
        if (warpLayer_) warpLayer_->setVisible(false);
        return;
    }
    Effect("PORTAL");
    game->SetAsset("LAST_FLOOR", node->getTag());
    active_ = false;
    NextScene();
}

void Challenge::ShowDownTown() {
    if (!downTown_ || !downTownHolder_) return;
    if (downTownBg_) downTownBg_->RefreshBg();
    downTown_->setVisible(true);
    downTown_->ChangeMode(DownTownLayer::MODE_MAIN, true);
    downTownHolder_->setVisible(true);
}

// ---------------------------------------------------------------- replaced tower rules

void Challenge::RecordFloor() {
    GameSystem* system = GameState::getSystem();
    GameData* game = GetGame();
    const std::string id = ChallengerID();
    if (system && game && !id.empty()) system->SetChallengeRecord(id, game->GetAsset("LAST_FLOOR"));
}

// The next floor is reached through the SCENE_MOVE scene, which is told by NEXT_SCENE to go on to
// a new challenge scene. The floor number travels in LAST_FLOOR, not in the parameters.
void Challenge::NextScene() {
    RecordFloor();
    Json::Value parameters(Json::objectValue);
    parameters["NEXT_SCENE"] = SCENE_CHALLENGE;
    State()->NextScene(SCENE_MOVE, parameters);
    newFloor_ = true;
}

void Challenge::CheckObjectPassCore(Unit* object) {
    // A coin is the challenge's own; the rest are the tower's.
    if (object->GetData()->GetUnitID() == "GOLD")
        PickUpCounted(object, "GOLD", kGoldPerCoin);
    else
        Dungeon::CheckObjectPassCore(object);
}

// TOWN and WARP only show boards that GetDungeonData() built beforehand; if one is missing, the
// step has no effect.
void Challenge::CheckObjectCrushCore(Unit* object) {
    const std::string id = object->GetData()->GetUnitID();
    if (id == "SAVE_POINT") {
        SavePoint(object);
    } else if (id == "RED_BOX") {
        AskRedBox(object);
    } else if (id == "TOWN") {
        ShowDownTown();
    } else if (id == "WARP") {
        if (warpLayer_) warpLayer_->setVisible(true);
    } else {
        Dungeon::CheckObjectCrushCore(object);
    }
}

void Challenge::SavePoint(Unit*) {
    GameData* game = GetGame();
    GameSystem* system = GameState::getSystem();
    if (!game || !hero_) return;
    // The place and the healing are written before Save(), so the file holds both.
    // RestoreSavedPlace() reads HERO_X and HERO_Y back after a load.
    game->SetAsset("HERO_X", hero_->GetMapX());
    game->SetAsset("HERO_Y", hero_->GetMapY());
    if (!GetParty().empty()) GetParty().front()->RecoverAll();
    if (panel_) panel_->Refresh();
    // The best floors go to disk with the run, so a crash never costs more than the floors since.
    if (system) system->SaveChallengeRecord();
    if (game->Save(kSaveSlot)) {
        ShowEvent("WARNING", Text("SAVE_END"), EVENT_OK);
    } else {
        eng::log("[Challenge] The challenge could not be saved to slot %d", kSaveSlot);
        ShowEvent("WARNING", Text("CHALLENGE_SAVE_FAILED"), EVENT_OK);
    }
    Effect("LEVEL_UP");
    // Saving twice on one floor shows one ad at most, as the flag is cleared here and set again by
    // NextScene().
    if (newFloor_) State()->ShowInterstitialAd();
    newFloor_ = false;
}

void Challenge::AskRedBox(Unit* object) {
    // The three names must match kRedBoxItems, or the question would promise something other than
    // what GetRedBoxItem() gives.
    std::string text = Text("AD_QUESTION");
    ReplaceString(text, "{I1}", Text("NAME_ITEM2"));
    ReplaceString(text, "{I2}", Text("NAME_ITEM9"));
    ReplaceString(text, "{I3}", Text("NAME_FOOD7"));
    ShowEvent(object, text, EVENT_YES_NO_AD);
}

// Only starts the video. The reward comes later, through the callback set in init() and
// doAdsNotification().
void Challenge::ShowAd() {
    if (!State()->ShowRewardedVideo(nullptr)) State()->Warning(this, Text("AD_WARNING").c_str());
}

void Challenge::doAdsNotification(int type) {
    pendingAdResult_ = type;
    // Each report carries its own type to the next frame: a reward followed at once by the
    // dismissal must still give the reward.
    runAction(eng::CallFunc::create([this, type] { doAdsNotificationCore(type); }));
}

void Challenge::doAdsNotificationCore(int type) {
    // Tests the report's own type, not pendingAdResult_, which a later report may have
    // overwritten. Once the run has ended no item is given.
    if (type == kAdRewardEarned && !ended_) GetRedBoxItem();
    pendingAdResult_ = 0;
}

void Challenge::GetRedBoxItem() {
    GetItem(kRedBoxItems[rand() % 3], 3);
    Effect("GOOD");
}

// Records are written before the save is removed, so a conquered run leaves its result behind.
// After the last boss LAST_FLOOR is 201, and that is the record stored.
void Challenge::MoveToBackSceneCore() {
    RecordFloor();
    if (GameSystem* system = GameState::getSystem()) system->SaveChallengeRecord();
    if (deleteSave_) RemoveSave();
    State()->NextScene(SCENE_TITLE);
}

void Challenge::RemoveSave() {
    // The slot is chosen first because GetSaveFilename() takes no slot argument.
    State()->SetSaveSlot(kSaveSlot);
    const std::string path = GetWritablePath() + State()->GetSaveFilename();
    auto* files = eng::FileUtils::getInstance();
    if (files->isFileExist(path)) files->removeFile(path);
}

void Challenge::ShowEndBox(const std::string& text, const char* name) {
    auto* box = CustomMessageBox::create(CustomMessageBox::BOX_CLOSE, text, [this](eng::Ref* message) {
        if (auto* key = dynamic_cast<eng::String*>(message)) PushQuit(key->getString());
    });
    // Without a box there would be no button to leave by, since ended_ blocks the other controls,
    // so the run quits at once.
    if (!box) {
        PushQuit("CLOSE");
        return;
    }
    box->setName(name);
    box->setPosition(0.0f, 0.0f);
    addChild(box, kZGameOver);
}

// The ended_ test keeps a second call from stacking another box. The save is kept, so the run can
// be taken up again from the last save point.
void Challenge::GameOver() {
    if (ended_) return;
    ended_ = true;
    deleteSave_ = false;
    ShowEndBox(LeaderFellText(), "game_over");
    State()->PlayMusic("BGM_GAME_OVER", true);
}

// Does nothing, so a battle here starts without the tower's own event.
void Challenge::StartBattleEvent(Unit*) {}

// Only the fall of DEVIL2 ends the run. kClearedFloor lies one above the top floor, which lets a
// record tell a conquest (201) from merely reaching floor 200. The save is marked for deletion
// because the run is finished.
bool Challenge::CloseBattleEvent() {
    Unit* object = GetCurrentBattleUnit();
    GameData* game = GetGame();
    if (!object || !game || object->GetData()->GetUnitID() != "DEVIL2") return false;
    game->SetAsset("LAST_FLOOR", kClearedFloor);
    ended_ = true;
    deleteSave_ = true;
    ShowEndBox(Text("CHALLENGE_CLEAR_MSG"), "cleared");
    State()->PlayMusic("BGM_VICTORY", false);
    return true;
}

// False on 30, 60 and so on up to 180, and from floor 200 up; true on 29 or 31.
bool Challenge::IsJumpable() {
    GameData* game = GetGame();
    if (!game) return false;
    const int floor = game->GetAsset("LAST_FLOOR");
    return floor % 30 != 0 && floor < kTopFloor;
}

// The level rises by one every four floors: 1-4 give 1, 5-8 give 2, 200 gives 50. A negative bonus
// cannot push it below 1.
int Challenge::GetMonsterLevel(int bonus) {
    GameData* game = GetGame();
    const int floor = game ? game->GetAsset("LAST_FLOOR") : 1;
    return std::max(bonus + (floor + 3) / 4, 1);
}

void Challenge::RefreshStatus() {
    // The tower's build refreshes the status before the gold line exists.
    if (goldLabel_ && GetGame()) goldLabel_->setString(Number2String(GetGame()->GetAsset("GOLD")));
    Dungeon::RefreshStatus();
}

TipData* Challenge::GetRandomTip() {
    GameSystem* system = GameState::getSystem();
    return system ? system->GetChallengeRandomTip() : nullptr;
}

// CHALLENGE_BOX lists the floors whose unique item has been taken in this run; GetUniqueItem()
// adds to it.
bool Challenge::IsEnableUniqueItem() {
    GameData* game = GetGame();
    return game && !IsFloorInList(game->GetTextAsset("CHALLENGE_BOX"), game->GetAsset("LAST_FLOOR"));
}

void Challenge::GetUniqueItem(Unit* object) {
    GameData* game = GetGame();
    if (!game) return;
    std::string box = game->GetTextAsset("CHALLENGE_BOX");
    // The space goes in only between entries, so taking items on 5 and then 35 gives "5 35", the
    // form IsFloorInList() reads.
    if (!box.empty()) box += " ";
    box += Number2String(game->GetAsset("LAST_FLOOR"));
    game->SetTextAsset("CHALLENGE_BOX", box);
    Dungeon::GetUniqueItem(object);
}

// ---------------------------------------------------------------- modes and the status screen

void Challenge::ChangeMode(int mode) {
    // The tower goes first, and the tests below use mode_, not the argument. All three controls
    // are hidden before the right ones are shown, so none is left over from the previous mode.
    Dungeon::ChangeMode(mode);
    if (!controlsBuilt_) return;
    for (eng::Node* node : std::initializer_list<eng::Node*>{statusButton_, statusLayer_, titleButton_})
        if (node) node->setVisible(false);
    if (ended_) return;
    // The tower's modes may change the mode again on the way (a closed menu goes back to the map).
    if (mode_ == kStatusMode && statusLayer_) {
        statusLayer_->Refresh();
        statusLayer_->setVisible(true);
    } else if (mode_ == MODE_MAP) {
        if (statusButton_) statusButton_->setVisible(true);
        if (titleButton_) titleButton_->setVisible(true);
    }
}

void Challenge::PushStatus(eng::Ref*) {
    // The page opens only from the quiet map, because changing the mode under an event, a story or
    // a battle would disturb it.
    if (mode_ != MODE_MAP || IsEventShown() || IsStoryShown() || IsBattleShown()) return;
    if (statusLayer_) statusLayer_->ChangeMode(StatusLayer::MODE_DETAIL);
    ChangeMode(kStatusMode);
}

void Challenge::PushStatusClose(eng::Ref*) {
    ChangeMode(MODE_MAP);
}

void Challenge::StatusCallback(eng::Ref* message) {
    auto* value = dynamic_cast<eng::Integer*>(message);
    if (!value) return;
    const int view = value->getValue();
    if (view == StatusLayer::MODE_DETAIL) {
        if (statusClose_) statusClose_->setVisible(true);
        // statusSubView_ remembers that an equipment list is open; MenuLayerCallback() uses it to
        // find the way back to the page. The range test relies on the equipment modes being
        // numbered in a row.
        statusSubView_ = false;
    } else if (view >= StatusLayer::MODE_WEAPON && view <= StatusLayer::MODE_ARMOR) {
        if (statusClose_) statusClose_->setVisible(false);
        statusSubView_ = true;
        // The item menu lies below the page: the page gives way until the list is left.
        if (statusLayer_ && menuLayer_) statusLayer_->setVisible(false);
    }
}

// The status page gets the message first. If it does not take it and an equipment list is being
// left, the page is shown again; without that step the tower would handle the message as if its
// own menu had closed.
void Challenge::MenuLayerCallback(eng::Ref* message) {
    if (statusLayer_ && statusLayer_->MenuLayerCallback(message)) return;
    if (IsMessage(message, msg::kMain) && mode_ == kStatusMode && statusSubView_) {
        ChangeMode(kStatusMode);
        return;
    }
    Dungeon::MenuLayerCallback(message);
}

// ---------------------------------------------------------------- leaving

void Challenge::PushBack() {
    // The back key undoes one thing at a time: downtown, item menu, warp board, status page, and
    // last the question about quitting. Once ended_ is set, the later steps are skipped so that
    // the key reaches the end box through PushTitle().
    if (downTownHolder_ && downTownHolder_->isVisible() && downTown_ && downTown_->PushBackKey()) return;
    // An open item menu (its lists, or the equipment list of the status page) steps back first.
    if (menuLayer_ && menuLayer_->GetMode() != MenuLayer::MODE_CLOSED && !ended_) {
        menuLayer_->Back();
        return;
    }
    if (warpLayer_ && warpLayer_->isVisible() && !ended_) {
        warpLayer_->setVisible(false);
        return;
    }
    if (mode_ == kStatusMode && !statusSubView_ && !ended_) {
        ChangeMode(MODE_MAP);
        return;
    }
    PushTitle(nullptr);
}

void Challenge::PushTitle(eng::Ref*) {
    // An end box is up (game over, the conquest, a floor that cannot be built): the back key closes
    // it as its own button does, and keeps what that box decided about the save.
    if (ended_) {
        PushQuit("CLOSE");
        return;
    }
    deleteSave_ = false;
    QuitPopup(Text("CHALLENGE_QUIT_QUESTION2"));
}

void Challenge::PushQuit(const std::string& answer) {
    // Answers other than "CLOSE" leave the run going, and active_ lets only the first one through,
    // so a button and the back key together cannot leave twice.
    if (answer != "CLOSE" || !active_) return;
    active_ = false;
    MoveToBackScene();
}
