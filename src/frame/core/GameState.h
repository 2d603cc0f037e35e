#pragma once

#include <json/json.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>

#include "catalog/ResourceData.h"
#include "engine/core/Types.h"

namespace eng {
class Menu;
class MenuItem;
class Node;
class Ref;
}  // namespace eng
class AdServiceHelper;
class GameData;
class GameSystem;
class SceneManagerBase;

// The one process-wide object: it owns the current run and the catalog, looks up system strings and
// pictures, and knows the current save slot.
class GameState {
public:
    static GameState* getInstance();
    // The current run and the catalog (either may be absent).
    static GameData* getGame();
    static GameSystem* getSystem();
    GameData* getGameInstance() const { return game_.get(); }
    GameSystem* getSystemInstance() const { return system_.get(); }

    virtual ~GameState();
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;

    // Builds the catalog in the language of the settings, adds the language's interface atlas and
    // starts the ad service (once per process). A run made against an earlier catalog is carried
    // over through its save record.
    virtual void Init();
    // Drops the catalog and the language's atlas (a language change rebuilds them); the run stays.
    virtual void Release();

    void SetLocal(const char* languageId);
    const std::string& GetLanguagePath() const { return languagePath_; }
    const std::string& GetUISheetPath() const { return uiSheetPath_; }

    // Replaces the run by a new, initialised one.
    void CreateGame();
    // Release then Init (a language change): the catalog is rebuilt in the new language. A run
    // that exists is carried over through its save record, so it never keeps pointers into the
    // catalog that was released.
    void ReloadCatalog();

    // Never absent: an empty text, an empty record or an empty path for a missing key.
    std::string GetSystemString(const std::string& key) const;
    const ResourceData& GetResource(const std::string& key) const;
    std::string GetResourcePath(const std::string& key) const;

    // "game" + slot + ".sav"; slot 0 is the automatic save of every day, 99 the challenge run.
    // (Kept by the run layer, GameDataBase, which saves and loads the slot.)
    void SetSaveSlot(int slot);
    const std::string& GetSaveFilename() const;
    void SetBackupFIlename(const char* name) { backupFilename_ = name ? name : ""; }
    const std::string& GetBackupFIlename() const { return backupFilename_; }

    // Scene switching: releases what the outgoing scene loaded, then switches through the scene
    // manager. A test may install a switcher that receives the requests instead.
    using SceneSwitcher = std::function<void(int scene, const Json::Value& parameters)>;
    void SetSceneSwitcher(SceneSwitcher switcher) { sceneSwitcher_ = std::move(switcher); }
    // Answers whether the switch was started (false: the scene could not be made, logged).
    bool NextScene(int scene);
    bool NextScene(int scene, const Json::Value& parameters);
    void PushScene(int scene);
    void PushScene(int scene, const Json::Value& parameters);
    void PopScene();
    // Removes the frames of the atlases and unloads the effects loaded since the last switch.
    void ClearBeforeNextScene();
    SceneManagerBase* GetSceneManager() const { return sceneManager_.get(); }

    // Atlases and effects loaded through here are released at the next scene switch.
    void LoadSpriteFrame(const char* plist);
    // The atlases named by these resource keys, their textures decoded side by side (a scene's
    // first building frame); like LoadSpriteFrame for each.
    void LoadSpriteFrames(std::initializer_list<const char*> resourceKeys);
    void PlayMusic(const std::string& key, bool loop);
    void LoadEffect(const std::string& key);
    void PlayEffect(const std::string& key);
    const std::set<std::string>& GetLoadedSpriteSheets() const { return loadedSheets_; }
    const std::set<std::string>& GetLoadedEffects() const { return loadedEffects_; }

    // Widgets (defined in the ui layer, ui/GameStateWidgets.cpp, which every caller links).
    // A one-button message box with the text over the parent (z order 2000).
    void Warning(eng::Node* parent, const char* text);
    // The two standard buttons: a "BOX" 9-slice item with an icon and a black caption (tag 100).
    // The command button has the icon on the left, the menu button above the caption.
    eng::MenuItem* CreateCommandButton(eng::Menu* menu, float x, float y, const std::string& icon,
                                       const std::string& text, const eng::Size& size);
    eng::MenuItem* CreateMenuButton(eng::Menu* menu, float x, float y, const std::string& icon,
                                    const std::string& text, const eng::Size& size);

    // Ads (the desktop's house service, or none).
    AdServiceHelper* GetAdHelper() const { return adHelper_.get(); }
    void ShowInterstitialAd();
    bool ShowRewardedVideo(eng::Ref* pressedItem);
    bool IsRewardedVideoReady() const;

protected:
    GameState();

private:
    // A new run filled from a save record (its records looked up in the current catalog).
    void RestoreRun(Json::Value& data);

    std::unique_ptr<GameData> game_;
    std::unique_ptr<GameSystem> system_;
    std::string languagePath_;
    std::string uiSheetPath_;
    std::string backupFilename_;
    std::set<std::string> loadedSheets_;
    std::set<std::string> loadedEffects_;
    std::unique_ptr<SceneManagerBase> sceneManager_;
    std::unique_ptr<AdServiceHelper> adHelper_;
    SceneSwitcher sceneSwitcher_;
};
