/*
 * Writes a run to its slot file and reads it back, and forwards scene requests to a hook. Save
 * lets the derived class fill both halves through SaveCore before replacing the file; Load hands
 * the data half to LoadCore. Slot name and hook are shared by all runs, so a slot must be chosen
 * before calls that name none.
 */
#include "state/GameDataBase.h"

#include <cstdio>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "frame/text/StringUtil.h"
#include "state/file/JsonFile.h"
#include "state/file/SaveContainer.h"

std::string GameDataBase::DateText(const std::tm& t) {
    char text[48];
    // std::tm counts years from 1900 and months from 0, so 124, 4, 3 becomes 2024/5/3.
    std::snprintf(text, sizeof text, "%d/%d/%d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return text;
}

std::string GameDataBase::TimeText(const std::tm& t) {
    char text[48];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

std::string GameDataBase::SlotPath() {
    return GetWritablePath() + GetSaveFilename();
}

bool GameDataBase::Save(int slot) {
    SetSaveSlot(slot);
    return Save();
}

bool GameDataBase::Save() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    Json::Value info(Json::objectValue);
    info["DATE"] = DateText(local);
    info["TIME"] = TimeText(local);
    Json::Value data(Json::objectValue);
    SaveCore(info, data);
    return ReplaceWritableFile("tmp.sav", GetSaveFilename(), BuildSaveContainer(info, data));
}

// Even this question selects the slot: a later Save() without a number writes there.
bool GameDataBase::IsLoadAble(int slot) {
    SetSaveSlot(slot);
    return IsLoadAble();
}

bool GameDataBase::IsLoadAble() {
    return eng::FileUtils::getInstance()->isFileExist(SlotPath());
}

bool GameDataBase::LoadInfo(Json::Value& out) {
    return LoadZipInfo(SlotPath(), out);
}

bool GameDataBase::Load(int slot) {
    SetSaveSlot(slot);
    return Load();
}

bool GameDataBase::Load() {
    Json::Value data;
    if (!LoadZip(SlotPath(), data)) return false;
    return LoadCore(data);
}

namespace {
std::string saveFilename;
GameDataBase::SceneRequest sceneRequest;
}  // namespace

void GameDataBase::SetSaveSlot(int slot) {
    saveFilename = "game" + Number2String(slot) + ".sav";
}

const std::string& GameDataBase::GetSaveFilename() {
    return saveFilename;
}

void GameDataBase::SetSceneRequest(SceneRequest request) {
    sceneRequest = std::move(request);
}

bool GameDataBase::RequestScene(int scene, const Json::Value& parameters) {
    // Calling an empty std::function throws, so a hook not yet installed is caught here.
    if (!sceneRequest) {
        eng::log("[GameData] No scene switching for scene %d", scene);
        return false;
    }
    return sceneRequest(scene, parameters);
}
