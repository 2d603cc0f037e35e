/*
 * Owns the run and the catalog and answers lookups from the catalog, falling back to empty values
 * while there is none. The run and the catalog are replaced independently of each other. Choosing
 * a save slot only composes a file name, and scene requests are passed on to the installed
 * switcher.
 */
#include "frame/GameState.h"

#include "catalog/GameSetting.h"
#include "catalog/GameSystem.h"
#include "engine/core/Log.h"
#include "frame/StringUtil.h"
#include "state/GameData.h"

GameState* GameState::getInstance() {
    // Constructed on first use; the private constructor keeps it the only one.
    struct Instance : GameState {};
    static Instance instance;
    return &instance;
}

GameData* GameState::getGame() {
    return getInstance()->game_.get();
}

GameSystem* GameState::getSystem() {
    return getInstance()->system_.get();
}

GameState::GameState() = default;

// The run is destroyed before the catalog is released.
GameState::~GameState() {
    game_.reset();
    if (system_) system_->Release();
}

// The language paths are set first, so they are in place when the new catalog's Init() runs.
// Pointers to the old catalog are invalid afterwards.
void GameState::Init() {
    SetLocal(GameSetting::GetLanguageID().c_str());
    if (system_) system_->Release();
    system_ = std::make_unique<GameSystem>();
    system_->Init();
}

void GameState::Release() {
    if (!system_) return;
    system_->Release();
    system_.reset();
}

void GameState::SetLocal(const char* languageId) {
    const std::string id = languageId ? languageId : "";
    languagePath_ = GameSetting::getInstance()->GetLanguagePath(id);
    uiSheetPath_ = GameSetting::getInstance()->GetUIPath(id);
}

// The old run is gone before the new one is built, so pointers from getGame() must be fetched
// again. During Init() getGame() already returns the new run.
void GameState::CreateGame() {
    game_.reset();
    game_ = std::make_unique<GameData>();
    game_->Init();
}

std::string GameState::GetSystemString(const std::string& key) const {
    const std::string* text = system_ ? system_->GetSystemString(key) : nullptr;
    return text ? *text : std::string();
}

const ResourceData& GameState::GetResource(const std::string& key) const {
    // Static, so the reference returned for a missing key stays valid after the call.
    static const ResourceData kEmpty;
    const ResourceData* found = system_ ? system_->GetResource(key) : nullptr;
    return found ? *found : kEmpty;
}

std::string GameState::GetResourcePath(const std::string& key) const {
    return GetResource(key).name;
}

void GameState::SetSaveSlot(int slot) {
    saveFilename_ = "game" + Number2String(slot) + ".sav";
}

void GameState::NextScene(int scene) {
    NextScene(scene, Json::Value());
}

void GameState::NextScene(int scene, const Json::Value& parameters) {
    if (!sceneSwitcher_) {
        eng::log("Scene create Failed!\n");
        return;
    }
    sceneSwitcher_(scene, parameters);
}
