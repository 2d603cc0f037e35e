// Battles on a floor, the bosses' pages, the endings, the war's victory and game over, and the
// items and skills used on the floor's cells, all through the real tower scene on stepped frames.

#include <tuple>

#include "catalog/JsonRead.h"
#include "catalog/SkillData.h"
#include "dungeon/TowerFixture.h"
#include "engine/core/String.h"
#include "engine/tilemap/TMXLayer.h"
#include "state/Item.h"
#include "state/Skill.h"
#include "town/layer/MenuLayer.h"

namespace {

using test::Tower;

// Expected messages come from the game's own string table, so the checks do not depend on the
// wording.
std::string Text(const std::string& key) {
    return GameState::getInstance()->GetSystemString(key);
}
int Tile(const std::string& id) {
    return GameState::getSystem()->GetTIleNumber(id);
}

// Adds to the tower fixture what a playthrough needs: recorded scene switches, prepared members
// and enemies, and helpers that use items and skills through the real menus. The helpers that use
// ASSERT leave only themselves on failure; the calling test goes on to its own checks.
struct Progress : Tower {
    // Each entry is a scene number with the parameters passed along, in the order the switches
    // were asked for.
    std::vector<std::pair<int, Json::Value>> switches;

    // Installs a switcher that writes scene changes down. Tests call it after Open, when the floor
    // already stands. The lambda holds this fixture's address, so it may be called only while the
    // fixture lives.
    void Record() {
        GameState::getInstance()->SetSceneSwitcher(
            [this](int scene, const Json::Value& p) { switches.emplace_back(scene, p); });
    }
    static Character* Member(const std::string& id) { return Run()->FindFamily(id); }
    // Gives the skill at level 1. A member who has it already keeps it as it is, so no skill is
    // listed twice.
    static void Learn(Character* member, const std::string& id) {
        SkillData* data = GameState::getSystem()->FindSkillData(id);
        ASSERT_NE(data, nullptr) << id;
        if (!member->HasSkill(id)) member->GetSkillList().push_back(std::make_unique<Skill>(data, 1));
    }
    // A test floor's number is its floor, and so its enemies' level: they are made again as on
    // the first floor.
    void Weaken(Dungeon* d) {
        Run()->SetAsset("LAST_FLOOR", 1);
        // The enemies are collected first and replaced afterwards, because erasing and adding
        // units changes the child list that the first loop walks. The name test is for a
        // beginning, so ENEMY2 and ENEMY3 match as well and bosses such as TOMAS do not.
        std::vector<std::tuple<std::string, int, int>> enemies;
        for (eng::Node* child : d->GetObjectNode()->getChildren())
            if (auto* unit = dynamic_cast<Unit*>(child); unit && unit->getName().rfind("ENEMY", 0) == 0)
                enemies.emplace_back(unit->getName(), unit->GetMapX(), unit->GetMapY());
        for (const auto& [id, x, y] : enemies) {
            d->EraseUnit(d->GetTileTag(x, y), false);
            d->AddObject(id, x, y, nullptr);
        }
        // The map objects are refreshed once all units are replaced, and the map mode is entered
        // last, so the tile buttons are built for the new enemies.
        d->RefreshMapObject();
        d->ChangeMode(Dungeon::MODE_MAP);
    }
    // Returns the bag's own entry, or null after a reported failure when the id is unknown.
    Item* Give(const char* id, int count = 1) {
        ItemData* kind = GameState::getSystem()->FindItemData(id);
        EXPECT_NE(kind, nullptr) << id;
        if (!kind) return nullptr;
        Run()->GetItem(kind, count, true);
        return Run()->FindItem(kind);
    }
    // An item that is no longer in the bag counts as 0, which is what is left after the last piece
    // is used.
    int CountOf(const char* id) {
        Item* item = Run()->FindItem(GameState::getSystem()->FindItemData(id));
        return item ? item->GetCount() : 0;
    }
    // Taps the item menu's row that holds the entry (an Item or a Skill).
    bool TapRow(const void* entry) {
        MenuLayer* menu = Floor()->GetMenuLayer();
        // Rows are named from row1, so the loop starts at 1 and includes the last row of the page.
        for (int i = 1; i <= menu->GetRowsPerPage(); ++i) {
            const std::string path = "dungeon/item_menu/list/menu/row" + std::to_string(i);
            eng::Node* row = game->Find(path);
            // The entry is matched by address, so it must be the very object the game holds. Only
            // rows of the page now shown are looked at.
            if (row && row->isVisible() && row->getUserData() == entry) {
                game->Tap(path);
                game->Frames(2);
                return true;
            }
        }
        return false;
    }
    // Expects the map with the menu closed. It ends right after the tap on the row, so the caller
    // finds a prompt, a cell choice or a warning.
    void UseItem(Item* item) {
        ASSERT_TRUE(game->Tap("dungeon/item"));
        game->Frames(2);
        ASSERT_EQ(Floor()->GetMode(), Dungeon::MODE_ITEM);
        ASSERT_TRUE(TapRow(item)) << "no row for the item";
    }
    // Skills are reached through the member's place on the party panel rather than the item
    // button; from the row on it goes as in UseItem.
    void UseSkill(Character* member, const std::string& id) {
        ASSERT_TRUE(game->Tap("dungeon/party/" + member->GetData()->GetID()));
        game->Frames(2);
        ASSERT_EQ(Floor()->GetMode(), Dungeon::MODE_SKILL);
        ASSERT_TRUE(TapRow(member->GetSkill(id))) << "no row for " << id;
    }
    std::string Warning() const { return game->Text("dungeon/warning/message"); }
    // Removes every node found under the warning's path, so no older box is left to be read by the
    // next Warning call.
    void CloseWarning() {
        while (eng::Node* box = game->Find("dungeon/warning")) box->removeFromParent();
    }
    // Steps frames until the battle screen is gone or a page opens over it.
    void FightToTheEnd(Dungeon* d, int frames = 3000) {
        // With several members the fight button is hidden until a fighter is chosen, and during a
        // running fight it need not be there, so it is tapped only when visible.
        if (eng::Node* fight = game->Find("dungeon/battle/menu/fight"); fight && fight->isVisible())
            game->Tap("dungeon/battle/menu/fight");
        // The floor may be left meanwhile (an ending): it is looked up again on every frame.
        for (int i = 0; i < frames; ++i) {
            Dungeon* now = Floor();
            // The address is compared before anything is read, so neither a null floor nor one
            // that has been replaced is touched. The frame limit keeps a battle that does not
            // finish from looping forever.
            if (now != d || !now->IsBattleShown() || now->IsStoryShown()) break;
            game->Frames(1);
        }
        game->Frames(2);
    }
    bool Visible(const std::string& path) const {
        eng::Node* node = game->Find(path);
        return node && node->isVisible();
    }
};

// ---------------------------------------------------------------- battles

TEST_F(Progress, AnAdjacentEnemyIsFoughtWonOrRunFrom) {
    Boot();
    Party({"HERO"});
    Character* hero = Member("HERO");
    // Level 20 against an enemy remade for floor 1 makes the win certain enough to test;
    // RecoverAll then fills the hero up for the new level.
    hero->SetLevel(20);
    hero->RecoverAll();
    Learn(hero, "RUN_AWAY");
    // A character's index in the string is its x: the hero S stands at 1 and the enemy E at 2,
    // hence Cell(2, 0) beside him.
    Dungeon* d = Open(8, FixedFloor({".SE.T"}));
    ASSERT_NE(d, nullptr);
    Weaken(d);

    // Run: the enemy stays beside the hero, RUN_AWAY's points are spent, the map is back.
    const int sp = hero->GetSp();
    game->Tap(Cell(2, 0));
    ASSERT_TRUE(d->IsBattleShown());
    EXPECT_EQ(d->GetMode(), Dungeon::MODE_BATTLE);
    // A party of one fights without being asked.
    EXPECT_EQ(d->GetBattleLayer()->GetFighter(), hero);
    EXPECT_EQ(d->GetMenuLayer()->GetCurrentCharacter(), hero);
    ASSERT_TRUE(Visible("dungeon/battle/menu/run"));
    game->Tap("dungeon/battle/menu/run");
    game->Frames(2);
    EXPECT_FALSE(d->IsBattleShown());
    EXPECT_EQ(d->GetMode(), Dungeon::MODE_MAP);
    EXPECT_EQ(Objects("ENEMY"), 1);
    EXPECT_EQ(hero->GetSp(), sp - 3);
    // Red marks the cell of the enemy that is still there; after the win the same cell has to be
    // white again.
    EXPECT_EQ(game->Find(Cell(2, 0))->getColor(), eng::Color3B(255, 0, 0));

    // Win: the enemy leaves the floor, the hero gains experience, the cell can be walked.
    const int exp = hero->GetExp();
    game->Tap(Cell(2, 0));
    ASSERT_TRUE(d->IsBattleShown());
    FightToTheEnd(d);
    EXPECT_FALSE(d->IsBattleShown());
    EXPECT_EQ(Objects("ENEMY"), 0);
    EXPECT_GT(hero->GetExp(), exp);
    while (PromptShown()) Answer("OK");  // a drop
    EXPECT_EQ(d->GetMode(), Dungeon::MODE_MAP);
    EXPECT_TRUE(game->Find(Cell(2, 0))->isVisible());
    EXPECT_EQ(game->Find(Cell(2, 0))->getColor(), eng::Color3B::WHITE);
}

TEST_F(Progress, ALostBattleOpensTheFightersOwnRetirePageThenGameOver) {
    Boot();
    Party({"HERO", "FATHER"});
    Character* hero = Member("HERO");
    Character* father = Member("FATHER");
    Dungeon* d = Open(8, FixedFloor({".SE.T"}));
    ASSERT_NE(d, nullptr);
    Weaken(d);
    // Leaves the hero a single point, so he cannot stand a hit and the battle is lost.
    hero->Damage(hero->GetHp() - 1);
    // Recording starts before the battle, since losing it leads on to a scene switch.
    Record();
    game->Tap(Cell(2, 0));
    ASSERT_TRUE(d->IsBattleShown());
    // Two members: the battle waits for a tap on the party panel.
    EXPECT_TRUE(Visible("dungeon/battle/select"));
    EXPECT_FALSE(Visible("dungeon/battle/menu/fight"));
    ASSERT_TRUE(game->Tap("dungeon/party/HERO"));
    game->Frames(2);
    EXPECT_EQ(d->GetBattleLayer()->GetFighter(), hero);
    game->Tap("dungeon/battle/menu/fight");
    game->Frames(2);
    // A tap during the fight changes the menu's member, not the fighter.
    game->Tap("dungeon/party/FATHER");
    EXPECT_EQ(d->GetMenuLayer()->GetCurrentCharacter(), father);
    EXPECT_EQ(d->GetBattleLayer()->GetFighter(), hero);
    FightToTheEnd(d);
    ASSERT_TRUE(d->IsStoryShown());
    // The retire page belongs to the fighter although FATHER is by now the menu's member. The next
    // check makes sure the two members' pages differ, as otherwise this one would prove nothing.
    EXPECT_EQ(d->GetStoryLayer()->GetPage(), hero->GetData()->GetRetireyEventPage());
    EXPECT_NE(hero->GetData()->GetRetireyEventPage(), father->GetData()->GetRetireyEventPage());
    ASSERT_TRUE(FinishStory());
    EXPECT_TRUE(d->IsEnded());
    // The search runs the other way round: the message on screen has to be a beginning of the full
    // text, so one shown only in part passes too.
    EXPECT_EQ(Text("GAME_OVER").rfind(game->Text("dungeon/game_over/message"), 0), 0u)
        << game->Text("dungeon/game_over/message");
    EXPECT_NE(eng::AudioEngine::getInstance()->getCurrentMusic().find("bgm_game_over"), std::string::npos);
    // Its button ends the day and goes back to town.
    ASSERT_TRUE(game->Tap("dungeon/game_over/CLOSE"));
    game->Frames(2);
    ASSERT_FALSE(switches.empty());
    EXPECT_EQ(switches.back().first, 5);
    EXPECT_EQ(JsonInt(switches.back().second, "NEXT_SCENE"), 6);
}

TEST_F(Progress, GameOverOnTheLastTowerNamesTheLeaderAndEndsTheRun) {
    Boot("KOR");
    Party({"SON", "HERO"});
    Character* son = Member("SON");
    Dungeon* d = Open(8, FixedFloor({".SE.T"}));
    ASSERT_NE(d, nullptr);
    Weaken(d);
    // STAGE is changed after the floor is open, so the fixed floor stays as it is and the game
    // over that follows sees stage 6.
    Run()->SetAsset("STAGE", 6);
    Record();
    // The son goes into the battle with no points left, so his fight can only be lost.
    son->Damage(son->GetHp());
    game->Tap(Cell(2, 0));
    ASSERT_TRUE(game->Tap("dungeon/party/SON"));
    game->Frames(2);
    FightToTheEnd(d);
    ASSERT_TRUE(FinishStory());
    ASSERT_TRUE(d->IsEnded());
    std::string text = Text("GAME_OVER2");
    // Up to the {WHO} mark the shown message must equal the table's text. What follows is shifted
    // by the name put in, so it is just searched for the son's name and for a leftover mark.
    const size_t at = text.find("{WHO}");
    ASSERT_NE(at, std::string::npos);
    const std::string shown = game->Text("dungeon/game_over/message");
    EXPECT_EQ(shown.substr(0, at), text.substr(0, at));
    EXPECT_NE(shown.find(son->GetData()->GetName()), std::string::npos) << shown;
    EXPECT_EQ(shown.find("{WHO}"), std::string::npos);
    ASSERT_TRUE(game->Tap("dungeon/game_over/CLOSE"));
    game->Frames(2);
    ASSERT_FALSE(switches.empty());
    // On this stage the button leads to scene 0 instead of to scene 5 and another day.
    EXPECT_EQ(switches.back().first, 0);
}

// ---------------------------------------------------------------- bosses and endings

TEST_F(Progress, TomasShowsHisMeetingPageBeforeTheFightAndHisDefeatPageAfter) {
    Boot();
    Party({"HERO"});
    Member("HERO")->SetLevel(30);
    Member("HERO")->RecoverAll();
    Dungeon* d = Open(8, FixedFloor({".S..T"}));
    ASSERT_NE(d, nullptr);
    // At 0 the boss has not been met, so his meeting page opens; the page itself sets the asset to
    // 1.
    Run()->SetAsset("TOMAS_BATTLE", 0);
    // A boss added by hand takes its level from the floor number, so that is set before AddObject.
    Run()->SetAsset("LAST_FLOOR", 1);
    Unit* tomas = d->AddObject("TOMAS", 2, 0, nullptr);
    ASSERT_NE(tomas, nullptr);
    ASSERT_NE(tomas->getUserData(), nullptr);
    d->RefreshMapObject();
    d->ChangeMode(Dungeon::MODE_MAP);
    game->Tap(Cell(2, 0));
    ASSERT_TRUE(d->IsStoryShown());
    EXPECT_EQ(d->GetStoryLayer()->GetPage(), 1080);
    ASSERT_TRUE(FinishStory());
    // The battle waited under the page; the page recorded the meeting.
    EXPECT_TRUE(d->IsBattleShown());
    EXPECT_EQ(Run()->GetAsset("TOMAS_BATTLE"), 1);
    Character* boss = d->GetBattleLayer()->GetEnemy();
    ASSERT_NE(boss, nullptr);
    // Takes all the boss's points at once, so the running battle ends in a win without depending
    // on anyone's strength.
    boss->Damage(boss->GetHp());
    FightToTheEnd(d);
    ASSERT_TRUE(d->IsStoryShown());
    // The defeat page comes first and the boss leaves the floor once it has been read.
    EXPECT_EQ(d->GetStoryLayer()->GetPage(), 1081);
    ASSERT_TRUE(FinishStory());
    EXPECT_EQ(Objects("TOMAS"), 0);
    EXPECT_FALSE(d->IsBattleShown());

    // Met again once the asset is set: straight to the fight.
    d->AddObject("TOMAS", 2, 0, nullptr);
    d->RefreshMapObject();
    while (PromptShown()) Answer("OK");
    d->ChangeMode(Dungeon::MODE_MAP);
    game->Tap(Cell(2, 0));
    EXPECT_TRUE(d->IsBattleShown());
    EXPECT_FALSE(d->IsStoryShown());
}

TEST_F(Progress, EachBossOpensItsMeetingPageUntilItsAssetIsSet) {
    struct Case {
        const char* id;
        const char* asset;
        int page;
    };
    const Case cases[] = {{"TOMAS", "TOMAS_BATTLE", 1080},
                          {"GRANDMA", "GRANDMA_BATTLE", 1090},
                          {"DEVIL", "DEVIL_BATTLE", 1110}};
    Boot();
    Party({"HERO"});
    for (const Case& c : cases) {
        // A new floor for every boss, so the battle left open by the case before does not reach
        // into the next one.
        Dungeon* d = Open(8, FixedFloor({".S..T"}));
        ASSERT_NE(d, nullptr);
        Run()->SetAsset("LAST_FLOOR", 1);
        Run()->SetAsset(c.asset, 0);
        d->AddObject(c.id, 2, 0, nullptr);
        d->RefreshMapObject();
        d->ChangeMode(Dungeon::MODE_MAP);
        game->Tap(Cell(2, 0));
        ASSERT_TRUE(d->IsStoryShown()) << c.id;
        EXPECT_EQ(d->GetStoryLayer()->GetPage(), c.page);
        // The battle is already open while the meeting page lies over it, and it must still be
        // there when the page has been read.
        EXPECT_TRUE(d->IsBattleShown());
        ASSERT_TRUE(FinishStory()) << c.id;
        EXPECT_TRUE(d->IsBattleShown()) << "the fight waits under the page";
        EXPECT_EQ(Run()->GetAsset(c.asset), 1) << "the page records the meeting";
    }
}

TEST_F(Progress, GrandmaBeatenOpensHerPageAndLeavesTheFloor) {
    Boot();
    Party({"HERO"});
    Dungeon* d = Open(8, FixedFloor({".S..T"}));
    ASSERT_NE(d, nullptr);
    Run()->SetAsset("LAST_FLOOR", 1);
    // Counts her as met, so the meeting page is skipped and page 1100 can only come from the win.
    Run()->SetAsset("GRANDMA_BATTLE", 1);
    d->AddObject("GRANDMA", 2, 0, nullptr);
    d->RefreshMapObject();
    d->ChangeMode(Dungeon::MODE_MAP);
    game->Tap(Cell(2, 0));
    ASSERT_TRUE(d->IsBattleShown());
    EXPECT_FALSE(d->IsStoryShown());
    Character* boss = d->GetBattleLayer()->GetEnemy();
    boss->Damage(boss->GetHp());
    FightToTheEnd(d);
    ASSERT_TRUE(d->IsStoryShown());
    EXPECT_EQ(d->GetStoryLayer()->GetPage(), 1100);
    ASSERT_TRUE(FinishStory());
    EXPECT_EQ(Objects("GRANDMA"), 0);
}

TEST_F(Progress, EnemiesAreLevelledByFloorAndKind) {
    struct Case {
        int floor;
        int bonus;
        int level;
    };
    // The level is the floor less one plus the bonus, and at least 1: floor 3 with 10 gives 2 + 10
    // = 12, floor 20 gives 19, and floor 1 without a bonus would give 0 and is raised to 1.
    const Case cases[] = {{1, 0, 1}, {3, 10, 12}, {3, 100, 102}, {20, 0, 19}};
    Boot();
    Party({"HERO"});
    Dungeon* d = Open(8, FixedFloor({"S..T"}));
    ASSERT_NE(d, nullptr);
    for (const Case& c : cases) {
        Run()->SetAsset("LAST_FLOOR", c.floor);
        EXPECT_EQ(d->GetMonsterLevel(c.bonus), c.level) << c.floor << " " << c.bonus;
    }
    // On top comes the stage's LEVEL: a strong enemy on floor 3 of a stage of LEVEL 2 is level 14.
    Open(8, FixedFloor({"S..T"}, "", R"(, "LEVEL": 2)"));
    // Set again after the second Open, whose test floor brings its own number; floor 3 is what
    // makes the 14: 2 + 10 + 2.
    Run()->SetAsset("LAST_FLOOR", 3);
    // Floor() is asked again because the second Open made a new dungeon, while d still points to
    // the first.
    Unit* strong = Floor()->AddObject("ENEMY2", 2, 0, nullptr);
    ASSERT_NE(strong, nullptr);
    EXPECT_EQ(static_cast<Character*>(strong->getUserData())->GetLevel(), 14);
}

TEST_F(Progress, EachMemberHasItsEndingPageByLove) {
    struct Case {
        const char* id;
        int love;
        int page;
        int ending;
    };
    // Love 5 is the turning point: 4 leads to ending 2 and 5 to ending 1, each with its own page.
    // The hero has one page whatever the love, and an id without an ending gives page 0 and ending
    // 0.
    const Case cases[] = {{"HERO", 0, 1120, 1},     {"HERO", 9, 1120, 1}, {"DAUGHTER", 4, 1121, 2},
                          {"DAUGHTER", 5, 1122, 1}, {"SON", 4, 1123, 2},  {"SON", 5, 1124, 1},
                          {"BABY", 4, 1125, 2},     {"BABY", 5, 1126, 1}, {"FATHER", 4, 1127, 2},
                          {"FATHER", 5, 1128, 1},   {"WIFE", 4, 1129, 2}, {"WIFE", 5, 1130, 1},
                          {"GRANDMA", 9, 0, 0},     {"", 5, 0, 0}};
    for (const Case& c : cases) {
        // Starts at -1, a value no case expects, so an ending that was not written is noticed even
        // where 0 is right.
        int ending = -1;
        EXPECT_EQ(Dungeon::EndingPage(c.id, c.love, &ending), c.page) << c.id << " " << c.love;
        EXPECT_EQ(ending, c.ending) << c.id << " " << c.love;
    }
}

TEST_F(Progress, TheLastBossLeadsToTheLeadersEndingAndTheNewHallOfFame) {
    Boot();
    // SON comes first and so leads the party; the ending must be his and not the hero's.
    Party({"SON", "HERO"});
    Character* son = Member("SON");
    son->SetLevel(40);
    son->RecoverAll();
    while (son->GetLove() < 5) son->IncreaseLove();
    // Exactly the turning point of the ending table, so his page is 1124 and not 1123.
    ASSERT_EQ(son->GetLove(), 5);
    Dungeon* d = Open(8, FixedFloor({".S..T"}));
    ASSERT_NE(d, nullptr);
    // The devil counts as met, so the battle starts without the meeting page.
    Run()->SetAsset("DEVIL_BATTLE", 1);
    d->AddObject("DEVIL", 2, 0, nullptr);
    d->RefreshMapObject();
    d->ChangeMode(Dungeon::MODE_MAP);
    Record();
    game->Tap(Cell(2, 0));
    ASSERT_TRUE(d->IsBattleShown());
    EXPECT_FALSE(d->IsStoryShown());
    game->Tap("dungeon/party/SON");
    game->Frames(2);
    Character* devil = d->GetBattleLayer()->GetEnemy();
    ASSERT_NE(devil, nullptr);
    devil->Damage(devil->GetHp());
    FightToTheEnd(d);
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches[0].first, 7);
    const Json::Value& p = switches[0].second;
    EXPECT_EQ(JsonInt(p, "PAGE"), 1124);
    EXPECT_EQ(JsonInt(p, "NEXT_SCENE"), 12);
    EXPECT_EQ(JsonText(p, "BACK"), "BG_NATION5");
    // The parameter named HERO carries the leader's record, here the son's, with the ending he
    // reached.
    EXPECT_EQ(JsonText(JsonMember(p, "HERO"), "ID"), "SON");
    EXPECT_EQ(JsonInt(JsonMember(p, "HERO"), "ENDING"), 1);
    EXPECT_EQ(son->GetEnding(), 1);
    EXPECT_NE(eng::AudioEngine::getInstance()->getCurrentMusic().find("ending"), std::string::npos)
        << eng::AudioEngine::getInstance()->getCurrentMusic();
    EXPECT_TRUE(eng::AudioEngine::getInstance()->isMusicLooping());
    // The devil stays: the ending took over.
    EXPECT_EQ(Objects("DEVIL"), 1);
}

TEST_F(Progress, TheEndingPlaysIntoTheNewHallOfFame) {
    Boot();
    Party({"HERO"});
    Dungeon* d = Open(8, FixedFloor({".S..T"}));
    ASSERT_NE(d, nullptr);
    // The scene switches are not recorded in this test, so the real scenes run one after the
    // other.
    Run()->SetAsset("LAST_FLOOR", 1);
    Run()->SetAsset("DEVIL_BATTLE", 1);
    d->AddObject("DEVIL", 2, 0, nullptr);
    d->RefreshMapObject();
    d->ChangeMode(Dungeon::MODE_MAP);
    game->Tap(Cell(2, 0));
    Character* devil = d->GetBattleLayer()->GetEnemy();
    ASSERT_NE(devil, nullptr);
    devil->Damage(devil->GetHp());
    FightToTheEnd(d);
    ASSERT_TRUE(game->WaitForScene("7"));
    // The hero's ending page, read line by line, then the hall of fame with the hero's record.
    for (int i = 0; i < 400 && game->SceneId() == "7"; ++i) {
        Key(eng::EventKeyboard::KeyCode::KEY_ENTER, true);
        Key(eng::EventKeyboard::KeyCode::KEY_ENTER, false);
        game->Frames(3);
    }
    EXPECT_TRUE(game->WaitForScene("12")) << game->SceneId();
    EXPECT_EQ(Member("HERO")->GetEnding(), 1);
}

// ---------------------------------------------------------------- the war

TEST_F(Progress, TheWarIsWonWhenItsLastEnemyLeavesTheFloorByAnyWay) {
    Boot();
    Party({"HERO"});
    Member("HERO")->SetLevel(20);
    Member("HERO")->RecoverAll();
    Learn(Member("HERO"), "LION_CRY");
    // Beaten in battle.
    {
        // Two enemies, at x 2 and 4 of the first row: beating the first must not yet win the war.
        Dungeon* d = Open(8, FixedFloor({".SE.E", "....T"}));
        ASSERT_NE(d, nullptr);
        Weaken(d);
        // Set after Open, as the war's victory is decided by this asset when the last enemy goes.
        Run()->SetAsset("STAGE", 7);
        Record();
        game->Tap(Cell(2, 0));
        FightToTheEnd(d);
        EXPECT_TRUE(switches.empty()) << "one enemy is left";
        while (PromptShown()) Answer("OK");
        Unit* last = Object("ENEMY");
        ASSERT_NE(last, nullptr);
        // An enemy without a character is brushed aside, which clears the floor too.
        last->setUserData(nullptr);
        // StartBattle is called directly with the unit's tag, because this enemy does not stand
        // beside the hero and cannot be reached by one tap.
        d->StartBattle(last->getTag());
        ASSERT_EQ(switches.size(), 1u);
        EXPECT_EQ(switches[0].first, 7);
        EXPECT_EQ(JsonInt(switches[0].second, "PAGE"), 1410);
        EXPECT_EQ(JsonInt(switches[0].second, "NEXT_SCENE"), 6);
        EXPECT_EQ(JsonText(switches[0].second, "BACK"), "BG_NATION4");
        EXPECT_EQ(switches[0].second["NEXT_DAY"], Json::Value(true));
    }
    // Scared away by the lion's cry.
    switches.clear();
    // Takes the recorder out again before another floor is opened; Record puts it back once that
    // floor stands.
    GameState::getInstance()->SetSceneSwitcher({});
    // Neither enemy is next to the hero here, so both have to be driven off by the cry alone.
    Dungeon* d = Open(8, FixedFloor({".S.EE", "....T"}));
    ASSERT_NE(d, nullptr);
    Run()->SetAsset("STAGE", 7);
    Record();
    UseSkill(Member("HERO"), "LION_CRY");
    ASSERT_TRUE(PromptShown());
    EXPECT_EQ(PromptText(), Text("LION_CRY_QUESTION"));
    Answer("YES");
    EXPECT_EQ(Objects("ENEMY"), 0);
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(JsonInt(switches[0].second, "PAGE"), 1410);
}

TEST_F(Progress, AnEnemyWithoutACharacterLeavesTheTileButtonsAsTheyWere) {
    Boot();
    Party({"HERO"});
    Dungeon* d = Open(8, FixedFloor({".SE.T"}));
    ASSERT_NE(d, nullptr);
    // The user data holds the enemy's character. Without it there is nobody to fight, so the tap
    // removes the unit and stays on the map.
    Object("ENEMY")->setUserData(nullptr);
    game->Tap(Cell(2, 0));
    EXPECT_FALSE(d->IsBattleShown());
    EXPECT_EQ(Objects("ENEMY"), 0);
    EXPECT_EQ(d->GetMode(), Dungeon::MODE_MAP);
    EXPECT_TRUE(game->Find("dungeon/tiles")->isVisible());
    EXPECT_TRUE(game->Find(Cell(2, 0))->isVisible());
}

// ---------------------------------------------------------------- items on the map

TEST_F(Progress, ThePickaxeBreaksAWallBesideTheHeroOrIsKept) {
    Boot();
    Party({"HERO"});
    // The wall is at (1, 0) to the hero's right and open ground at (0, 1) in the next row, so the
    // choice has one cell to offer and one to leave out.
    Dungeon* d = Open(8, FixedFloor({"S#..", "...T"}));
    ASSERT_NE(d, nullptr);
    Item* pickaxe = Give("ITEM4", 2);
    ASSERT_NE(pickaxe, nullptr);
    UseItem(pickaxe);
    ASSERT_EQ(d->GetMode(), Dungeon::MODE_SELECT_WALL);
    EXPECT_EQ(game->Text("dungeon/mode_label"), Text("SELECT_WALL"));
    EXPECT_TRUE(Visible(Cell(1, 0)));
    // Blue marks walls to break, as green marks water in the wood's choice and red an enemy.
    EXPECT_EQ(game->Find(Cell(1, 0))->getColor(), eng::Color3B(0, 0, 255));
    EXPECT_FALSE(Visible(Cell(0, 1))) << "only walls are offered";
    // Cancel goes back to the item list; the pickaxe is kept.
    game->Tap("dungeon/buttons/cancel");
    game->Frames(2);
    EXPECT_EQ(d->GetMode(), Dungeon::MODE_ITEM);
    EXPECT_EQ(CountOf("ITEM4"), 2);
    // After cancelling, the item list is still open, so the row is tapped directly; UseItem would
    // start from the map's item button.
    ASSERT_TRUE(TapRow(pickaxe));
    ASSERT_EQ(d->GetMode(), Dungeon::MODE_SELECT_WALL);
    game->Tap(Cell(1, 0));
    game->Frames(2);
    EXPECT_EQ(d->GetMode(), Dungeon::MODE_MAP);
    // The broken wall turns into GRASS, one of the two pickaxes is used up, and the cell is
    // offered for walking.
    EXPECT_EQ(d->GetBattleMap()->GetLand(1, 0), Tile("GRASS"));
    EXPECT_EQ(CountOf("ITEM4"), 1);
    EXPECT_EQ(Count(Effects(), "stone"), 1);
    EXPECT_TRUE(Visible(Cell(1, 0)));
    // No wall beside the hero any more: a warning, and the pickaxe stays.
    UseItem(Run()->FindItem(GameState::getSystem()->FindItemData("ITEM4")));
    EXPECT_EQ(Warning(), Text("NO_WALL"));
    EXPECT_EQ(d->GetMode(), Dungeon::MODE_ITEM);
    EXPECT_EQ(CountOf("ITEM4"), 1);
}

TEST_F(Progress, AnItemWallMayHideAnEnemyThatThenWalks) {
    Boot();
    Party({"HERO"});
    Dungeon* d = Open(8, FixedFloor({"S#..", "...T"}));
    ASSERT_NE(d, nullptr);
    // The tile is swapped in the land layer first, and WriteLand then carries the layer over to
    // the battle map, so that both hold the ITEM_WALL before the pickaxe is used.
    d->GetLandLayer()->setTileGID(static_cast<uint32_t>(Tile("ITEM_WALL")), eng::Vec2(1, 0));
    d->GetBattleMap()->WriteLand(d->GetLandLayer());
    Item* pickaxe = Give("ITEM4", 1);
    UseItem(pickaxe);
    ASSERT_EQ(d->GetMode(), Dungeon::MODE_SELECT_WALL);
    // Whatever it draws (a key, a pouch, an enemy, a strong enemy or a pickaxe), one object is
    // left on the broken wall's cell.
    game->Tap(Cell(1, 0));
    game->Frames(2);
    // Units are counted by their cell and not by name, since what comes out of the wall is drawn
    // by chance.
    int placed = 0;
    std::string id;
    for (eng::Node* child : d->GetObjectNode()->getChildren())
        if (auto* unit = dynamic_cast<Unit*>(child); unit && unit->GetMapX() == 1 && unit->GetMapY() == 0) {
            ++placed;
            id = unit->getName();
        }
    EXPECT_EQ(placed, 1);
    EXPECT_TRUE(id == "KEY" || id == "POCKET" || id == "ENEMY" || id == "ENEMY2" || id == "PICKAX") << id;
    EXPECT_EQ(d->GetBattleMap()->GetLand(1, 0), Tile("GRASS"));
    // The only pickaxe is spent even if the draw was a PICKAX, because that one lies on the floor
    // and not in the bag.
    EXPECT_EQ(CountOf("ITEM4"), 0);
}

TEST_F(Progress, TheBackKeyStepsBackOutOfACellChoiceAndTheMenu) {
    Boot();
    Party({"HERO"});
    Dungeon* d = Open(8, FixedFloor({"S~.", "..T"}));
    ASSERT_NE(d, nullptr);
    UseItem(Give("ITEM5", 1));
    ASSERT_EQ(d->GetMode(), Dungeon::MODE_SELECT_WATER);
    // The first step back leaves the cell choice for the item list, the second closes the list.
    // Nothing was laid, so the wood is still in the bag.
    game->Back();
    game->Frames(2);
    EXPECT_EQ(d->GetMode(), Dungeon::MODE_ITEM);
    game->Back();
    game->Frames(2);
    EXPECT_EQ(d->GetMode(), Dungeon::MODE_MAP);
    EXPECT_EQ(d->GetMenuLayer()->GetMode(), MenuLayer::MODE_CLOSED);
    EXPECT_EQ(CountOf("ITEM5"), 1);
}

TEST_F(Progress, WoodLaysABridgeOverWaterBesideTheHero) {
    Boot();
    Party({"HERO"});
    // The water at (1, 0) lies between the hero and (2, 0), the cell checked at the end.
    Dungeon* d = Open(8, FixedFloor({"S~.", "..T"}));
    ASSERT_NE(d, nullptr);
    Item* wood = Give("ITEM5", 1);
    UseItem(wood);
    ASSERT_EQ(d->GetMode(), Dungeon::MODE_SELECT_WATER);
    EXPECT_EQ(game->Find(Cell(1, 0))->getColor(), eng::Color3B(0, 255, 0));
    game->Tap(Cell(1, 0));
    game->Frames(2);
    EXPECT_EQ(d->GetBattleMap()->GetLand(1, 0), Tile("BRIGDE"));
    EXPECT_EQ(CountOf("ITEM5"), 0);
    EXPECT_EQ(d->GetMode(), Dungeon::MODE_MAP);
    EXPECT_TRUE(Visible(Cell(2, 0))) << "the far bank can be reached over the bridge";
}

TEST_F(Progress, TheJumpGoesUpAFloorUpToTheFourteenth) {
    Boot();
    Party({"HERO"});
    Dungeon* d = Open(8, FixedFloor({"S..", "..T"}));
    ASSERT_NE(d, nullptr);
    Item* jump = Give("ITEM7", 1);
    // From floor 15 the jump is refused with a warning; 14 is the last floor it works from and
    // leads to 15.
    Run()->SetAsset("LAST_FLOOR", 15);
    UseItem(jump);
    EXPECT_EQ(Warning(), Text("JUMP_DISABLE"));
    CloseWarning();
    Run()->SetAsset("LAST_FLOOR", 14);
    // The item list is still open under the closed warning, so the row can be tapped again without
    // going through the map.
    ASSERT_TRUE(TapRow(jump));
    ASSERT_TRUE(PromptShown());
    EXPECT_EQ(PromptText(), Text("USE_JUMP_QUESTION"));
    // The answer itself sets off the scene switch, so recording has to start before it.
    Record();
    Answer("YES");
    EXPECT_EQ(Run()->GetAsset("LAST_FLOOR"), 15);
    EXPECT_EQ(CountOf("ITEM7"), 0);
    ASSERT_FALSE(switches.empty());
    EXPECT_EQ(switches.back().first, 5);
    EXPECT_EQ(JsonInt(switches.back().second, "NEXT_SCENE"), 3);
    EXPECT_EQ(Count(Effects(), "jump"), 1);
}

TEST_F(Progress, ForeseeingWithoutFogWarnsAndSpendsNothing) {
    Boot();
    Party({"HERO"});
    Dungeon* d = Open(8, FixedFloor({"S..", "..T"}));
    ASSERT_NE(d, nullptr);
    // With the fog gone there is nothing to foresee, so both the item and the skill must warn and
    // leave the count and the points alone.
    d->EraseAllFog();
    ASSERT_FALSE(d->IsExistFog());
    Item* glass = Give("ITEM6", 1);
    UseItem(glass);
    EXPECT_EQ(Warning(), Text("NO_FOG"));
    EXPECT_EQ(CountOf("ITEM6"), 1);
    CloseWarning();
    Character* hero = Member("HERO");
    Learn(hero, "FORESEE");
    const int sp = hero->GetSp();
    // The item list is closed first, because a skill is started from the party panel on the map.
    game->Tap("dungeon/item_menu/list/close");
    game->Frames(2);
    EXPECT_EQ(d->GetMode(), Dungeon::MODE_MAP);
    UseSkill(hero, "FORESEE");
    EXPECT_EQ(Warning(), Text("NO_FOG"));
    EXPECT_EQ(hero->GetSp(), sp);
}

TEST_F(Progress, ForeseeingClearsTheWholeFloorsFog) {
    Boot();
    Party({"HERO"});
    // Eight by four cells, more than the other floors have, so that fog is left after the cells
    // near the hero are cleared; the ASSERT makes sure of it.
    Dungeon* d = Open(8, FixedFloor({"S.......", "........", "........", ".......T"}));
    ASSERT_NE(d, nullptr);
    d->FillFog();
    d->EraseHeroNearFog();
    ASSERT_TRUE(d->IsExistFog());
    Item* glass = Give("ITEM6", 1);
    UseItem(glass);
    ASSERT_TRUE(PromptShown());
    EXPECT_EQ(PromptText(), Text("ERASE_FOG_QUESTION"));
    Answer("YES");
    EXPECT_FALSE(d->IsExistFog());
    EXPECT_EQ(CountOf("ITEM6"), 0);
}

// ---------------------------------------------------------------- skills on the map

TEST_F(Progress, TheLionsCryScaresOnlyPlainEnemies) {
    Boot();
    Party({"HERO"});
    Character* hero = Member("HERO");
    Learn(hero, "LION_CRY");
    hero->RecoverAll();
    // E is a plain ENEMY and 3 an ENEMY3, which has to stay when the other is scared off.
    Dungeon* d = Open(8, FixedFloor({"S..E.", "...3T"}));
    ASSERT_NE(d, nullptr);
    const int sp = hero->GetSp();
    UseSkill(hero, "LION_CRY");
    ASSERT_TRUE(PromptShown());
    Answer("YES");
    EXPECT_EQ(Objects("ENEMY"), 0);
    EXPECT_EQ(Objects("ENEMY3"), 1);
    EXPECT_EQ(hero->GetSp(), sp - 6);
    EXPECT_EQ(Count(Effects(), "boss_scream"), 1);
    EXPECT_TRUE(game->Find("dungeon/flying") != nullptr) << "the enemy flies off the screen";
    // The scared enemy is gone from the floor's objects at once, while its flying picture needs
    // some frames to disappear.
    game->Frames(40);
    EXPECT_EQ(game->Find("dungeon/flying"), nullptr);
    // Only the slow one is left: nothing to scare.
    d->ChangeMode(Dungeon::MODE_MAP);
    UseSkill(hero, "LION_CRY");
    EXPECT_EQ(Warning(), Text("NO_MONSTER"));
    // The refused cry costs nothing: the points are still the 6 lower that the first one took.
    EXPECT_EQ(hero->GetSp(), sp - 6);
}

TEST_F(Progress, OpeningALockBoxWithTheSkillLeavesItsContentOnTheCell) {
    Boot();
    Party({"HERO"});
    Character* hero = Member("HERO");
    Learn(hero, "OPEN_KEY");
    hero->RecoverAll();
    // With no key at hand the box can be opened by the skill alone, and the count is checked again
    // at the end to show that none was taken.
    Run()->SetAsset("KEY", 0);
    Dungeon* d = Open(8, FixedFloor({"Sb.", "..T"}));
    ASSERT_NE(d, nullptr);
    const int sp = hero->GetSp();
    UseSkill(hero, "OPEN_KEY");
    ASSERT_EQ(d->GetMode(), Dungeon::MODE_SELECT_LOCK);
    EXPECT_EQ(game->Text("dungeon/mode_label"), Text("SELECT_LOCK"));
    EXPECT_EQ(hero->GetSp(), sp) << "nothing is spent before the cell is chosen";
    game->Tap(Cell(1, 0));
    game->Frames(2);
    EXPECT_EQ(Objects("LOCK_BOX"), 0);
    // The box is replaced by a POCKET2 on the same cell, which the hero still has to pick up.
    ASSERT_EQ(Objects("POCKET2"), 1);
    EXPECT_EQ(Object("POCKET2")->GetMapX(), 1);
    EXPECT_EQ(hero->GetSp(), sp - 3);
    EXPECT_EQ(Run()->GetAsset("KEY"), 0);
    EXPECT_EQ(d->GetMode(), Dungeon::MODE_MAP);
    // With no lock beside the hero the skill warns.
    UseSkill(hero, "OPEN_KEY");
    EXPECT_EQ(Warning(), Text("NO_LOCK"));
}

TEST_F(Progress, TrapsAreFoundAndDisarmedBesideTheHero) {
    Boot();
    Party({"HERO"});
    Character* hero = Member("HERO");
    Learn(hero, "FIND_TRAP");
    Learn(hero, "AVOID_TRAP");
    hero->RecoverAll();
    Dungeon* d = Open(8, FixedFloor({"St.", "..T"}));
    ASSERT_NE(d, nullptr);
    Unit* trap = Object("TRAP");
    ASSERT_NE(trap, nullptr);
    // A trap counts as hidden while its unit is invisible; finding it makes it visible and brings
    // the count back to 0.
    trap->setVisible(false);
    ASSERT_EQ(d->GetHideTrapCount(), 1);
    UseSkill(hero, "FIND_TRAP");
    ASSERT_TRUE(PromptShown());
    EXPECT_EQ(PromptText(), Text("FIND_TRAP_QUESTION"));
    Answer("YES");
    EXPECT_TRUE(trap->isVisible());
    EXPECT_EQ(d->GetHideTrapCount(), 0);
    // Back on the skill list after the answer; the next one disarms it.
    ASSERT_EQ(d->GetMode(), Dungeon::MODE_SKILL);
    ASSERT_TRUE(TapRow(hero->GetSkill("AVOID_TRAP")));
    ASSERT_EQ(d->GetMode(), Dungeon::MODE_SELECT_TRAP);
    EXPECT_TRUE(Visible(Cell(1, 0)));
    // Cancel leads back to the skill list.
    game->Tap("dungeon/buttons/cancel");
    game->Frames(2);
    EXPECT_EQ(d->GetMode(), Dungeon::MODE_SKILL);
    ASSERT_TRUE(TapRow(hero->GetSkill("AVOID_TRAP")));
    // Read after FIND_TRAP has been paid for and after the cancelled choice, so the 3 points
    // belong to AVOID_TRAP alone.
    const int sp = hero->GetSp();
    game->Tap(Cell(1, 0));
    game->Frames(2);
    EXPECT_EQ(Objects("TRAP"), 0);
    EXPECT_EQ(hero->GetSp(), sp - 3);
    // The floor's one trap has been removed, so the search finds nothing hidden and warns.
    UseSkill(hero, "FIND_TRAP");
    EXPECT_EQ(Warning(), Text("NO_HIDE_TRAP"));
}

TEST_F(Progress, DispellingIllusionsTurnsAMonsterWallIntoAnEnemy) {
    Boot();
    Party({"HERO"});
    Character* hero = Member("HERO");
    Learn(hero, "REMOVE_ILLUSION");
    hero->RecoverAll();
    // The M at (2, 0) is a MONSTER_WALL; the enemy that takes its place must stand on the same
    // cell and have a character to fight with.
    Dungeon* d = Open(8, FixedFloor({"S.M", "..T"}));
    ASSERT_NE(d, nullptr);
    UseSkill(hero, "REMOVE_ILLUSION");
    ASSERT_TRUE(PromptShown());
    Answer("YES");
    EXPECT_EQ(Objects("MONSTER_WALL"), 0);
    ASSERT_EQ(Objects("ENEMY"), 1);
    EXPECT_EQ(Object("ENEMY")->GetMapX(), 2);
    EXPECT_EQ(Object("ENEMY")->GetMapY(), 0);
    EXPECT_NE(Object("ENEMY")->getUserData(), nullptr);
    EXPECT_EQ(d->GetIllusionCount(), 0);
    // An answered prompt leads back to the skill list, and UseSkill starts from the map, so the
    // mode is set back by hand.
    d->ChangeMode(Dungeon::MODE_MAP);
    UseSkill(hero, "REMOVE_ILLUSION");
    EXPECT_EQ(Warning(), Text("NO_ILLUSION"));
}

TEST_F(Progress, HealingMagicOnTheMapHealsTheChosenMember) {
    Boot();
    Party({"HERO", "WIFE"});
    Character* wife = Member("WIFE");
    Character* hero = Member("HERO");
    Learn(wife, "HEAL_MAGIC");
    wife->RecoverAll();
    hero->RecoverAll();
    // The damage comes after RecoverAll, which would undo it, and the points are read after that,
    // so a rise can only come from the healing.
    hero->Damage(50);
    const int hp = hero->GetHp();
    Dungeon* d = Open(8, FixedFloor({"S..", "..T"}));
    ASSERT_NE(d, nullptr);
    UseSkill(wife, "HEAL_MAGIC");
    // The skill asks for its target first: the wife casts, and the hero is then chosen on the
    // menu's family panels.
    ASSERT_EQ(d->GetMenuLayer()->GetMode(), MenuLayer::MODE_SKILL_TARGET);
    ASSERT_TRUE(game->Tap("dungeon/item_menu/panels/family/HERO"));
    game->Frames(2);
    // The answer is given only if a question appears, so the test holds with or without one.
    if (PromptShown()) Answer("YES");
    EXPECT_GT(hero->GetHp(), hp);
}

}  // namespace
