/*
 * Lets the player collect goods in a basket and pay for them together. Refresh takes a pointer to
 * the stock list, and PushItem and PushBasket move single entries between that list and basket_,
 * so a kind is in one or the other. PushBuy turns the basket into items, while PushClear and
 * PushBack return it to the stock through ReturnBasket. Each change ends in Refresh, which refills
 * both lists and recomputes the total and the buttons.
 */
#include "downtown/ShopLayer.h"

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
#include "ui/WidgetBuilder.h"

namespace {
constexpr float kStockLeft = 716.0f;  // the stock list's left edge; the basket fills the left part

std::vector<TradeList::Entry> EntriesOf(const std::vector<ItemData*>& kinds) {
    std::vector<TradeList::Entry> entries;
    entries.reserve(kinds.size());
    // Rows here are never marked as selected and have no face, because a press moves the goods at
    // once.
    for (const ItemData* kind : kinds) entries.push_back({kind->GetName(), kind->GetPrice(), false, nullptr});
    return entries;
}
}  // namespace

ShopLayer* ShopLayer::create(const Callback& callback) {
    return eng::CreateAutoreleased<ShopLayer>(callback);
}

bool ShopLayer::init(const Callback& callback) {
    if (!eng::Layer::init()) return false;
    callback_ = callback;
    const float w = visibleSize_.width, h = visibleSize_.height;
    // The minimum is 2, not 1, because the basket gets one row fewer and still needs at least one.
    rows_ = std::max(static_cast<int>((h - 140) / 50), 2);

    eng::Menu* rowMenu = AddMenu(this, 0);
    eng::Menu* menu = AddMenu(this, 10);
    if (!rowMenu || !menu) return false;
    rowMenu->setTag(1000);
    rowMenu->setName("rows");
    menu->setName("menu");

    TradeList::Layout stock;
    stock.name = "stock";
    stock.x = kStockLeft;
    // With a width of 1280 each list is 564 wide, which leaves 152 between them for the 150-wide
    // buy and clear buttons.
    stock.width = w - kStockLeft;
    stock.top = h;
    stock.rows = rows_;
    stock.firstTag = 1001;
    stock.prev = eng::Vec2(kStockLeft + 50, 50);
    stock.next = eng::Vec2(w - 50, 50);
    stock.pageLabel = eng::Vec2((w - kStockLeft) / 2 + kStockLeft, 50);
    stock.noItem = eng::Vec2((w - kStockLeft) / 2 + kStockLeft, h / 2 + 50);
    TradeList::Layout basket = stock;
    basket.name = "basket";
    basket.x = 0;
    // Starting 50 lower with one row fewer makes both lists end level. At height 720 the stock has
    // 11 rows from 720 and the basket 10 rows from 670, and both stop at 170.
    basket.top = h - 50;  // under the basket's title
    basket.rows = rows_ - 1;
    // Both lists put their rows into the same menu, so the tags must not meet: stock rows start at
    // 1001 and have room for 20 before the basket's.
    basket.firstTag = 1021;
    basket.prev = eng::Vec2(50, 50);
    basket.next = eng::Vec2(w - kStockLeft - 50, 50);
    basket.pageLabel = eng::Vec2((w - kStockLeft) / 2, 50);
    basket.noItem = eng::Vec2((w - kStockLeft) / 2, h / 2 + 50);
    const auto redraw = [this] { Refresh(); };
    if (!stockList_.Build(
            this, rowMenu, menu, stock, [this](int i) { PushItem(i); }, redraw))
        return false;
    if (!basketList_.Build(
            this, rowMenu, menu, basket, [this](int i) { PushBasket(i); }, redraw))
        return false;

    if (eng::Node* title = downtown::CreateBox(this, (w - kStockLeft) / 2, h - 25, w - kStockLeft, 50))
        CreateLabel(title, SystemText("BASKET"), (w - kStockLeft) / 2, 25, 24, 20, -1);
    downtown::CreateBox(this, w / 2, h / 2 + 200, 200, 100);
    goldLabel_ = CreateLabel(this, "", w / 2, h / 2 + 220, 24, 20, -1);
    totalLabel_ = CreateLabel(this, "", w / 2, h / 2 + 180, 24, 20, -1);
    if (goldLabel_) goldLabel_->setName("gold");
    if (totalLabel_) totalLabel_->setName("total");

    buyButton_ = downtown::CreateTintedButton(menu, SystemText("SHOP_BUY_CONFIRM"), w / 2, h / 2 + 50, 150,
                                              100, 125, 127, 255, "buy");
    clearButton_ = downtown::CreateTintedButton(menu, SystemText("CLEAR_BASKET"), w / 2, h / 2 - 100, 150,
                                                100, 205, 40, 37, "clear");
    if (!buyButton_ || !clearButton_) return false;
    buyButton_->setCallback([this](eng::Ref*) { PushBuy(); });
    clearButton_->setCallback([this](eng::Ref*) { PushClear(); });
    eng::MenuItem* close = downtown::CreateCloseButton(menu, w / 2, 50);
    if (!close) return false;
    close->setCallback([this](eng::Ref*) { PushBack(); });
    // The stock is still null at this point, so the first drawing shows two empty lists with the
    // buy and clear buttons hidden.
    Refresh();
    return true;
}

void ShopLayer::Refresh(std::vector<ItemData*>* stock) {
    // The pointer is kept, not a copy, so moves into the basket change the caller's own list,
    // which has to outlive its use here.
    stock_ = stock;
    Refresh();
}

void ShopLayer::Refresh() {
    // An empty list to refer to when there is no stock, so that the conditional below yields a
    // reference and copies nothing.
    static const std::vector<ItemData*> kEmpty;
    stockList_.Show(EntriesOf(stock_ ? *stock_ : kEmpty));
    basketList_.Show(EntriesOf(basket_));
    RefreshHeader();
}

void ShopLayer::RefreshHeader() {
    if (goldLabel_) {
        goldLabel_->setString(downtown::GoldText());
        FitLabel(goldLabel_, 180);
    }
    if (totalLabel_) {
        totalLabel_->setString(downtown::TextWithNumber("TOTAL_COST", GetTotalCost()));
        FitLabel(totalLabel_, 180);
    }
    if (buyButton_) buyButton_->setVisible(!basket_.empty());
    if (clearButton_) clearButton_->setVisible(!basket_.empty());
}

int ShopLayer::GetTotalCost() const {
    long long total = 0;
    for (const ItemData* kind : basket_) total += kind->GetPrice();
    return static_cast<int>(std::clamp<long long>(total, 0, INT_MAX));
}

void ShopLayer::PushItem(int index) {
    if (!stock_ || index < 0 || index >= static_cast<int>(stock_->size())) return;
    ItemData* kind = (*stock_)[static_cast<size_t>(index)];
    // If the stock holds the same kind twice, find removes the first of them. The pointers are
    // equal, so it makes no difference which one goes.
    stock_->erase(std::find(stock_->begin(), stock_->end(), kind));
    basket_.push_back(kind);
    Refresh();
}

void ShopLayer::PushBasket(int index) {
    if (index < 0 || index >= static_cast<int>(basket_.size())) return;
    ItemData* kind = basket_[static_cast<size_t>(index)];
    basket_.erase(std::find(basket_.begin(), basket_.end(), kind));
    if (stock_) {
        stock_->push_back(kind);
        // The returned kind was appended at the end, so the stock is sorted again before it is
        // shown.
        GameData::SortItemData(*stock_);
    }
    Refresh();
}

void ShopLayer::ReturnBasket() {
    if (stock_) {
        stock_->insert(stock_->end(), basket_.begin(), basket_.end());
        GameData::SortItemData(*stock_);
    }
    // The basket is emptied only after its contents are copied back, so a second call adds nothing
    // to the stock.
    basket_.clear();
}

void ShopLayer::PushClear() {
    ReturnBasket();
    Refresh();
}

void ShopLayer::PushBuy() {
    GameData* game = GameState::getGame();
    if (!game || basket_.empty()) return;
    const int total = GetTotalCost();
    // The whole basket is bought or nothing is: with too little gold the basket stays as it was,
    // and the player can take goods out and try again.
    if (game->GetAsset("GOLD") < total) {
        GameState::getInstance()->Warning(this, SystemText("NO_GOLD").c_str());
        return;
    }
    game->AddAsset("GOLD", -total);
    for (ItemData* kind : basket_) game->GetItem(kind, 1, false);
    // The basket is cleared without going back to the stock, and before Refresh, so the total
    // falls to 0 and both buttons disappear.
    basket_.clear();
    game->SortItem();
    Refresh();
    GameState::getInstance()->PlayEffect("SELL");
}

void ShopLayer::PushBack() {
    if (!callback_) return;
    // Unpaid goods go back before the callback runs, so the owner finds the stock complete when it
    // switches screens.
    ReturnBasket();
    Refresh();
    callback_("back");
}
