/*
 * Builds the game's catalog from the data files and answers lookups into it. ReadJsonData walks a
 * table that pairs each file with a reader method, and the reader stores one record at a time
 * under its ID or number, or in file order. The catalog owns the records and lends out raw
 * pointers, which must not be used after Release. It also keeps the hall of fame, whose characters
 * are made, compared and freed by callbacks registered from outside, and the best challenge
 * floors; these two have save files of their own.
 */
#include "catalog/GameSystem.h"

#include <algorithm>
#include <cstdlib>

#include "catalog/GameSetting.h"
#include "catalog/JsonRead.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "frame/text/StringUtil.h"
#include "state/file/JsonFile.h"
#include "state/file/SaveContainer.h"

namespace {
constexpr const char* kFameFile = "fame.sav";
constexpr const char* kRecordFile = "record.json";

// The Lookup overloads differ in the key and in whether the map owns its values. All answer null
// for an unknown key and, unlike operator[], add no entry.
template <typename T>
T* Lookup(const std::map<std::string, std::unique_ptr<T>>& table, const std::string& key) {
    auto it = table.find(key);
    return it == table.end() ? nullptr : it->second.get();
}

template <typename K, typename T>
T* Lookup(const std::map<K, T*>& table, const K& key) {
    auto it = table.find(key);
    return it == table.end() ? nullptr : it->second;
}

template <typename T>
T* Lookup(const std::map<int, std::unique_ptr<T>>& table, int key) {
    auto it = table.find(key);
    return it == table.end() ? nullptr : it->second.get();
}

template <typename T>
T Pick(const std::vector<T>& list, T none) {
    // The empty check also keeps the remainder from dividing by zero. With 3 entries, a random
    // number of 10 picks index 1.
    return list.empty() ? none : list[static_cast<size_t>(std::rand()) % list.size()];
}
}  // namespace

// The order matters: tiles come before units, because ReadUnit looks up tile numbers already read.
// The system, josa and game files fill one string table, so a later file replaces an equal ID.
const GameSystem::DataFile GameSystem::kDataFiles[] = {
    {"data/system.json", &GameSystem::ReadSystemString}, {"data/josa.json", &GameSystem::ReadJosa},
    {"data/game.json", &GameSystem::ReadSystemString},   {"data/tip.json", &GameSystem::ReadTip},
    {"data/story.json", &GameSystem::ReadStory},         {"data/bar_talk.json", &GameSystem::ReadBarTalk},
    {"data/resource.json", &GameSystem::ReadResource},   {"data/tile_id.json", &GameSystem::ReadTile},
    {"data/unit.json", &GameSystem::ReadUnit},           {"data/stage.json", &GameSystem::ReadStage},
    {"data/dungeon.json", &GameSystem::ReadDungeon},     {"data/skill.json", &GameSystem::ReadSkill},
    {"data/item.json", &GameSystem::ReadItem},           {"data/character.json", &GameSystem::ReadCharacter},
    {"data/nation.json", &GameSystem::ReadNation},       {"data/face_info.json", &GameSystem::ReadFace},
    {"data/event_day.json", &GameSystem::ReadEventDay},
};

namespace {
// Not owned, so it must be changed or set to null before the catalog it points to is destroyed.
GameSystem* currentCatalog = nullptr;
// Its callbacks may be unset, so each use checks for the one it needs before calling it.
GameSystem::FameKeeper fameKeeper;
}  // namespace

GameSystem* GameSystem::Current() {
    return currentCatalog;
}

void GameSystem::SetCurrent(GameSystem* catalog) {
    currentCatalog = catalog;
}

// Gives the catalog passed in, else the current one, else a shared empty one, so callers need no
// null check and lookups in the last simply find nothing.
const GameSystem* GameSystem::OwnerOf(const GameSystem* catalog) {
    static const GameSystem kEmpty;
    if (catalog) return catalog;
    return currentCatalog ? currentCatalog : &kEmpty;
}

void GameSystem::SetFameKeeper(const FameKeeper& keeper) {
    fameKeeper = keeper;
}

void GameSystem::FameDeleter::operator()(Character* character) const {
    // The keeper set at the time of deletion does the freeing, not the one that made the
    // character, so a new keeper must be able to free entries already held.
    if (character && fameKeeper.free) fameKeeper.free(character);
}

GameSystem::GameSystem() = default;

GameSystem::~GameSystem() = default;

const std::vector<std::string>& GameSystem::DataFiles() {
    // Built on the first call and shared from then on, in loading order.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const auto& f : kDataFiles) list.emplace_back(f.name);
        return list;
    }();
    return names;
}

// Runs one reader over the entries of an array. A root that is no array gives nothing, and an
// entry that is no object is skipped without stopping the rest.
void GameSystem::ReadRecords(const Reader read, const Json::Value& root) {
    if (!root.isArray()) return;
    for (const auto& record : root)
        if (record.isObject()) (this->*read)(record);
}

// Adds to what is already held: story lines, bar talks and dungeons are appended, so a rebuild
// needs Release first to avoid doubled entries.
void GameSystem::ReadJsonData() {
    // Must be set before the loop, since the string, tip and story readers pick their texts by it.
    language_ = GameSetting::GetLanguageID();
    lastPage_ = 0;
    lastPageLines_ = nullptr;
    for (const auto& file : kDataFiles) {
        Json::Value root;
        // A file that does not parse is passed over, and the remaining files still load.
        if (ParseJson(file.name, root)) ReadRecords(file.read, root);
    }
    LoadFame();
    // The best floors live with the catalog: every rebuild (a start, a language change) reads them
    // again, so that a run continued from the title never writes back a table without them.
    LoadChallengeRecord();
}

bool GameSystem::ReadDataFile(const std::string& name, const char* bytes, size_t size) {
    // Allows a single file to be read before ReadJsonData has run; a language already chosen is
    // kept.
    if (language_.empty()) language_ = GameSetting::GetLanguageID();
    for (const auto& file : kDataFiles) {
        if (name != file.name) continue;
        Json::Value root;
        // The parser takes the length as an int, so a larger size is capped and cannot turn
        // negative.
        if (!Parse(bytes, static_cast<int>(std::min<size_t>(size, 0x7FFFFFFF)), name, root)) return false;
        ReadRecords(file.read, root);
        return true;
    }
    return false;
}

void GameSystem::ReadSystemString(const Json::Value& r) {
    systemStrings_[JsonText(r, "ID")] = JsonText(r, language_.c_str());
}

void GameSystem::ReadJosa(const Json::Value& r) {
    // Taken from the Korean column whatever the language, yet stored beside the other system
    // strings.
    systemStrings_[JsonText(r, "ID")] = JsonText(r, "KOR");
}

void GameSystem::ReadTip(const Json::Value& r) {
    auto tip = std::make_unique<TipData>(r, language_);
    // Ownership moves into tips_ below, and this pointer is what remains for filling the random
    // lists.
    TipData* raw = tip.get();
    // A tip replaced under its ID leaves the random lists, which must not keep a dead pointer.
    if (auto old = tips_.find(raw->GetID()); old != tips_.end()) {
        std::erase(randomTips_, old->second.get());
        std::erase(challengeTips_, old->second.get());
    }
    // This assignment destroys an older tip with the same ID, which is why the lists are cleaned
    // before it.
    tips_[raw->GetID()] = std::move(tip);
    if (raw->IsRandom()) randomTips_.push_back(raw);
    // The challenge's signs draw from every tip marked for it, also those kept out of the towers.
    if (raw->IsUseChallenge()) challengeTips_.push_back(raw);
}

void GameSystem::ReadStory(const Json::Value& r) {
    // The reader carries state between records: each line is handed the page of the line before
    // it, so the file's order matters.
    TalkData talk(r, lastPage_, language_);
    // Lines come page by page: most of them join the page of the line before.
    if (!lastPageLines_ || talk.page != lastPage_) lastPageLines_ = &story_[talk.page];
    lastPage_ = talk.page;
    // The map keeps its values in place while pages are added, so the pointer stays good across
    // records. Lines on pages 4, 4 and 5 need two page lookups, not three.
    lastPageLines_->push_back(std::move(talk));
}

void GameSystem::ReadBarTalk(const Json::Value& r) {
    // A talk listed twice for a nation is drawn twice as often.
    barTalks_[JsonInt(r, "NATION")].push_back(JsonInt(r, "NUM"));
}

void GameSystem::ReadResource(const Json::Value& r) {
    ResourceData resource(JsonText(r, "PATH"));
    // "64,32" gives a width of 64 and a height of 32; with fewer than two parts the resource keeps
    // its initial size.
    const auto size = SplitString(JsonText(r, "SIZE"), ",");
    if (size.size() >= 2) {
        resource.width = static_cast<float>(std::atoi(size[0].c_str()));
        resource.height = static_cast<float>(std::atoi(size[1].c_str()));
    }
    resources_[JsonText(r, "ID")] = resource;
}

void GameSystem::ReadTile(const Json::Value& r) {
    // A tile is found by ID and by number, so neither map owns it. The store does, and a tile
    // replaced in a map lives on there until Release.
    tileStore_.push_back(std::make_unique<TileData>(r));
    TileData* tile = tileStore_.back().get();
    tilesById_[tile->id] = tile;
    tilesByNumber_[tile->number] = tile;
}

void GameSystem::ReadUnit(const Json::Value& r) {
    // The tile number handed over is 0 when no tile has the unit's ID. Ownership works as for
    // tiles, with one store behind two maps.
    unitStore_.push_back(std::make_unique<UnitData>(r, GetTIleNumber(JsonText(r, "ID"))));
    UnitData* unit = unitStore_.back().get();
    unitsById_[unit->GetUnitID()] = unit;
    unitsByTile_[unit->GetTileID()] = unit;
}

void GameSystem::ReadStage(const Json::Value& r) {
    auto stage = std::make_unique<StageData>(r);
    const int key = stage->GetStage();
    stages_[key] = std::move(stage);
}

void GameSystem::ReadDungeon(const Json::Value& r) {
    // Kept in file order without a key, because GetDungeonData returns the first entry that covers
    // a floor.
    dungeons_.push_back(std::make_unique<DungeonData>(r));
}

void GameSystem::ReadSkill(const Json::Value& r) {
    auto skill = std::make_unique<SkillData>(r);
    skill->SetCatalog(this);
    const std::string key = skill->GetID();
    skills_[key] = std::move(skill);
}

void GameSystem::ReadItem(const Json::Value& r) {
    auto item = std::make_unique<ItemData>(r);
    item->SetCatalog(this);
    const std::string key = item->GetID();
    items_[key] = std::move(item);
}

void GameSystem::ReadCharacter(const Json::Value& r) {
    auto character = std::make_unique<CharacterData>(r);
    // Set before the record is stored, so that nobody can look up a character that lacks its
    // catalog.
    character->SetCatalog(this);
    const std::string key = character->GetID();
    characters_[key] = std::move(character);
}

void GameSystem::ReadNation(const Json::Value& r) {
    auto nation = std::make_unique<NationData>(r);
    const int key = nation->GetID();
    nations_[key] = std::move(nation);
}

void GameSystem::ReadFace(const Json::Value& r) {
    // Stored by value: a repeated ID overwrites the entry in place, so a pointer from GetFaceInfo
    // then shows the new numbers.
    faces_[JsonText(r, "ID")] = FaceInfo(r);
}

void GameSystem::ReadEventDay(const Json::Value& r) {
    auto day = std::make_unique<EventDay>(r);
    const int key = day->GetDay();
    eventDays_[key] = std::move(day);
}

void GameSystem::Release() {
    GameSystemBase::Release();
    // Frees the characters through the keeper, which must therefore still be set when this runs.
    fame_.clear();
    tips_.clear();
    randomTips_.clear();
    challengeTips_.clear();
    story_.clear();
    barTalks_.clear();
    tilesById_.clear();
    tilesByNumber_.clear();
    tileStore_.clear();
    unitsById_.clear();
    unitsByTile_.clear();
    unitStore_.clear();
    stages_.clear();
    dungeons_.clear();
    skills_.clear();
    items_.clear();
    characters_.clear();
    nations_.clear();
    faces_.clear();
    eventDays_.clear();
    records_.clear();
    lastPage_ = 0;
    // It pointed into story_, emptied above, so the next story line has to look its page up anew.
    lastPageLines_ = nullptr;
}

UnitData* GameSystem::GetUnitData(const std::string& id) const {
    return Lookup(unitsById_, id);
}

UnitData* GameSystem::GetUnitData(int tileNumber) const {
    return Lookup(unitsByTile_, tileNumber);
}

TileData* GameSystem::GetTileData(int number) const {
    return Lookup(tilesByNumber_, number);
}

TileData* GameSystem::GetTileData(const std::string& id) const {
    return Lookup(tilesById_, id);
}

int GameSystem::GetTIleNumber(const std::string& id) const {
    const TileData* tile = GetTileData(id);
    // An unknown ID gives 0, the same answer as for a tile numbered 0.
    return tile ? tile->number : 0;
}

TipData* GameSystem::GetTip(int id) const {
    return Lookup(tips_, id);
}

TipData* GameSystem::GetRandomTip() const {
    return Pick<TipData*>(randomTips_, nullptr);
}

TipData* GameSystem::GetChallengeRandomTip() const {
    return Pick<TipData*>(challengeTips_, nullptr);
}

StageData* GameSystem::GetStageData(int stage) const {
    return Lookup(stages_, stage);
}

// The first covering entry wins. Otherwise one of the entries marked random is drawn, whatever its
// own stage and range: if the only entry for stage 2 spans 1 to 5, floor 9 gets a random one, or
// null when none is marked.
DungeonData* GameSystem::GetDungeonData(int stage, int floor) const {
    std::vector<DungeonData*> randoms;
    for (const auto& d : dungeons_) {
        if (d->Covers(stage, floor)) return d.get();
        if (d->IsRandom()) randoms.push_back(d.get());
    }
    return Pick<DungeonData*>(randoms, nullptr);
}

CharacterData* GameSystem::FindCharacterData(const std::string& id) const {
    return Lookup(characters_, id);
}

SkillData* GameSystem::FindSkillData(const std::string& id) const {
    return Lookup(skills_, id);
}

ItemData* GameSystem::FindItemData(const std::string& id) const {
    return Lookup(items_, id);
}

NationData* GameSystem::GetNationData(int id) const {
    return Lookup(nations_, id);
}

// Draws an ID from the nation's book list and looks it up, so the result is null for an unknown
// nation and for an ID that is no item.
ItemData* GameSystem::GetRewardBook(int nation) const {
    const NationData* data = GetNationData(nation);
    if (!data) return nullptr;
    return FindItemData(Pick<std::string>(data->GetBookList(), std::string()));
}

// Returns a copy, so the caller's lines survive a rebuild of the catalog; an unknown page gives an
// empty list.
std::vector<TalkData> GameSystem::GetTalkList(int page) const {
    auto it = story_.find(page);
    return it == story_.end() ? std::vector<TalkData>() : it->second;
}

int GameSystem::GetRandomTalkPage(int nation) const {
    // Nations above 5 share the list stored under 99: nation 7 draws from 99, nation 5 from its
    // own. The answer is 0 when there is nothing to draw.
    auto it = barTalks_.find(nation > 5 ? 99 : nation);
    return it == barTalks_.end() ? 0 : Pick<int>(it->second, 0);
}

FaceInfo* GameSystem::GetFaceInfo(const std::string& id) const {
    auto it = faces_.find(id);
    // The pointer leads to the catalog's own entry, so a change made through it is seen by later
    // callers.
    return it == faces_.end() ? nullptr : const_cast<FaceInfo*>(&it->second);
}

bool GameSystem::IsEventDay(int day) const {
    return eventDays_.count(day) != 0;
}

EventDay* GameSystem::GetEventDay(int day) const {
    return Lookup(eventDays_, day);
}

// Asks the keeper about the entries in order and returns the first match, still owned by the list.
Character* GameSystem::GetFame(const std::string& characterId, int ending) const {
    if (!fameKeeper.is) return nullptr;
    for (const auto& c : fame_)
        if (fameKeeper.is(*c, characterId, ending)) return c.get();
    return nullptr;
}

// Stores a new character built from the record of the one passed in, so the caller's own object is
// not taken over. Nothing is added when a callback is unset or the build gives null.
void GameSystem::AddFame(Character* character) {
    if (character && fameKeeper.make && fameKeeper.record)
        if (Character* copy = fameKeeper.make(fameKeeper.record(*character))) fame_.emplace_back(copy);
}

void GameSystem::DeleteFame(Character* character) {
    // Compares addresses, not contents, so only a pointer obtained from this list removes an
    // entry. That pointer must not be used afterwards.
    std::erase_if(fame_, [character](const FameEntry& c) { return c.get() == character; });
}

bool GameSystem::LoadFame() {
    // Emptied first, so a missing or unreadable file leaves an empty hall and not the previous
    // one.
    fame_.clear();
    // No hall of fame yet is the normal case on a first run, not worth a log line.
    const std::string path = GetWritablePath() + kFameFile;
    if (!eng::FileUtils::getInstance()->isFileExist(path)) return false;
    Json::Value data;
    if (!LoadZip(path, data)) return false;
    if (!fameKeeper.make) {
        eng::log("[GameSystem] The hall of fame is not read: no keeper for its characters");
        return false;
    }
    // Entries that are no objects, or for which the keeper makes nothing, are left out while the
    // others load.
    for (const auto& record : JsonMember(data, "FAMILY"))
        if (record.isObject())
            if (Character* entry = fameKeeper.make(record)) fame_.emplace_back(entry);
    return true;
}

bool GameSystem::SaveFame() const {
    // Without the run layer's keeper the list could not be written back: never overwrite the file.
    if (!fameKeeper.record) return false;
    Json::Value data(Json::objectValue);
    // A reference into data, so the records appended below become part of what is saved.
    Json::Value& family = data["FAMILY"] = Json::Value(Json::arrayValue);
    for (const auto& c : fame_) family.append(fameKeeper.record(*c));
    return ReplaceWritableFile("tmp.sav", kFameFile, BuildSaveContainer(Json::Value(), data));
}

int GameSystem::GetChallengeRecord(const std::string& characterId) {
    // An unknown character reads 0 and gains an entry by being asked for, so this method cannot be
    // const.
    return records_[characterId];
}

void GameSystem::SetChallengeRecord(const std::string& characterId, int floor) {
    int& best = records_[characterId];
    // The record only rises: with a best of 12, a run to 9 changes nothing and a run to 15 stores
    // 15.
    best = std::max(best, floor);
}

bool GameSystem::LoadChallengeRecord() {
    Json::Value root;
    if (!ReadJson(kRecordFile, root)) return false;
    const Json::Value& record = JsonMember(root, "RECORD");
    // A file that parses but holds no record table still counts as loaded.
    if (!record.isObject()) return true;
    // The file's floor replaces the one in memory even when it is lower; characters absent from
    // the file keep theirs.
    for (const auto& name : record.getMemberNames()) records_[name] = JsonInt(record[name]);
    return true;
}

bool GameSystem::SaveChallengeRecord() const {
    Json::Value root(Json::objectValue);
    Json::Value& record = root["RECORD"] = Json::Value(Json::objectValue);
    // Writes the whole table, including entries at 0, under the names LoadChallengeRecord reads
    // back.
    for (const auto& [id, floor] : records_) record[id] = floor;
    return WriteJson(kRecordFile, root);
}
