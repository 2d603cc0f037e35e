/*
 * Keeps the player's language, volumes and damage preview in one shared instance and moves them to
 * and from the settings file. Construction reads only the language table; the settings then come
 * either from Init, which asks the device for its language, or from Load, with IsLoadable telling
 * whether a saved file exists. The language ID derived here selects the text column in the data
 * files.
 */
#include "catalog/GameSetting.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "catalog/JsonRead.h"
#include "engine/core/Application.h"
#include "engine/core/FileUtils.h"
#include "state/file/JsonFile.h"

namespace {
constexpr const char* kSettingFile = "setting.json";

bool DeviceIsKorean() {
    return eng::Application::preferredLanguageCode() == "ko";
}

int Volume(const Json::Value& root, const char* key) {
    // Holds the volume to the range the game uses, whatever the file says: 15 becomes 10 and -3
    // becomes 0.
    return std::clamp(JsonInt(root, key), 0, 10);
}
}  // namespace

GameSetting* GameSetting::getInstance() {
    static GameSetting instance;
    return &instance;
}

GameSetting::GameSetting() {
    ReadLanguageTable();
}

void GameSetting::ReadLanguageTable() {
    // Cleared before the read, so a failed read leaves no languages and the lookups by ID answer
    // with empty strings.
    languages_.clear();
    Json::Value root;
    if (!ParseJson("data/language.json", root) || !root.isArray()) return;
    for (const auto& r : root) {
        if (!r.isObject()) continue;
        languages_[JsonText(r, "ID")] = LanguageRecord{JsonText(r, "NAME"), JsonText(r, "PATH"),
                                                       JsonText(r, "UI_PLIST"), JsonText(r, "UI_PNG")};
    }
}

void GameSetting::Init() {
    language_ = DeviceIsKorean() ? LANGUAGE_KOREAN : LANGUAGE_ENGLISH;
}

bool GameSetting::IsLoadable() const {
    return eng::FileUtils::getInstance()->isFileExist(GetWritablePath() + kSettingFile);
}

void GameSetting::Load() {
    Json::Value root;
    // An empty value makes the reads below give 0, so the result is Korean, both volumes at 0 and
    // no preview, not the settings held before.
    if (!ReadJson(kSettingFile, root)) root = Json::Value();
    // Any number but 1 becomes Korean, so the enum cannot take a value outside its list.
    language_ = static_cast<Language>(JsonInt(root, "LANGUAGE") == LANGUAGE_ENGLISH ? LANGUAGE_ENGLISH
                                                                                    : LANGUAGE_KOREAN);
    musicVolume = Volume(root, "MUSIC_VOL");
    effectVolume = Volume(root, "EFFECT_VOL");
    damagePreview = JsonInt(root, "DAMAGE_PREVIEW") == 1;
}

bool GameSetting::Save() const {
    Json::Value root(Json::objectValue);
    root["LANGUAGE"] = static_cast<int>(language_);
    root["MUSIC_VOL"] = musicVolume;
    root["EFFECT_VOL"] = effectVolume;
    // Written only when chosen, so the file of a player who never chose it stays as it was.
    if (damagePreview) root["DAMAGE_PREVIEW"] = 1;
    return WriteJson(kSettingFile, root);
}

std::string GameSetting::GetLanguageID() {
    return GetLanguageID(getInstance()->language_);
}

std::string GameSetting::GetLanguageID(int language) {
    return language == LANGUAGE_ENGLISH ? "ENG" : "KOR";
}

const GameSetting::LanguageRecord* GameSetting::Find(const std::string& id) const {
    auto it = languages_.find(id);
    return it == languages_.end() ? nullptr : &it->second;
}

std::string GameSetting::GetLanguageName(const std::string& id) const {
    const auto* r = Find(id);
    return r ? r->name : std::string();
}

std::string GameSetting::GetLanguagePath(const std::string& id) const {
    const auto* r = Find(id);
    return r ? r->path : std::string();
}

std::string GameSetting::GetUIPath(const std::string& id) const {
    const auto* r = Find(id);
    return r ? r->uiPlist : std::string();
}
