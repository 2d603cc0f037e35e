/*
 * Keeps the rules of a run on top of tables read from JSON. ReadJsonData builds the asset tables,
 * Init gives the numbers their defaults, and NewGame, NewChallenge or LoadCore then fills in the
 * family and the items. Day, nation and pending story are all named assets, so the tables must be
 * filled before those calls. An item belongs to items_ until equipping moves it into a character,
 * and it comes back through ReturnToList. NextDay advances the counters, saves, then asks for the
 * story scene; SaveCore and LoadCore turn the state into JSON and back.
 */
#include "state/GameData.h"

#include <algorithm>

#include "catalog/CharacterData.h"
#include "catalog/EventDay.h"
#include "catalog/GameSystem.h"
#include "catalog/ItemData.h"
#include "catalog/JsonRead.h"
#include "catalog/NationData.h"
#include "catalog/SceneId.h"
#include "catalog/SkillData.h"
#include "engine/core/Log.h"
#include "state/file/JsonFile.h"

namespace {
// May be null, which is why each lookup here tests it first and falls back to having no record.
const GameSystem* Catalog() {
    return GameSystem::Current();
}

ItemData* FindKind(const std::string& id) {
    return Catalog() ? Catalog()->FindItemData(id) : nullptr;
}

// The kinds of a nation's list in data order, IDs without a record skipped.
std::vector<ItemData*> KindsOf(const std::vector<std::string>& ids) {
    std::vector<ItemData*> kinds;
    for (const auto& id : ids)
        if (ItemData* kind = FindKind(id)) kinds.push_back(kind);
    return kinds;
}

// A missing record counts as type 0, and ItemNameOf gives it an empty name, so the comparisons
// further down can order entries without a kind instead of dereferencing null.
int ItemTypeOf(const ItemData* data) {
    return data ? data->GetType() : 0;
}

std::string ItemNameOf(const ItemData* data) {
    return data ? data->GetName() : std::string();
}

// Decides whether GetItem adds to an existing entry or makes a new one. Equipment must not merge,
// because Item reads its count as a level and not as an amount. The kind must not be null.
bool StacksUp(const ItemData* kind) {
    switch (kind->GetType()) {
        case ItemData::TYPE_ITEM:
        case ItemData::TYPE_FOOD:
        case ItemData::TYPE_BOOK:
        case ItemData::TYPE_MATERIAL:
            return true;
        default:
            return false;
    }
}
}  // namespace

// These two entries belong to the run but are not put into items_, so Equip does not find them
// there and moves nothing. The catalog has to be current before the run is constructed, otherwise
// both are made from a null kind.
GameData::GameData() {
    ItemData* weapon = FindKind("TAKE_OFF_WEAPON");
    ItemData* armor = FindKind("TAKE_OFF_ARMOR");
    takeOffWeapon_ = std::make_unique<Item>(weapon, 1);
    takeOffArmor_ = std::make_unique<Item>(armor, 1);
}

GameData::~GameData() = default;

// A file that does not parse or is not an array leaves its table as it was. When an ID occurs
// twice the later record replaces the earlier object, which also ends the life of pointers to the
// old one.
void GameData::ReadJsonData() {
    Json::Value root;
    if (ParseJson("data/asset.json", root) && root.isArray()) {
        for (const auto& r : root) {
            if (!r.isObject()) continue;
            auto asset = std::make_unique<Asset>();
            asset->SetName(JsonText(r, "ID"));
            asset->SetSave(JsonFlag(r, "SAVE"));
            // MIN and MAX are optional; without them the bounds a new Asset starts with stay in
            // force.
            if (r.isMember("MIN")) asset->SetMin(JsonInt(r, "MIN"));
            if (r.isMember("MAX")) asset->SetMax(JsonInt(r, "MAX"));
            const std::string name = asset->GetName();
            assets_[name] = std::move(asset);
        }
    }
    if (ParseJson("data/text_asset.json", root) && root.isArray()) {
        for (const auto& r : root) {
            if (!r.isObject()) continue;
            auto text = std::make_unique<TextAsset>();
            text->SetName(JsonText(r, "ID"));
            text->SetSave(JsonFlag(r, "SAVE"));
            const std::string name = text->GetName();
            textAssets_[name] = std::move(text);
        }
    }
}

// Goes through asset.json a second time for DEFAULT, once ReadJsonData has set the bounds, so each
// default is given to an asset that already knows its MIN and MAX. Texts, family and items are not
// touched.
void GameData::Init() {
    ReadJsonData();
    Json::Value root;
    if (!ParseJson("data/asset.json", root) || !root.isArray()) return;
    for (const auto& r : root) {
        if (!r.isObject()) continue;
        auto it = assets_.find(JsonText(r, "ID"));
        if (it != assets_.end()) it->second->Set(JsonInt(r, "DEFAULT"));
    }
}

// The party holds plain pointers into family_, so it is emptied before the assignment destroys the
// old members and refilled from the new ones. The whole family joins it. me must be null or one of
// the members passed in, as it is stored unchecked.
void GameData::ResetFamily(std::vector<std::unique_ptr<Character>> family, Character* me) {
    dungeon_.party.clear();
    family_ = std::move(family);
    me_ = me;
    for (const auto& member : family_) dungeon_.party.push_back(member.get());
}

void GameData::NewGame() {
    // This is also the order of family_ and of the party. A kind the catalog lacks is left out,
    // and without HERO the run has a null me_.
    static const char* const kOrder[] = {"HERO", "DAUGHTER", "SON", "BABY", "FATHER", "WIFE"};
    std::vector<std::unique_ptr<Character>> family;
    Character* hero = nullptr;
    for (const char* id : kOrder) {
        CharacterData* kind = Catalog() ? Catalog()->FindCharacterData(id) : nullptr;
        if (!kind) continue;
        family.push_back(std::make_unique<Character>(kind));
        // The pointer outlives the later moves of the vector, because those move the owning
        // pointers and not the characters on the heap.
        if (kind->GetID() == "HERO") hero = family.back().get();
    }
    ResetFamily(std::move(family), hero);
    SetAsset("GAME_MODE", 0);
}

// Builds a family of one and then hands out the starting stock. GAME_MODE and LAST_FLOOR are set,
// but KEY and the items are added to what the run already holds, so a present stack of 2 ITEM0
// would become 7.
void GameData::NewChallenge(CharacterData* kind) {
    auto me = std::make_unique<Character>(kind, 1);
    me->SetChallenge();
    const SkillData* final = kind && Catalog() ? Catalog()->FindSkillData(kind->GetFinalSkill()) : nullptr;
    // The final skill and the five IncreaseLove calls go together: without a skill record neither
    // happens.
    if (final) {
        for (int i = 0; i < 5; ++i) me->IncreaseLove();
        me->GetSkillList().push_back(std::make_unique<Skill>(const_cast<SkillData*>(final), 1));
    }
    // Taken before the move, since me is null afterwards while the character stays at the same
    // address.
    Character* raw = me.get();
    std::vector<std::unique_ptr<Character>> family;
    family.push_back(std::move(me));
    ResetFamily(std::move(family), raw);
    // 1 stands for a challenge run and 0 for a normal one; CreateTownItem reads it when it fills
    // the shop.
    SetAsset("GAME_MODE", 1);
    AddAsset("KEY", 10);
    SetAsset("LAST_FLOOR", 1);
    for (const char* id : {"ITEM0", "ITEM9", "FOOD0"})
        if (ItemData* item = FindKind(id)) GetItem(item, 5, true);
    SortItem();
}

// caller only serves the log line. The table keeps ownership of the result. For an unknown name
// the getters built on this answer 0 and the setters do nothing.
Asset* GameData::FindAsset(const std::string& name, const char* caller) const {
    auto it = assets_.find(name);
    if (it != assets_.end()) return it->second.get();
    eng::log("[GameData::%s] Invalid asset id : %s", caller, name.c_str());
    return nullptr;
}

TextAsset* GameData::FindTextAsset(const std::string& name, const char* caller) const {
    auto it = textAssets_.find(name);
    if (it != textAssets_.end()) return it->second.get();
    eng::log("[GameData::%s] Invalid asset id : %s", caller, name.c_str());
    return nullptr;
}

// A 0 can be a real value or an unknown name; only the log tells them apart.
int GameData::GetAsset(const std::string& name) const {
    const Asset* a = FindAsset(name, "GetAsset");
    return a ? a->Get() : 0;
}

void GameData::SetAsset(const std::string& name, int value) {
    if (Asset* a = FindAsset(name, "SetAsset")) a->Set(value);
}

void GameData::AddAsset(const std::string& name, int delta) {
    if (Asset* a = FindAsset(name, "AddAsset")) a->Add(delta);
}

int GameData::GetAssetMax(const std::string& name) const {
    const Asset* a = FindAsset(name, "GetAssetMax");
    return a ? a->GetMax() : 0;
}

int GameData::GetAssetMin(const std::string& name) const {
    const Asset* a = FindAsset(name, "GetAssetMin");
    return a ? a->GetMin() : 0;
}

std::string GameData::GetTextAsset(const std::string& name) const {
    const TextAsset* t = FindTextAsset(name, "GetTextAsset");
    return t ? t->Get() : std::string();
}

void GameData::SetTextAsset(const std::string& name, const std::string& text) {
    if (TextAsset* t = FindTextAsset(name, "SetTextAsset")) t->Set(text);
}

// Gives the first member of that kind, or null when the family has none; members without a kind
// are stepped over.
Character* GameData::FindFamily(const std::string& id) const {
    for (const auto& member : family_)
        if (member->GetData() && member->GetData()->GetID() == id) return member.get();
    return nullptr;
}

// For stacking kinds n is an amount. For equipment it becomes the count of one new entry, so n = 3
// adds a single piece shown as "+ 2" and not three pieces.
void GameData::GetItem(ItemData* kind, int n, bool sort) {
    if (!kind) return;
    if (StacksUp(kind)) {
        if (Item* owned = FindItem(kind)) {
            // A top-up needs no sort, since type and name, the two sort keys, stay the same.
            owned->CountUp(n);
            return;
        }
    }
    items_.push_back(std::make_unique<Item>(kind, n));
    if (sort) SortItem();
}

// Deletes a listed item once its count reaches 0, so the caller must not use the pointer
// afterwards. Dropping 5 from a stack of 3 ends at 0 and removes it, while dropping 1 leaves 2 and
// keeps the entry.
void GameData::DropItem(Item* item, int n) {
    if (!item) return;
    item->Drop(n);
    if (item->GetCount() > 0) return;
    // The sweep goes by count and not by address: an item held outside the list stays with its
    // owner at count 0, and other empty entries go as well.
    std::erase_if(items_, [](const std::unique_ptr<Item>& i) { return i->GetCount() < 1; });
}

// Matches by address, because two entries of one kind can have different counts. Null means the
// item is not in the list.
std::unique_ptr<Item> GameData::RemoveItemFromList(Item* item) {
    auto it = std::find_if(items_.begin(), items_.end(), [item](const auto& i) { return i.get() == item; });
    if (it == items_.end()) return nullptr;
    // Ownership has to leave the entry before the erase, which would otherwise destroy the item.
    std::unique_ptr<Item> taken = std::move(*it);
    items_.erase(it);
    return taken;
}

// Compares catalog records by address and gives the first match. Worn items have left items_ and
// are not found.
Item* GameData::FindItem(const ItemData* kind) const {
    for (const auto& item : items_)
        if (item->GetData() == kind) return item.get();
    return nullptr;
}

// Lower type numbers come first, then names by character code, so type 2 "B" precedes type 3 "A".
// Equal entries answer false both ways, as std::sort requires, and their order among themselves is
// not fixed.
bool GameData::CompareItemDataType(const ItemData* a, const ItemData* b) {
    const int ta = ItemTypeOf(a), tb = ItemTypeOf(b);
    if (ta != tb) return ta < tb;
    return ItemNameOf(a) < ItemNameOf(b);
}

bool GameData::CompareItemType(const Item* a, const Item* b) {
    return CompareItemDataType(a ? a->GetData() : nullptr, b ? b->GetData() : nullptr);
}

// Puts the highest points first. Unlike the type comparison it accepts no null entries.
bool GameData::ComparePoint(const Item* a, const Item* b) {
    return a->GetPoint() > b->GetPoint();
}

void GameData::SortItem() {
    std::sort(items_.begin(), items_.end(),
              [](const auto& a, const auto& b) { return CompareItemType(a.get(), b.get()); });
}

void GameData::SortItem(std::vector<Item*>& list) {
    std::sort(list.begin(), list.end(), CompareItemType);
}

void GameData::SortItemData(std::vector<ItemData*>& list) {
    std::sort(list.begin(), list.end(), CompareItemDataType);
}

// Accepts null so that Equip and TakeOff can pass on whatever a slot hands back without testing
// it. The item gets an entry of its own again, with its count unchanged.
void GameData::ReturnToList(std::unique_ptr<Item> item) {
    if (!item) return;
    items_.push_back(std::move(item));
    SortItem();
}

// slot is the Character method that receives the item. The item leaves items_ before that call, so
// it has one owner at a time, and whatever the method hands back goes into the list.
void GameData::Equip(Character* character, Item* item, SlotOf slot) {
    if (!character || !item) return;
    std::unique_ptr<Item> taken = RemoveItemFromList(item);
    // An item that is not in the list (already worn, or a pseudo item) is not moved.
    if (!taken) return;
    ReturnToList((character->*slot)(std::move(taken)));
}

// Uses the same Character method as Equip but gives it null, then lists what comes back. Asking
// current first makes an empty slot a no-op.
void GameData::TakeOff(Character* character, SlotItem current, SlotOf slot) {
    if (!character || !(character->*current)()) return;
    ReturnToList((character->*slot)(nullptr));
}

void GameData::EquipWeapon(Character* c, Item* item) {
    Equip(c, item, &Character::EquipWeapon);
}

void GameData::EquipWeapon2(Character* c, Item* item) {
    Equip(c, item, &Character::EquipWeapon2);
}

void GameData::EquipArmor(Character* c, Item* item) {
    Equip(c, item, &Character::EquipArmor);
}

void GameData::TakeOffWeapon(Character* c) {
    TakeOff(c, &Character::GetEquipedWeapon, &Character::EquipWeapon);
}

void GameData::TakeOffWeapon2(Character* c) {
    TakeOff(c, &Character::GetEquipedWeapon2, &Character::EquipWeapon2);
}

void GameData::TakeOffArmor(Character* c) {
    TakeOff(c, &Character::GetEquipedArmor, &Character::EquipArmor);
}

// The pointers remain owned by items_ and go stale when their entries are dropped. Weapons being
// worn are missing here because they are no longer in the list.
std::vector<Item*> GameData::QueryWeaponList(const Character* character) const {
    std::vector<Item*> list;
    if (!character) return list;
    for (const auto& item : items_)
        if (item->GetData() && item->GetData()->GetType() == ItemData::TYPE_WEAPON &&
            character->HasSkill(item->GetData()->GetSkill()))
            list.push_back(item.get());
    std::sort(list.begin(), list.end(), ComparePoint);
    return list;
}

// There is no skill test as for weapons, so the answer does not depend on a character.
std::vector<Item*> GameData::QueryArmorList() const {
    std::vector<Item*> list;
    for (const auto& item : items_)
        if (item->GetData() && item->GetData()->GetType() == ItemData::TYPE_ARMOR) list.push_back(item.get());
    std::sort(list.begin(), list.end(), ComparePoint);
    return list;
}

// Builds both stocks anew, which brings back units taken out of them earlier. Without a record for
// the current nation the old stocks stay.
void GameData::CreateTownItem() {
    const NationData* nation = Catalog() ? Catalog()->GetNationData(GetAsset("NATION")) : nullptr;
    if (!nation) return;
    shop_ = KindsOf(nation->GetItemList());
    // The extra kind goes in before the sort so that it lands in its place among the others.
    if (GetAsset("GAME_MODE") == 1)
        if (ItemData* extra = FindKind("ITEM9")) shop_.push_back(extra);
    SortItemData(shop_);
    bookstore_ = KindsOf(nation->GetBookList());
    SortItemData(bookstore_);
}

// Worked out on each call and left in data order, whereas the shop and bookstore stocks are sorted
// and kept.
std::vector<ItemData*> GameData::GetMakeItemList() const {
    const NationData* nation = Catalog() ? Catalog()->GetNationData(GetAsset("NATION")) : nullptr;
    return nation ? KindsOf(nation->GetMakeList()) : std::vector<ItemData*>();
}

std::vector<ItemData*> GameData::GetCookItemList() const {
    const NationData* nation = Catalog() ? Catalog()->GetNationData(GetAsset("NATION")) : nullptr;
    return nation ? KindsOf(nation->GetCookList()) : std::vector<ItemData*>();
}

bool GameData::NextDay() {
    AddAsset("TURN", 1);
    // TURN has already moved: going from 59 to 60 leaves no remainder, so NATION rises on the same
    // step that SaveCore numbers as day 1.
    if (GetAsset("TURN") % 30 == 0) AddAsset("NATION", 1);
    const EventDay* event = Catalog() ? Catalog()->GetEventDay(GetAsset("TURN")) : nullptr;
    // A day with its own event goes first. The tower's asset is then left set and waits: with page
    // 7 pending on a day whose event has page 3, 3 plays now and 7 on the next day without an
    // event.
    const int towerEnd = event ? 0 : GetAsset("TOWER_END_EVENT");
    // The day's story is settled before the save: the tower's end event leaves the run (so it is
    // never applied twice), and the story about to play is marked in the slot so that a load
    // plays it again when the player quit before it ended.
    int story = 0;
    if (event) story = event->GetPage();
    if (towerEnd >= 1) {
        SetAsset("TOWER_END_EVENT", 0);
        story = towerEnd;
    }
    // The mark reaches the file only when asset.json flags DAY_STORY with SAVE, because SaveCore
    // skips the other assets.
    SetAsset("DAY_STORY", story);
    // Also leaves slot 0 selected for later Save and Load calls that name no slot.
    Save(0);
    // Cleared in memory only. The file keeps the mark, while a later save of this run will not
    // bring back a story already started.
    SetAsset("DAY_STORY", 0);
    if (story < 1) return false;
    return StartDayStory(story);
}

// Meant to run after a load, when TURN is the saved one, since StartDayStory looks up the day's
// event by it. A second call finds the mark gone and answers false.
bool GameData::ResumeDayStory() {
    const int story = GetAsset("DAY_STORY");
    if (story < 1) return false;
    SetAsset("DAY_STORY", 0);
    return StartDayStory(story);
}

bool GameData::StartDayStory(int page) {
    const EventDay* event = Catalog() ? Catalog()->GetEventDay(GetAsset("TURN")) : nullptr;
    Json::Value parameters(Json::objectValue);
    parameters["PAGE"] = page;
    // Only the page number is saved, so the route is worked out again here. A page that is not the
    // day's own, such as the tower's end, returns to the town with the default backdrop.
    if (event && event->GetPage() == page) {
        parameters["NEXT_SCENE"] = event->GetNext();
        parameters["BACK"] = event->GetBg();
    } else {
        parameters["NEXT_SCENE"] = SCENE_TOWN;
        parameters["BACK"] = "FIRST_BACK";
    }
    return RequestScene(SCENE_STORY, parameters);
}

// info gets a short summary and data the state LoadCore reads back. The party and the shop stocks
// are not written: loading puts the whole family in the party, and CreateTownItem refills the
// stocks.
void GameData::SaveCore(Json::Value& info, Json::Value& data) {
    const int turn = GetAsset("TURN");
    info["NATION"] = GetAsset("NATION");
    // Turn 0 gives day 1, turn 29 day 30, and turn 30 starts again at day 1.
    info["DAY"] = turn % 30 + 1;
    for (const auto& member : family_)
        if (member->GetData()) info[member->GetData()->GetID()] = member->GetLevel();

    Json::Value& assets = data["ASSET"] = Json::Value(Json::objectValue);
    for (const auto& [name, asset] : assets_)
        if (asset->IsNeedSave()) assets[name] = asset->Get();
    Json::Value& texts = data["TEXT_ASSET"] = Json::Value(Json::objectValue);
    for (const auto& [name, text] : textAssets_)
        if (text->IsNeedSave()) texts[name] = text->Get();
    Json::Value& family = data["FAMILY"] = Json::Value(Json::arrayValue);
    for (const auto& member : family_) family.append(member->ToJsonData());
    Json::Value& items = data["ITEM"] = Json::Value(Json::arrayValue);
    for (const auto& item : items_) items.append(item->ToJsonData());
    Json::Value& tutorials = data["TUTORIAL_DONE"] = Json::Value(Json::arrayValue);
    for (int n : tutorials_) tutorials.append(n);
    Json::Value& unique = data["UNIQUE_ITEM"] = Json::Value(Json::arrayValue);
    for (const auto& id : uniqueItems_) unique.append(id);
}

// Nothing is cleared first, so on a run that already has a family or items the loaded ones are
// added to them. The asset tables must be filled beforehand, as values are only set on names
// already there.
bool GameData::LoadCore(Json::Value& data) {
    // The family decides whether the save can be used at all: check it before the run changes.
    const Json::Value& family = JsonMember(data, "FAMILY");
    // One usable record is enough: a HERO beside an unknown ID counts 1 and loads, and only 0
    // refuses the save.
    int known = 0;
    for (const auto& record : family)
        if (record.isObject() && Catalog() && Catalog()->FindCharacterData(JsonText(record, "ID"))) ++known;
    if (known == 0) {
        eng::log("[GameData::LoadCore] No family member of a known kind, the save cannot be loaded");
        return false;
    }

    // Assets the save does not mention keep their present value, normally the default from Init.
    const Json::Value& assets = JsonMember(data, "ASSET");
    if (assets.isObject()) {
        for (const auto& name : assets.getMemberNames()) {
            auto it = assets_.find(name);
            if (it == assets_.end()) continue;
            const Json::Value& value = JsonMember(assets, name.c_str());
            // The separate isBool test keeps true from being taken as the number 1.
            if (!value.isNumeric() || value.isBool()) {
                eng::log("[GameData::LoadCore] ASSET %s is not a number, ignored", name.c_str());
                continue;
            }
            it->second->Set(JsonInt(value));
        }
    }
    const Json::Value& texts = JsonMember(data, "TEXT_ASSET");
    if (texts.isObject()) {
        for (const auto& name : texts.getMemberNames()) {
            auto it = textAssets_.find(name);
            if (it == textAssets_.end()) continue;
            if (!JsonMember(texts, name.c_str()).isString()) {
                eng::log("[GameData::LoadCore] TEXT_ASSET %s is not a text, ignored", name.c_str());
                continue;
            }
            it->second->Set(JsonText(texts, name.c_str()));
        }
    }

    for (const auto& record : family) {
        if (!record.isObject()) {
            eng::log("[GameData::LoadCore] A family entry is not a record, ignored");
            continue;
        }
        auto member = std::make_unique<Character>(record);
        // A member without a kind would break every screen that asks for it: dropped, as items are.
        if (!member->GetData()) {
            eng::log("[GameData::LoadCore] Family member dropped, unknown kind : %s",
                     JsonText(record, "ID").c_str());
            continue;
        }
        family_.push_back(std::move(member));
        if (family_.back()->GetData()->GetID() == "HERO") me_ = family_.back().get();
    }
    // A challenge save holds the challenger alone, without a hero: the first member leads then.
    if (!me_ && !family_.empty()) me_ = family_.front().get();
    dungeon_.party.clear();
    for (const auto& member : family_) dungeon_.party.push_back(member.get());

    // Items whose kind the catalog no longer has are dropped rather than kept as empty entries.
    for (const auto& record : JsonMember(data, "ITEM")) {
        if (!record.isObject()) {
            eng::log("[GameData::LoadCore] An item entry is not a record, ignored");
            continue;
        }
        auto item = std::make_unique<Item>(record);
        if (!item->GetData()) {
            eng::log("[GameData::LoadCore] Item dropped, unknown kind : %s", JsonText(record, "ID").c_str());
            continue;
        }
        // An empty stack would otherwise stay in the list, and FindItem would report it as owned,
        // until DropItem next swept.
        if (item->GetCount() < 1) {
            eng::log("[GameData::LoadCore] Item dropped, count %d : %s", item->GetCount(),
                     item->GetData()->GetID().c_str());
            continue;
        }
        items_.push_back(std::move(item));
    }
    // A record holds only ID and count, so the order is worked out again from the names and types
    // the catalog has now.
    SortItem();
    for (const auto& n : JsonMember(data, "TUTORIAL_DONE")) {
        // A fraction such as 3.5 is refused; repeated numbers collapse in the set.
        if (!n.isInt() || n.isBool()) {
            eng::log("[GameData::LoadCore] A tutorial entry is not a whole number, ignored");
            continue;
        }
        tutorials_.insert(JsonInt(n));
    }
    for (const auto& id : JsonMember(data, "UNIQUE_ITEM")) {
        if (!id.isString()) {
            eng::log("[GameData::LoadCore] A unique item entry is not a text, ignored");
            continue;
        }
        uniqueItems_.insert(JsonText(id));
    }
    return true;
}
