/*
 * Owns the current run and the catalog and passes requests for scenes, sound and ads on to the
 * objects that carry them out. The constructor sets hooks through which lower layers call back
 * into it; Init then builds the catalog, and until then text and resource lookups give empty
 * values. A run refers to catalog records, so replacing the catalog means saving the run first and
 * loading it into a new one afterwards. Sheets and effects loaded through here are noted in two
 * sets, which NextScene empties before it switches.
 */
#include "frame/core/GameState.h"

#include "catalog/GameSetting.h"
#include "catalog/GameSound.h"
#include "catalog/GameSystem.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "frame/core/SceneManagerBase.h"
#include "frame/text/Hangul.h"
#include "frame/text/StringUtil.h"
#include "state/Character.h"
#include "state/GameData.h"
#include "state/GameDataBase.h"
#include "system/service/AdServiceHelper.h"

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

GameState::GameState()
    : sceneManager_(std::make_unique<SceneManagerBase>()), adHelper_(std::make_unique<AdServiceHelper>()) {
    // The layers below reach what this object owns through their own hooks.
    GameDataBase::SetSceneRequest(
        [this](int scene, const Json::Value& parameters) { return NextScene(scene, parameters); });
    Character::KeepFameInCatalog();
    SetParticleSource([this](const std::string& key) {
        // Languages other than Korean get an empty text for every key, whatever the catalog holds.
        if (GameSetting::getInstance()->GetLanguage() != GameSetting::LANGUAGE_KOREAN) return std::string();
        return GetSystemString(key);
    });
}

GameState::~GameState() {
    // The run goes before the catalog its records belong to. The current catalog is cleared only
    // when it is this object's own, so one set by other code stays in place.
    game_.reset();
    if (system_) system_->Release();
    if (GameSystem::Current() == system_.get()) GameSystem::SetCurrent(nullptr);
}

void GameState::Init() {
    // Sets uiSheetPath_, which the next line loads from.
    SetLocal(GameSetting::GetLanguageID().c_str());
    if (!uiSheetPath_.empty()) eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(uiSheetPath_);
    // A run made against the catalog being replaced is carried into the new one.
    Json::Value info, carried;
    const bool carry = game_ && system_;
    // The record has to be taken while the old catalog is still there, since the run refers to it.
    if (carry) game_->SaveCore(info, carried);
    if (system_) system_->Release();
    system_ = std::make_unique<GameSystem>();
    // Made current before its Init, so code that asks for the current catalog during loading gets
    // the new one.
    GameSystem::SetCurrent(system_.get());
    system_->Init();
    if (carry) RestoreRun(carried);
    adHelper_->Init("save", "rewardedVideo");
}

// Needs a catalog that is already built, because LoadCore looks the saved records up in it.
void GameState::RestoreRun(Json::Value& data) {
    CreateGame();
    game_->LoadCore(data);
}

void GameState::Release() {
    // Uses the path of the language loaded so far, so a language change must come through here
    // before SetLocal overwrites it.
    if (!uiSheetPath_.empty()) eng::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(uiSheetPath_);
    if (!system_) return;
    system_->Release();
    system_.reset();
    GameSystem::SetCurrent(nullptr);
}

void GameState::SetLocal(const char* languageId) {
    const std::string id = languageId ? languageId : "";
    languagePath_ = GameSetting::getInstance()->GetLanguagePath(id);
    uiSheetPath_ = GameSetting::getInstance()->GetUIPath(id);
}

void GameState::ReloadCatalog() {
    Json::Value info, data;
    const bool hadRun = game_ && system_;
    // Saved here and not left to Init: Release empties system_, so Init sees no catalog to carry
    // from and skips its own carrying. The run is therefore restored once, by the last line.
    if (hadRun) game_->SaveCore(info, data);
    Release();
    Init();
    if (hadRun) RestoreRun(data);
}

void GameState::CreateGame() {
    // The old run is destroyed before the new one is made, so two never exist together. The new
    // one is already in game_ when its Init runs, so getGame finds it.
    game_.reset();
    game_ = std::make_unique<GameData>();
    game_->Init();
}

std::string GameState::GetSystemString(const std::string& key) const {
    return system_ ? system_->GetText(key) : std::string();
}

const ResourceData& GameState::GetResource(const std::string& key) const {
    // Static, so the reference stays valid after the call even when there is no catalog.
    static const ResourceData kEmpty;
    return system_ ? system_->GetResourceOrEmpty(key) : kEmpty;
}

std::string GameState::GetResourcePath(const std::string& key) const {
    return GetResource(key).name;
}

void GameState::SetSaveSlot(int slot) {
    GameDataBase::SetSaveSlot(slot);
}

const std::string& GameState::GetSaveFilename() const {
    return GameDataBase::GetSaveFilename();
}

bool GameState::NextScene(int scene) {
    return NextScene(scene, Json::Value());
}

bool GameState::NextScene(int scene, const Json::Value& parameters) {
    // Copies, because the clearing below empties both sets and a failed switch needs them to load
    // everything again. Clearing comes before the new scene is made: done afterwards, it would
    // also remove what that scene had just loaded.
    const std::set<std::string> sheets = loadedSheets_, effects = loadedEffects_;
    ClearBeforeNextScene();
    if (sceneSwitcher_) {
        sceneSwitcher_(scene, parameters);
        return true;
    }
    // Without an effect the scene is used as it is, and the 0.5 seconds play no part.
    if (sceneManager_->NextScene(scene, parameters, SceneManagerBase::EFFECT_NONE, 0.5f)) return true;
    // The scene stays: it gets back what it had loaded.
    for (const auto& plist : sheets) LoadSpriteFrame(plist.c_str());
    for (const auto& key : effects) LoadEffect(key);
    return false;
}

void GameState::PushScene(int scene) {
    PushScene(scene, Json::Value());
}

void GameState::PushScene(int scene, const Json::Value& parameters) {
    // Nothing is cleared here, since the scene underneath comes back on PopScene and still needs
    // its atlases and effects. What the pushed scene loads stays noted until the next NextScene.
    sceneManager_->PushScene(scene, parameters, SceneManagerBase::EFFECT_NONE, 0.5f);
}

void GameState::PopScene() {
    sceneManager_->PopScene();
}

void GameState::ClearBeforeNextScene() {
    auto* cache = eng::SpriteFrameCache::getInstance();
    for (const auto& plist : loadedSheets_) cache->removeSpriteFramesFromFile(plist);
    loadedSheets_.clear();
    auto* sound = GameSound::getInstance();
    for (const auto& key : loadedEffects_) sound->UnloadEffect(key);
    loadedEffects_.clear();
}

void GameState::LoadSpriteFrame(const char* plist) {
    // A null or empty path is not noted either, so a later clearing never meets it.
    if (!plist || !*plist) return;
    loadedSheets_.insert(plist);
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist);
}

// Takes resource keys, where LoadSpriteFrame takes the path itself. The paths are what gets noted,
// because removal works by path; keys without one are skipped.
void GameState::LoadSpriteFrames(std::initializer_list<const char*> resourceKeys) {
    std::vector<std::string> plists;
    for (const char* key : resourceKeys) {
        std::string plist = GetResourcePath(key);
        if (plist.empty()) continue;
        loadedSheets_.insert(plist);
        plists.push_back(std::move(plist));
    }
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFiles(plists);
}

void GameState::PlayMusic(const std::string& key, bool loop) {
    // Music is not noted in the sets, so clearing for the next scene does not touch it.
    GameSound::getInstance()->PlayMusic(key, loop);
}

void GameState::LoadEffect(const std::string& key) {
    loadedEffects_.insert(key);
    GameSound::getInstance()->PreloadEffect(key);
}

void GameState::PlayEffect(const std::string& key) {
    // Noted here as well, so an effect played without LoadEffect is still unloaded at the next
    // switch.
    loadedEffects_.insert(key);
    GameSound::getInstance()->PlayEffect(key);
}

void GameState::ShowInterstitialAd() {
    adHelper_->ShowInterstitialAd();
}

bool GameState::ShowRewardedVideo(eng::Ref*) {
    return adHelper_->ShowRewardedVideo();
}

bool GameState::IsRewardedVideoReady() const {
    return adHelper_->IsRewardedVideoReady();
}
