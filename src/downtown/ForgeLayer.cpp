/*
 * Turns gold and materials into items, for one kind at a time. Refresh supplies the kinds,
 * PushItem picks one, and PushMake or PushMakeAll hands over the goods, takes the payment and ends
 * in FinishWork, which starts the animation. What is on screen follows from selected_ and
 * IsShowing through Redraw, so code that changes either has to redraw afterwards. While an
 * animation runs, both make actions are refused.
 */
#include "downtown/ForgeLayer.h"

#include <algorithm>
#include <climits>

#include "catalog/ItemData.h"
#include "downtown/DowntownUtil.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "engine/render/Sprite.h"
#include "frame/core/GameState.h"
#include "frame/core/ScreenUtil.h"
#include "state/GameData.h"

namespace {
bool IsFood(const ItemData* kind) {
    return kind && kind->GetType() == ItemData::TYPE_FOOD;
}
}  // namespace

ForgeLayer* ForgeLayer::create(const Callback& callback) {
    return eng::CreateAutoreleased<ForgeLayer>(callback);
}

bool ForgeLayer::init(const Callback& callback) {
    if (!InitBase(callback, true)) return false;
    makeButton_ = downtown::CreateTintedButton(GetMenu(), SystemText("FORGE_MAKE"), 210, 50, 170, 80, 125,
                                               127, 255, "make");
    makeAllButton_ = downtown::CreateTintedButton(GetMenu(), SystemText("MAKE_ALL"), 310, 50, 170, 80, 125,
                                                  127, 255, "make_all");
    // Redraw uses both buttons without a null check, so init has to stop here if either is
    // missing.
    if (!makeButton_ || !makeAllButton_) return false;
    makeButton_->setCallback([this](eng::Ref*) { PushMake(); });
    makeAllButton_->setCallback([this](eng::Ref*) { PushMakeAll(); });
    Redraw();
    return true;
}

void ForgeLayer::Refresh(const std::vector<ItemData*>& list) {
    list_kinds_ = list;
    // A selection that the new list doesn't contain is dropped, for example when the layer goes
    // from forge goods to dishes. Otherwise the info panel would describe a kind with no row.
    if (std::find(list_kinds_.begin(), list_kinds_.end(), selected_) == list_kinds_.end())
        selected_ = nullptr;
    Redraw();
}

void ForgeLayer::Redraw() {
    std::vector<TradeList::Entry> entries;
    for (const ItemData* kind : list_kinds_)
        entries.push_back({kind->GetName(), kind->GetPrice(), kind == selected_, nullptr});
    list_.Show(entries);
    // Both buttons start hidden, so the early returns below leave nothing to press.
    makeButton_->setVisible(false);
    makeAllButton_->setVisible(false);
    if (!selected_) {
        HideInfo();
        return;
    }
    const bool makeable = ShowInfo(selected_->GetPrice(), crafting::Needs(selected_), nullptr);
    if (IsShowing()) return;  // the buttons come back when the show is over
    makeButton_->setVisible(makeable);
    if (IsFood(selected_)) {
        // Two buttons 170 wide at 110 and 310 leave a gap of 30. At 210 the first would overlap
        // the second, so that place is used only when it stands alone.
        makeButton_->setPosition(eng::Vec2(110, 50));
        makeAllButton_->setVisible(makeable);
    } else {
        makeButton_->setPosition(eng::Vec2(210, 50));
    }
}

void ForgeLayer::PushItem(int index) {
    if (index < 0 || index >= static_cast<int>(list_kinds_.size())) return;
    selected_ = list_kinds_[static_cast<size_t>(index)];
    Redraw();
}

bool ForgeLayer::IsMakeable() const {
    GameData* game = GameState::getGame();
    return game && selected_ && game->GetAsset("GOLD") >= selected_->GetPrice() &&
           crafting::HasMaterials(*game, crafting::Needs(selected_));
}

void ForgeLayer::PushMake() {
    GameData* game = GameState::getGame();
    // Gold and materials are checked again at the press, because the button's visibility dates
    // from the last redraw.
    if (!IsMakeable() || IsShowing()) return;
    // The kind is kept in a local because FinishWork may clear selected_.
    ItemData* kind = selected_;
    game->GetItem(kind, 1, true);
    game->AddAsset("GOLD", -kind->GetPrice());
    crafting::PayMaterials(*game, crafting::Needs(kind));
    FinishWork(kind);
}

void ForgeLayer::PushMakeAll() {
    GameData* game = GameState::getGame();
    if (!game || !IsFood(selected_) || IsShowing()) return;
    ItemData* kind = selected_;
    const auto needs = crafting::Needs(kind);
    // The count comes from the materials alone; the price isn't passed in. Gold is then checked
    // for the whole batch: with materials for 5 dishes at 30 each, 149 gold cooks none and shows
    // the warning, while 150 cooks all 5.
    const int times = crafting::AffordableTimes(*game, needs);
    // The product is formed in 64 bits so that a large batch can't overflow before it is compared
    // with the gold.
    const long long cost = static_cast<long long>(times) * kind->GetPrice();
    if (game->GetAsset("GOLD") < cost) {
        GameState::getInstance()->Warning(this, SystemText("NO_GOLD").c_str());
        return;
    }
    if (times > 0) {
        game->GetItem(kind, times, true);
        game->AddAsset("GOLD", static_cast<int>(-cost));
        crafting::PayMaterials(*game, needs, times);
    }
    FinishWork(kind);
}

void ForgeLayer::FinishWork(const ItemData* kind) {
    makeButton_->setVisible(false);
    makeAllButton_->setVisible(false);
    if (IsFood(kind)) {
        StartShow(GetCookSprite(), "FRYING");
    } else {
        selected_ = nullptr;  // a new piece is made once; a dish may be cooked again at once
        StartShow(GetMakeSprite(), "FORGE");
    }
}
