#pragma once

#include <json/json.h>

#include <ctime>
#include <functional>
#include <string>

// The slot operations of a run: the container file "game" + slot + ".sav" in the writable folder.
class GameDataBase {
public:
    GameDataBase() = default;
    virtual ~GameDataBase() = default;
    GameDataBase(const GameDataBase&) = delete;
    GameDataBase& operator=(const GameDataBase&) = delete;

    // Writes "tmp.sav", synced, then renames it over the slot in one step: a crash at any moment
    // leaves the old slot or the new one. False when the slot was not replaced.
    bool Save(int slot);
    bool Save();
    // Slot look-ups that need no run (the title and the slot screen ask them before one exists).
    static bool IsLoadAble(int slot);
    static bool IsLoadAble();
    static bool LoadInfo(Json::Value& out);
    // Loads the data half; on failure (an unreadable file, or a save LoadCore refuses) the run stays
    // as it was.
    bool Load(int slot);
    bool Load();

    // The slot the run saves to and loads from: "game" + slot + ".sav"; slot 0 is the automatic
    // save of every day, 99 the challenge run.
    static void SetSaveSlot(int slot);
    static const std::string& GetSaveFilename();

    // The run asks for a scene switch (a day's story event) through this hook, which GameState
    // installs: the run sits below the scene switching. False when no switch was started.
    using SceneRequest = std::function<bool(int scene, const Json::Value& parameters)>;
    static void SetSceneRequest(SceneRequest request);
    static bool RequestScene(int scene, const Json::Value& parameters);

    // Adds a save's data half to the run; false (the run unchanged) when the save cannot be used.
    virtual bool LoadCore(Json::Value& data) = 0;
    virtual void SaveCore(Json::Value& info, Json::Value& data) = 0;

    // The information half's DATE ("2024/5/3") and TIME ("09:05:07") of a local time.
    static std::string DateText(const std::tm& local);
    static std::string TimeText(const std::tm& local);

private:
    static std::string SlotPath();
};
