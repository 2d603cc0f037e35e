/*
 * Plays the challenge tower inside a whole game run by the harness and checks what its floors
 * hold, how records and the save are kept, and how its screens hand over to one another. The
 * fixture boots to scene 0, NewRun starts a run for one challenger, and Open writes LAST_FLOOR,
 * switches to scene 14 and returns the Challenge found there. NewRun has to come before Open,
 * because the floor is stored in the run's data. A Challenge pointer belongs to one scene, so it
 * is fetched again after a scene change.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "catalog/CharacterData.h"
#include "catalog/DungeonData.h"
#include "catalog/GameSystem.h"
#include "catalog/TipData.h"
#include "catalog/UnitData.h"
#include "challenge/Challenge.h"
#include "downtown/DownTownLayer.h"
#include "dungeon/grid/Unit.h"
#include "engine/core/Log.h"
#include "engine/core/String.h"
#include "engine/render/Label.h"
#include "engine/render/MenuItem.h"
#include "engine/tilemap/TMXLayer.h"
#include "frame/core/GameState.h"
#include "state/Character.h"
#include "state/GameData.h"
#include "support/GameHarness.h"
#include "town/layer/EventLayer.h"
#include "town/layer/MenuLayer.h"
#include "town/layer/StatusLayer.h"
#include "ui/WidgetBuilder.h"

namespace {

GameState* State() {
    return GameState::getInstance();
}
GameData* Game() {
    return GameState::getGame();
}
GameSystem* Catalog() {
    return GameState::getSystem();
}

class ChallengeTower : public ::testing::Test {
protected:
    void Boot(int width = 1136, int height = 852) {
        // Set before the harness is built so that booting is quiet too; TearDown turns the log on
        // again.
        eng::Log::SetQuiet(true);
        test::GameHarness::Options o;
        o.width = width;
        o.height = height;
        game = std::make_unique<test::GameHarness>(o);
        ASSERT_TRUE(game->ok());
        ASSERT_TRUE(game->WaitForScene("0"));
    }
    void SetUp() override { Boot(); }
    void TearDown() override {
        // GameState is a singleton that outlives the harness, so its switcher is emptied first and
        // cannot call into a game that has been destroyed.
        State()->SetSceneSwitcher({});
        game.reset();
        eng::Log::SetQuiet(false);
    }
    // A new challenge run of the challenger.
    static void NewRun(const char* id = "HERO") {
        // Game() returns the current run, so the new one must exist before NewChallenge is called
        // on it.
        State()->CreateGame();
        Game()->NewChallenge(Catalog()->FindCharacterData(id));
    }
    // Opens the challenge on the floor with the random draws seeded.
    Challenge* Open(int floor, unsigned seed = 1) {
        Game()->SetAsset("LAST_FLOOR", floor);
        // Scene 14 may already be running when a test opens one floor after another. Waiting for
        // its name alone would then succeed at once and return the old floor, so the old scene is
        // remembered and must be replaced first.
        eng::Scene* before = game->Running();
        // Seeded right before the switch, so that draws made earlier in the test do not change how
        // the floor is built.
        srand(seed);
        if (!State()->NextScene(14)) return nullptr;
        for (int i = 0; i < 120 && game->Running() == before; ++i) game->Frames(1);
        if (!game->WaitForScene("14")) return nullptr;
        game->Frames(2);
        return Floor();
    }
    Challenge* Floor() const { return dynamic_cast<Challenge*>(game->Find("challenge")); }
    // Looks only at direct children of the object node, in their order there. A unit that has been
    // picked up drops out of the result, which is how the tests see that it was taken.
    static std::vector<Unit*> Objects(Challenge* c, const std::string& id) {
        std::vector<Unit*> list;
        for (eng::Node* child : c->GetObjectNode()->getChildren())
            if (auto* unit = dynamic_cast<Unit*>(child); unit && unit->GetData()->GetUnitID() == id)
                list.push_back(unit);
        return list;
    }
    // The name carries slot 99, the slot the challenge saves to.
    std::string SlotFile() const { return game->dataDir() + "game99.sav"; }
    std::unique_ptr<test::GameHarness> game;
};

TEST(ChallengeRules, BandsFogWarpFloorsAndTheTreasureList) {
    struct Band {
        int floor, stage, fogStart, nation;
    };
    // The table follows whole bands of 30 floors: 119 / 30 gives stage 3, and fog starts at 3 * 30
    // + 15 = 105. Stage 6 has no band of its own for fog and nation, so floors 180 and 200 keep
    // the values of band 5, 165 and 5. The pairs 29/30, 59/60, 149/150 and 179/180 pin both sides
    // of a border.
    for (const Band& b :
         {Band{1, 0, 15, 0}, Band{29, 0, 15, 0}, Band{30, 1, 45, 1}, Band{59, 1, 45, 1}, Band{60, 2, 75, 2},
          Band{119, 3, 105, 3}, Band{149, 4, 135, 4}, Band{150, 5, 165, 5}, Band{179, 5, 165, 5},
          Band{180, 6, 165, 5}, Band{200, 6, 165, 5}}) {
        SCOPED_TRACE(b.floor);
        EXPECT_EQ(Challenge::BandStage(b.floor), b.stage);
        EXPECT_EQ(Challenge::FogStart(b.floor), b.fogStart);
        EXPECT_EQ(Challenge::DownTownNation(b.floor), b.nation);
    }
    EXPECT_EQ(Challenge::WarpFloorsFor(0), std::vector<int>{});
    // A record offers the warp floors up to and including it, so 60 stops at 59. A record of 201,
    // one past the top, stands for a finished tower and offers 200 as well.
    EXPECT_EQ(Challenge::WarpFloorsFor(60), (std::vector<int>{1, 29, 59}));
    EXPECT_EQ(Challenge::WarpFloorsFor(201), (std::vector<int>{1, 29, 59, 89, 119, 149, 179, 200}));
    EXPECT_TRUE(Challenge::IsFloorInList("29 40", 40));
    // Numbers are compared as whole words: 40 is inside "140" but is not an entry of this list.
    EXPECT_FALSE(Challenge::IsFloorInList("140 4", 40));
    // The first word has a letter O and the last a trailing x, so neither may be read as 40.
    EXPECT_FALSE(Challenge::IsFloorInList("4O x 40x", 40));
    EXPECT_FALSE(Challenge::IsFloorInList("", 1));
}

TEST_F(ChallengeTower, DrawnFloorsComeFromTheBandsTowerAndFixedFloorsHoldTheirPlaces) {
    NewRun();
    // Floor 35 draws from nation 1's floors 2 to 14, floor 185 from nation 6's floors 2 to 9 (one
    // record, 1~9, covers them all).
    Challenge* c = Open(35);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->IsRandomFloor());
    // The challenge itself runs as stage 8, while the map records drawn below keep the stage of
    // the tower they are borrowed from, 1 or 6.
    EXPECT_EQ(c->GetStageData()->GetStage(), 8);
    for (int floor : {35, 185}) {
        // The same Challenge object serves both floors, because GetDungeonData follows the current
        // LAST_FLOOR; the scene need not be opened again for the 40 draws.
        Game()->SetAsset("LAST_FLOOR", floor);
        for (unsigned seed = 1; seed <= 40; ++seed) {
            srand(seed);
            DungeonData* r = c->GetDungeonData();
            ASSERT_NE(r, nullptr);
            EXPECT_TRUE(r->IsRandom());
            EXPECT_EQ(r->GetStage(), floor == 35 ? 1 : 6);
            // A record can cover a span of floors, so the check asks whether it touches the
            // allowed range instead of comparing one floor number.
            bool inRange = false;
            for (int f = 2; f <= (floor == 35 ? 14 : 9); ++f)
                inRange = inRange || r->Covers(r->GetStage(), f);
            EXPECT_TRUE(inRange);
            // Covering 5 but not 10 tells the 1~9 record from one that reaches further up.
            if (floor == 185) {
                EXPECT_TRUE(r->Covers(6, 5) && !r->Covers(6, 10));
            }
        }
    }
    // Every rest floor has its save point, downtown and warp board; the top holds the last foe.
    for (int floor : {1, 29, 59, 89, 119, 149, 179}) {
        SCOPED_TRACE(floor);
        c = Open(floor);
        ASSERT_NE(c, nullptr);
        EXPECT_FALSE(c->IsRandomFloor());
        EXPECT_EQ(Objects(c, "SAVE_POINT").size(), 1u);
        EXPECT_EQ(Objects(c, "TOWN").size(), 1u);
        EXPECT_EQ(Objects(c, "WARP").size(), 1u);
        EXPECT_EQ(Objects(c, "STAIR").size(), 1u);
        EXPECT_TRUE(Objects(c, "GOLD").empty());
        EXPECT_NE(c->GetDownTown(), nullptr);
        EXPECT_NE(c->GetWarpLayer(), nullptr);
        // Opening a rest floor also sets NATION, so that it matches the downtown of that band.
        EXPECT_EQ(Game()->GetAsset("NATION"), Challenge::DownTownNation(floor));
        EXPECT_FALSE(c->IsExistFog());
    }
    c = Open(200);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(Objects(c, "DEVIL2").size(), 1u);
    EXPECT_EQ(Objects(c, "SAVE_POINT").size(), 1u);
}

TEST_F(ChallengeTower, FogLevelsJumpsAndGoldFollowTheFloor) {
    NewRun();
    Game()->SetAsset("GOLD", 0);
    struct Case {
        int floor;
        bool fog;
        int level;  // of a plain enemy, before the stage's own LEVEL
        bool jump;
    };
    // The expected levels are a quarter of the floor rounded up: 110 / 4 = 27.5 gives 28, and 199
    // gives 50. The fog cases sit around the band starts: 14 and 15 on either side of the first,
    // then 100 before and 110 after the one at 105. Floor 30 is clear again because its band
    // starts fog only at 45.
    for (const Case& k : {Case{14, false, 4, true}, Case{15, true, 4, true}, Case{30, false, 8, false},
                          Case{100, false, 25, true}, Case{110, true, 28, true}, Case{199, true, 50, true}}) {
        SCOPED_TRACE(k.floor);
        Challenge* c = Open(k.floor);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->CheckFog(), k.fog);
        EXPECT_EQ(c->IsExistFog(), k.fog);
        if (k.fog) {
            // Around the challenger the fog is gone.
            const int hx = c->GetHero()->GetMapX(), hy = c->GetHero()->GetMapY();
            // Tile id 0 means an empty cell in a tile map, so no fog tile is left over the hero.
            EXPECT_EQ(
                c->GetFogLayer()->getTileGIDAt(eng::Vec2(static_cast<float>(hx), static_cast<float>(hy))),
                0u);
        }
        EXPECT_EQ(c->GetMonsterLevel(0), k.level);
        EXPECT_EQ(c->IsJumpable(), k.jump);
        // One coin on every drawn floor: stepping on it pays 100.
        std::vector<Unit*> coins = Objects(c, "GOLD");
        ASSERT_EQ(coins.size(), 1u);
        // One run serves all the cases and its gold adds up, so each case measures the gain from
        // its own starting amount.
        const int before = Game()->GetAsset("GOLD");
        // Paying out also removes the coin from the object node, so the check below searches again
        // instead of using the old pointer.
        c->CheckObjectPassCore(coins.front());
        EXPECT_EQ(Game()->GetAsset("GOLD"), before + 100);
        EXPECT_TRUE(Objects(c, "GOLD").empty());
        EXPECT_EQ(game->Text("challenge/status/gold"), std::to_string(before + 100));
    }
    // The lowest floor rounds up to 1, so no plain enemy starts at level 0.
    EXPECT_EQ(Open(1)->GetMonsterLevel(0), 1);
    EXPECT_FALSE(Open(200)->IsJumpable());
}

TEST_F(ChallengeTower, SignsOfTheChallengeShowItsOwnTips) {
    NewRun();
    Challenge* c = Open(3);
    ASSERT_NE(c, nullptr);
    std::set<int> seen;
    // With this many draws both wanted ids are very likely to turn up, while each single draw is
    // also checked for the challenge mark.
    for (int i = 0; i < 400; ++i) {
        TipData* tip = c->GetRandomTip();
        ASSERT_NE(tip, nullptr);
        EXPECT_TRUE(tip->IsUseChallenge());
        seen.insert(tip->GetID());
    }
    EXPECT_TRUE(seen.count(30));
    EXPECT_TRUE(seen.count(31));
}

TEST_F(ChallengeTower, TheSavePointHealsSavesAndTheTitleContinuesThere) {
    NewRun("SON");
    Challenge* c = Open(29);
    ASSERT_NE(c, nullptr);
    // Raised by hand, so that finding it false after the save shows that the save point cleared
    // it.
    Challenge::SetNewFloor(true);
    // This pointer belongs to the run in memory; after the continue below, the party is read
    // afresh from the loaded run.
    Character* son = c->GetParty().front();
    son->Damage(30);
    ASSERT_LT(son->GetHp(), son->GetHpMax());
    Unit* point = Objects(c, "SAVE_POINT").front();
    // The challenger stands on the point and stops there.
    c->GetHero()->SetMapPosition(point->GetMapX(), point->GetMapY());
    // The check works on the cell the hero stands on, so the position has to be set before it.
    c->CheckObjectCrush();
    EXPECT_EQ(son->GetHp(), son->GetHpMax());
    EXPECT_TRUE(std::filesystem::exists(SlotFile()));
    // The cell is stored with the run because continue uses it to put the hero back.
    EXPECT_EQ(Game()->GetAsset("HERO_X"), point->GetMapX());
    EXPECT_EQ(Game()->GetAsset("HERO_Y"), point->GetMapY());
    EXPECT_EQ(c->GetEventLayer()->GetDetail(), State()->GetSystemString("SAVE_END"));
    EXPECT_FALSE(Challenge::IsNewFloor());
    // The best floor went to disk with the save.
    EXPECT_TRUE(std::filesystem::exists(game->dataDir() + "record.json"));

    // Hurt again, then back to the title; continue puts the challenger back on the point, healed.
    son->Damage(30);
    c->PushTitle(nullptr);
    game->Frames(2);
    // PushTitle only asks; this delivers the answer to its question, and that starts the way back
    // to scene 0.
    c->doNotification(eng::String::create("OK"));
    ASSERT_TRUE(game->WaitForScene("0"));
    game->Frames(30);
    ASSERT_TRUE(game->Tap("menu/continue"));
    ASSERT_TRUE(game->WaitForScene("14", 900));
    game->Frames(2);
    c = Floor();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(Game()->GetAsset("LAST_FLOOR"), 29);
    EXPECT_EQ(c->GetHero()->GetMapX(), Game()->GetAsset("HERO_X"));
    EXPECT_EQ(c->GetHero()->GetMapY(), Game()->GetAsset("HERO_Y"));
    EXPECT_EQ(Game()->GetAsset("LOAD_END"), 0);
    ASSERT_FALSE(c->GetParty().empty());
    EXPECT_EQ(c->GetParty().front()->GetData()->GetID(), "SON");
    EXPECT_TRUE(c->GetParty().front()->IsChallenge());
    // The second damage came after the save and is not in the file, so full hit points show that
    // the run was read from the slot and not carried over in memory.
    EXPECT_EQ(c->GetParty().front()->GetHp(), c->GetParty().front()->GetHpMax());
    // Nothing in this test sets a record directly; opening floor 29 was enough to store it.
    EXPECT_EQ(Catalog()->GetChallengeRecord("SON"), 29);
}

TEST_F(ChallengeTower, RecordsSurviveACatalogRebuildAndKeepEveryChallenger) {
    { std::ofstream(game->dataDir() + "record.json") << R"({"RECORD":{"HERO":201,"WIFE":77,"SON":"x"}})"; }
    // The rebuilt catalog reads record.json again. The text "x" is not a number, so that one entry
    // counts as 0 and the others are still taken.
    State()->ReloadCatalog();
    EXPECT_EQ(Catalog()->GetChallengeRecord("HERO"), 201);
    EXPECT_EQ(Catalog()->GetChallengeRecord("WIFE"), 77);
    EXPECT_EQ(Catalog()->GetChallengeRecord("SON"), 0);

    NewRun("BABY");
    Challenge* c = Open(41);
    ASSERT_NE(c, nullptr);
    // Entering the floor already counts as reaching it. NextFloor then raises the record to 42 at
    // once, before the next scene is up.
    EXPECT_EQ(Catalog()->GetChallengeRecord("BABY"), 41);
    c->NextFloor();
    EXPECT_EQ(Catalog()->GetChallengeRecord("BABY"), 42);
    EXPECT_TRUE(Challenge::IsNewFloor());
    ASSERT_TRUE(game->WaitForScene("14", 900));
    // NextFloor replaced the scene, so the earlier pointer must not be used any longer.
    c = Floor();
    ASSERT_NE(c, nullptr);
    // A lower floor never lowers the best one; leaving writes every challenger back.
    Game()->SetAsset("LAST_FLOOR", 3);
    c->MoveToBackScene();
    ASSERT_TRUE(game->WaitForScene("0"));
    // Drops the records held in memory, so the values below can only come from what leaving wrote
    // to disk.
    State()->ReloadCatalog();
    EXPECT_EQ(Catalog()->GetChallengeRecord("BABY"), 42);
    EXPECT_EQ(Catalog()->GetChallengeRecord("HERO"), 201);
    EXPECT_EQ(Catalog()->GetChallengeRecord("WIFE"), 77);
}

TEST_F(ChallengeTower, TheWarpBoardOffersTheReachedFloorsClearOfCancel) {
    for (const auto& [w, h] : {std::pair{1136, 852}, std::pair{1280, 720}}) {
        SCOPED_TRACE(h);
        // SetUp has already booted one game at the default size. Each round takes the running game
        // down and boots its own, and the last one is left for the fixture's TearDown.
        TearDown();
        Boot(w, h);
        NewRun();
        // The record is set before the floor is opened, because the board gets its buttons while
        // the scene is built. Entering floor 59 leaves the higher 60 as it is.
        Catalog()->SetChallengeRecord("HERO", 60);
        Challenge* c = Open(59);
        ASSERT_NE(c, nullptr);
        std::set<int> offered;
        // A floor that is not offered has no button node at all, so a path that finds nothing
        // counts as not offered.
        for (int f : Challenge::kWarpFloors)
            if (game->Find("challenge/warp/menu/floor" + std::to_string(f))) offered.insert(f);
        EXPECT_EQ(offered, (std::set<int>{1, 29, 59}));

        // The finished record makes the board as full as it can be, with eight floors and cancel,
        // which is the hardest case for the layout.
        Catalog()->SetChallengeRecord("HERO", 201);
        c = Open(179);
        ASSERT_NE(c, nullptr);
        // Only the height is taken from the layer, since it changes with the window shape; the
        // width limit stays at 640 for both sizes.
        const float screen = c->getContentSize().height;
        std::vector<eng::Rect> boxes;
        for (const char* name : {"floor1", "floor29", "floor59", "floor89", "floor119", "floor149",
                                 "floor179", "floor200", "cancel"}) {
            eng::Node* button = game->Find(std::string("challenge/warp/menu/") + name);
            ASSERT_NE(button, nullptr) << name;
            const eng::Rect box = button->getBoundingBox();
            EXPECT_GE(box.getMinY(), 0.0f) << name;
            EXPECT_LE(box.getMaxY(), screen) << name;
            EXPECT_GE(box.getMinX(), 0.0f) << name;
            EXPECT_LE(box.getMaxX(), 640.0f) << name;
            // Each box is compared with those before it, so every pair is tested once: nine
            // buttons make 36 pairs.
            for (const eng::Rect& other : boxes) EXPECT_FALSE(box.intersectsRect(other)) << name;
            boxes.push_back(box);
        }
        // A warp goes to the floor (through the move scene) and counts as entering it.
        c->WarpCallback(game->Find("challenge/warp/menu/floor119"));
        EXPECT_EQ(Game()->GetAsset("LAST_FLOOR"), 119);
        ASSERT_TRUE(game->WaitForScene("14", 900));
    }
}

TEST_F(ChallengeTower, WithoutAReadyVideoNoRedBoxIsPlaced) {
    // This program runs without ads (the service starts once per process; the house cards have a
    // program of their own, test_challenge_ads).
    NewRun();
    for (int floor : {5, 10, 15}) {
        Challenge* c = Open(floor);
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(Objects(c, "RED_BOX").empty()) << floor;
    }
}

TEST_F(ChallengeTower, TheTreasureOfAFloorIsTakenOncePerRun) {
    NewRun();
    Challenge* c = Open(29);
    ASSERT_NE(c, nullptr);
    std::vector<Unit*> treasure = Objects(c, "TREASURE");
    ASSERT_EQ(treasure.size(), 1u);
    // Taking the treasure adds the floor to CHALLENGE_BOX, a list divided by spaces in the form
    // IsFloorInList reads.
    c->GetUniqueItem(treasure.front());
    EXPECT_EQ(Game()->GetTextAsset("CHALLENGE_BOX"), "29");
    c = Open(59);
    EXPECT_EQ(Objects(c, "TREASURE").size(), 1u);
    c->GetUniqueItem(Objects(c, "TREASURE").front());
    EXPECT_EQ(Game()->GetTextAsset("CHALLENGE_BOX"), "29 59");
    // The list lives in the run's data and outlasts the scene, so building floor 29 again leaves
    // the treasure out.
    EXPECT_TRUE(Objects(Open(29), "TREASURE").empty());
}

TEST_F(ChallengeTower, GameOverKeepsTheSaveAndTheConquestDeletesIt) {
    NewRun("WIFE");
    Challenge* c = Open(179);
    ASSERT_NE(c, nullptr);
    // The slot has to be filled first, or its presence after the game over would prove nothing.
    ASSERT_TRUE(Game()->Save(Challenge::kSaveSlot));
    c->GameOver();
    ASSERT_NE(game->Find("challenge/game_over"), nullptr);
    EXPECT_FALSE(c->IsDeleteSave());
    game->Back();
    ASSERT_TRUE(game->WaitForScene("0"));
    EXPECT_TRUE(std::filesystem::exists(SlotFile()));
    EXPECT_EQ(Catalog()->GetChallengeRecord("WIFE"), 179);

    // Beating the last foe: 201 is recorded and slot 99 goes, also when the box is left by the back key.
    NewRun("WIFE");
    c = Open(200);
    ASSERT_NE(c, nullptr);
    Unit* devil = Objects(c, "DEVIL2").front();
    // Met: the battle screen opens with no boss page; won: the challenge ends.
    c->CrushWithEnemy(devil);
    EXPECT_TRUE(c->IsBattleShown());
    EXPECT_FALSE(c->IsStoryShown());
    // Reports the outcome directly, without playing the battle. For this foe a win moves
    // LAST_FLOOR one past the top, from 200 to 201, and ends the challenge.
    c->CloseBattle("win");
    EXPECT_EQ(Game()->GetAsset("LAST_FLOOR"), 201);
    // The flag is already set while the box is still open; the file itself is checked once the
    // title is back.
    EXPECT_TRUE(c->IsDeleteSave());
    ASSERT_NE(game->Find("challenge/cleared"), nullptr);
    game->Back();
    ASSERT_TRUE(game->WaitForScene("0"));
    EXPECT_FALSE(std::filesystem::exists(SlotFile()));
    // The record is read back from disk, so 201 must have been written and not just held in
    // memory.
    State()->ReloadCatalog();
    EXPECT_EQ(Catalog()->GetChallengeRecord("WIFE"), 201);

    // Another foe's win is an ordinary battle.
    NewRun();
    c = Open(3);
    std::vector<Unit*> enemies = Objects(c, "ENEMY");
    // What a drawn floor holds depends on the draw, so the ordinary battle is tried only if an
    // ENEMY was placed.
    if (!enemies.empty()) {
        c->CrushWithEnemy(enemies.front());
        c->CloseBattle("win");
        EXPECT_FALSE(c->IsEnded());
        EXPECT_EQ(c->GetMode(), Dungeon::MODE_MAP);
        EXPECT_EQ(Game()->GetAsset("LAST_FLOOR"), 3);
    }
}

TEST_F(ChallengeTower, FamilyStatusOpensAndClosesAndTheButtonsFollowTheMode) {
    NewRun("DAUGHTER");
    Challenge* c = Open(1);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(game->Find("challenge/buttons/family_status"), nullptr);
    EXPECT_TRUE(game->Find("challenge/buttons/family_status")->isVisible());
    EXPECT_TRUE(game->Find("challenge/buttons/to_title")->isVisible());
    ASSERT_TRUE(game->Tap("challenge/buttons/family_status"));
    game->Frames(2);
    EXPECT_EQ(c->GetMode(), Challenge::kStatusMode);
    EXPECT_TRUE(game->Find("challenge/status_layer")->isVisible());
    // The tower's buttons and the status page exclude each other, so each step below checks both
    // sides of the change.
    EXPECT_FALSE(game->Find("challenge/buttons/to_title")->isVisible());
    ASSERT_TRUE(game->Tap("challenge/status_layer/close_menu/close"));
    game->Frames(2);
    EXPECT_EQ(c->GetMode(), Dungeon::MODE_MAP);
    EXPECT_FALSE(game->Find("challenge/status_layer")->isVisible());
    EXPECT_TRUE(game->Find("challenge/buttons/to_title")->isVisible());
    // The item menu hides the challenge's buttons; its "main" brings them back.
    c->ChangeMode(Dungeon::MODE_ITEM);
    EXPECT_EQ(c->GetMode(), Dungeon::MODE_ITEM);
    EXPECT_FALSE(game->Find("challenge/buttons/to_title")->isVisible());
    // Hands over the word the item menu sends for its way out. Opened from the map, the menu
    // returns to the map; opened from the status page, it returns to that page.
    c->MenuLayerCallback(eng::String::create("main"));
    EXPECT_EQ(c->GetMode(), Dungeon::MODE_MAP);
    EXPECT_TRUE(game->Find("challenge/buttons/to_title")->isVisible());
    // Choosing a weapon from the page: the page gives way to the item menu's list, and the list's
    // "main" returns to the page with its close button.
    ASSERT_TRUE(game->Tap("challenge/buttons/family_status"));
    game->Frames(2);
    c->GetStatusLayer()->ChangeMode(StatusLayer::MODE_WEAPON);
    EXPECT_FALSE(game->Find("challenge/status_layer")->isVisible());
    // The close button's own flag is checked as well, because isVisible speaks for one node and
    // not for its parents.
    EXPECT_FALSE(game->Find("challenge/status_layer/close_menu/close")->isVisible());
    // The back key leaves the list as its close button does.
    c->PushBack();
    game->Frames(2);
    EXPECT_EQ(c->GetMode(), Challenge::kStatusMode);
    EXPECT_TRUE(game->Find("challenge/status_layer")->isVisible());
    EXPECT_TRUE(game->Find("challenge/status_layer/close_menu/close")->isVisible());
    // The page has a mode of its own beside that of the challenge. Both must be set back, or the
    // page would still be choosing a weapon when it reappears.
    EXPECT_EQ(c->GetStatusLayer()->GetMode(), StatusLayer::MODE_DETAIL);
    // Back undoes one level at a time: first the list, now the page, and only then is the map in
    // charge.
    c->PushBack();
    EXPECT_EQ(c->GetMode(), Dungeon::MODE_MAP);
    // Downtown opens on TOWN and hands back to the floor.
    Unit* town = Objects(c, "TOWN").front();
    c->CheckObjectCrushCore(town);
    EXPECT_TRUE(c->GetDownTownHolder()->isVisible());
    EXPECT_TRUE(c->GetDownTown()->isVisible());
    // Its way out says where it leads: back onto the floor, not home.
    std::function<eng::Node*(eng::Node*)> back = [&](eng::Node* node) -> eng::Node* {
        // Searches depth first and stops at the first node with the name; the lambda reaches
        // itself through the std::function it captures by reference.
        for (eng::Node* child : node->getChildren()) {
            if (child->getName() == "back") return child;
            if (eng::Node* found = back(child)) return found;
        }
        return nullptr;
    };
    auto* leave = dynamic_cast<eng::MenuItem*>(back(c->GetDownTown()));
    ASSERT_NE(leave, nullptr);
    auto* caption = dynamic_cast<eng::Label*>(leave->getChildByTag(TEXT_LABEL_TAG));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getString(), "To Tower");
    // Fires the item's own callback, so no screen position is needed for a button found by search.
    leave->activate();
    game->Frames(2);
    EXPECT_FALSE(c->GetDownTownHolder()->isVisible());
    EXPECT_EQ(c->GetMode(), Dungeon::MODE_MAP);
}

}  // namespace

namespace {

// The challenge's fixed floors hide no room: from the entrance the challenger reaches every cell
// of floor (the rest floor once had a bottom row sealed behind a full wall).
TEST_F(ChallengeTower, EveryCellOfTheFixedFloorsCanBeReached) {
    NewRun();
    for (int floor : {1, 29, 200}) {
        for (unsigned seed : {1u, 2u, 3u, 4u}) {  // the fixed maps may be turned on a build
            SCOPED_TRACE("floor " + std::to_string(floor) + " seed " + std::to_string(seed));
            Challenge* c = Open(floor, seed);
            ASSERT_NE(c, nullptr);
            BattleMap* grid = c->GetBattleMap();
            const Unit* hero = c->GetHero();
            ASSERT_NE(hero, nullptr);
            // Fills the grid's move map from the hero's cell; a cell that cannot be reached keeps
            // kBlocked there.
            grid->CheckMoveMap(hero->GetMapX(), hero->GetMapY(), true);
            int cut = 0;
            for (int y = 0; y < grid->GetHeight(); ++y)
                for (int x = 0; x < grid->GetWidth(); ++x) {
                    // The starting cell is left out, since the question is where the hero can go
                    // from it.
                    const bool own = x == hero->GetMapX() && y == hero->GetMapY();
                    const bool open = grid->GetMoveCostOfLand(x, y) != BattleMap::kBlocked;
                    // Cells held by an enemy or a door are not counted themselves, but open cells
                    // behind them are, and those must be reachable too.
                    const bool held = grid->IsEnemyObject(x, y) || grid->IsDoorObject(x, y);
                    // A cell counts as cut off when its ground can be walked on yet the move map
                    // never got there, such as a floor row behind an unbroken wall.
                    if (open && !own && !held && grid->GetMove(x, y) == BattleMap::kBlocked) ++cut;
                }
            EXPECT_EQ(cut, 0);
        }
    }
}

}  // namespace
