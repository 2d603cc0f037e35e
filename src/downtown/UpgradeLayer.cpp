/*
 * Lists the equipment worn by family members or lying in the item list, and raises the chosen
 * piece by one count for gold and materials. RefreshItem collects the pieces into items_, Redraw
 * turns them into rows in the same order, and a tapped row comes back to PushItem as an index into
 * items_. The upgrade button leads to PushMake, which tests the price and materials again before
 * it pays.
 */
#include "downtown/UpgradeLayer.h"

#include <algorithm>

#include "catalog/CharacterData.h"
#include "catalog/ItemData.h"
#include "downtown/DowntownUtil.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "frame/core/GameState.h"
#include "frame/core/ScreenUtil.h"
#include "state/Character.h"
#include "state/GameData.h"
#include "state/Item.h"

UpgradeLayer* UpgradeLayer::create(const Callback& callback) {
    return eng::CreateAutoreleased<UpgradeLayer>(callback);
}

bool UpgradeLayer::init(const Callback& callback) {
    if (!InitBase(callback, false)) return false;
    upgradeButton_ = downtown::CreateTintedButton(GetMenu(), SystemText("FORGE_UPGRADE"), 210, 50, 170, 80,
                                                  125, 127, 255, "upgrade");
    if (!upgradeButton_) return false;
    upgradeButton_->setCallback([this](eng::Ref*) { PushMake(); });
    Refresh();
    return true;
}

void UpgradeLayer::RefreshItem() {
    items_.clear();
    GameData* game = GameState::getGame();
    if (!game) return;
    for (const auto& member : game->GetFamily()) {
        // A member can have empty hands or no armour, so null pieces are skipped, as are pieces
        // without data.
        for (Item* piece :
             {member->GetEquipedWeapon(), member->GetEquipedWeapon2(), member->GetEquipedArmor()})
            if (piece && piece->GetData()) items_.push_back({piece, member.get()});
    }
    for (const auto& item : game->GetItemList())
        if (item->IsEquipment()) items_.push_back({item.get(), nullptr});
    // The selection survives a rebuild if the same piece is found again, for example after it
    // moved from a member to the item list.
    const bool stillThere = std::any_of(items_.begin(), items_.end(),
                                        [this](const UpgradeItem& u) { return u.item == selected_; });
    if (!stillThere) selected_ = nullptr;
}

void UpgradeLayer::Refresh() {
    RefreshItem();
    Redraw();
}

void UpgradeLayer::Redraw() {
    std::vector<TradeList::Entry> entries;
    for (const UpgradeItem& u : items_) {
        // A piece from the item list has no carrier, so its row gets no face.
        const ResourceData* face =
            u.carrier && u.carrier->GetData() ? &u.carrier->GetData()->GetImage() : nullptr;
        entries.push_back({u.item->GetItemString(), u.item->GetPrice(), u.item == selected_, face});
    }
    list_.Show(entries);
    // Hidden before the early return, so that no button stays on screen without a selection.
    upgradeButton_->setVisible(false);
    if (!selected_) {
        HideInfo();
        return;
    }
    const bool makeable = ShowInfo(selected_->GetPrice(),
                                   crafting::Needs(selected_->GetData(), selected_->GetCount()), selected_);
    upgradeButton_->setVisible(makeable && !IsShowing());
}

void UpgradeLayer::PushItem(int index) {
    if (index < 0 || index >= static_cast<int>(items_.size())) return;
    selected_ = items_[static_cast<size_t>(index)].item;
    Redraw();
}

bool UpgradeLayer::IsMakeable() const {
    GameData* game = GameState::getGame();
    return game && selected_ && game->GetAsset("GOLD") >= selected_->GetPrice() &&
           crafting::HasMaterials(*game, crafting::Needs(selected_->GetData(), selected_->GetCount()),
                                  selected_);
}

void UpgradeLayer::PushMake() {
    GameData* game = GameState::getGame();
    // IsMakeable is false without a game, so game can be used below without a test of its own.
    if (!IsMakeable() || IsShowing()) return;
    Item* piece = selected_;
    // Gold and materials are paid before CountUp, because Needs works from the piece's current
    // count.
    game->AddAsset("GOLD", -piece->GetPrice());
    crafting::PayMaterials(*game, crafting::Needs(piece->GetData(), piece->GetCount()), 1, piece);
    piece->CountUp(1);
    upgradeButton_->setVisible(false);
    StartShow(GetMakeSprite(), "FORGE");
    RefreshItem();
}
