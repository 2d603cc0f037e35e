#pragma once

#include <functional>
#include <string>

#include "catalog/Handle.h"
#include "downtown/TradeList.h"
#include "engine/core/Layer.h"
#include "frame/core/GameProtocol.h"

namespace eng {
class Label;
class Ref;
}  // namespace eng
class InputNumberLayer;
class Item;

// Selling the family's items: pick one, type the quantity on the keypad, confirm. What members
// carry is not for sale; only the family's items are listed.
class SellLayer : public eng::Layer, public GameProtocol {
public:
    using Callback = std::function<void(const std::string& key)>;

    static SellLayer* create(const Callback& callback);
    using eng::Layer::init;
    bool init(const Callback& callback);

    void Refresh();
    void PushItem(int index);
    // The keypad's callback: "ok" sells, any other key only updates the total.
    void PushInput(eng::Ref* key);
    void PushBack();
    // Selling price of the selection times the number typed; 0 without a selection.
    int GetTotalCost() const;

    Item* GetSelected() const { return selected_; }
    InputNumberLayer* GetKeypad() const { return keypad_; }

    const char* getDescription() const override { return "SellLayer"; }

private:
    void RefreshHeader();
    // The selection, when it is still one of the family's items.
    Item* Selected() const;

    TradeList list_;
    int rows_ = 1;
    Callback callback_;
    eng::Label* goldLabel_ = nullptr;
    eng::Label* totalLabel_ = nullptr;
    InputNumberLayer* keypad_ = nullptr;
    Handle<Item> selected_;
};
