/*
 * Plays dungeon floors much as a player would: a floor is opened, cells and buttons are tapped,
 * frames are run, and then the hero's cell, the objects left, the run's assets and the open prompt
 * are read back. FixedFloor draws a small map from letters and returns the floor number that Open
 * needs along with stage 8; other tests use floors of stage 0 or a seeded random draw. A party has
 * to be chosen before a floor is opened. An open prompt holds up the walk, so tests answer it
 * before they let the floor settle. Scene changes are checked by installing a switcher that
 * records the requested scene numbers.
 */
#include "TowerFixture.h"
#include "catalog/GameSetting.h"
#include "catalog/TileData.h"
#include "dungeon/battle/BattleLayer.h"
#include "dungeon/grid/BattleMap.h"
#include "engine/core/String.h"
#include "engine/tilemap/TMXLayer.h"
#include "state/Skill.h"
#include "system/SystemLayer.h"
#include "town/layer/MenuLayer.h"

namespace {

using test::Tower;
using K = eng::EventKeyboard::KeyCode;

// Looks the tile number up by its id, so the tests compare grid contents without writing catalog
// numbers down.
int Tile(const std::string& id) {
    return GameState::getSystem()->GetTIleNumber(id);
}
// Fetches a message by its key, so a check does not depend on the wording.
std::string Text(const std::string& key) {
    return GameState::getInstance()->GetSystemString(key);
}

TEST_F(Tower, TheTutorialFloorIsBuiltFromItsFixedMap) {
    Boot();
    Party({"HERO", "FATHER"});
    Dungeon* d = Open(0, 1);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->IsBroken());
    EXPECT_EQ(game->Text("dungeon/status/floor_name"), "Sprout Tower Floor 1");
    EXPECT_EQ(game->Text("dungeon/status/key_count"), "0");
    EXPECT_EQ(d->GetHero()->GetMapX(), 0);
    EXPECT_EQ(d->GetHero()->GetMapY(), 0);
    EXPECT_EQ(d->GetBattleMap()->GetWidth(), 10);
    // Six signs, each with its own tip, the first ones framed for the first visit.
    EXPECT_EQ(Objects("SIGN"), 6);
    EXPECT_EQ(Objects("STAIR"), 1);
    EXPECT_EQ(Objects("LOCK"), 1);
    Unit* sign = Object("SIGN");
    ASSERT_NE(sign, nullptr);
    EXPECT_NE(sign->getUserData(), nullptr);
    EXPECT_NE(sign->getChildByTag(Dungeon::kTutorialFrameTag), nullptr);
    // The hero's own cell has no button; the cells behind the lock cannot be reached.
    EXPECT_FALSE(game->Find(Cell(0, 0))->isVisible());
    EXPECT_TRUE(game->Find(Cell(1, 0))->isVisible());
    EXPECT_FALSE(game->Find(Cell(7, 2))->isVisible());
    // The enemies of a floor get characters at the floor's level (stage 0: LEVEL 0, floor 1).
    ASSERT_EQ(d->GetEnemyCharacters().size(), 1u);
    EXPECT_EQ(d->GetEnemyCharacters().front()->GetLevel(), 1);
}

// Plays the floor in the order its map forces: the key first, then the lock it opens, then the
// guard in the gap, and last the stair behind it.
TEST_F(Tower, KeyLockAndStairLeadToTheNextFloor) {
    Boot();
    Party({"HERO"});
    Dungeon* d = Open(0, 1);
    ASSERT_NE(d, nullptr);
    // Starting from zero makes the later counts exact: 1 after the pick-up and 0 again after the
    // lock.
    Run()->SetAsset("KEY", 0);
    // The key lies at (2, 3); the walk ends on it and the key is counted.
    Walk(d, 2, 3);
    while (PromptShown()) Answer("OK");  // a pouch on the way gives an item and holds the walk
    // Closing a message lets the held walk go on, so the hero's cell is final only after this.
    Settle(d);
    EXPECT_EQ(d->GetHero()->GetMapX(), 2);
    EXPECT_EQ(d->GetHero()->GetMapY(), 3);
    EXPECT_EQ(Run()->GetAsset("KEY"), 1);
    EXPECT_EQ(game->Text("dungeon/status/key_count"), "1");
    EXPECT_EQ(Objects("KEY"), 0);
    // Next to the lock its button is green and opens the question.
    Walk(d, 4, 2);
    while (PromptShown()) Answer("OK");
    Settle(d);
    ASSERT_TRUE(game->Find(Cell(5, 2))->isVisible());
    // Green marks a cell that is acted on from the cell beside it: the tap opens a question and
    // the hero does not step there.
    EXPECT_EQ(game->Find(Cell(5, 2))->getColor(), eng::Color3B(0, 255, 0));
    game->Tap(Cell(5, 2));
    ASSERT_TRUE(PromptShown());
    EXPECT_EQ(d->GetEventID(), "LOCK");
    Answer("YES");
    EXPECT_EQ(Objects("LOCK"), 0);
    EXPECT_EQ(Run()->GetAsset("KEY"), 0);
    EXPECT_TRUE(game->Find(Cell(7, 2))->isVisible());

    // The guard stands in the only gap of the hedge at (8, 5): walking up to it, it comes for the
    // hero, who beats it in battle. Then to the stair.
    EXPECT_FALSE(game->Find(Cell(9, 9))->isVisible());
    // It blocks the last cell of the walk, so the hero stops beside it and taps it.
    Walk(d, 8, 3);
    // Looked up after the walk because the guard has moved by then; the tap below has to use the
    // cell it stands on now.
    Unit* guard = Object("ENEMY");
    ASSERT_NE(guard, nullptr);
    // The two distances add up to 1 only for cells that share an edge; a diagonal neighbour would
    // give 2.
    EXPECT_EQ(std::abs(guard->GetMapX() - d->GetHero()->GetMapX()) +
                  std::abs(guard->GetMapY() - d->GetHero()->GetMapY()),
              1);
    // The fight itself is not what is tested here, so the hero is made strong enough to end it
    // within the frames allowed below.
    Run()->FindFamily("HERO")->SetLevel(20);
    Run()->FindFamily("HERO")->RecoverAll();
    game->Tap(Cell(guard->GetMapX(), guard->GetMapY()));
    ASSERT_TRUE(d->IsBattleShown());
    game->Tap("dungeon/battle/menu/fight");
    // Stops as soon as the battle closes; the limit of 1200 frames keeps a battle that does not
    // end from hanging the test.
    for (int i = 0; i < 1200 && d->IsBattleShown(); ++i) game->Frames(1);
    ASSERT_FALSE(d->IsBattleShown());
    while (PromptShown()) Answer("OK");  // what the guard dropped
    Settle(d);
    EXPECT_EQ(Objects("ENEMY"), 0);
    std::vector<std::pair<int, Json::Value>> switches;
    GameState::getInstance()->SetSceneSwitcher(
        [&](int scene, const Json::Value& p) { switches.emplace_back(scene, p); });
    // Prompts can break into the way to the stair, so the walk is tried up to six times and stops
    // once the hero stands on (9, 9). The loop answers prompts until the stair's own question
    // appears, which has to stay open for the checks below.
    for (int tries = 0; tries < 6 && !(d->GetHero()->GetMapX() == 9 && d->GetHero()->GetMapY() == 9);
         ++tries) {
        if (game->Find(Cell(9, 9))->isVisible()) Walk(d, 9, 9);
        while (PromptShown() && d->GetEventID() != "STAIR") Answer("OK");
        Settle(d);
    }
    ASSERT_EQ(d->GetHero()->GetMapX(), 9);
    ASSERT_EQ(d->GetHero()->GetMapY(), 9);
    EXPECT_EQ(Objects("ENEMY"), 0);
    ASSERT_TRUE(PromptShown());
    EXPECT_EQ(d->GetEventID(), "STAIR");
    EXPECT_EQ(PromptText(), "Stairs! Go up to the next floor?");
    Answer("YES");
    // The run moves on from floor 1 to floor 2 as soon as the question is answered.
    EXPECT_EQ(Run()->GetAsset("LAST_FLOOR"), 2);
    ASSERT_EQ(switches.size(), 1u);
    // Scene 5 is the move scene that comes in between, and NEXT_SCENE tells it where to go on: 3
    // here, whereas the ways home to town in the later tests give 6.
    EXPECT_EQ(switches[0].first, 5);
    EXPECT_EQ(switches[0].second["NEXT_SCENE"].asInt(), 3);
    EXPECT_EQ(Run()->GetDungeonInfo().x, 9);
    EXPECT_EQ(Run()->GetDungeonInfo().y, 9);
}

TEST_F(Tower, AnsweringNoKeepsTheHeroOnTheStairAndAsksAgainLater) {
    Boot();
    Party({"HERO"});
    const int floor = FixedFloor({"S.T.", "...."});
    Dungeon* d = Open(8, floor);
    ASSERT_NE(d, nullptr);
    Walk(d, 2, 0);
    ASSERT_TRUE(PromptShown());
    Answer("NO");
    EXPECT_FALSE(PromptShown());
    EXPECT_EQ(d->GetHero()->GetMapX(), 2);
    // NO leaves the floor number as it was when the floor was opened.
    EXPECT_EQ(Run()->GetAsset("LAST_FLOOR"), floor);
    // The question comes on arriving at the stair, so the hero has to step off before walking onto
    // it can ask again.
    Walk(d, 3, 0);
    EXPECT_FALSE(PromptShown());
    Walk(d, 2, 0);
    EXPECT_TRUE(PromptShown());
    EXPECT_EQ(d->GetEventID(), "STAIR");
}

TEST_F(Tower, ALockWithoutAKeySaysSoAndStays) {
    Boot();
    Party({"HERO"});
    Dungeon* d = Open(8, FixedFloor({"SL.T"}));
    ASSERT_NE(d, nullptr);
    Run()->SetAsset("KEY", 0);
    // The lock is offered in green even without a key; the lack of one shows only after YES, when
    // a second prompt takes the place of the question.
    EXPECT_EQ(game->Find(Cell(1, 0))->getColor(), eng::Color3B(0, 255, 0));
    game->Tap(Cell(1, 0));
    Answer("YES");
    ASSERT_TRUE(PromptShown());
    EXPECT_EQ(PromptText(), "You have no key.");
    Answer("OK");
    EXPECT_EQ(Objects("LOCK"), 1);
    EXPECT_EQ(Run()->GetAsset("KEY"), 0);
    EXPECT_FALSE(PromptShown());
}

TEST_F(Tower, ALockBoxWithNothingToGiveTakesOneKeyAndCloses) {
    Boot();
    Party({"HERO"});
    Dungeon* d = Open(8, FixedFloor({"Sb.T"}, "", R"(, "GOOD_ITEM": "")"));
    ASSERT_NE(d, nullptr);
    // Two keys tell spending one (2 to 1) apart from losing all of them.
    Run()->SetAsset("KEY", 2);
    // Unlike the lock, the box is walked onto, and its question comes when the hero arrives.
    Walk(d, 1, 0);
    ASSERT_TRUE(PromptShown());
    EXPECT_EQ(d->GetEventID(), "LOCK_BOX");
    Answer("YES");
    // No item, so no message: the prompt is gone, one key is spent, the box is gone.
    EXPECT_FALSE(PromptShown());
    EXPECT_EQ(Run()->GetAsset("KEY"), 1);
    EXPECT_EQ(Objects("LOCK_BOX"), 0);
    EXPECT_EQ(d->GetMode(), Dungeon::MODE_MAP);
}

TEST_F(Tower, AnItemMessageHoldsTheWalkUntilItIsClosed) {
    Boot();
    Party({"HERO"});
    Dungeon* d = Open(8, FixedFloor({"So...T"}));
    ASSERT_NE(d, nullptr);
    // A plain tap starts the walk without waiting for its end, which is needed here because the
    // pouch at (1, 0) interrupts it on the way to (4, 0).
    ASSERT_TRUE(game->Tap(Cell(4, 0)));
    game->Frames(40);
    ASSERT_TRUE(PromptShown());
    EXPECT_EQ(d->GetEventID(), "GET_ITEM");
    EXPECT_EQ(d->GetHero()->GetMapX(), 1);
    // Without the hold, these frames would carry the hero beyond the pouch.
    game->Frames(60);
    EXPECT_EQ(d->GetHero()->GetMapX(), 1);  // held
    Answer("OK");
    // No new tap is made: the rest of the path from (1, 0) to (4, 0) is still there and is walked
    // once the message is closed.
    Settle(d);
    EXPECT_EQ(d->GetHero()->GetMapX(), 4);
    EXPECT_EQ(Objects("POCKET"), 0);
}

TEST_F(Tower, EnemiesStepTowardTheHeroAndTheSlowOneEverySecondStep) {
    Boot();
    Party({"HERO"});
    // The wall's only gap is at (6, 2), so both enemies must first go right to get round it. Their
    // x therefore grows: the fast one goes from 0 to 1 to 2 in two hero steps, the slow one from 3
    // to 4 on the second step alone.
    Dungeon* d = Open(8, FixedFloor({"S.......",  //
                                     "........",  //
                                     "######.#",  //
                                     "E..3....",  //
                                     "......T."}));
    ASSERT_NE(d, nullptr);
    Unit* fast = Object("ENEMY");
    Unit* slow = Object("ENEMY3");
    ASSERT_TRUE(fast && slow);
    Walk(d, 1, 0);
    // The enemy walks round the wall toward the hero; the slow one waits this step.
    EXPECT_EQ(fast->GetMapX(), 1);
    EXPECT_EQ(fast->GetMapY(), 3);
    EXPECT_EQ(slow->GetMapX(), 3);
    // Stepping back to the start is simply the hero's second step, the one on which the slow enemy
    // moves too.
    Walk(d, 0, 0);
    EXPECT_EQ(slow->GetMapX(), 4);
    EXPECT_EQ(fast->GetMapX(), 2);
}

TEST_F(Tower, AnEnemyNextToTheHeroShowsRedAndTappingItStartsTheBattle) {
    Boot();
    Party({"HERO"});
    Dungeon* d = Open(8, FixedFloor({".SE#T"}));
    ASSERT_NE(d, nullptr);
    // Unreachable for walking, yet shown in red beside the hero; the hero's own cell has none.
    EXPECT_TRUE(game->Find(Cell(2, 0))->isVisible());
    EXPECT_EQ(game->Find(Cell(2, 0))->getColor(), eng::Color3B(255, 0, 0));
    // White is the plain colour of a cell that can be walked to, in contrast to the red of the
    // enemy.
    EXPECT_EQ(game->Find(Cell(0, 0))->getColor(), eng::Color3B::WHITE);
    EXPECT_FALSE(game->Find(Cell(1, 0))->isVisible());
    game->Tap(Cell(2, 0));
    EXPECT_TRUE(d->IsBattleShown());
    EXPECT_EQ(d->GetMode(), Dungeon::MODE_BATTLE);
    // The enemy stays on the floor while its battle is running.
    EXPECT_EQ(Objects("ENEMY"), 1);
}

// Whatever the floor's mode says, a member's card chooses the fighter while a battle is up (a card
// that opened the skill menu there left the war's battle without a way to pick who fights).
TEST_F(Tower, ACardChoosesTheFighterWhileABattleIsUp) {
    Boot();
    Party({"HERO", "SON"});
    Dungeon* d = Open(8, FixedFloor({"SE...T"}));
    ASSERT_NE(d, nullptr);
    game->Tap(Cell(1, 0));
    ASSERT_TRUE(d->IsBattleShown());
    // The card of a member who is not the first in the party, so the fighter read below comes from
    // the tap and not from the party's order.
    ASSERT_TRUE(game->Tap("dungeon/party/SON"));
    ASSERT_NE(d->GetBattleLayer()->GetFighter(), nullptr);
    EXPECT_EQ(d->GetBattleLayer()->GetFighter()->GetData()->GetID(), "SON");
    d->ChangeMode(Dungeon::MODE_MAP);  // the floor's mode lost under the battle
    ASSERT_TRUE(game->Tap("dungeon/party/HERO"));
    game->Frames(2);
    // The battle mode is back and the menu is still closed, so the card was taken as a choice of
    // fighter and not as a request for the skill list.
    EXPECT_EQ(d->GetMode(), Dungeon::MODE_BATTLE);
    EXPECT_EQ(d->GetMenuLayer()->GetMode(), MenuLayer::MODE_CLOSED);
    EXPECT_EQ(d->GetBattleLayer()->GetFighter()->GetData()->GetID(), "HERO");
}

TEST_F(Tower, AnEnemyBesideTheHeroesNewCellStepsOntoIt) {
    Boot();
    Party({"HERO"});
    Dungeon* d = Open(8, FixedFloor({"S.E", "..T"}));
    ASSERT_NE(d, nullptr);
    // The hero stops at (1, 0), right beside the enemy at (2, 0). In its turn the enemy steps onto
    // the hero, and the battle starts without a tap.
    Walk(d, 1, 0);
    EXPECT_TRUE(d->IsBattleShown());
    EXPECT_EQ(d->GetMode(), Dungeon::MODE_BATTLE);
    EXPECT_EQ(Objects("ENEMY"), 1);
}

TEST_F(Tower, ATornadoThrowsTheHeroOnlyWhereItCanWalkAndEndsTheWalk) {
    Boot();
    Party({"HERO"});
    // The right half is shut off by water: a throw never lands there.
    for (unsigned seed = 1; seed <= 12; ++seed) {
        // The seeds vary where the throw lands. Column 5 is water in all three rows, so the hero
        // can walk only in columns 0 to 4, and the stair at (7, 1) lies beyond reach.
        Dungeon* d = Open(8, FixedFloor({"S.w..~..", ".....~.T", ".....~.."}), seed);
        ASSERT_NE(d, nullptr);
        // The target lies beyond the tornado at (2, 0). The hero may land anywhere on its side of
        // the water, so the test does not expect it to reach the tapped cell.
        ASSERT_TRUE(game->Tap(Cell(4, 0)));
        Settle(d);
        EXPECT_EQ(Objects("TORNADO"), 0);
        EXPECT_LT(d->GetHero()->GetMapX(), 5) << "seed " << seed;
        // The cells after the tornado are dropped from the path; otherwise the walk would go on
        // from wherever the hero landed.
        EXPECT_TRUE(d->GetWalkPath().empty());
        EXPECT_EQ(d->GetMode(), Dungeon::MODE_MAP);
    }
}

TEST_F(Tower, TrapsHurtThePartyAndHiddenTrapsLookLikeTheirTile) {
    Boot();
    Party({"HERO", "FATHER"});
    Dungeon* d = Open(8, RandomFloor("TRAP:3"));
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(Objects("TRAP"), 3);
    EXPECT_EQ(d->GetHideTrapCount(), 3);
    Unit* trap = Object("TRAP");
    EXPECT_FALSE(trap->isVisible());
    EXPECT_EQ(d->GetBattleMap()->GetMapObject(trap->GetMapX(), trap->GetMapY()), Tile("HIDE_TRAP"));
    // The unit's visibility decides which tile stands for the trap, but the grid takes it over
    // only when RefreshMapObject runs.
    trap->setVisible(true);
    d->RefreshMapObject();
    EXPECT_EQ(d->GetBattleMap()->GetMapObject(trap->GetMapX(), trap->GetMapY()), Tile("TRAP"));
    // Hidden again before the walk, so that the hero steps on a hidden trap and the count can fall
    // from 3 to 2.
    trap->setVisible(false);
    d->RefreshMapObject();

    Character* hero = Run()->GetDungeonInfo().party[0];
    Character* father = Run()->GetDungeonInfo().party[1];
    const int hp = hero->GetHp(), fatherHp = father->GetHp();
    const int x = trap->GetMapX(), y = trap->GetMapY();
    // The draw may put the trap where no path leads. Its cell then has no button, so the test is
    // skipped instead of failing.
    if (!game->Find(Cell(x, y))->isVisible()) GTEST_SKIP() << "trap out of reach on this draw";
    Walk(d, x, y);
    // Stage 8's LEVEL is 0: every member takes 20.
    EXPECT_EQ(hero->GetHp(), hp - 20);
    EXPECT_EQ(father->GetHp(), fatherHp - 20);
    EXPECT_EQ(d->GetHideTrapCount(), 2);
}

TEST_F(Tower, ANeedleFloorLeavesNeedlesBehindExceptBesideTheStair) {
    Boot();
    Party({"HERO"});
    Dungeon* d = Open(8, RandomFloor("NEEDLE"), 3);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->IsNeedleFloor());
    EXPECT_EQ(Objects("STAIR"), 1);
    BattleMap* grid = d->GetBattleMap();
    // Walk along the path to the farthest reachable cell and look at the cells left behind.
    int tx = 0, ty = 0, far = 0;
    // Finds the costliest cell to reach below 8 that has no object on it. Blocked cells are ruled
    // out first, since their 65535 stands for no way at all, and an empty target keeps an event
    // from coming up at the end of the walk.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            if (grid->GetMove(x, y) != BattleMap::kBlocked && grid->GetMove(x, y) > far &&
                grid->GetMove(x, y) < 8 && grid->GetMapObject(x, y) == 0)
                far = grid->GetMove(x, y), tx = x, ty = y;
    // A cost above 2 rules out a target that was not found, so the path is not empty and its last
    // cell can be cut off below.
    ASSERT_GT(far, 2);
    // Asked before the walk, because the needles left behind change the land that the path is
    // worked out on.
    const std::vector<MapPosition> path = grid->QueryMovePath(0, 0, tx, ty);
    const Unit* stair = Object("STAIR");
    auto besideStair = [&](int x, int y) {
        return std::abs(x - stair->GetMapX()) + std::abs(y - stair->GetMapY()) == 1;
    };
    Walk(d, tx, ty);
    // The path leaves out its start but includes its end. So the start is added and the last cell,
    // where the hero still stands, is dropped: a path of (1,0)(2,0)(3,0) leaves (0,0)(1,0)(2,0)
    // behind.
    std::vector<MapPosition> left = {{0, 0}};
    left.insert(left.end(), path.begin(), path.end() - 1);
    for (const MapPosition& c : left)
        EXPECT_EQ(grid->GetLand(c.x, c.y) == Tile("NEEDLE"), !besideStair(c.x, c.y)) << c.x << "," << c.y;
    // Needles appear on a cell once the hero leaves it, so the one it stands on has none.
    EXPECT_NE(grid->GetLand(tx, ty), Tile("NEEDLE"));
}

TEST_F(Tower, TheFogClearsAroundTheHeroAndOnLowFloorsWithoutFog) {
    Boot();
    Party({"HERO"});
    // Stage 0: floors 2 to 5 have no fog; from 16 on the fog stays.
    Dungeon* low = Open(0, 3);
    ASSERT_NE(low, nullptr);
    EXPECT_FALSE(low->IsExistFog());
    Dungeon* fogged = Open(0, 16);
    ASSERT_NE(fogged, nullptr);
    ASSERT_TRUE(fogged->IsExistFog());
    eng::TMXLayer* fog = fogged->GetFogLayer();
    auto at = [&](int x, int y) {
        return fog->getTileGIDAt(eng::Vec2(static_cast<float>(x), static_cast<float>(y)));
    };
    // A GID of 0 means that no tile is drawn. The hero at (0, 0) clears its own cell and the two
    // that share an edge with it, while the diagonal (1, 1) keeps its fog.
    EXPECT_EQ(at(0, 0), 0u);
    EXPECT_EQ(at(1, 0), 0u);
    EXPECT_EQ(at(0, 1), 0u);
    EXPECT_EQ(at(1, 1), 6u);
    EXPECT_EQ(at(9, 9), 6u);
    // Erasing and refilling both show at once in IsExistFog, without a step by the hero.
    fogged->EraseAllFog();
    EXPECT_FALSE(fogged->IsExistFog());
    fogged->FillFog();
    EXPECT_TRUE(fogged->IsExistFog());
}

TEST_F(Tower, AToiletClearsDungAndSaysWhenNobodyNeedsIt) {
    Boot();
    Party({"HERO"});
    Dungeon* d = Open(8, FixedFloor({"S.x.T"}));
    ASSERT_NE(d, nullptr);
    Walk(d, 2, 0);
    ASSERT_TRUE(PromptShown());
    EXPECT_EQ(PromptText(), Text("NO_DUNG"));
    Answer("OK");
    // The hero leaves the toilet so that coming back counts as a new arrival, this time with dung.
    Walk(d, 3, 0);
    Character* hero = Run()->GetDungeonInfo().party[0];
    hero->CheckDung(100);
    // Makes sure that there is dung to clear; without it the check after the walk would pass for
    // nothing.
    ASSERT_TRUE(hero->IsDung());
    Walk(d, 2, 0);
    EXPECT_FALSE(hero->IsDung());
    EXPECT_TRUE(d->IsStoryShown());  // the dung-clear page
    EXPECT_EQ(d->GetStoryLayer()->GetPage(), hero->GetData()->GetDungClearEventPage());
    EXPECT_TRUE(FinishStory());
    EXPECT_EQ(d->GetMode(), Dungeon::MODE_MAP);
}

TEST_F(Tower, AFakeStairOnTheFirstFloorStaysOnTheFirstFloor) {
    Boot();
    Party({"HERO"});
    const int floor = FixedFloor({"Sf.T"});
    Dungeon* d = Open(8, floor);
    ASSERT_NE(d, nullptr);
    // Set after Open, which leaves LAST_FLOOR at the test floor's own number. Starting from 1
    // shows that YES does not take the run to a floor 0.
    Run()->SetAsset("LAST_FLOOR", 1);
    std::vector<int> scenes;
    GameState::getInstance()->SetSceneSwitcher(
        [&](int scene, const Json::Value&) { scenes.push_back(scene); });
    Walk(d, 1, 0);
    ASSERT_EQ(d->GetEventID(), "FAKE_STAIR");
    Answer("YES");
    EXPECT_EQ(Run()->GetAsset("LAST_FLOOR"), 1);
    // The scene change is still asked for, although the floor number stays the same.
    EXPECT_EQ(scenes, std::vector<int>{5});
}

TEST_F(Tower, ArrowKeysStepOneCellAndAWallRefusesWithASound) {
    Boot();
    Party({"HERO"});
    Dungeon* d = Open(8, FixedFloor({"S#...", "....T"}));
    ASSERT_NE(d, nullptr);
    // Effects pile up from the start, so the refusal is measured as one more than before.
    const int failed = Count(Effects(), "failed");
    // Pressing and releasing at once asks for a single step, here into the wall at (1, 0).
    Key(K::KEY_RIGHT_ARROW, true);
    Key(K::KEY_RIGHT_ARROW, false);
    Settle(d);
    EXPECT_EQ(d->GetHero()->GetMapX(), 0);
    EXPECT_EQ(Count(Effects(), "failed"), failed + 1);
    Key(K::KEY_S, true);
    Key(K::KEY_S, false);
    Settle(d);
    EXPECT_EQ(d->GetHero()->GetMapY(), 1);
    // A held key walks on at the walking speed: about five cells a second.
    Key(K::KEY_D, true);
    game->Frames(50);
    Key(K::KEY_D, false);
    Settle(d);
    EXPECT_GE(d->GetHero()->GetMapX(), 3);
}

TEST_F(Tower, TheWalkCancelButtonStopsAWalk) {
    Boot();
    Party({"HERO"});
    Dungeon* d = Open(8, FixedFloor({"S........T"}));
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(game->Tap(Cell(8, 0)));
    // Long enough for the walk to be under way and far too short for its eight cells.
    game->Frames(14);
    EXPECT_EQ(d->GetMode(), Dungeon::MODE_WALK);
    game->TapAt(300, 300);
    Settle(d);
    EXPECT_EQ(d->GetMode(), Dungeon::MODE_MAP);
    EXPECT_LT(d->GetHero()->GetMapX(), 4);
}

// Cancelled mid-step, the walk ends where the step ends, and only then does the map come back: an
// enemy beside that cell cannot be tapped into a battle that the step's end (the enemies' turn, the
// walk's end) would then run under, leaving the battle over a floor in the map's mode.
TEST_F(Tower, AWalkCancelledMidStepEndsWithTheStepBeforeAnythingElseIsTapped) {
    Boot();
    Party({"HERO"});
    Dungeon* d = Open(8, FixedFloor({"S....", ".3...", "....T"}));
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(game->Tap(Cell(4, 0)));
    // Two frames start the step but do not finish it, which the next line makes sure of.
    game->Frames(2);
    ASSERT_TRUE(d->IsMoving());
    game->Tap("dungeon/buttons/walk_cancel");
    EXPECT_EQ(d->GetMode(), Dungeon::MODE_WALK);
    // Either the cell's button or the whole tile node may be hidden. Hiding the parent leaves the
    // child's own flag set, so both have to be asked.
    EXPECT_FALSE(game->Find(Cell(1, 1))->isVisible() && game->Find("dungeon/tiles")->isVisible());
    Settle(d);
    EXPECT_EQ(d->GetMode(), Dungeon::MODE_MAP);
    // The step toward (4, 0) was finished and the rest dropped. It was the first step, on which
    // the slow enemy waits, so that enemy is still at (1, 1), straight below the hero.
    EXPECT_EQ(d->GetHero()->GetMapX(), 1);
    ASSERT_TRUE(game->Tap(Cell(1, 1)));  // the slow enemy below, now beside the hero
    ASSERT_TRUE(d->IsBattleShown());
    // Gives anything left over from the cancelled walk time to act; the mode must still be the
    // battle's afterwards.
    game->Frames(30);
    EXPECT_EQ(d->GetMode(), Dungeon::MODE_BATTLE);
}

// A map that cannot be opened as a floor, with a piece of the log line that has to name the reason
// exactly once.
struct BadFloor {
    const char* name;
    std::vector<std::string> rows;
    const char* logged;
};

TEST_F(Tower, ABrokenFloorSendsThePartyHomeWithAMessage) {
    Boot();
    Party({"HERO"});
    // The second map is 11 cells wide, one more than the limit.
    const std::vector<BadFloor> cases = {
        {"unknown unit", {"S?.T"}, "names unit tile 99"},
        {"too large", {"S..........", "..........T"}, "at most 10x10"},
    };
    for (const BadFloor& c : cases) {
        // Set up before Open so that it catches the message, and made anew for each case so that
        // lines do not carry over.
        eng::LogCapture log;
        std::vector<int> scenes;
        Dungeon* d = Open(8, FixedFloor(c.rows));
        ASSERT_NE(d, nullptr) << c.name;
        EXPECT_TRUE(d->IsBroken()) << c.name;
        ASSERT_TRUE(game->Find("dungeon/refused")) << c.name;
        EXPECT_EQ(Count(log.lines(), c.logged), 1) << c.name;
        GameState::getInstance()->SetSceneSwitcher(
            [&](int scene, const Json::Value&) { scenes.push_back(scene); });
        // Going home from a broken floor still ends the day, so the turn is read before the notice
        // is closed.
        const int turn = Run()->GetAsset("TURN");
        game->Tap("dungeon/refused/CLOSE");
        game->Frames(2);
        EXPECT_EQ(scenes, std::vector<int>{5}) << c.name;  // through the move scene to town
        EXPECT_EQ(Run()->GetAsset("TURN"), turn + 1) << c.name;
        // The recorder refers to this round's own list, so it is taken out before that list goes
        // away.
        GameState::getInstance()->SetSceneSwitcher({});
    }
    // A map file that is missing, one that is damaged, one whose land names an unknown tile.
    const auto file = [&](int floor) {
        return std::filesystem::path(game->dataDir()) / "testmaps/map" /
               ("test_floor" + std::to_string(floor) + ".tmx");
    };
    const std::vector<std::pair<const char*, std::function<void(const std::filesystem::path&)>>> files = {
        {"missing", [](const std::filesystem::path& f) { std::filesystem::remove(f); }},
        {"damaged", [](const std::filesystem::path& f) { std::ofstream(f) << "<map width=\"3\" height"; }},
        {"unknown land",
         [](const std::filesystem::path& f) {
             // The text is read completely and the file closed before it is opened again for
             // writing, because opening it for writing empties it.
             std::ifstream in(f);
             std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
             in.close();
             // The tag is 21 characters long, so this is the position right after it, where the
             // map data begins. One character there makes way for 77, a land number without a
             // tile.
             const size_t at = text.find("<data encoding=\"csv\">") + 21;
             text.replace(at, 1, "77");
             std::ofstream(f) << text;
         }},
    };
    for (const auto& [what, spoil] : files) {
        const int floor = FixedFloor({"S.T"});
        // The file is spoiled between FixedFloor, which writes it, and Open, which reads it.
        spoil(file(floor));
        eng::LogCapture log;
        Dungeon* d = Open(8, floor);
        ASSERT_NE(d, nullptr) << what;
        EXPECT_TRUE(d->IsBroken()) << what;
        EXPECT_TRUE(game->Find("dungeon/refused")) << what;
        // One line per broken file and no follow-up errors. The text for a failure checks for an
        // empty log first, since front() needs at least one line.
        EXPECT_EQ(log.lines().size(), 1u) << what << ": " << (log.lines().empty() ? "" : log.lines().front());
    }
}

TEST_F(Tower, RandomFloorsHaveOneStairAndAPassableStart) {
    Boot();
    Party({"HERO"});
    for (unsigned seed = 1; seed <= 8; ++seed) {
        Dungeon* d = Open(0, 12, seed);
        ASSERT_NE(d, nullptr);
        ASSERT_FALSE(d->IsBroken());
        EXPECT_EQ(Objects("STAIR"), 1) << seed;
        EXPECT_NE(d->GetBattleMap()->GetMoveCostOfLand(0, 0), BattleMap::kBlocked) << seed;
        EXPECT_EQ(game->Text("dungeon/status/floor_name"), "Sprout Tower Floor 12");
        // ENEMY2 is ten levels above the floor's enemies.
        for (eng::Node* c : d->GetObjectNode()->getChildren()) {
            // The pointer is followed only under the two enemy names below, because other objects,
            // such as signs, carry user data as well.
            auto* who = static_cast<Character*>(c->getUserData());
            if (!who) continue;
            if (c->getName() == "ENEMY2") {
                // The floor's plain enemies are at level 11, and ten more make 21.
                EXPECT_EQ(who->GetLevel(), 21);
            } else if (c->getName() == "ENEMY") {
                EXPECT_EQ(who->GetLevel(), 11);
            }
        }
    }
}

TEST_F(Tower, StatusLineInKorean) {
    Boot("KOR");
    Party({"HERO"});
    Dungeon* d = Open(0, 3);
    ASSERT_NE(d, nullptr);
    // The number stands before the word for floor here and after it in English, so the whole
    // pattern comes from the language and not just its words.
    EXPECT_EQ(game->Text("dungeon/status/floor_name"), "새싹 탑 3층");
}

}  // namespace

namespace {

TEST_F(Tower, TheDamagePreviewShowsOverEachEnemyWhenChosen) {
    Boot();
    Party({"HERO"});
    // Set before Open, since the preview is looked for on enemies of a floor opened with the
    // option off and then of one opened with it on.
    GameSetting::getInstance()->damagePreview = false;
    Dungeon* d = Open(0, 1);
    ASSERT_NE(d, nullptr);
    Unit* enemy = Object("ENEMY");
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->getChildByName(Dungeon::kPreviewName), nullptr);

    GameSetting::getInstance()->damagePreview = true;
    d = Open(0, 1);
    ASSERT_NE(d, nullptr);
    // The second Open builds a new floor, so the enemy has to be looked up again.
    enemy = Object("ENEMY");
    ASSERT_NE(enemy, nullptr);
    eng::Node* preview = enemy->getChildByName(Dungeon::kPreviewName);
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    Character* hero = Run()->GetDungeonInfo().party[0];
    auto* foe = static_cast<Character*>(enemy->getUserData());
    ASSERT_NE(foe, nullptr);
    // The level-1 hero's best blow on the tutorial's level-1 guard, and the guard's on the hero.
    EXPECT_EQ(game->Text("dungeon/objects/ENEMY/preview/text"), "Hit 3\nHurt 1");
    EXPECT_EQ(Dungeon::DamagePreviewText(hero, foe), "Hit 3\nHurt 1");
    // Without an opponent there is nothing to reckon with, and question marks take the place of
    // the numbers.
    EXPECT_EQ(Dungeon::DamagePreviewText(hero, nullptr), "Hit ?\nHurt ?");
    // The settings object is shared and outlives the test, so the option is put back.
    GameSetting::getInstance()->damagePreview = false;
}

}  // namespace

namespace {

TEST_F(Tower, TheTownsSystemMenuTurnsTheDamagePreviewOnAndKeepsIt) {
    Boot();
    GameSetting::getInstance()->damagePreview = false;
    SystemLayer* menu = SystemLayer::create(SystemLayer::TYPE_TOWN);
    ASSERT_NE(menu, nullptr);
    // The paths used below begin with this name, so it is set before anything is looked up.
    menu->setName("system");
    game->Running()->addChild(menu, 5000);
    menu->setVisible(true);
    game->Frames(2);
    ASSERT_TRUE(game->Find("system/preview/menu/preview_on"));
    EXPECT_EQ(game->Text("system/preview/caption"), "Damage preview");
    game->Tap("system/preview/menu/preview_on");
    EXPECT_TRUE(GameSetting::getInstance()->damagePreview);
    menu->setVisible(false);  // closing the menu saves the settings
    // Turns the value off in memory alone, so the true read back after Load can only come from
    // what closing the menu saved.
    GameSetting::getInstance()->damagePreview = false;
    GameSetting::getInstance()->Load();
    EXPECT_TRUE(GameSetting::getInstance()->damagePreview);
    GameSetting::getInstance()->damagePreview = false;
    // The saved copy is put back too, not just the value in memory.
    GameSetting::getInstance()->Save();
}

}  // namespace

namespace {

TEST_F(Tower, SignsPortalsTreasuresDoorsAndIllusionsOnAFixedFloor) {
    Boot();
    Party({"FATHER"});  // no FEEL_TRAP: the floor opens without the warning
    const int floor = FixedFloor({"S.i.P", ".....", "D.R..", "fM..T"});
    Dungeon* d = Open(8, floor);
    ASSERT_NE(d, nullptr);
    // The two are the f and the M in the last row.
    EXPECT_EQ(d->GetIllusionCount(), 2);
    EXPECT_FALSE(PromptShown());
    // A sign: its tip when the walk ends on it.
    Walk(d, 2, 0);
    ASSERT_TRUE(PromptShown());
    EXPECT_EQ(d->GetEventID(), "SIGN");
    EXPECT_FALSE(PromptText().empty());
    Answer("OK");
    // A door beside the hero opens by itself when tapped.
    Walk(d, 0, 1);
    EXPECT_EQ(game->Find(Cell(0, 2))->getColor(), eng::Color3B(0, 255, 0));
    game->Tap(Cell(0, 2));
    // The door is gone right after the tap, with no question and no key, unlike a lock.
    EXPECT_EQ(Objects("DOOR"), 0);
    EXPECT_GE(Count(Effects(), "magic"), 1);
    // The stage's unique item: given once, never placed again.
    const std::string unique = d->GetStageData()->GetUniqueItem();
    // The treasure is worth testing only while the run does not have the item yet.
    ASSERT_FALSE(Run()->HasUniqueItem(unique));
    Walk(d, 2, 2);
    EXPECT_TRUE(Run()->HasUniqueItem(unique));
    EXPECT_EQ(Objects("TREASURE"), 0);
    ASSERT_TRUE(PromptShown());
    EXPECT_EQ(d->GetEventID(), "GET_ITEM");
    Answer("OK");
    // The portal asks, and YES ends the day and heads for town.
    std::vector<std::pair<int, int>> scenes;
    // Not all scene changes need to carry parameters, so -1 is recorded where there is no object
    // to read from.
    GameState::getInstance()->SetSceneSwitcher([&](int scene, const Json::Value& p) {
        scenes.emplace_back(scene, p.isObject() ? p["NEXT_SCENE"].asInt() : -1);
    });
    const int turn = Run()->GetAsset("TURN");
    Walk(d, 4, 0);
    ASSERT_EQ(d->GetEventID(), "PORTAL");
    Answer("YES");
    EXPECT_EQ(Run()->GetAsset("TURN"), turn + 1);
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes.back(), std::make_pair(5, 6));
    GameState::getInstance()->SetSceneSwitcher({});
    // Opens the same drawing again. Its R still asks for a treasure, but the run already has the
    // item and nothing is placed.
    d = Open(8, floor);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Objects("TREASURE"), 0);
}

TEST_F(Tower, HungerAndDungEndTheRunAfterTheirPages) {
    Boot();
    // The function brings the hero to the edge of defeat, so that a single step afterwards is
    // enough.
    struct Case {
        const char* what;
        std::function<void(Character*)> make;
    };
    // Hunger sets satiety to exactly 1 whatever it was: at 80, for example, it adds 1 - 80 = -79.
    const std::vector<Case> cases = {
        {"hunger", [](Character* c) { c->AddSatiety(1 - c->GetSatiety()); }},
        {"dung",
         [](Character* c) {
             // Dung alone does not end the run. The 64 updates let it go on long enough for the
             // next step to bring the page.
             c->CheckDung(100);
             for (int i = 0; i < 64; ++i) c->Update();
         }},
    };
    for (const Case& c : cases) {
        Party({"HERO"});
        Character* hero = Run()->GetDungeonInfo().party[0];
        // The first case leaves the hero starving, so hunger and dung are both reset before the
        // next one is set up.
        hero->RecoverAll();
        hero->ClearDung();
        Dungeon* d = Open(8, FixedFloor({"S...T"}));
        ASSERT_NE(d, nullptr) << c.what;
        c.make(hero);
        Walk(d, 1, 0);
        ASSERT_TRUE(d->IsStoryShown()) << c.what;
        ASSERT_TRUE(FinishStory()) << c.what;
        EXPECT_TRUE(d->IsEnded()) << c.what;
        EXPECT_FALSE(d->IsStoryShown()) << c.what;
        ASSERT_TRUE(game->Find("dungeon/game_over")) << c.what;
        EXPECT_EQ(game->Text("dungeon/game_over/message"), "The party has fallen...") << c.what;
        // Nothing on the floor answers any more.
        game->Tap(Cell(3, 0));
        Settle(d);
        // The hero is still on the cell of its last step, so the tap on (3, 0) was ignored.
        EXPECT_EQ(d->GetHero()->GetMapX(), 1) << c.what;
        std::vector<int> scenes;
        GameState::getInstance()->SetSceneSwitcher(
            [&](int scene, const Json::Value&) { scenes.push_back(scene); });
        game->Tap("dungeon/game_over/CLOSE");
        game->Frames(2);
        EXPECT_EQ(scenes, std::vector<int>{5}) << c.what;
        GameState::getInstance()->SetSceneSwitcher({});
    }
}

TEST_F(Tower, AutoSpGivesAPointOnEveryTenthStepOfTheFloor) {
    Boot();
    Party({"BABY"});
    Character* baby = Run()->GetDungeonInfo().party[0];
    Dungeon* d = Open(8, FixedFloor({"S........T"}));
    ASSERT_NE(d, nullptr);
    // Takes away exactly what the member has, so the points counted at the end all come from
    // walking.
    baby->AddSp(-baby->GetSp());
    // Five rounds of 8 cells out and 8 back make 80 steps, and one point for every ten gives 8.
    // The walk turns at (8, 0), one cell before the stair, so no question interrupts it.
    for (int i = 0; i < 5; ++i) {
        baby->RecoverInTown();  // fed, so that no hunger page comes between
        Walk(d, 8, 0);
        Walk(d, 0, 0);
    }
    EXPECT_EQ(d->GetStepCount(), 80);
    EXPECT_EQ(baby->GetSp(), 8);
}

}  // namespace

namespace {

TEST_F(Tower, AMemberWhoFeelsTrapsCountsTheHiddenTrapsAndIllusions) {
    Boot();
    Party({"FATHER", "HERO"});  // the hero has FEEL_TRAP
    // Open is called with false as its last argument, and the warning is still up when it returns,
    // so its text can be read.
    Dungeon* d = Open(8, FixedFloor({"Sf.M.T"}), 1, false);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(PromptShown());
    EXPECT_EQ(d->GetEventID(), "WARNING");
    // No trap is drawn on this floor; f and M are the two illusions. It is enough that the second
    // member feels them.
    EXPECT_EQ(PromptText(), "You sense 0 trap(s) and\n2 illusion(s) on this floor.");
    Answer("OK");
    EXPECT_FALSE(PromptShown());
    EXPECT_EQ(d->GetMode(), Dungeon::MODE_MAP);
    // The walker is the first member's.
    EXPECT_EQ(d->GetHero()->GetData()->GetUnitID(), "FATHER");
}

}  // namespace

namespace {

TEST_F(Tower, TheBackKeyAsksToLeaveWhereTheStageAllowsAnEscape) {
    Boot();
    Party({"HERO"});
    // The challenge's stage (8) has no escape: the back key does nothing there.
    Dungeon* d = Open(8, FixedFloor({"S..T"}));
    ASSERT_NE(d, nullptr);
    game->Back();
    EXPECT_FALSE(d->IsPopup());
    // Stage 0 does allow leaving, so the same key now opens the popup.
    d = Open(0, 1);
    ASSERT_NE(d, nullptr);
    game->Back();
    ASSERT_TRUE(d->IsPopup());
    std::vector<std::pair<int, int>> scenes;
    GameState::getInstance()->SetSceneSwitcher([&](int scene, const Json::Value& p) {
        scenes.emplace_back(scene, p.isObject() ? p["NEXT_SCENE"].asInt() : -1);
    });
    const int turn = Run()->GetAsset("TURN");
    // The popup's answer reaches the floor as a plain string, so the test sends OK directly
    // instead of tapping a button.
    d->doNotification(eng::String::create("OK"));
    EXPECT_EQ(Run()->GetAsset("TURN"), turn + 1);
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0], std::make_pair(5, 6));
}

}  // namespace

namespace {

TEST_F(Tower, TheItemButtonAndAMembersCardOpenTheMenuAndClosingItReturnsToTheMap) {
    Boot();
    Party({"HERO", "FATHER"});
    Dungeon* d = Open(8, FixedFloor({"S..T"}));
    ASSERT_NE(d, nullptr);
    MenuLayer* menu = d->GetMenuLayer();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetType(), MenuLayer::KIND_TOWER);
    ASSERT_TRUE(game->Tap("dungeon/buttons/item"));
    EXPECT_EQ(d->GetMode(), Dungeon::MODE_ITEM);
    EXPECT_EQ(menu->GetMode(), MenuLayer::MODE_ITEM_LIST);
    // Closing the menu from its own side also has to bring the floor back from item mode to map
    // mode.
    menu->Back();
    game->Frames(2);
    EXPECT_EQ(d->GetMode(), Dungeon::MODE_MAP);
    EXPECT_EQ(menu->GetMode(), MenuLayer::MODE_CLOSED);
    // A member's card: that member's skills.
    ASSERT_TRUE(game->Tap("dungeon/party/FATHER"));
    EXPECT_EQ(d->GetMode(), Dungeon::MODE_SKILL);
    EXPECT_EQ(menu->GetMode(), MenuLayer::MODE_SKILL_LIST);
    // The father is second in the party, so the menu follows the tapped card and not the first
    // member.
    EXPECT_EQ(menu->GetCurrentCharacter(), Run()->GetDungeonInfo().party[1]);
    // A skill meant for the map itself asks first (the map uses are tested with the floors' progress).
    d->MenuLayerCallback(eng::String::create("USE_SKILL:FORESEE"));
    game->Frames(2);
    ASSERT_TRUE(PromptShown());
    Answer("NO");
    game->Frames(2);
    // Anything else is no message of the menu's.
    d->MenuLayerCallback(eng::String::create("USE_ITEM"));
    EXPECT_FALSE(PromptShown());
}

}  // namespace
