/*
 * Lets tests run the whole loading path on known records. A test takes the base files as they are
 * or changes its own copy of the map, and the fixture writes them out, points the file search at
 * them and starts the game state. File paths and game state are shared by the whole process, so
 * the destructor undoes both, and two fixtures alive at once would disturb each other. A later
 * change to a file reaches the catalog only through a reload.
 */
#pragma once

// A small catalog written into a fresh asset folder, loaded through GameState as the game does, with
// a fresh writable folder. Tests add or replace files before loading.

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "catalog/GameSetting.h"
#include "engine/core/FileUtils.h"
#include "frame/core/GameState.h"
#include "support/TestPaths.h"

namespace test {

// Maps each file name to its JSON text and builds a new map on every call, so a test can change
// its copy freely. Beside plain records it holds edge cases: item lists naming MISSING, a book for
// NO_SUCH_SKILL, "final_answer" in lower case, festival days with a 0 and a word among them, and
// CAPPED with a default of 50 above its maximum of 10.
inline std::map<std::string, std::string> BaseDataFiles() {
    return {
        {"language.json",
         R"([{"ID":"KOR","NAME":"한국어","PATH":"kor/","UI_PLIST":"images/ui_kor.plist","UI_PNG":"images/ui_kor.png"},
             {"ID":"ENG","NAME":"English","PATH":"eng/","UI_PLIST":"","UI_PNG":""}])"},
        {"system.json",
         R"([{"ID":"INFO_GOLD","KOR":"골드","ENG":"Gold"},{"ID":"SLASH","KOR":"베기","ENG":"Slash"},
             {"ID":"HEAL","KOR":"치유","ENG":"Heal"},{"ID":"NAME_SWORD","KOR":"검","ENG":"Sword"},
             {"ID":"NAME_POTION","KOR":"물약","ENG":"Potion"},{"ID":"NAME_BOOK","KOR":"{N}의 책","ENG":"Book of {N}"},
             {"ID":"HELP_SLASH","KOR":"{SKILL} 연계\n둘째 줄","ENG":"Goes with {SKILL}\nsecond line"},
             {"ID":"HELP_SWORD","KOR":"{SKILL} +{P}","ENG":"{SKILL} +{P}"},
             {"ID":"HELP_POTION","KOR":"HP {P}","ENG":"HP {P}"},{"ID":"NAME_HERO","KOR":"아벨","ENG":"Abel"}])"},
        {"josa.json",
         R"([{"ID":"WORD_I","KOR":"이"},{"ID":"WORD_GA","KOR":"가"},{"ID":"WORD_UN","KOR":"은"},
             {"ID":"WORD_NUN","KOR":"는"},{"ID":"WORD_GWA","KOR":"과"},{"ID":"WORD_WA","KOR":"와"},
             {"ID":"WORD_UR","KOR":"을"},{"ID":"WORD_RUR","KOR":"를"},{"ID":"WORD_URO","KOR":"으로"},
             {"ID":"WORD_RO","KOR":"로"}])"},
        {"game.json", R"([{"ID":"MOVING","KOR":"이동 중","ENG":"Moving"}])"},
        {"skill.json",
         R"([{"ID":"SLASH","TYPE":"ATTACK","SP":5,"LEVEL":"O","HELP":"HELP_SLASH","SKILL":"HEAL"},
             {"ID":"HEAL","TYPE":"ACTIVE","SP":0},
             {"ID":"TALENT_SLASH","TYPE":"TALENT","SKILL":"SLASH"},
             {"ID":"KNOW_SLASH","TYPE":"KNOW","SKILL":"SLASH"},
             {"ID":"ENDURE_SLASH","TYPE":"ENDURE","SKILL":"SLASH"},
             {"ID":"HALF_SP","TYPE":"PASSIVE"},{"ID":"WISDOM","TYPE":"PASSIVE"},
             {"ID":"FINAL_BLOW","TYPE":"FINAL"}])"},
        {"item.json",
         R"([{"ID":"POTION","NAME":"NAME_POTION","HELP":"HELP_POTION","TYPE":"ITEM","PRICE":30,"POINT1":50},
             {"ID":"ITEM0","NAME":"NAME_POTION","TYPE":"ITEM","PRICE":10},
             {"ID":"ITEM9","NAME":"NAME_ITEM9","TYPE":"ITEM","PRICE":10},
             {"ID":"FOOD0","NAME":"NAME_FOOD0","TYPE":"FOOD","PRICE":5,"POINT2":7},
             {"ID":"SWORD","NAME":"NAME_SWORD","HELP":"HELP_SWORD","TYPE":"WEAPON","PRICE":101,"SKILL":"SLASH","POINT1":10,"POINT2":4},
             {"ID":"AXE","NAME":"NAME_AXE","TYPE":"WEAPON","PRICE":80,"SKILL":"SLASH","POINT1":20,"POINT2":1},
             {"ID":"MAIL","NAME":"NAME_MAIL","TYPE":"ARMOR","PRICE":60,"POINT1":3,"POINT2":2},
             {"ID":"BOOK_SLASH","NAME":"NAME_BOOK","TYPE":"BOOK","SKILL":"SLASH","PRICE":40},
             {"ID":"BOOK_NONE","NAME":"NAME_BOOK","TYPE":"BOOK","SKILL":"NO_SUCH_SKILL"},
             {"ID":"ORE","NAME":"NAME_ORE","TYPE":"MATERIAL","MATERIAL":""},
             {"ID":"TAKE_OFF_WEAPON","NAME":"NAME_TAKE_OFF","TYPE":"OTHER"},
             {"ID":"TAKE_OFF_ARMOR","NAME":"NAME_TAKE_OFF","TYPE":"OTHER"}])"},
        {"character.json",
         R"([{"ID":"HERO","NAME":"NAME_HERO","LV":1,"HP":100,"HP_UP":10,"SP":20,"SP_UP":2,"SATIETY":50,"SATIETY_DOWN":10,"SKILL_MAX":4,"SKILL":"SLASH:2 TALENT_SLASH"},
             {"ID":"DAUGHTER","LV":1,"HP":60,"HP_UP":5,"SP":30,"SP_UP":3,"SATIETY":40,"SATIETY_DOWN":5,"SKILL_MAX":3,"SKILL":"HEAL"},
             {"ID":"SON","LV":2,"HP":70,"HP_UP":6,"SATIETY":40,"SKILL_MAX":3},
             {"ID":"BABY","LV":1,"HP":10,"SATIETY":0,"SKILL_MAX":1},
             {"ID":"FATHER","LV":5,"HP":120,"HP_UP":8,"SATIETY":60,"SKILL_MAX":4,"SKILL":"SLASH:5 KNOW_SLASH"},
             {"ID":"WIFE","LV":3,"HP":80,"HP_UP":7,"SATIETY":50,"SKILL_MAX":4,"SKILL":"HEAL:3"},
             {"ID":"PLAYER_DEVIL","LV":1,"HP":150,"HP_UP":15,"SP":40,"SATIETY":70,"SKILL_MAX":5,"SKILL":"SLASH","FINAL_SKILL":"FINAL_BLOW"}])"},
        {"nation.json",
         R"([{"NATION":0,"ITEM":"SWORD POTION MISSING FOOD0","BOOK":"BOOK_SLASH","MAKE":"AXE MISSING SWORD","COOK":"FOOD0","FESTIVAL":"5 0 x 20"},
             {"NATION":1,"ITEM":"POTION","BOOK":""}])"},
        {"event_day.json",
         R"([{"DAY":30,"PAGE":301,"BG":"BG_NATION1","NEXT":"TOWN"},{"DAY":180,"PAGE":306,"NEXT":"FINAL_ANSWER"},
             {"DAY":60,"PAGE":302,"NEXT":"final_answer"}])"},
        {"asset.json",
         R"([{"ID":"TURN","DEFAULT":0,"MIN":0,"MAX":200,"SAVE":"O"},{"ID":"NATION","DEFAULT":0,"MIN":0,"MAX":6,"SAVE":"O"},
             {"ID":"GOLD","DEFAULT":500,"MIN":0,"SAVE":"O"},{"ID":"KEY","DEFAULT":1,"MIN":0,"MAX":99,"SAVE":"O"},
             {"ID":"LAST_FLOOR","DEFAULT":0,"SAVE":"O"},{"ID":"GAME_MODE","DEFAULT":0,"SAVE":"O"},
             {"ID":"TOWER_END_EVENT","DEFAULT":0,"SAVE":"O"},{"ID":"DAY_STORY","DEFAULT":0,"SAVE":"O"},{"ID":"STAGE","DEFAULT":0,"SAVE":"O"},
             {"ID":"CAPPED","DEFAULT":50,"MAX":10},{"ID":"SCRATCH","DEFAULT":3}])"},
        {"text_asset.json",
         R"([{"ID":"BOAT_RECORD","SAVE":"O"},{"ID":"CHALLENGE_BOX","SAVE":"O"},{"ID":"NOTE"}])"},
    };
}

// Keeps the catalog loaded for as long as the object lives, so a test declares it first and asks
// GameState afterwards. Pointers taken from the catalog must not be used past a reload or the end
// of the fixture.
class DataFixture {
public:
    // The default argument is evaluated anew for each fixture, so no test sees another one's
    // changes to the files.
    explicit DataFixture(std::map<std::string, std::string> files = BaseDataFiles(),
                         GameSetting::Language language = GameSetting::LANGUAGE_KOREAN) {
        // The old paths are noted before anything is changed, or the destructor would have nothing
        // to put back.
        auto* fu = eng::FileUtils::getInstance();
        savedSearch_ = fu->getSearchPaths();
        savedWritable_ = fu->getWritablePath();
        // Paths are joined by plain concatenation, so the folder's path has to end with a
        // separator. The files lie under data/, where the loader looks for them.
        std::filesystem::create_directories(assets_.path() + "data");
        for (const auto& [name, text] : files) Write("data/" + name, text);
        fu->setSearchPaths({assets_.path()});
        fu->setWritablePath(writable_.path());
        // The order matters: the language table is read through the search path set just above,
        // and the language has to be chosen before Init, which loads the texts for it.
        GameSetting::getInstance()->ReadLanguageTable();
        GameSetting::getInstance()->SetLanguage(language);
        GameState::getInstance()->Init();
    }
    // The body runs before the members are destroyed, so the game state is released while both
    // folders still exist.
    ~DataFixture() {
        GameState::getInstance()->Release();
        // GameState outlives the test, so a switcher set by the test must not stay behind and be
        // called later.
        GameState::getInstance()->SetSceneSwitcher(nullptr);
        auto* fu = eng::FileUtils::getInstance();
        fu->setSearchPaths(savedSearch_);
        // An empty saved path means none had been set, and then there is nothing to put back.
        if (!savedWritable_.empty()) fu->setWritablePath(savedWritable_);
    }
    // A copy would release the shared state and restore the paths a second time.
    DataFixture(const DataFixture&) = delete;
    DataFixture& operator=(const DataFixture&) = delete;

    // Replaces the whole file but leaves the loaded catalog as it is until Reload. Binary mode
    // keeps line ends and a byte order mark exactly as given. Only the data folder is created by
    // the fixture, so other folders must exist beforehand.
    void Write(const std::string& relative, const std::string& text) const {
        std::ofstream(assets_.path() + relative, std::ios::binary) << text;
    }
    // Rebuilds the catalog from the files as they are now.
    void Reload() const {
        // Paths and language stay as they were. The catalog object is a new one afterwards, so a
        // test calls getSystem() again.
        GameState::getInstance()->Release();
        GameState::getInstance()->Init();
    }
    const std::string& writable() const { return writable_.path(); }
    bool WritableHas(const std::string& name) const {
        return std::filesystem::exists(writable_.path() + name);
    }

private:
    // As members the folders exist before the constructor's body runs and outlast the
    // destructor's.
    TempDir assets_;
    TempDir writable_;
    std::vector<std::string> savedSearch_;
    std::string savedWritable_;
};

}  // namespace test
