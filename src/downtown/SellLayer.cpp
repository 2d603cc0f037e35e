/*
 * Sells items from the family's list for gold. PushItem selects a row and sets the keypad's limit,
 * each key press reaches PushInput, and "ok" pays the gold and drops the goods. Selected checks
 * the stored selection against the current item list before it is used for a price or a sale.
 * Refresh redraws rows, keypad and header together and is also what the list calls after a page
 * change, so turning a page keeps the selection.
 */
#include "downtown/SellLayer.h"

#include <algorithm>
#include <climits>

#include "catalog/ItemData.h"
#include "downtown/DowntownUtil.h"
#include "engine/render/Label.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "frame/core/GameState.h"
#include "frame/core/ScreenUtil.h"
#include "state/GameData.h"
#include "state/Item.h"
#include "ui/InputNumberLayer.h"
#include "ui/WidgetBuilder.h"

namespace {
constexpr float kListLeft = 640.0f;
}

SellLayer* SellLayer::create(const Callback& callback) {
    return eng::CreateAutoreleased<SellLayer>(callback);
}

bool SellLayer::init(const Callback& callback) {
    if (!eng::Layer::init()) return false;
    callback_ = callback;
    const float w = visibleSize_.width, h = visibleSize_.height;
    // At least 140 below the rows stays free for the page label and the buttons. A height of 720
    // gives 580 / 50, so 11 rows, the lowest ending at 170.
    rows_ = std::max(static_cast<int>((h - 140) / 50), 1);

    eng::Menu* rowMenu = AddMenu(this, 0);
    eng::Menu* menu = AddMenu(this, 10);
    if (!rowMenu || !menu) return false;
    rowMenu->setTag(1000);
    rowMenu->setName("rows");
    menu->setName("menu");

    TradeList::Layout layout;
    layout.name = "item";
    layout.x = kListLeft;
    layout.width = w - kListLeft;
    layout.top = h;
    layout.rows = rows_;
    layout.prev = eng::Vec2(690, 50);
    layout.next = eng::Vec2(w - 50, 50);
    layout.pageLabel = eng::Vec2((w - kListLeft) / 2 + kListLeft, 115);
    layout.pageFontSize = 18;
    layout.noItem = eng::Vec2((w - kListLeft) / 2 + kListLeft, h / 2 + 50);
    if (!list_.Build(
            this, rowMenu, menu, layout, [this](int i) { PushItem(i); }, [this] { Refresh(); }))
        return false;

    downtown::CreateBox(this, 135, h / 2 + 250, 200, 100);
    goldLabel_ = CreateLabel(this, "", 135, h / 2 + 270, 24, 20, -1);
    totalLabel_ = CreateLabel(this, "", 135, h / 2 + 230, 24, 20, -1);
    if (goldLabel_) goldLabel_->setName("gold");
    if (totalLabel_) totalLabel_->setName("total");

    keypad_ = InputNumberLayer::create();
    // Refresh, called at the end of init, uses the keypad without a null check, so it must exist
    // by then.
    if (!keypad_) return false;
    keypad_->setPosition(eng::Vec2(-300, -45));
    keypad_->setName("keypad");
    keypad_->SetCallback([this](eng::Ref* key) { PushInput(key); });
    addChild(keypad_, 30);

    eng::MenuItem* close = downtown::CreateCloseButton(menu, (w - kListLeft) / 2 + kListLeft, 50);
    if (!close) return false;
    close->setCallback([this](eng::Ref*) { PushBack(); });
    Refresh();
    return true;
}

Item* SellLayer::Selected() const {
    GameData* game = GameState::getGame();
    if (!game || !selected_) return nullptr;
    // Only pointers are compared, so an item that has left the list is never read through the old
    // selection.
    for (const auto& item : game->GetItemList())
        if (item.get() == selected_) return selected_;
    return nullptr;
}

void SellLayer::Refresh() {
    GameData* game = GameState::getGame();
    // The selection is validated before the rows are filled, so the highlight and the keypad's
    // visibility agree.
    selected_ = Selected();
    std::vector<TradeList::Entry> entries;
    if (game) {
        // One entry per item in list order, which lets PushItem use the row's index directly on
        // the item list.
        for (const auto& item : game->GetItemList())
            entries.push_back(
                {item->GetItemString(), item->GetSellPrice(), item.get() == selected_, nullptr});
    }
    list_.Show(entries);
    keypad_->setVisible(selected_ != nullptr);
    RefreshHeader();
}

void SellLayer::RefreshHeader() {
    if (goldLabel_) {
        goldLabel_->setString(downtown::GoldText());
        FitLabel(goldLabel_, 180);
    }
    if (totalLabel_) {
        totalLabel_->setString(downtown::TextWithNumber("TOTAL_COST", GetTotalCost()));
        FitLabel(totalLabel_, 180);
    }
}

int SellLayer::GetTotalCost() const {
    const Item* item = Selected();
    if (!item) return 0;
    // The 64-bit product keeps large sales from wrapping: 50,000 times 50,000 is 2,500,000,000,
    // which the clamp cuts to INT_MAX.
    const long long total = static_cast<long long>(item->GetSellPrice()) * keypad_->GetInputNumber();
    return static_cast<int>(std::clamp<long long>(total, 0, INT_MAX));
}

void SellLayer::PushItem(int index) {
    GameData* game = GameState::getGame();
    if (!game || index < 0 || index >= static_cast<int>(game->GetItemList().size())) return;
    selected_ = game->GetItemList()[static_cast<size_t>(index)].get();
    // Equipment is limited to one and starts at 1, so "ok" is enough. A stack of 5 starts at 0 and
    // takes up to 5; a stack of one also starts at 1. The keypad is set before Refresh because the
    // total is computed from its number.
    if (selected_->IsEquipment()) {
        keypad_->SetInputMax(1);
        keypad_->SetInputNumber(1);
    } else {
        keypad_->SetInputMax(selected_->GetCount());
        keypad_->SetInputNumber(selected_->GetCount() == 1 ? 1 : 0);
    }
    Refresh();
}

void SellLayer::PushInput(eng::Ref* key) {
    auto* node = dynamic_cast<eng::Node*>(key);
    if (!node || node->getName() != "ok") {
        RefreshHeader();
        return;
    }
    GameData* game = GameState::getGame();
    // The selection is looked up again here; if the item is gone, n becomes 0 and neither gold nor
    // items change.
    Item* item = Selected();
    const int n =
        std::min(keypad_->GetInputNumber(), item ? (item->IsEquipment() ? 1 : item->GetCount()) : 0);
    if (game && item && n > 0) {
        // A piece of equipment sells whole (its price already counts its level); a stack per unit.
        const long long price = static_cast<long long>(item->GetSellPrice()) * n;
        game->AddAsset("GOLD", static_cast<int>(std::min<long long>(price, INT_MAX)));
        game->DropItem(item, n);
    }
    // Clearing the selection before Refresh hides the keypad and brings the total back to 0.
    selected_ = nullptr;
    Refresh();
    GameState::getInstance()->PlayEffect("SELL");
}

void SellLayer::PushBack() {
    selected_ = nullptr;
    Refresh();
    if (callback_) callback_("back");
}
