#pragma once

#include <json/json.h>

#include <functional>
#include <memory>
#include <string>

#include "catalog/ResourceData.h"

class GameData;
class GameSystem;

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

    // Builds the catalog in the language of the settings.
    virtual void Init();
    // Drops the catalog (a language change rebuilds it); the run stays.
    virtual void Release();

    void SetLocal(const char* languageId);
    const std::string& GetLanguagePath() const { return languagePath_; }
    const std::string& GetUISheetPath() const { return uiSheetPath_; }

    // Replaces the run by a new, initialised one.
    void CreateGame();

    // Never absent: an empty text, an empty record or an empty path for a missing key.
    std::string GetSystemString(const std::string& key) const;
    const ResourceData& GetResource(const std::string& key) const;
    std::string GetResourcePath(const std::string& key) const;

    // "game" + slot + ".sav"; slot 0 is the automatic save of every day, 99 the challenge run.
    void SetSaveSlot(int slot);
    const std::string& GetSaveFilename() const { return saveFilename_; }
    void SetBackupFIlename(const char* name) { backupFilename_ = name ? name : ""; }
    const std::string& GetBackupFIlename() const { return backupFilename_; }

    // Scene switching. Until the scene manager is attached, requests go to the installed switcher
    // (tests install one to see them); with none, the request fails as an unknown scene does.
    using SceneSwitcher = std::function<void(int scene, const Json::Value& parameters)>;
    void SetSceneSwitcher(SceneSwitcher switcher) { sceneSwitcher_ = std::move(switcher); }
    void NextScene(int scene);
    void NextScene(int scene, const Json::Value& parameters);

protected:
    GameState();

private:
    std::unique_ptr<GameData> game_;
    std::unique_ptr<GameSystem> system_;
    std::string languagePath_;
    std::string uiSheetPath_;
    std::string saveFilename_;
    std::string backupFilename_;
    SceneSwitcher sceneSwitcher_;
};
