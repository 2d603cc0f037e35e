#pragma once

#include <vector>

#include "catalog/Handle.h"
#include "downtown/CraftLayerBase.h"

class ItemData;

// The forge (weapons, armour and tools) and the bar's kitchen (dishes, which may also be cooked in
// bulk): a kind costs its price in gold and its materials.
class ForgeLayer : public CraftLayerBase {
public:
    static ForgeLayer* create(const Callback& callback);
    using eng::Layer::init;
    bool init(const Callback& callback);

    // Copies the list of kinds and redraws.
    void Refresh(const std::vector<ItemData*>& list);
    void Refresh() { Redraw(); }

    void PushItem(int index) override;
    void PushMake();
    void PushMakeAll();

    ItemData* GetSelected() const { return selected_; }
    const std::vector<ItemData*>& GetList() const { return list_kinds_; }

    const char* getDescription() const override { return "ForgeLayer"; }

protected:
    void Redraw() override;
    void ClearSelection() override { selected_ = nullptr; }

private:
    bool IsMakeable() const;
    // Shows the animation of the kind, hides the buttons and keeps or clears the selection.
    void FinishWork(const ItemData* kind);

    std::vector<ItemData*> list_kinds_;
    Handle<ItemData> selected_;
    eng::MenuItem* makeButton_ = nullptr;
    eng::MenuItem* makeAllButton_ = nullptr;
};
