/*
 * Opens the town's shop and sell screens on a test run, works them by pushing rows and tapping
 * named nodes, and then reads back gold, items, stock and basket. Shop hands the run's own stock
 * list to the layer by pointer, so goods that move into the basket leave the very list the tests
 * look at. Sell works on the family's items, which the tests change first and then show with
 * Refresh before they pick a row. Rows are picked by index, so the index is looked up from the
 * item kind right before the push.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "DowntownFixture.h"
#include "downtown/SellLayer.h"
#include "downtown/ShopLayer.h"
#include "state/Character.h"
#include "ui/InputNumberLayer.h"

namespace {
using downtowntest::DowntownTest;

// The list has one pointer per unit, so five herbs are five equal pointers and counting the
// pointer counts the units.
int Units(const std::vector<ItemData*>& list, const ItemData* kind) {
    return static_cast<int>(std::count(list.begin(), list.end(), kind));
}
// Gives list.size(), not -1, when the kind is absent, so callers use it for a kind they know is in
// stock.
int IndexOf(const std::vector<ItemData*>& list, const ItemData* kind) {
    return static_cast<int>(std::find(list.begin(), list.end(), kind) - list.begin());
}

struct Shop : DowntownTest {
    ShopLayer* shop = nullptr;
    std::vector<std::string> heard;
    std::vector<ItemData*>* stock = nullptr;
    void SetUp() override {
        DowntownTest::SetUp();
        run_->SetAsset("NATION", 0);
        run_->CreateTownItem();
        stock = &run_->GetShopItemList();
        shop = Open(ShopLayer::create([this](const std::string& key) { heard.push_back(key); }), "shop");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use shop
        // without a check of their own.
        ASSERT_NE(shop, nullptr);
        shop->Refresh(stock);
    }
};

// The first shop sells five herbs at 30 gold; two cost exactly the 60 gold the family has.
TEST_F(Shop, BuysWithinTheGoldLeavesTheStockShortAndRefusesBeyondIt) {
    ItemData* herb = Kind("ITEM0");
    ASSERT_EQ(Units(*stock, herb), 5);
    run_->SetAsset("GOLD", 60);
    // The pushed unit leaves the stock and shifts the entries behind it, so the second push looks
    // the index up again.
    shop->PushItem(IndexOf(*stock, herb));
    shop->PushItem(IndexOf(*stock, herb));
    EXPECT_EQ(game_->Text("shop/total"), "Total 60G");
    ASSERT_TRUE(Shown("shop/menu/buy"));
    ASSERT_TRUE(Tap("shop/menu/buy"));
    EXPECT_EQ(Gold(), 0);
    EXPECT_EQ(Owned("ITEM0"), 2);
    EXPECT_EQ(Units(*stock, herb), 3);
    EXPECT_TRUE(shop->GetBasket().empty());
    EXPECT_FALSE(Shown("shop/menu/buy"));

    // A third herb costs 30 with 0 gold left: the buy button still takes the tap, but a warning
    // comes up and the herb stays in the basket.
    shop->PushItem(IndexOf(*stock, herb));
    ASSERT_TRUE(Tap("shop/menu/buy"));
    EXPECT_NE(game_->Find("shop/warning"), nullptr);
    EXPECT_EQ(Gold(), 0);
    EXPECT_EQ(Owned("ITEM0"), 2);
    EXPECT_EQ(shop->GetBasket().size(), 1u);

    // Closing puts the basket back; what was bought stays out of the stock for this visit.
    ASSERT_TRUE(Tap("shop/warning/CLOSE"));
    ASSERT_TRUE(Tap("shop/menu/close"));
    EXPECT_EQ(heard, std::vector<std::string>{"back"});
    EXPECT_TRUE(shop->GetBasket().empty());
    // The refused herb took the stock from 3 to 2, and closing brings it back to 3; 5 would mean
    // that the bought herbs had returned too.
    EXPECT_EQ(Units(*stock, herb), 3);
}

TEST_F(Shop, TappedRowsMoveBetweenStockAndBasketAndClearRestoresTheSortedStock) {
    const std::vector<ItemData*> before = *stock;
    const int rows = shop->GetRowsPerPage();
    ASSERT_EQ(rows, 14);  // (852 - 140) / 50
    // The basket has one row fewer: rows - 1 entries still fit on one page.
    for (int i = 0; i < rows - 1; ++i) ASSERT_TRUE(Tap("shop/rows/stock0"));
    EXPECT_EQ(shop->GetBasket().size(), static_cast<size_t>(rows - 1));
    EXPECT_FALSE(Shown("shop/menu/basket_next"));
    // Entry 14 is one more than the 13 that fit on a basket page, so a second page appears while
    // the first stays in view.
    ASSERT_TRUE(Tap("shop/rows/stock0"));
    EXPECT_TRUE(Shown("shop/menu/basket_next"));
    EXPECT_EQ(game_->Text("shop/basket_page"), "1/2");

    ItemData* returned = shop->GetBasket().front();
    const int inStock = Units(*stock, returned);
    ASSERT_TRUE(Tap("shop/rows/basket0"));
    EXPECT_EQ(Units(*stock, returned), inStock + 1);
    EXPECT_TRUE(std::is_sorted(stock->begin(), stock->end(), GameData::CompareItemDataType));

    ASSERT_TRUE(Tap("shop/menu/clear"));
    EXPECT_TRUE(shop->GetBasket().empty());
    // Compares entry by entry, so the order has to be restored as well as the units.
    EXPECT_EQ(*stock, before);
    EXPECT_FALSE(Shown("shop/menu/clear"));
}

TEST_F(Shop, AnEmptyStockSaysSo) {
    stock->clear();
    shop->Refresh(stock);
    EXPECT_TRUE(Shown("shop/stock_empty"));
    EXPECT_EQ(game_->Text("shop/stock_empty"), "Nothing here.");
    EXPECT_FALSE(Shown("shop/rows/stock0"));
}

struct Sell : DowntownTest {
    SellLayer* sell = nullptr;
    void SetUp() override {
        DowntownTest::SetUp();
        sell = Open(SellLayer::create({}), "sell");
        ASSERT_NE(sell, nullptr);
    }
    // Index of the first entry of this kind in the family's items, or -1 if there is none; two
    // swords are two entries, and the first one is found.
    int Row(const ItemData* kind) const {
        const auto& items = run_->GetItemList();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i]->GetData() == kind) return static_cast<int>(i);
        return -1;
    }
    // Clears first because the keypad may already show a number: a single item starts at 1, and a
    // typed digit would otherwise meet that.
    void Type(const std::string& digits) {
        ASSERT_TRUE(Tap("sell/keypad/clear"));
        for (char d : digits) ASSERT_TRUE(Tap(std::string("sell/keypad/num") + d));
    }
};

TEST_F(Sell, SellsWhatIsTypedUpToWhatIsOwned) {
    struct Case {
        const char* id;
        int count;  // a stack's size, or a piece's count (1 + its level)
        const char* typed;
        int gold;  // gold gained
        int left;  // units (or pieces) of the kind left
    };
    const Case cases[] = {
        {"ITEM0", 5, "3", 45, 2},        // herbs: price 30, sold for 15 each
        {"ITEM0", 5, "5", 75, 0},        // all of the stack: the entry goes
        {"ITEM0", 5, "9", 75, 0},        // the keypad stops at the 5 owned
        {"ITEM0", 5, "0", 0, 5},         // nothing typed: nothing sold
        {"WPN_SWORD1", 3, "1", 150, 0},  // a +2 sword of price 100 sells whole for 3 x 50
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " typed " + c.typed);
        while (!run_->GetItemList().empty()) run_->DropItem(run_->GetItemList().front().get(), 1000);
        run_->GetItem(Kind(c.id), c.count, true);
        run_->SetAsset("GOLD", 100);
        sell->Refresh();
        sell->PushItem(Row(Kind(c.id)));
        ASSERT_TRUE(Shown("sell/keypad"));
        // A piece of equipment sells as one whatever its level, so the sword made with count 3 is
        // capped at 1 while five herbs are capped at 5.
        EXPECT_EQ(sell->GetKeypad()->GetInputMax(), Kind(c.id)->IsEquipment() ? 1 : c.count);
        Type(c.typed);
        ASSERT_TRUE(Tap("sell/keypad/ok"));
        EXPECT_EQ(Gold(), 100 + c.gold);
        const int left = Kind(c.id)->IsEquipment() ? (run_->FindItem(Kind(c.id)) ? 1 : 0) : Owned(c.id);
        EXPECT_EQ(left, c.left);
        // The selection and the keypad go away after OK even when 0 was typed and nothing was
        // sold.
        EXPECT_EQ(sell->GetSelected(), nullptr);
        EXPECT_FALSE(Shown("sell/keypad"));
    }
}

TEST_F(Sell, KeypadStartsAtOneForASingleItemAndTheTotalFollowsTheTyping) {
    run_->GetItem(Kind("ITEM0"), 1, true);
    run_->GetItem(Kind("FOOD0"), 4, true);
    sell->Refresh();
    sell->PushItem(Row(Kind("ITEM0")));
    EXPECT_EQ(sell->GetKeypad()->GetInputNumber(), 1);
    EXPECT_EQ(game_->Text("sell/total"), "Total 15G");
    sell->PushItem(Row(Kind("FOOD0")));
    EXPECT_EQ(sell->GetKeypad()->GetInputNumber(), 0);
    Type("3");
    EXPECT_EQ(game_->Text("sell/total"), "Total 30G");  // bread: price 20, 10 each
}

// What a member carries is not in the family's items and so is never offered.
TEST_F(Sell, EquippedPiecesAreNotForSale) {
    run_->GetItem(Kind("WPN_SWORD1"), 1, true);
    run_->GetItem(Kind("WPN_SWORD1"), 2, true);
    Character* hero = run_->GetMe();
    // The equipped sword leaves the item list, so of the two entries one remains for the layer to
    // show.
    run_->EquipWeapon(hero, run_->GetItemList().front().get());
    sell->Refresh();
    ASSERT_EQ(run_->GetItemList().size(), 1u);
    EXPECT_TRUE(Shown("sell/rows/item0"));
    EXPECT_FALSE(Shown("sell/rows/item1"));
    EXPECT_EQ(game_->Text("sell/rows/item0/Text"), run_->GetItemList().front()->GetItemString());
}

}  // namespace
