#pragma once

#include <json/json.h>

#include <string>
#include <utility>
#include <vector>

#include "catalog/Handle.h"

class GameSystem;

// One item kind (data/item.json).
class ItemData : public Trackable {
public:
    enum Type {
        TYPE_OTHER = 0,
        TYPE_ITEM = 1,
        TYPE_FOOD = 2,
        TYPE_BOOK = 3,
        TYPE_WEAPON = 4,
        TYPE_ARMOR = 5,
        TYPE_MATERIAL = 6,
    };
    explicit ItemData(const Json::Value& record);
    // The catalog the record belongs to answers its texts (set when the catalog reads the record).
    void SetCatalog(const GameSystem* catalog) { catalog_ = catalog; }

    const std::string& GetID() const { return id_; }
    // The localised name, fixed on first use; a book's "{N}" becomes the name of the skill it teaches.
    const std::string& GetName() const;
    const std::string& GetNameKey() const { return name_; }
    std::string GetHelp() const;
    const std::string& GetHelpKey() const { return help_; }
    Type GetType() const { return type_; }
    bool IsEquipment() const { return type_ == TYPE_WEAPON || type_ == TYPE_ARMOR; }
    int GetPrice() const { return price_; }
    const std::string& GetSkill() const { return skill_; }
    int GetPoint1() const { return point1_; }
    int GetPoint2() const { return point2_; }
    bool IsEnableDungeon() const { return dungeon_; }
    bool IsEnableTown() const { return town_; }
    const std::string& GetMaterialText() const { return material_; }
    // What the forge needs: (kind, count) pairs; a missing kind gives nullptr in its pair.
    std::vector<std::pair<ItemData*, int>> GetMaterialList() const;

    static Type TypeFromText(const std::string& text);

private:
    std::string id_, name_, help_;
    Type type_ = TYPE_OTHER;
    int price_ = 0;
    std::string skill_;
    int point1_ = 0, point2_ = 0;
    bool dungeon_ = false, town_ = false;
    std::string material_;
    mutable std::string cachedName_;
    const GameSystem* catalog_ = nullptr;
};
