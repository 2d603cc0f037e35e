/*
 * Drives the town's item menu from outside: the tests tap scene nodes by path, then compare the
 * menu's mode, the texts shown and the family's state. SetUp gives each test a new game with the
 * town open; Give fills the bag, OpenBag shows it, and TapRow and TapTarget carry a choice on to a
 * family member. The same menu also lists skills and weapons, so some tests enter it by setting a
 * mode or from the status screen. Rows are found by the object they carry, so an open list has to
 * be refreshed after the bag is changed from the test.
 */
#include <gtest/gtest.h>

#include <string>

#include "TownFixture.h"
#include "catalog/ItemData.h"
#include "engine/core/String.h"
#include "frame/text/Hangul.h"
#include "frame/text/StringUtil.h"
#include "state/Item.h"
#include "town/layer/CharacterDetailLayer.h"
#include "town/layer/EventLayer.h"
#include "town/layer/MenuLayer.h"
#include "town/layer/StatusLayer.h"

namespace {

using namespace towntest;

// The item menu of a town opened on a fresh family, driven through its rows, panels and buttons.
struct Menu : TownTest {
    // Both point into the running scene and are not owned here. They are good from SetUp until
    // TearDown resets the game.
    Town* town = nullptr;
    MenuLayer* menu = nullptr;

    // Boot comes first because Open works on the game and run it creates. A fatal failure in here
    // keeps GoogleTest from running the test body, so the tests use town and menu unchecked.
    void SetUp() override {
        Boot();
        town = Open();
        ASSERT_NE(town, nullptr);
        menu = town->GetMenuLayer();
        ASSERT_NE(menu, nullptr);
    }
    // Returns the bag's own entry, so its count follows what the menu spends. Once the last piece
    // is gone the tests look the kind up again instead of reading this pointer. An unknown id is a
    // non-fatal failure with a null result, since ASSERT cannot be used in a function that returns
    // a value.
    Item* Give(const char* id, int count) {
        ItemData* kind = GameState::getSystem()->FindItemData(id);
        EXPECT_NE(kind, nullptr) << id;
        if (!kind) return nullptr;
        run->GetItem(kind, count, true);
        return run->FindItem(kind);
    }
    // Needs the town in its main menu, where the ITEM button is; a test that opens the bag twice
    // has to get back there first.
    void OpenBag() {
        Command("ITEM");
        ASSERT_EQ(menu->GetMode(), MenuLayer::MODE_ITEM_LIST);
    }
    // The visible row holding the item or skill, as a path to tap ("" when it is not on this page).
    std::string RowOf(const void* entry) const {
        for (int i = 1; i <= menu->GetRowsPerPage(); ++i) {
            const std::string path = "town/item_menu/list/menu/row" + std::to_string(i);
            eng::Node* row = game->Find(path);
            // Compared by address: the entry must be the very object the list shows, not an equal
            // one.
            if (row && row->isVisible() && row->getUserData() == entry) return path;
        }
        return "";
    }
    // A fatal failure here leaves only this helper, not the calling test, which runs on into its
    // own checks.
    void TapRow(const void* entry) {
        const std::string path = RowOf(entry);
        ASSERT_FALSE(path.empty()) << "no row on this page";
        ASSERT_TRUE(game->Tap(path));
    }
    // These are the item menu's own family panels, not those under town/panels that TapMember
    // touches.
    void TapTarget(Character* member) {
        ASSERT_TRUE(game->Tap("town/item_menu/panels/family/" + member->GetData()->GetID()));
    }
    std::string Warning() const { return game->Text("town/item_menu/warning/message"); }
    // Takes the boxes straight out of the tree, without a tap, until none is found. After it,
    // Warning can only read a message raised later.
    void CloseWarning() {
        while (eng::Node* box = game->Find("town/item_menu/warning")) box->removeFromParent();
    }
    // The question is asked by the town's event layer, not by the menu, so it is looked up under
    // the town and its button is pushed directly.
    void AnswerYes() {
        EventLayer* event = dynamic_cast<EventLayer*>(game->Find("town/event"));
        ASSERT_NE(event, nullptr);
        ASSERT_TRUE(event->isVisible());
        event->PushButton(event->GetYesButton());
    }
};

TEST_F(Menu, PagesWrapAroundBothWays) {
    // Thirty kinds of item over 14 rows a page: three pages.
    int kinds = 0;
    // The ids all differ because pieces of one kind share a single entry and would add no row.
    for (const auto* id : {"BOOK_HEAL_MAGIC",   "BOOK_AUTO_HP",     "BOOK_FEEL_TRAP",
                           "BOOK_FULL_SLEEP",   "BOOK_RUN_AWAY",    "BOOK_BOW",
                           "BOOK_SWORD",        "BOOK_SPEAR",       "BOOK_AUTO_SP",
                           "BOOK_FORESEE",      "BOOK_HUNGRY_SOUL", "BOOK_OPEN_KEY",
                           "BOOK_TALENT_SPEAR", "BOOK_ENDURE_ICE",  "BOOK_FIST",
                           "BOOK_ICE",          "BOOK_FEAR",        "BOOK_DUNG_SOUL",
                           "BOOK_TALENT_FIST",  "BOOK_KNOW_HEAL",   "BOOK_FIND_TRAP",
                           "BOOK_ENDURE_FIRE",  "BOOK_LION_CRY",    "BOOK_FIRE",
                           "BOOK_ASSASSIN",     "BOOK_AVOID_TRAP",  "BOOK_REMOVE_ILLUSION",
                           "BOOK_TALENT_FIRE",  "BOOK_TALENT_HEAL", "BOOK_KNOW_ASSASSIN"})
        if (Give(id, 1)) ++kinds;
    // Counted from the bag and not from kinds, so that anything a new game starts with is
    // included.
    const int total = static_cast<int>(run->GetItemList().size());
    ASSERT_GE(kinds, 30);
    ASSERT_EQ(menu->GetRowsPerPage(), 14);
    // Rounds up: 30 entries give 43 / 14 = 3 pages, while 28 give 41 / 14 = 2.
    const int pages = (total + 13) / 14;
    OpenBag();
    EXPECT_EQ(game->Text("town/item_menu/list/page"), "1/" + std::to_string(pages));
    // Going back from page 1 has to land on the last page; the tap on next further down wraps the
    // other way.
    ASSERT_TRUE(game->Tap("town/item_menu/list/menu/prev"));
    EXPECT_EQ(game->Text("town/item_menu/list/page"), std::to_string(pages) + "/" + std::to_string(pages));
    // The last page holds only what is left over; its other rows are hidden.
    const int onLast = total - 14 * (pages - 1);
    EXPECT_TRUE(Visible("town/item_menu/list/menu/row" + std::to_string(onLast)));
    // With 30 entries the last page holds 30 - 28 = 2, so row2 shows and row3 is hidden. A total
    // that divides by 14 fills the page, and there is no row 15 to ask about.
    if (onLast < 14) {
        EXPECT_FALSE(Visible("town/item_menu/list/menu/row" + std::to_string(onLast + 1)));
    }
    ASSERT_TRUE(game->Tap("town/item_menu/list/menu/next"));
    EXPECT_EQ(game->Text("town/item_menu/list/page"), "1/" + std::to_string(pages));

    // An empty bag pages nothing and says so.
    while (!run->GetItemList().empty()) run->DropItem(run->GetItemList().front().get(), 99);
    // The bag was emptied directly through the run, so the open list is told to rebuild itself.
    menu->Refresh();
    EXPECT_FALSE(Visible("town/item_menu/list/page"));
    EXPECT_EQ(game->Text("town/item_menu/list/empty"), State()->GetSystemString("NO_ITEM"));
    ASSERT_TRUE(game->Tap("town/item_menu/list/menu/close"));
    EXPECT_EQ(menu->GetMode(), MenuLayer::MODE_CLOSED);
    EXPECT_EQ(town->GetMode(), Town::MODE_MAIN);
}

TEST_F(Menu, APotionHealsAndTheLastOneReturnsToTheList) {
    Item* potion = Give("ITEM0", 2);
    ASSERT_NE(potion, nullptr);
    Character* son = Member("SON");
    // Taking off the maximum leaves 0 whatever the value was, as AddHp stops there. The single
    // point added next gives a known start of 1, with room to heal.
    son->AddHp(-son->GetHpMax());
    son->AddHp(1);
    const int before = son->GetHp();
    OpenBag();
    TapRow(potion);
    ASSERT_EQ(menu->GetMode(), MenuLayer::MODE_ITEM_TARGET);
    TapTarget(son);
    EXPECT_EQ(son->GetHp(), before + 50);
    EXPECT_EQ(potion->GetCount(), 1);
    EXPECT_EQ(menu->GetMode(), MenuLayer::MODE_ITEM_TARGET) << "one left: the next member may have it";

    // A member at full health is refused and nothing is spent.
    Character* father = Member("FATHER");
    // The refusal below means something only if the father really starts at full health.
    ASSERT_EQ(father->GetHp(), father->GetHpMax());
    TapTarget(father);
    EXPECT_EQ(Warning(), State()->GetSystemString("FULL_HP"));
    EXPECT_EQ(potion->GetCount(), 1);
    CloseWarning();

    // This spends the last piece. With nothing left to hand out, the menu has to drop its current
    // item and go back to the list by itself, unlike after the first potion. Healing is capped, so
    // the expected value is 101 or the son's maximum, whichever is lower.
    TapTarget(son);
    EXPECT_EQ(son->GetHp(), std::min(son->GetHpMax(), before + 100));
    EXPECT_EQ(menu->GetMode(), MenuLayer::MODE_ITEM_LIST);
    EXPECT_EQ(menu->GetCurrentItem(), nullptr);
    EXPECT_EQ(run->FindItem(GameState::getSystem()->FindItemData("ITEM0")), nullptr);
}

TEST_F(Menu, BooksTeachRaiseOrAreRefusedAndKept) {
    Character* son = Member("SON");
    // A skill without levels that the son knows already: refused, the book stays.
    son->GetSkillList().push_back(
        std::make_unique<Skill>(GameState::getSystem()->FindSkillData("KNOW_HEAL"), 1));
    Item* known = Give("BOOK_KNOW_HEAL", 1);
    ASSERT_NE(known, nullptr);
    OpenBag();
    TapRow(known);
    ASSERT_EQ(menu->GetMode(), MenuLayer::MODE_ITEM_TARGET);
    // The menu keeps the id of the skill the book teaches while a member is being chosen.
    EXPECT_EQ(menu->GetBookSkill(), "KNOW_HEAL");
    TapTarget(son);
    std::string duplicate = State()->GetSystemString("DUPLICATE_SKILL");
    // The expected text is built from the same system string, with the name passed through
    // han_GetNameUn before it replaces {WHO}.
    ReplaceString(duplicate, "{WHO}", han_GetNameUn(son->GetData()->GetName()));
    EXPECT_EQ(Warning(), duplicate);
    EXPECT_EQ(known->GetCount(), 1);
    CloseWarning();

    // A new skill is learnt at level 1 and the book is used up.
    ASSERT_TRUE(game->Tap("town/item_menu/info/menu/cancel"));
    ASSERT_EQ(menu->GetMode(), MenuLayer::MODE_ITEM_LIST);
    Item* fire = Give("BOOK_FIRE", 1);
    ASSERT_NE(fire, nullptr);
    // The book was given while the list was already open, so its row is looked for only after a
    // rebuild.
    menu->Refresh();
    TapRow(fire);
    Character* daughter = Member("DAUGHTER");
    ASSERT_FALSE(daughter->HasSkill("FIRE"));
    // A new skill needs a free place. Whether the daughter has one depends on the game data, so a
    // full list skips the rest instead of failing it.
    if (daughter->IsSkillFull()) GTEST_SKIP() << "the daughter starts with every skill place taken";
    TapTarget(daughter);
    ASSERT_TRUE(daughter->HasSkill("FIRE"));
    EXPECT_EQ(daughter->GetSkill("FIRE")->GetLevel(), 1);
    EXPECT_EQ(run->FindItem(GameState::getSystem()->FindItemData("BOOK_FIRE")), nullptr);
}

TEST_F(Menu, HealingMagicHealsFiveOrTenALevel) {
    Character* wife = Member("WIFE");
    Character* son = Member("SON");
    // Emptied so that the first pass surely runs without KNOW_HEAL and the row positions used at
    // the end are known.
    wife->GetSkillList().clear();
    wife->GetSkillList().push_back(
        std::make_unique<Skill>(GameState::getSystem()->FindSkillData("HEAL_MAGIC"), 3));
    wife->AddSp(wife->GetSpMax());
    const int cost = GameState::getSystem()->FindSkillData("HEAL_MAGIC")->GetSp();
    // The order matters: KNOW_HEAL is added in the second pass and never taken away, so the pass
    // without it must come first.
    for (bool knows : {false, true}) {
        if (knows)
            wife->GetSkillList().push_back(
                std::make_unique<Skill>(GameState::getSystem()->FindSkillData("KNOW_HEAL"), 1));
        son->AddHp(-son->GetHpMax());
        son->AddHp(1);
        // Read again in each pass, because the cast before has already spent its cost.
        const int sp = wife->GetSp();
        // The character is set before the mode, since the skill list shows the skills of the
        // current one. This enters the menu without going through the status screen.
        menu->SetCurrentCharacter(wife);
        menu->ChangeMode(MenuLayer::MODE_SKILL_LIST);
        TapRow(wife->GetSkill("HEAL_MAGIC"));
        ASSERT_EQ(menu->GetMode(), MenuLayer::MODE_SKILL_TARGET);
        TapTarget(son);
        // At level 3 the spell gives 3 * 5 = 15, or 3 * 10 = 30 with KNOW_HEAL, on top of the 1
        // point left to the son.
        EXPECT_EQ(son->GetHp(), 1 + (knows ? 30 : 15)) << "knows KNOW_HEAL: " << knows;
        EXPECT_EQ(wife->GetSp(), sp - cost);
        ASSERT_TRUE(game->Tap("town/item_menu/info/menu/cancel"));
        EXPECT_EQ(menu->GetMode(), MenuLayer::MODE_SKILL_LIST);
    }
    // Without the points the skill is refused.
    wife->AddSp(-wife->GetSp());
    TapRow(wife->GetSkill("HEAL_MAGIC"));
    EXPECT_EQ(Warning(), State()->GetSystemString("NO_SP"));
    EXPECT_EQ(menu->GetMode(), MenuLayer::MODE_SKILL_LIST);
    // A free skill place is shown but holds nothing to touch.
    const int places = wife->GetSkillMax();
    // The wife holds two skills by now, HEAL_MAGIC and KNOW_HEAL, so with more than two places
    // row3 is the first free one.
    ASSERT_GT(places, 2);
    ASSERT_TRUE(Visible("town/item_menu/list/menu/row3"));
    ASSERT_TRUE(game->Tap("town/item_menu/list/menu/row3"));
    EXPECT_EQ(menu->GetMode(), MenuLayer::MODE_SKILL_LIST);
}

TEST_F(Menu, ForgettingTakesTheSkillAndTheLastPieceSafely) {
    Character* son = Member("SON");
    SkillData* sword = GameState::getSystem()->FindSkillData("SWORD");
    SkillData* bow = GameState::getSystem()->FindSkillData("BOW");
    // The word final is special only in certain positions in C++, so it is a valid variable name
    // here.
    SkillData* final = GameState::getSystem()->FindSkillData("BLITZ");
    ASSERT_TRUE(sword && bow && final && sword->IsExistLevel() && bow->IsExistLevel());
    ASSERT_EQ(final->GetType(), SkillData::TYPE_FINAL);
    struct Case {
        const char* item;
        int level;
        // Levels the remaining skill gains. ITEM8 gives 2 when the forgotten skill was at level 12
        // and 1 when it was at level 3; ITEM3 gives none. BOW starts at 4, so the cases end at 6,
        // 5 and 4.
        int raise;
    } cases[] = {{"ITEM8", 12, 2}, {"ITEM8", 3, 1}, {"ITEM3", 12, 0}};
    for (const Case& c : cases) {
        // The list is rebuilt for every case, because the one before removed SWORD and may have
        // raised BOW.
        son->GetSkillList().clear();
        son->GetSkillList().push_back(std::make_unique<Skill>(sword, c.level));
        son->GetSkillList().push_back(std::make_unique<Skill>(bow, 4));
        Item* drink = Give(c.item, 1);
        ASSERT_NE(drink, nullptr);
        OpenBag();
        TapRow(drink);
        TapTarget(son);
        ASSERT_EQ(menu->GetMode(), MenuLayer::MODE_FORGET_SKILL) << c.item;
        TapRow(son->GetSkill("SWORD"));
        AnswerYes();
        EXPECT_FALSE(son->HasSkill("SWORD")) << c.item;
        ASSERT_TRUE(son->HasSkill("BOW"));
        EXPECT_EQ(son->GetSkill("BOW")->GetLevel(), 4 + c.raise) << c.item << " on level " << c.level;
        EXPECT_EQ(run->FindItem(GameState::getSystem()->FindItemData(c.item)), nullptr)
            << "the last piece is spent";
        // Forgetting closes the whole menu, where the last potion only went back to the list. The
        // next case relies on this, as OpenBag starts from the main menu.
        EXPECT_EQ(menu->GetMode(), MenuLayer::MODE_CLOSED);
        EXPECT_EQ(town->GetMode(), Town::MODE_MAIN);
    }

    // A FINAL skill cannot be forgotten.
    son->GetSkillList().push_back(std::make_unique<Skill>(final, 1));
    Item* drink = Give("ITEM3", 1);
    OpenBag();
    TapRow(drink);
    TapTarget(son);
    ASSERT_EQ(menu->GetMode(), MenuLayer::MODE_FORGET_SKILL);
    // The skill just appended, so the last in the list. It is refused by a warning as soon as its
    // row is tapped, with no question to answer.
    Skill* kept = son->GetSkillList().back().get();
    TapRow(kept);
    EXPECT_EQ(Warning(), State()->GetSystemString("FORGET_DISABLE"));
    EXPECT_TRUE(son->HasSkill(final->GetID()));
    EXPECT_EQ(drink->GetCount(), 1);
}

TEST_F(Menu, FoodFillsTheHungryAndIsRefusedOtherwise) {
    Item* bread = Give("FOOD0", 3);
    ASSERT_NE(bread, nullptr);
    Character* eater = nullptr;
    // Members with no satiety range cannot serve for this test. There is no break, so the last one
    // that qualifies is used.
    for (auto& member : run->GetFamily())
        if (member->GetData()->GetSatietyMax() > 0) eater = member.get();
    ASSERT_NE(eater, nullptr);
    OpenBag();
    TapRow(bread);
    // Full: not hungry, nothing spent.
    eater->AddSatiety(eater->GetData()->GetSatietyMax());
    TapTarget(eater);
    std::string full = State()->GetSystemString("NOT_HUNGRY");
    ReplaceString(full, "{WHO}", han_GetNameUn(eater->GetData()->GetName()));
    EXPECT_EQ(Warning(), full);
    EXPECT_EQ(bread->GetCount(), 3);
    CloseWarning();
    // Hungry: eats.
    eater->AddSatiety(-eater->GetSatiety());
    eater->ClearDung();
    TapTarget(eater);
    // One loaf fills 30 from an empty stomach, or up to the maximum where that is lower.
    EXPECT_EQ(eater->GetSatiety(), std::min(eater->GetData()->GetSatietyMax(), 30));
    EXPECT_EQ(bread->GetCount(), 2);
}

TEST_F(Menu, AnItemForTheTowerWarnsInTownAndIsStillReported) {
    std::vector<std::string> heard;
    // Records only messages that are strings; anything else sent to the callback is ignored.
    menu->SetCallback([&](eng::Ref* message) {
        if (auto* text = dynamic_cast<eng::String*>(message)) heard.push_back(text->getCString());
    });
    Item* hammer = Give("ITEM4", 1);
    ASSERT_NE(hammer, nullptr);
    OpenBag();
    TapRow(hammer);
    EXPECT_EQ(Warning(), hammer->GetHelp());
    EXPECT_EQ(menu->GetMode(), MenuLayer::MODE_ITEM_LIST);
    // Comparing the whole vector also proves that the use was reported exactly once, although the
    // menu showed a warning and stayed in its list.
    EXPECT_EQ(heard, (std::vector<std::string>{"USE_ITEM:BREAK_WALL"}));
}

TEST_F(Menu, TheStatusScreenEquipsAndTakesOffThroughTheWeaponList) {
    Character* son = Member("SON");
    // One of every weapon kind; the list offers those the son can hold.
    for (const char* id : {"WPN_SWORD1", "WPN_SPEAR1", "WPN_BOW1", "WPN_FIST1", "WPN_PAN1"}) {
        // An id missing from the data is passed over; the test needs just one weapon the son can
        // hold, which the check on the offered list ensures.
        if (ItemData* kind = GameState::getSystem()->FindItemData(id)) run->GetItem(kind, 1, true);
    }
    const std::vector<Item*> offered = run->QueryWeaponList(son);
    ASSERT_FALSE(offered.empty());
    Item* sword = offered.front();
    // Copied before equipping, so the later comparison does not have to go through the bag's
    // entry.
    const std::string name = sword->GetData()->GetName();
    Command("STATUS");
    StatusLayer* status = dynamic_cast<StatusLayer*>(game->Find("town/status/status"));
    ASSERT_NE(status, nullptr);
    // The detail layer must show the son before the mode changes, so that the weapons listed are
    // his.
    status->GetCharacterDetailLayer()->SetCharacter(son);
    status->ChangeMode(StatusLayer::MODE_WEAPON);
    ASSERT_EQ(menu->GetMode(), MenuLayer::MODE_WEAPON);
    TapRow(sword);
    ASSERT_NE(son->GetEquipedWeapon(), nullptr);
    EXPECT_EQ(son->GetEquipedWeapon()->GetData()->GetName(), name);
    // The list now starts with the take-off row.
    TapRow(run->GetTakeOffWeaponItem());
    EXPECT_EQ(son->GetEquipedWeapon(), nullptr);
    ASSERT_TRUE(game->Tap("town/item_menu/list/menu/close"));
    // Opened from the status screen, the list closes back to it and not to the main menu.
    EXPECT_EQ(status->GetMode(), StatusLayer::MODE_DETAIL);
    EXPECT_EQ(town->GetMode(), Town::MODE_STATUS);
}

}  // namespace

namespace {

TEST_F(Menu, TheBackKeyStepsBackOneScreenAtATime) {
    Item* potion = Give("ITEM0", 1);
    ASSERT_NE(potion, nullptr);
    OpenBag();
    TapRow(potion);
    ASSERT_EQ(menu->GetMode(), MenuLayer::MODE_ITEM_TARGET);
    game->Back();
    EXPECT_EQ(menu->GetMode(), MenuLayer::MODE_ITEM_LIST);
    // The town stays in its item mode while the menu steps back within itself, and leaves it only
    // when the second key press closes the list.
    EXPECT_EQ(town->GetMode(), Town::MODE_ITEM);
    game->Back();
    EXPECT_EQ(menu->GetMode(), MenuLayer::MODE_CLOSED);
    EXPECT_EQ(town->GetMode(), Town::MODE_MAIN);
    EXPECT_TRUE(Visible("town/main"));
}

}  // namespace
