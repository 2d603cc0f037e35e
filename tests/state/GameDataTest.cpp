/*
 * Exercises a run's state through its public calls: assets, item stacks, equipment, town stock and
 * the change of day. Catalog records come from a test data fixture, which has to exist before
 * GameState is asked for a kind or a run; RunFixture sets up both in that order. Items are looked
 * up by ID and mostly compared as lists of IDs, so the order of the inventory is part of what is
 * checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/DataFixture.h"
#include "catalog/GameSystem.h"
#include "engine/core/Log.h"
#include "state/GameData.h"
#include "state/file/JsonFile.h"

namespace {
ItemData* Kind(const char* id) {
    return GameState::getSystem()->FindItemData(id);
}

std::vector<std::string> ItemIds(const GameData& game) {
    std::vector<std::string> ids;
    for (const auto& item : game.GetItemList()) ids.push_back(item->GetData()->GetID());
    return ids;
}

// data is a member, so it is constructed before the constructor body calls CreateGame. game is a
// plain pointer to the run that GameState hands out, and must be fetched again after another
// CreateGame.
struct RunFixture {
    test::DataFixture data;
    GameData* game;
    RunFixture() {
        GameState::getInstance()->CreateGame();
        game = GameState::getGame();
    }
};
}  // namespace

TEST(Item, PointsPricesAndTexts) {
    test::DataFixture data;
    // A weapon's count is its strength, not a quantity: 3 shows as + 2, one less, and the sell
    // price grows with it, 3 * 50 = 150.
    Item sword(Kind("SWORD"), 3);
    EXPECT_EQ(sword.GetPoint(), 18);
    EXPECT_EQ(sword.GetItemString(), "검 + 2");
    EXPECT_EQ(sword.GetSellPrice(), 3 * 50);
    EXPECT_EQ(sword.GetPrice(), 303);
    EXPECT_EQ(sword.GetHelp(), "베기 +18");
    Item potions(Kind("POTION"), 3);
    EXPECT_EQ(potions.GetItemString(), "물약 x 3");
    EXPECT_EQ(potions.GetSellPrice(), 15);
    EXPECT_EQ(potions.GetHelp(), "HP 50");
    EXPECT_EQ(Item(Kind("POTION"), 1).GetItemString(), "물약");
    EXPECT_EQ(Item(Kind("ITEM0"), 1).GetSellPrice(), 5);
    EXPECT_EQ(Item(Kind("FOOD0"), 1).GetSellPrice(), 2);

    // Drop(5) on a stack of 2 stops at 0 rather than -3. The sword goes from 3 to 0 on Drop(1),
    // because its count is not a quantity to take from.
    potions.Drop(1);
    EXPECT_EQ(potions.GetCount(), 2);
    potions.Drop(0);
    EXPECT_EQ(potions.GetCount(), 2);
    potions.Drop(5);
    EXPECT_EQ(potions.GetCount(), 0);
    sword.Drop(1);
    EXPECT_EQ(sword.GetCount(), 0);

    Json::Value record;
    record["ID"] = "SWORD";
    record["COUNT"] = 2;
    // The kind is looked up by ID again, so the loaded item points at the same catalog record as a
    // new one.
    Item loaded(record);
    EXPECT_EQ(loaded.GetData(), Kind("SWORD"));
    EXPECT_EQ(loaded.ToJsonData(), record);
}

TEST(GameData, InitAppliesDefaultsWithinBounds) {
    RunFixture run;
    EXPECT_EQ(run.game->GetAsset("GOLD"), 500);
    EXPECT_EQ(run.game->GetAsset("CAPPED"), 10);
    EXPECT_EQ(run.game->GetAssetMax("TURN"), 200);
    // 500 - 1000 would be -500; the lower bound holds it at 0.
    run.game->AddAsset("GOLD", -1000);
    EXPECT_EQ(run.game->GetAsset("GOLD"), 0);

    eng::LogCapture log;
    EXPECT_EQ(run.game->GetAsset("NO_SUCH"), 0);
    run.game->SetAsset("NO_SUCH", 3);
    EXPECT_EQ(run.game->GetTextAsset("NO_SUCH"), "");
    EXPECT_TRUE(log.contains("[GameData::GetAsset] Invalid asset id : NO_SUCH"));
    EXPECT_TRUE(log.contains("[GameData::SetAsset] Invalid asset id : NO_SUCH"));
    EXPECT_TRUE(log.contains("[GameData::GetTextAsset] Invalid asset id : NO_SUCH"));
    run.game->SetTextAsset("BOAT_RECORD", "12.5");
    EXPECT_EQ(run.game->GetTextAsset("BOAT_RECORD"), "12.5");
}

TEST(GameData, NewGameAndNewChallenge) {
    RunFixture run;
    run.game->NewGame();
    std::vector<std::string> order;
    for (const auto& member : run.game->GetFamily()) order.push_back(member->GetData()->GetID());
    EXPECT_EQ(order, (std::vector<std::string>{"HERO", "DAUGHTER", "SON", "BABY", "FATHER", "WIFE"}));
    EXPECT_EQ(run.game->GetMe(), run.game->FindFamily("HERO"));
    EXPECT_EQ(run.game->GetDungeonInfo().party.size(), 6u);
    EXPECT_EQ(run.game->FindFamily("SON")->GetLevel(), 2);

    // The new run takes the place of the first one, so run.game is not used from here on.
    GameState::getInstance()->CreateGame();
    GameData* challenge = GameState::getGame();
    challenge->NewChallenge(GameState::getSystem()->FindCharacterData("PLAYER_DEVIL"));
    Character* me = challenge->GetMe();
    ASSERT_NE(me, nullptr);
    EXPECT_TRUE(me->IsChallenge());
    EXPECT_EQ(me->GetLove(), 5);
    EXPECT_TRUE(me->HasSkill("FINAL_BLOW"));
    EXPECT_EQ(challenge->GetAsset("GAME_MODE"), 1);
    EXPECT_EQ(challenge->GetAsset("KEY"), 11);
    EXPECT_EQ(challenge->GetAsset("LAST_FLOOR"), 1);
    EXPECT_EQ(ItemIds(*challenge), (std::vector<std::string>{"ITEM9", "ITEM0", "FOOD0"}));
    EXPECT_EQ(challenge->FindItem(Kind("ITEM0"))->GetCount(), 5);
}

TEST(GameData, StacksDropsAndSortsItems) {
    RunFixture run;
    GameData* game = run.game;
    // Potions merge into one stack, 1 + 2 = 3, while the two swords stay separate entries. The
    // null kind adds nothing.
    game->GetItem(Kind("SWORD"), 1, true);
    game->GetItem(Kind("POTION"), 1, true);
    game->GetItem(Kind("POTION"), 2, true);
    game->GetItem(Kind("SWORD"), 1, true);
    game->GetItem(Kind("MAIL"), 1, true);
    game->GetItem(Kind("FOOD0"), 1, true);
    game->GetItem(nullptr, 1, true);
    // By type (ITEM, FOOD, WEAPON, ARMOR) then by name.
    EXPECT_EQ(ItemIds(*game), (std::vector<std::string>{"POTION", "FOOD0", "SWORD", "SWORD", "MAIL"}));
    EXPECT_EQ(game->FindItem(Kind("POTION"))->GetCount(), 3);

    // Dropping all 3 potions takes the stack out of the list. Without a count, one of the two
    // swords goes and the other stays.
    game->DropItem(game->FindItem(Kind("POTION")), 3);
    game->DropItem(game->FindItem(Kind("SWORD")));
    game->DropItem(nullptr);
    EXPECT_EQ(ItemIds(*game), (std::vector<std::string>{"FOOD0", "SWORD", "MAIL"}));
}

TEST(GameData, EquippingMovesItemsBetweenListAndSlots) {
    RunFixture run;
    GameData* game = run.game;
    game->NewGame();
    Character* hero = game->GetMe();
    game->GetItem(Kind("SWORD"), 2, true);
    game->GetItem(Kind("AXE"), 1, true);
    game->GetItem(Kind("MAIL"), 1, true);
    game->GetItem(Kind("POTION"), 1, true);

    auto weapons = game->QueryWeaponList(hero);  // by point: sword 14, axe 20
    ASSERT_EQ(weapons.size(), 2u);
    EXPECT_EQ(weapons[0]->GetData()->GetID(), "AXE");
    EXPECT_TRUE(game->QueryWeaponList(game->FindFamily("DAUGHTER")).empty());  // no SLASH

    // weapons is a list of its own, so index 0 still means the axe after the sword has left the
    // inventory.
    game->EquipWeapon(hero, weapons[1]);
    game->EquipWeapon(hero, weapons[0]);  // the sword goes back in sorted position
    EXPECT_EQ(hero->GetEquipedWeapon()->GetData()->GetID(), "AXE");
    EXPECT_EQ(ItemIds(*game), (std::vector<std::string>{"POTION", "SWORD", "MAIL"}));
    game->EquipArmor(hero, game->QueryArmorList()[0]);
    game->TakeOffWeapon(hero);
    game->TakeOffWeapon2(hero);  // empty slot: nothing
    EXPECT_EQ(hero->GetEquipedWeapon(), nullptr);
    EXPECT_EQ(ItemIds(*game), (std::vector<std::string>{"POTION", "AXE", "SWORD"}));
    EXPECT_EQ(hero->GetEquipedArmor()->GetData()->GetID(), "MAIL");
    ASSERT_NE(game->GetTakeOffWeaponItem()->GetData(), nullptr);
    EXPECT_EQ(game->GetTakeOffArmorItem()->GetData()->GetID(), "TAKE_OFF_ARMOR");
}

TEST(GameData, TownStockOfTheCurrentNation) {
    RunFixture run;
    GameData* game = run.game;
    // The shop stock is worked out here, so the call is repeated after GAME_MODE or NATION
    // changes; mode 1 adds ITEM9 in front.
    game->CreateTownItem();
    auto ids = [](const std::vector<ItemData*>& list) {
        std::vector<std::string> out;
        for (auto* kind : list) out.push_back(kind->GetID());
        return out;
    };
    EXPECT_EQ(ids(game->GetShopItemList()), (std::vector<std::string>{"POTION", "FOOD0", "SWORD"}));
    EXPECT_EQ(ids(game->GetBookstoreItemList()), (std::vector<std::string>{"BOOK_SLASH"}));
    EXPECT_EQ(ids(game->GetMakeItemList()), (std::vector<std::string>{"AXE", "SWORD"}));
    EXPECT_EQ(ids(game->GetCookItemList()), (std::vector<std::string>{"FOOD0"}));
    game->SetAsset("GAME_MODE", 1);
    game->CreateTownItem();
    EXPECT_EQ(ids(game->GetShopItemList()), (std::vector<std::string>{"ITEM9", "POTION", "FOOD0", "SWORD"}));
    game->SetAsset("NATION", 5);  // no record: the stock stays, the lists are empty
    game->CreateTownItem();
    EXPECT_EQ(game->GetShopItemList().size(), 4u);
    EXPECT_TRUE(game->GetMakeItemList().empty());
}

TEST(GameData, NextDaySavesAndStartsTheDaysStory) {
    RunFixture run;
    GameData* game = run.game;
    game->NewGame();
    std::vector<std::pair<int, std::string>> switches;
    // Records scene switches instead of performing them. Compact JSON has its keys in ascending
    // order, so the parameters can be compared as plain text.
    GameState::getInstance()->SetSceneSwitcher(
        [&](int scene, const Json::Value& p) { switches.emplace_back(scene, ToCompactJson(p)); });

    // The step from 29 to 30 reaches nation 1, writes slot 0 and starts page 301; NextDay returns
    // true because a story scene was started.
    game->SetAsset("TURN", 29);
    EXPECT_TRUE(game->NextDay());
    EXPECT_EQ(game->GetAsset("TURN"), 30);
    EXPECT_EQ(game->GetAsset("NATION"), 1);
    EXPECT_TRUE(run.data.WritableHas("game0.sav"));
    EXPECT_EQ(GameState::getInstance()->GetSaveFilename(), "game0.sav");
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches[0].first, 7);
    EXPECT_EQ(switches[0].second, "{\"BACK\":\"BG_NATION1\",\"NEXT_SCENE\":6,\"PAGE\":301}\n");

    switches.clear();
    EXPECT_FALSE(game->NextDay());  // an ordinary day
    EXPECT_TRUE(switches.empty());
    EXPECT_EQ(game->GetAsset("NATION"), 1);

    // A pending event gives the page number itself, 1100, and is set back to 0 so that it does not
    // play again the next day.
    game->SetAsset("TOWER_END_EVENT", 1100);
    EXPECT_TRUE(game->NextDay());
    EXPECT_EQ(game->GetAsset("TOWER_END_EVENT"), 0);
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches[0].second, "{\"BACK\":\"FIRST_BACK\",\"NEXT_SCENE\":6,\"PAGE\":1100}\n");
}
