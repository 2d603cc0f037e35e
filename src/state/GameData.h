#pragma once

#include <json/json.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "catalog/Asset.h"
#include "catalog/Handle.h"
#include "catalog/TextAsset.h"
#include "state/Character.h"
#include "state/GameDataBase.h"
#include "state/Item.h"

class CharacterData;
class ItemData;

// The state of one run: counters, texts, the family and the tower party, the items, the unique
// items found, the tutorials seen and the current nation's shop and bookstore stock.
class GameData : public GameDataBase, public Trackable {
public:
    struct DungeonInfo {
        int x = 0;
        int y = 0;
        std::vector<Character*> party;  // members sent to the tower (not owned)
    };

    GameData();
    ~GameData() override;

    void ReadJsonData();
    void Init();
    void NewGame();
    void NewChallenge(CharacterData* kind);

    int GetAsset(const std::string& name) const;
    void SetAsset(const std::string& name, int value);
    void AddAsset(const std::string& name, int delta);
    int GetAssetMax(const std::string& name) const;
    int GetAssetMin(const std::string& name) const;
    std::string GetTextAsset(const std::string& name) const;
    void SetTextAsset(const std::string& name, const std::string& text);
    const std::map<std::string, std::unique_ptr<Asset>>& GetAssetTable() const { return assets_; }
    const std::map<std::string, std::unique_ptr<TextAsset>>& GetTextAssetTable() const { return textAssets_; }

    std::vector<std::unique_ptr<Character>>& GetFamily() { return family_; }
    Character* GetMe() const { return me_; }
    Character* FindFamily(const std::string& id) const;
    DungeonInfo& GetDungeonInfo() { return dungeon_; }

    const std::vector<std::unique_ptr<Item>>& GetItemList() const { return items_; }
    void GetItem(ItemData* kind, int n, bool sort);
    void DropItem(Item* item, int n = 1);
    // Takes that very entry out of the list and hands it over.
    std::unique_ptr<Item> RemoveItemFromList(Item* item);
    Item* FindItem(const ItemData* kind) const;
    void SortItem();
    static void SortItem(std::vector<Item*>& list);
    static void SortItemData(std::vector<ItemData*>& list);
    static bool CompareItemType(const Item* a, const Item* b);
    static bool CompareItemDataType(const ItemData* a, const ItemData* b);
    static bool ComparePoint(const Item* a, const Item* b);

    void EquipWeapon(Character* character, Item* item);
    void EquipWeapon2(Character* character, Item* item);
    void EquipArmor(Character* character, Item* item);
    void TakeOffWeapon(Character* character);
    void TakeOffWeapon2(Character* character);
    void TakeOffArmor(Character* character);
    Item* GetTakeOffWeaponItem() const { return takeOffWeapon_.get(); }
    Item* GetTakeOffArmorItem() const { return takeOffArmor_.get(); }
    std::vector<Item*> QueryWeaponList(const Character* character) const;
    std::vector<Item*> QueryArmorList() const;

    void GetUniqueItem(const std::string& id) { uniqueItems_.insert(id); }
    bool HasUniqueItem(const std::string& id) const { return uniqueItems_.count(id) != 0; }
    void TutorialDone(int n) { tutorials_.insert(n); }
    bool IsTutorialDone(int n) const { return tutorials_.count(n) != 0; }

    void CreateTownItem();
    const std::vector<ItemData*>& GetShopItemList() const { return shop_; }
    const std::vector<ItemData*>& GetBookstoreItemList() const { return bookstore_; }
    // The stock itself: the shop screen takes bought units out of it for the rest of the visit.
    std::vector<ItemData*>& GetShopItemList() { return shop_; }
    std::vector<ItemData*>& GetBookstoreItemList() { return bookstore_; }
    std::vector<ItemData*> GetMakeItemList() const;
    std::vector<ItemData*> GetCookItemList() const;

    // Adds a day, moves on to the next nation every 30 days, saves slot 0 and starts the day's
    // story when there is one (answers true when the switch to it started). The slot is written
    // with the day's story marked (DAY_STORY) and the tower's end event already taken out.
    bool NextDay();
    // A run loaded from a slot written just before its day's story: plays that story now (answers
    // true when the switch started). The mark is cleared either way.
    bool ResumeDayStory();

    // Repairs what it can, with one log line each: members of a kind the catalog no longer has are
    // dropped (false when none is left), stacks below 1 and malformed entries are left out, points
    // are kept within their bounds.
    bool LoadCore(Json::Value& data) override;
    void SaveCore(Json::Value& info, Json::Value& data) override;

private:
    bool StartDayStory(int page);
    using SlotOf = std::unique_ptr<Item> (Character::*)(std::unique_ptr<Item>);
    using SlotItem = Item* (Character::*)() const;
    void Equip(Character* character, Item* item, SlotOf slot);
    void TakeOff(Character* character, SlotItem current, SlotOf slot);
    void ReturnToList(std::unique_ptr<Item> item);
    Asset* FindAsset(const std::string& name, const char* caller) const;
    TextAsset* FindTextAsset(const std::string& name, const char* caller) const;
    void ResetFamily(std::vector<std::unique_ptr<Character>> family, Character* me);

    std::map<std::string, std::unique_ptr<Asset>> assets_;
    std::map<std::string, std::unique_ptr<TextAsset>> textAssets_;
    std::vector<std::unique_ptr<Character>> family_;
    std::vector<std::unique_ptr<Item>> items_;
    std::set<std::string> uniqueItems_;
    DungeonInfo dungeon_;
    std::unique_ptr<Item> takeOffWeapon_;
    std::unique_ptr<Item> takeOffArmor_;
    Character* me_ = nullptr;
    std::vector<ItemData*> shop_;
    std::vector<ItemData*> bookstore_;
    std::set<int> tutorials_;
};
