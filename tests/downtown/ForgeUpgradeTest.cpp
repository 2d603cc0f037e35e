/*
 * Checks the forge, the kitchen and the upgrade bench: what a recipe needs, what is paid and what
 * stays selected afterwards. Each test gives the run gold and materials, refreshes the screen so
 * that it sees them, chooses a row and then compares the run with the sums expected. Two tests
 * skip the screen and call the crafting functions directly with recipes built from JSON, so that
 * they do not depend on the catalogue's own recipes.
 */
#include <json/json.h>

#include <string>
#include <vector>

#include "DowntownFixture.h"
#include "catalog/CharacterData.h"
#include "downtown/Crafting.h"
#include "downtown/ForgeLayer.h"
#include "downtown/UpgradeLayer.h"
#include "engine/render/Sprite.h"
#include "state/Character.h"

namespace {
using downtowntest::DowntownTest;

// Gives -1 when the kind is not in the list, and Select passes that on unchanged.
int IndexOf(const std::vector<ItemData*>& list, const ItemData* kind) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == kind) return static_cast<int>(i);
    return -1;
}

struct Forge : DowntownTest {
    ForgeLayer* forge = nullptr;
    std::vector<std::string> heard;
    void SetUp() override {
        DowntownTest::SetUp();
        // Set before the forge is created and before a test asks the run for its recipes.
        run_->SetAsset("NATION", 0);
        forge = Open(ForgeLayer::create([this](const std::string& key) { heard.push_back(key); }), "forge");
        ASSERT_NE(forge, nullptr);
    }
    // The row is a position in the list handed to Refresh, so both calls must use the same list.
    void Select(const char* id, const std::vector<ItemData*>& list) {
        forge->Refresh(list);
        forge->PushItem(IndexOf(list, Kind(id)));
    }
};

// The village forge's wooden sword: 100 gold and 2 wood.
TEST_F(Forge, MakesAWeaponOnlyWithGoldAndMaterialsAndThenLetsGoOfIt) {
    const auto list = run_->GetMakeItemList();
    // 150 gold covers the price of 100, so the one missing wood is the only thing that blocks the
    // sword.
    run_->SetAsset("GOLD", 150);
    run_->GetItem(Kind("MAT_WOOD"), 1, true);
    Select("WPN_SWORD1", list);
    EXPECT_EQ(game_->Text("forge/info/price"), "100G");
    EXPECT_EQ(game_->Text("forge/info/count0"), "1 / 2");
    EXPECT_EQ(game_->Text("forge/info/status"), "Not enough materials.");
    EXPECT_FALSE(Shown("forge/menu/make"));

    run_->GetItem(Kind("MAT_WOOD"), 2, true);
    // Without a list, Refresh keeps the current rows and the chosen one and only reads the run
    // again.
    forge->Refresh();
    EXPECT_FALSE(Shown("forge/info/status"));
    ASSERT_TRUE(Shown("forge/menu/make"));
    EXPECT_FALSE(Shown("forge/menu/make_all"));  // bulk making is for dishes
    ASSERT_TRUE(Tap("forge/menu/make"));
    // 150 less 100 gold; the wood went from 1 to 3 with the second gift, and 2 of it were used.
    EXPECT_EQ(Gold(), 50);
    EXPECT_EQ(Owned("MAT_WOOD"), 1);
    EXPECT_NE(run_->FindItem(Kind("WPN_SWORD1")), nullptr);
    // A weapon is let go as soon as it is made, while the animation still plays; the info panel is
    // checked only after that has ended.
    EXPECT_EQ(forge->GetSelected(), nullptr);
    EXPECT_TRUE(Shown("forge/make_anim"));
    EXPECT_FALSE(Shown("forge/menu/make"));
    game_->Seconds(0.6f);
    EXPECT_FALSE(Shown("forge/make_anim"));
    EXPECT_FALSE(Shown("forge/info"));
}

// Both short: the gold is named first, and the price turns red.
TEST_F(Forge, StatusSaysGoldBeforeMaterials) {
    run_->SetAsset("GOLD", 99);
    Select("WPN_SWORD1", run_->GetMakeItemList());
    EXPECT_EQ(game_->Text("forge/info/status"), "Not enough gold.");
    // Exactly the price is enough, so only the missing wood is left to report.
    run_->SetAsset("GOLD", 100);
    forge->Refresh();
    EXPECT_EQ(game_->Text("forge/info/status"), "Not enough materials.");
}

// Rice balls (FOOD1): 30 gold, 1 rice and 1 salt. Cooking keeps the dish chosen.
TEST_F(Forge, CooksOneOrAllAndKeepsTheDish) {
    const auto dishes = run_->GetCookItemList();
    // One dish takes the gold from 1000 to 970. Salt then limits the batch to min(6, 4) = 4
    // dishes, which cost 120 and leave 850.
    run_->SetAsset("GOLD", 1000);
    run_->GetItem(Kind("MAT_RICE"), 7, true);
    run_->GetItem(Kind("MAT_SALT"), 5, true);
    Select("FOOD1", dishes);
    ASSERT_TRUE(Shown("forge/menu/make_all"));
    ASSERT_TRUE(Tap("forge/menu/make"));
    EXPECT_EQ(Owned("FOOD1"), 1);
    EXPECT_EQ(Gold(), 970);
    EXPECT_TRUE(Shown("forge/cook_anim"));
    EXPECT_EQ(forge->GetSelected(), Kind("FOOD1"));
    game_->Seconds(0.6f);
    ASSERT_TRUE(Tap("forge/menu/make_all"));  // 6 rice, 4 salt: four more
    EXPECT_EQ(Owned("FOOD1"), 5);
    EXPECT_EQ(Owned("MAT_RICE"), 2);
    EXPECT_EQ(Owned("MAT_SALT"), 0);
    EXPECT_EQ(Gold(), 850);
    game_->Seconds(0.6f);
    EXPECT_EQ(game_->Text("forge/info/status"), "Not enough materials.");
}

TEST_F(Forge, MakeAllWithoutEnoughGoldWarnsAndChangesNothing) {
    const auto dishes = run_->GetCookItemList();
    run_->SetAsset("GOLD", 50);
    run_->GetItem(Kind("MAT_RICE"), 3, true);
    run_->GetItem(Kind("MAT_SALT"), 3, true);
    Select("FOOD1", dishes);
    // Called directly, so the method's own check is met whether or not the button shows. 50 gold
    // would pay for one dish, but the batch is refused as a whole and not cut down.
    forge->PushMakeAll();  // three would cost 90
    EXPECT_NE(game_->Find("forge/warning"), nullptr);
    EXPECT_EQ(Gold(), 50);
    EXPECT_EQ(Owned("FOOD1"), 0);
}

TEST_F(Forge, ClosingClearsTheChoiceAndReportsBack) {
    Select("WPN_SWORD1", run_->GetMakeItemList());
    ASSERT_TRUE(Tap("forge/menu/close"));
    EXPECT_EQ(heard, std::vector<std::string>{"back"});
    EXPECT_EQ(forge->GetSelected(), nullptr);
}

// The check and the payment walk the same list, all of it, and a weapon used as a material counts
// (and is paid) by pieces, not by its upgrade level.
TEST_F(Forge, RecipesOfManyMaterialsAndOfWeaponsAreCheckedAsTheyArePaid) {
    // Nine materials without a number need 1 each, and the sword's ":2" asks for two pieces, which
    // makes ten needs.
    Json::Value record;
    record["ID"] = "TEST_RELIC";
    record["TYPE"] = "WEAPON";
    record["PRICE"] = 10;
    record["MATERIAL"] =
        "MAT_WOOD MAT_IRON MAT_CLOTH MAT_HERB MAT_HONEY MAT_FISH MAT_SALT MAT_RICE MAT_STAR WPN_SWORD1:2";
    const ItemData relic(record);
    const auto needs = crafting::Needs(&relic);
    ASSERT_EQ(needs.size(), 10u);
    for (const char* id :
         {"MAT_WOOD", "MAT_IRON", "MAT_CLOTH", "MAT_HERB", "MAT_HONEY", "MAT_FISH", "MAT_SALT", "MAT_RICE"})
        run_->GetItem(Kind(id), 1, true);
    // For a weapon the amount is its level plus one, so 3 gives a single piece at +2.
    run_->GetItem(Kind("WPN_SWORD1"), 3, true);  // one sword at +2: one piece, not three
    EXPECT_EQ(crafting::OwnedAmount(*run_, Kind("WPN_SWORD1")), 1);
    EXPECT_FALSE(crafting::HasMaterials(*run_, needs));  // the ninth (star) and the swords are short

    run_->GetItem(Kind("MAT_STAR"), 1, true);
    // A second piece at +0 meets the need for two, although the levels differ.
    run_->GetItem(Kind("WPN_SWORD1"), 1, true);
    ASSERT_TRUE(crafting::HasMaterials(*run_, needs));
    run_->GetItem(Kind("WPN_SWORD1"), 1, true);  // a third piece, at +0
    crafting::PayMaterials(*run_, needs);
    // The two least upgraded swords went; the +2 one stays.
    ASSERT_EQ(crafting::OwnedAmount(*run_, Kind("WPN_SWORD1")), 1);
    // A count of 3 is the +2 sword, so the payment took both +0 pieces.
    EXPECT_EQ(run_->FindItem(Kind("WPN_SWORD1"))->GetCount(), 3);
    EXPECT_EQ(Owned("MAT_STAR"), 0);
    EXPECT_EQ(Owned("MAT_WOOD"), 0);
}

// Make-all counts whole batches of every material; a dish of no materials makes none.
TEST_F(Forge, MakeAllCountsWholeBatches) {
    struct Case {
        const char* recipe;
        int fish, salt;  // owned before
        int times, fishLeft, saltLeft;
    };
    // The scarcest material decides: 7 fish at 2 each allow 3 batches and 5 salt allow 5, so 3 are
    // made, leaving 7 - 6 = 1 fish and 5 - 3 = 2 salt. The empty recipe has nothing to limit it
    // and must give 0, not an endless number.
    const Case cases[] = {
        {"MAT_FISH:2 MAT_SALT:1", 7, 5, 3, 1, 2},
        {"MAT_FISH:2 MAT_SALT:1", 1, 5, 0, 1, 5},
        {"MAT_FISH:0 MAT_SALT:2", 4, 5, 2, 4, 1},  // a need of 0 limits nothing
        {"", 7, 5, 0, 7, 5},
    };
    // Each case empties the run's items first, since leftovers from the case before would add to
    // the amounts given.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recipe);
        while (!run_->GetItemList().empty()) run_->DropItem(run_->GetItemList().front().get(), 1000);
        run_->GetItem(Kind("MAT_FISH"), c.fish, true);
        run_->GetItem(Kind("MAT_SALT"), c.salt, true);
        Json::Value record;
        record["ID"] = "TEST_DISH";
        record["TYPE"] = "FOOD";
        record["MATERIAL"] = c.recipe;
        const ItemData dish(record);
        const auto needs = crafting::Needs(&dish);
        const int times = crafting::AffordableTimes(*run_, needs);
        EXPECT_EQ(times, c.times);
        // When times is 0, as in the second and last cases, this must take nothing.
        crafting::PayMaterials(*run_, needs, times);
        EXPECT_EQ(Owned("MAT_FISH"), c.fishLeft);
        EXPECT_EQ(Owned("MAT_SALT"), c.saltLeft);
    }
}

TEST_F(Forge, AnimationsRunTheirThreeFramesForever) {
    eng::Sprite* cook = forge->GetCookSprite();
    ASSERT_NE(cook, nullptr);
    // The action runs from creation, even while the sprite is still hidden.
    EXPECT_EQ(cook->getNumberOfRunningActions(), 1u);
    EXPECT_NE(forge->GetMakeSprite(), nullptr);
    EXPECT_FALSE(Shown("forge/cook_anim"));
}

struct Upgrade : DowntownTest {
    UpgradeLayer* bench = nullptr;
    void SetUp() override {
        DowntownTest::SetUp();
        bench = Open(UpgradeLayer::create({}), "upgrade");
        ASSERT_NE(bench, nullptr);
    }
    // Compares the piece itself and not its kind, since two pieces of one kind can differ in level
    // and carrier.
    int IndexOfPiece(const Item* piece) const {
        const auto& list = bench->GetList();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].item == piece) return static_cast<int>(i);
        return -1;
    }
};

// A +0 wooden sword (price 100, 2 wood) costs 100 gold and 2 wood; at +1 it costs 200 and 4.
TEST_F(Upgrade, CostGrowsWithTheLevelAndTheCarriedPieceIsTheOneUpgraded) {
    Character* hero = run_->GetMe();
    run_->GetItem(Kind("WPN_SWORD1"), 1, true);
    run_->EquipWeapon(hero, run_->FindItem(Kind("WPN_SWORD1")));
    // Read from the hero, because equipping moves the piece out of the run's items.
    Item* sword = hero->GetEquipedWeapon();
    ASSERT_NE(sword, nullptr);
    // 6 wood and 300 gold cover both upgrades exactly, 2 + 4 and 100 + 200, so both end at 0.
    run_->GetItem(Kind("MAT_WOOD"), 6, true);
    run_->SetAsset("GOLD", 300);
    // The bench was opened before these items were given, so it has to read the run again.
    bench->Refresh();
    const int row = IndexOfPiece(sword);
    ASSERT_EQ(row, 0);  // carried pieces come first
    EXPECT_EQ(bench->GetList()[0].carrier, hero);
    EXPECT_NE(game_->Find("upgrade/rows/item0")->getChildByTag(TradeList::kRowFaceTag), nullptr);

    bench->PushItem(row);
    EXPECT_EQ(game_->Text("upgrade/info/price"), "100G");
    ASSERT_TRUE(Tap("upgrade/menu/upgrade"));
    EXPECT_EQ(sword->GetCount(), 2);
    EXPECT_EQ(Gold(), 200);
    EXPECT_EQ(Owned("MAT_WOOD"), 4);
    // Unlike a weapon made at the forge, the piece stays chosen, so it can be upgraded again
    // without picking its row.
    EXPECT_EQ(bench->GetSelected(), sword);
    game_->Seconds(0.6f);
    EXPECT_EQ(game_->Text("upgrade/info/price"), "200G");
    EXPECT_EQ(game_->Text("upgrade/info/count0"), "4 / 4");
    ASSERT_TRUE(Tap("upgrade/menu/upgrade"));
    EXPECT_EQ(sword->GetCount(), 3);
    EXPECT_EQ(Gold(), 0);
    EXPECT_EQ(Owned("MAT_WOOD"), 0);
    EXPECT_EQ(run_->FindItem(Kind("WPN_SWORD1")), nullptr);  // no copy appeared in the items
    game_->Seconds(0.6f);
    EXPECT_EQ(game_->Text("upgrade/rows/item0/Text"), sword->GetItemString());
}

TEST_F(Upgrade, PiecesInTheItemsHaveNoFaceAndShortGoldHidesTheButton) {
    run_->GetItem(Kind("ARM_CLOTH"), 1, true);
    run_->GetItem(Kind("MAT_CLOTH"), 2, true);
    run_->SetAsset("GOLD", 10);
    bench->Refresh();
    // Only the armour is listed; the cloth is a material and gets no row.
    ASSERT_EQ(bench->GetList().size(), 1u);
    EXPECT_EQ(bench->GetList()[0].carrier, nullptr);
    EXPECT_EQ(game_->Find("upgrade/rows/item0")->getChildByTag(TradeList::kRowFaceTag), nullptr);
    // The two cloth are there, but 10 gold is too little, so the status names the gold.
    bench->PushItem(0);
    EXPECT_FALSE(Shown("upgrade/menu/upgrade"));
    EXPECT_EQ(game_->Text("upgrade/info/status"), "Not enough gold.");
}

}  // namespace
