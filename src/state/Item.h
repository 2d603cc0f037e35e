#pragma once

#include <json/json.h>

#include <string>
#include <utility>
#include <vector>

#include "catalog/Handle.h"

class ItemData;

// An owned item: a stack, or one weapon or armour whose count is 1 + its upgrade level.
class Item : public Trackable {
public:
    Item(ItemData* data, int count) : data_(data), count_(count) {}
    // From a save record {ID, COUNT}.
    explicit Item(const Json::Value& record);
    Json::Value ToJsonData() const;

    ItemData* GetData() const { return data_; }
    int GetCount() const { return count_; }
    std::string GetName() const;
    bool IsEquipment() const;

    void CountUp(int n);
    // Equipment drops whole; a stack loses n, not below 0.
    void Drop(int n);
    int GetPoint() const;
    int GetPrice() const;
    int GetSellPrice() const;
    // The name with " + level" for equipment or " x count" for stacks of more than one.
    std::string GetItemString() const;
    std::vector<std::pair<ItemData*, int>> GetMaterialList() const;
    std::string GetHelp() const;

private:
    ItemData* data_ = nullptr;
    int count_ = 0;
};
