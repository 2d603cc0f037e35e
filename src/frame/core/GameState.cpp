#include "frame/core/GameState.h"

#include "catalog/GameSetting.h"
#include "catalog/GameSound.h"
#include "catalog/GameSystem.h"
#include "engine/core/Log.h"
#include "engine/render/Label.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "engine/render/SpriteFrameCache.h"
#include "frame/SceneManager.h"
#include "frame/text/StringUtil.h"
#include "state/GameData.h"
#include "system/service/AdServiceHelper.h"
#include "ui/CustomMessageBox.h"
#include "ui/WidgetBuilder.h"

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
    : sceneManager_(std::make_unique<SceneManager>()), adHelper_(std::make_unique<AdServiceHelper>()) {}

GameState::~GameState() {
    game_.reset();
    if (system_) system_->Release();
}

void GameState::Init() {
    SetLocal(GameSetting::GetLanguageID().c_str());
    if (!uiSheetPath_.empty()) eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(uiSheetPath_);
    // A run made against the catalog being replaced is carried into the new one.
    Json::Value info, carried;
    const bool carry = game_ && system_;
    if (carry) game_->SaveCore(info, carried);
    if (system_) system_->Release();
    system_ = std::make_unique<GameSystem>();
    system_->Init();
    if (carry) RestoreRun(carried);
    adHelper_->Init("save", "rewardedVideo");
}

void GameState::RestoreRun(Json::Value& data) {
    CreateGame();
    game_->LoadCore(data);
}

void GameState::Release() {
    if (!uiSheetPath_.empty()) eng::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(uiSheetPath_);
    if (!system_) return;
    system_->Release();
    system_.reset();
}

void GameState::SetLocal(const char* languageId) {
    const std::string id = languageId ? languageId : "";
    languagePath_ = GameSetting::getInstance()->GetLanguagePath(id);
    uiSheetPath_ = GameSetting::getInstance()->GetUIPath(id);
}

void GameState::ReloadCatalog() {
    Json::Value info, data;
    const bool hadRun = game_ && system_;
    if (hadRun) game_->SaveCore(info, data);
    Release();
    Init();
    if (hadRun) RestoreRun(data);
}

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

bool GameState::NextScene(int scene) {
    return NextScene(scene, Json::Value());
}

bool GameState::NextScene(int scene, const Json::Value& parameters) {
    ClearBeforeNextScene();
    if (sceneSwitcher_) {
        sceneSwitcher_(scene, parameters);
        return true;
    }
    return sceneManager_->NextScene(scene, parameters, SceneManagerBase::EFFECT_NONE, 0.5f);
}

void GameState::PushScene(int scene) { PushScene(scene, Json::Value()); }

void GameState::PushScene(int scene, const Json::Value& parameters) {
    sceneManager_->PushScene(scene, parameters, SceneManagerBase::EFFECT_NONE, 0.5f);
}

void GameState::PopScene() { sceneManager_->PopScene(); }

void GameState::ClearBeforeNextScene() {
    auto* cache = eng::SpriteFrameCache::getInstance();
    for (const auto& plist : loadedSheets_) cache->removeSpriteFramesFromFile(plist);
    loadedSheets_.clear();
    auto* sound = GameSound::getInstance();
    for (const auto& key : loadedEffects_) sound->UnloadEffect(key);
    loadedEffects_.clear();
}

void GameState::LoadSpriteFrame(const char* plist) {
    if (!plist || !*plist) return;
    loadedSheets_.insert(plist);
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist);
}

void GameState::PlayMusic(const std::string& key, bool loop) { GameSound::getInstance()->PlayMusic(key, loop); }

void GameState::LoadEffect(const std::string& key) {
    loadedEffects_.insert(key);
    GameSound::getInstance()->PreloadEffect(key);
}

void GameState::PlayEffect(const std::string& key) {
    loadedEffects_.insert(key);
    GameSound::getInstance()->PlayEffect(key);
}

void GameState::Warning(eng::Node* parent, const char* text) {
    if (!parent) return;
    auto* box = CustomMessageBox::create(CustomMessageBox::BOX_CLOSE, text ? text : "");
    if (!box) return;
    box->setName("warning");
    box->setPosition(eng::Vec2(0.0f, 0.0f));
    parent->addChild(box, 2000);
}

namespace {
// The "BOX" item of a standard button with its icon and caption placed by the caller's layout.
eng::MenuItem* CreateBoxButton(eng::Menu* menu, float x, float y, const std::string& icon, const std::string& text,
                               const eng::Size& size, const eng::Vec2& iconAt, const eng::Vec2& textAt,
                               const eng::Vec2& textAnchor, float textWidth) {
    GameState* state = GameState::getInstance();
    eng::MenuItem* item = CreateScale9MenuItem(menu, state->GetResource("BOX"), x, y, size, 10, -1);
    if (!item) return nullptr;
    CreateSprite(item, state->GetResource(icon), iconAt.x, iconAt.y, 100, -1);
    eng::Label* label = CreateLabel(item, text, textAt.x, textAt.y, 24, 20, -1);
    if (label) {
        label->setAnchorPoint(textAnchor);
        FitLabel(label, textWidth);
        label->setTag(TEXT_LABEL_TAG);
    }
    return item;
}
}  // namespace

eng::MenuItem* GameState::CreateCommandButton(eng::Menu* menu, float x, float y, const std::string& icon,
                                              const std::string& text, const eng::Size& size) {
    const float w = size.width, h = size.height;
    return CreateBoxButton(menu, x, y, icon, text, size, eng::Vec2(h / 2, h / 2), eng::Vec2(h, h / 2),
                           eng::Vec2(0.0f, 0.5f), w - h - 5);
}

eng::MenuItem* GameState::CreateMenuButton(eng::Menu* menu, float x, float y, const std::string& icon,
                                           const std::string& text, const eng::Size& size) {
    const float w = size.width, h = size.height;
    return CreateBoxButton(menu, x, y, icon, text, size, eng::Vec2(w / 2, h / 2 + 15), eng::Vec2(w / 2, 30),
                           eng::Vec2(0.5f, 0.5f), w - 20);
}

void GameState::ShowInterstitialAd() { adHelper_->ShowInterstitialAd(); }

bool GameState::ShowRewardedVideo(eng::Ref*) { return adHelper_->ShowRewardedVideo(); }

bool GameState::IsRewardedVideoReady() const { return adHelper_->IsRewardedVideoReady(); }
