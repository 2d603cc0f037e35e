#pragma once

#include <vector>

#include "catalog/Handle.h"
#include "downtown/CraftLayerBase.h"

class Character;
class Item;

// A piece the upgrade bench can work on: carried by a member, or lying in the family's items.
struct UpgradeItem {
    Item* item = nullptr;
    Character* carrier = nullptr;
};

// Raises a weapon's or armour's level. A piece of count c (level c - 1) costs c x its price and
// c x each material, and comes out at count c + 1; there is no highest level.
class UpgradeLayer : public CraftLayerBase {
public:
    static UpgradeLayer* create(const Callback& callback);
    using eng::Layer::init;
    bool init(const Callback& callback);

    // Rebuilds the list of pieces and redraws.
    void Refresh();
    void PushItem(int index) override;
    void PushMake();

    const std::vector<UpgradeItem>& GetList() const { return items_; }
    Item* GetSelected() const { return selected_; }

    const char* getDescription() const override { return "UpgradeLayer"; }

protected:
    void Redraw() override;
    void ClearSelection() override { selected_ = nullptr; }

private:
    void RefreshItem();
    bool IsMakeable() const;

    std::vector<UpgradeItem> items_;
    Handle<Item> selected_;
    eng::MenuItem* upgradeButton_ = nullptr;
};
