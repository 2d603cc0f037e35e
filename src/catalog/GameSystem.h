#pragma once

#include <json/json.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalog/CharacterData.h"
#include "catalog/DungeonData.h"
#include "catalog/EventDay.h"
#include "catalog/FaceInfo.h"
#include "catalog/GameSystemBase.h"
#include "catalog/ItemData.h"
#include "catalog/NationData.h"
#include "catalog/SkillData.h"
#include "catalog/StageData.h"
#include "catalog/TalkData.h"
#include "catalog/TileData.h"
#include "catalog/TipData.h"
#include "catalog/UnitData.h"

class Character;

// The read-only catalog of the game, read once from data/*.json in the current language, plus the
// hall of fame ("fame.sav") and the challenge records ("record.json"). Look-ups answer nullptr for
// a missing key; the records stay valid until Release.
class GameSystem : public GameSystemBase {
public:
    GameSystem();
    ~GameSystem() override;

    // The catalog the game runs on (nullptr before the first one is built). GameState sets it when
    // it builds or releases its catalog; the run layer (state/) reaches the catalog through it.
    static GameSystem* Current();
    static void SetCurrent(GameSystem* catalog);
    // The catalog a record answers from: the one that read it, else (a record made outside one,
    // by a tool or a test) the current one, else an empty catalog. Never nullptr.
    static const GameSystem* OwnerOf(const GameSystem* catalog);

    // The hall of fame holds whole characters of the run layer (state/). The run layer teaches the
    // catalog how to make one from its save record, write it back, tell its kind and ending and
    // free it (Character::KeepFameInCatalog), so the catalog never includes the run.
    struct FameKeeper {
        Character* (*make)(const Json::Value& record) = nullptr;
        Json::Value (*record)(const Character& character) = nullptr;
        bool (*is)(const Character& character, const std::string& characterId, int ending) = nullptr;
        void (*free)(Character* character) = nullptr;
    };
    static void SetFameKeeper(const FameKeeper& keeper);
    struct FameDeleter {
        void operator()(Character* character) const;
    };
    using FameEntry = std::unique_ptr<Character, FameDeleter>;

    void ReadJsonData() override;
    void Release() override;

    // The data files in the order they are read.
    static const std::vector<std::string>& DataFiles();
    // Adds the records of one data file given as bytes (a file that does not parse adds nothing).
    bool ReadDataFile(const std::string& name, const char* bytes, size_t size);

    UnitData* GetUnitData(const std::string& id) const;
    UnitData* GetUnitData(int tileNumber) const;
    TileData* GetTileData(int number) const;
    TileData* GetTileData(const std::string& id) const;
    int GetTIleNumber(const std::string& id) const;
    TipData* GetTip(int id) const;
    TipData* GetRandomTip() const;
    TipData* GetChallengeRandomTip() const;
    StageData* GetStageData(int stage) const;
    // The first layout of the stage covering the floor, else a random RANDOM layout, else nullptr.
    DungeonData* GetDungeonData(int stage, int floor) const;
    CharacterData* FindCharacterData(const std::string& id) const;
    SkillData* FindSkillData(const std::string& id) const;
    ItemData* FindItemData(const std::string& id) const;
    NationData* GetNationData(int id) const;
    ItemData* GetRewardBook(int nation) const;
    std::vector<TalkData> GetTalkList(int page) const;
    // A random bar-talk page of the nation (nations above 5 share list 99); 0 when there is none.
    int GetRandomTalkPage(int nation) const;
    FaceInfo* GetFaceInfo(const std::string& id) const;
    bool IsEventDay(int day) const;
    EventDay* GetEventDay(int day) const;

    // Hall of fame.
    Character* GetFame(const std::string& characterId, int ending) const;
    void AddFame(Character* character);
    void DeleteFame(Character* character);
    bool LoadFame();
    bool SaveFame() const;
    const std::vector<FameEntry>& GetFameList() const { return fame_; }

    // Challenge records: the best floor per challenger.
    int GetChallengeRecord(const std::string& characterId);
    void SetChallengeRecord(const std::string& characterId, int floor);
    bool LoadChallengeRecord();
    bool SaveChallengeRecord() const;

    // Whole tables, for the tools that check the data.
    const std::map<std::string, UnitData*>& GetUnitTable() const { return unitsById_; }
    const std::map<std::string, TileData*>& GetTileTable() const { return tilesById_; }
    const std::map<int, std::unique_ptr<StageData>>& GetStageTable() const { return stages_; }
    const std::vector<std::unique_ptr<DungeonData>>& GetDungeonList() const { return dungeons_; }
    const std::map<std::string, std::unique_ptr<SkillData>>& GetSkillTable() const { return skills_; }
    const std::map<std::string, std::unique_ptr<ItemData>>& GetItemTable() const { return items_; }
    const std::map<std::string, std::unique_ptr<CharacterData>>& GetCharacterTable() const {
        return characters_;
    }
    const std::map<int, std::unique_ptr<NationData>>& GetNationTable() const { return nations_; }
    const std::map<std::string, FaceInfo>& GetFaceTable() const { return faces_; }
    const std::map<int, std::unique_ptr<EventDay>>& GetEventDayTable() const { return eventDays_; }
    const std::map<int, std::vector<TalkData>>& GetStoryTable() const { return story_; }
    const std::map<int, std::vector<int>>& GetBarTalkTable() const { return barTalks_; }
    const std::map<int, std::unique_ptr<TipData>>& GetTipTable() const { return tips_; }
    const std::map<std::string, int>& GetChallengeRecordTable() const { return records_; }

private:
    using Reader = void (GameSystem::*)(const Json::Value& record);
    struct DataFile {
        const char* name;
        Reader read;
    };
    static const DataFile kDataFiles[];
    void ReadRecords(const Reader read, const Json::Value& root);

    void ReadSystemString(const Json::Value& r);
    void ReadJosa(const Json::Value& r);
    void ReadTip(const Json::Value& r);
    void ReadStory(const Json::Value& r);
    void ReadBarTalk(const Json::Value& r);
    void ReadResource(const Json::Value& r);
    void ReadTile(const Json::Value& r);
    void ReadUnit(const Json::Value& r);
    void ReadStage(const Json::Value& r);
    void ReadDungeon(const Json::Value& r);
    void ReadSkill(const Json::Value& r);
    void ReadItem(const Json::Value& r);
    void ReadCharacter(const Json::Value& r);
    void ReadNation(const Json::Value& r);
    void ReadFace(const Json::Value& r);
    void ReadEventDay(const Json::Value& r);

    std::string language_;                            // the language ID the texts are read in
    int lastPage_ = 0;                                // page of the previous story line
    std::vector<TalkData>* lastPageLines_ = nullptr;  // and its lines

    std::map<int, std::unique_ptr<TipData>> tips_;
    std::vector<TipData*> randomTips_;
    std::vector<TipData*> challengeTips_;
    std::map<int, std::vector<TalkData>> story_;
    std::map<int, std::vector<int>> barTalks_;
    // Tiles and units are indexed twice; the stores own them so that a record replaced under one
    // key stays valid under the other.
    std::vector<std::unique_ptr<TileData>> tileStore_;
    std::map<std::string, TileData*> tilesById_;
    std::map<int, TileData*> tilesByNumber_;
    std::vector<std::unique_ptr<UnitData>> unitStore_;
    std::map<std::string, UnitData*> unitsById_;
    std::map<int, UnitData*> unitsByTile_;
    std::map<int, std::unique_ptr<StageData>> stages_;
    std::vector<std::unique_ptr<DungeonData>> dungeons_;
    std::map<std::string, std::unique_ptr<SkillData>> skills_;
    std::map<std::string, std::unique_ptr<ItemData>> items_;
    std::map<std::string, std::unique_ptr<CharacterData>> characters_;
    std::map<int, std::unique_ptr<NationData>> nations_;
    std::map<std::string, FaceInfo> faces_;
    std::map<int, std::unique_ptr<EventDay>> eventDays_;
    std::vector<FameEntry> fame_;
    std::map<std::string, int> records_;
};
