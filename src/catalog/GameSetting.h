#pragma once

#include <map>
#include <string>

// The player's settings (language and the two volumes, kept in "setting.json") and the languages
// the game offers (data/language.json).
class GameSetting {
public:
    enum Language {
        LANGUAGE_KOREAN = 0,
        LANGUAGE_ENGLISH = 1,
    };
    struct LanguageRecord {
        std::string name;     // NAME: the language's own name on its button
        std::string path;     // PATH
        std::string uiPlist;  // UI_PLIST: the language's interface atlas (may be empty)
        std::string uiPng;    // UI_PNG
    };

    static GameSetting* getInstance();

    // Language from the device: Korean on a Korean device, else English.
    void Init();
    bool IsLoadable() const;
    // Reads "setting.json"; a missing key reads 0, a file that does not parse sets all three to 0.
    void Load();
    // Writes "setting.json" (through a temporary file). False when it could not be written.
    bool Save() const;

    Language GetLanguage() const { return language_; }
    void SetLanguage(Language language) { language_ = language; }
    // "ENG" for English, "KOR" for anything else: the key of the texts in the data files.
    static std::string GetLanguageID();
    static std::string GetLanguageID(int language);
    std::string GetLanguageName(const std::string& id) const;
    std::string GetLanguagePath(const std::string& id) const;
    std::string GetUIPath(const std::string& id) const;
    const std::map<std::string, LanguageRecord>& GetLanguageTable() const { return languages_; }
    // Reads data/language.json again (done once on construction; again once the asset folder is set).
    void ReadLanguageTable();

    // Volumes 0 to 10, written directly by the system menu.
    int musicVolume = 10;
    int effectVolume = 10;
    // The tower shows over each enemy the damage of a blow each way (off unless chosen).
    bool damagePreview = false;

private:
    GameSetting();
    const LanguageRecord* Find(const std::string& id) const;

    Language language_ = LANGUAGE_ENGLISH;
    std::map<std::string, LanguageRecord> languages_;
};
