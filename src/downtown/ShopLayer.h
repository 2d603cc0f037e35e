#pragma once

#include <functional>
#include <string>
#include <vector>

#include "downtown/TradeList.h"
#include "engine/core/Layer.h"
#include "frame/core/GameProtocol.h"

namespace eng {
class Label;
class MenuItem;
}  // namespace eng
class ItemData;

// The shop and the bookstore: goods move one by one from the stock into the basket, and the whole
// basket is paid at once. The stock is the run's own list, so what was bought stays out of it for
// the rest of the visit.
class ShopLayer : public eng::Layer, public GameProtocol {
public:
    using Callback = std::function<void(const std::string& key)>;

    static ShopLayer* create(const Callback& callback);
    using eng::Layer::init;
    bool init(const Callback& callback);

    // Adopts the stock list (owned by the run) and redraws; a null list shows an empty shop.
    void Refresh(std::vector<ItemData*>* stock);
    void Refresh();

    void PushItem(int index);
    void PushBasket(int index);
    void PushClear();
    void PushBuy();
    // Puts the basket back into the stock; the callback hears "back".
    void PushBack();
    int GetTotalCost() const;

    const std::vector<ItemData*>& GetBasket() const { return basket_; }
    int GetRowsPerPage() const { return rows_; }

    const char* getDescription() const override { return "ShopLayer"; }

private:
    void RefreshHeader();
    void ReturnBasket();

    TradeList stockList_;
    TradeList basketList_;
    int rows_ = 1;
    Callback callback_;
    std::vector<ItemData*>* stock_ = nullptr;
    std::vector<ItemData*> basket_;
    eng::Label* goldLabel_ = nullptr;
    eng::Label* totalLabel_ = nullptr;
    eng::MenuItem* buyButton_ = nullptr;
    eng::MenuItem* clearButton_ = nullptr;
};
