/*
 * Plays the eating contest in its real scene through taps, keys and frames, then checks scores,
 * rival steps, requested pages and prizes. A typical test opens the contest, puts hero, dishes and
 * rivals on chosen cells with PlaceForTest, makes a move and calls Settle before it reads the
 * outcome. The rivals answer the hero's step or wait, so reading without settling would catch a
 * turn half done. Scene requests made after the opening land in the fixture's list, which is how
 * the page after the contest is checked.
 */
#include <cstdlib>
#include <set>

#include "dungeon/grid/Unit.h"
#include "engine/core/EventKeyboard.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/tilemap/TMXLayer.h"
#include "engine/tilemap/TMXTiledMap.h"
#include "festival/FestivalCommon.h"
#include "festival/FestivalFixture.h"
#include "festival/FoodEating.h"

namespace {
using Key = eng::EventKeyboard::KeyCode;

struct FoodEatingTest : test::FestivalFixture {
    // Borrowed from the running scene's node tree, so it must not be used once TearDown has
    // dropped the game.
    FoodEating* contest = nullptr;
    void OpenContest(int level = 1, bool firstTime = false, const std::string& language = "ENG",
                     int width = 1136, int height = 852) {
        Boot(language, width, height);
        // The tutorial mark and the level must be set before Open(8): an unmarked tutorial puts
        // the rules over the board, and the level decides which map is laid out.
        if (!firstTime) Run()->TutorialDone(TUTORIAL_FOOD_EATING);
        Run()->SetAsset("FOOD_GAME_LEVEL", level);
        Open(8);
        contest = dynamic_cast<FoodEating*>(game->Find("food_eating"));
        ASSERT_NE(contest, nullptr);
    }
    // Rivals are children of the figures node named "1", "2" and "3". A number without a rival
    // gives null, which the tests use to show that one is absent.
    Unit* Rival(int n) const {
        return dynamic_cast<Unit*>(contest->GetFigures()->getChildByName(std::to_string(n)));
    }
    // Column comes first: TapCell(2, 0) taps markers/cell2_0.
    void TapCell(int x, int y) {
        ASSERT_TRUE(game->Tap("markers/cell" + std::to_string(x) + "_" + std::to_string(y))) << x << "," << y;
    }
    // Runs frames until the contest is idle or over. The walk mode is tested besides IsBusy,
    // because a walk of several cells is not finished when one step ends. The cap of 300 frames
    // lets a contest that hangs fail in the checks that follow instead of looping forever.
    void Settle() {
        for (int i = 0; i < 300 && (contest->IsBusy() || contest->GetMode() == FoodEating::MODE_WALK) &&
                        !contest->IsGameOver();
             ++i)
            game->Frames(1);
        game->Frames(2);
    }
};

TEST_F(FoodEatingTest, EachLevelOpensItsOwnMapAndALevelPastTheLastPlaysTheLast) {
    Boot();
    for (int level : {1, 2, 3}) {
        int opened = 0;
        eng::TMXTiledMap* map = FoodEating::OpenLevelMap(level, &opened);
        ASSERT_NE(map, nullptr) << level;
        EXPECT_EQ(opened, level);
        // Widths grow with the level: 8, 9 and 10 cells.
        EXPECT_EQ(map->getMapSize().width, 7 + level);
    }
    // The capture has to exist before the call whose log line is looked for.
    eng::LogCapture log;
    int opened = 0;
    ASSERT_NE(FoodEating::OpenLevelMap(9, &opened), nullptr);
    EXPECT_EQ(opened, 3);
    EXPECT_TRUE(log.contains("[FoodEating] no contest map for level 9, level 3 played"));
    // The run's bounds keep the level within the maps shipped.
    Run()->SetAsset("FOOD_GAME_LEVEL", 9);
    EXPECT_EQ(Run()->GetAsset("FOOD_GAME_LEVEL"), 3);
}

TEST_F(FoodEatingTest, TheFirstContestLaysOutEightDishesOneRivalAndTheHeroOnStart) {
    OpenContest(1);
    // -1 is also the value of a lost contest, so the run counts as beaten until the contest ends
    // otherwise.
    EXPECT_EQ(Run()->GetAsset("MINIGAME_RESULT"), -1);
    EXPECT_EQ(contest->GetFoodLeft(), 8);
    ASSERT_NE(Rival(1), nullptr);
    EXPECT_EQ(Rival(2), nullptr);
    EXPECT_EQ(contest->GetHero()->GetMapX(), 0);
    EXPECT_EQ(contest->GetHero()->GetMapY(), 0);
    EXPECT_EQ(game->Find("Unit"), nullptr) << "the placement layer is gone";
    EXPECT_TRUE(Visible("markers/cell1_0"));
    EXPECT_FALSE(Visible("markers/cell4_1")) << "a hedge";
    EXPECT_TRUE(Visible("buttons/wait"));
    EXPECT_FALSE(Visible("buttons/cancel"));
    // A cell's centre comes from its place on the map, also where the land has no tile.
    auto* land = dynamic_cast<eng::TMXLayer*>(game->Find("Land"));
    ASSERT_NE(land, nullptr);
    land->removeTileAt(eng::Vec2(3, 3));
    // Cells are 64 units apart and rows run downwards: cell 3,3 lies at 96 + 3 * 64 = 288 and 650
    // - 3 * 64 = 458.
    EXPECT_EQ(contest->GetTilePosition(3, 3), eng::Vec2(288, 458));
    EXPECT_EQ(contest->GetTilePosition(0, 0), eng::Vec2(96, 650));
}

TEST_F(FoodEatingTest, EatingTheLastDishWinsBeforeTheRivalMovesAndPaysTenDumplings) {
    OpenContest(1);
    // The arguments are the hero's column and row, the dishes, then the rivals. Here the hero
    // walks over both dishes: the rival answers the first step, going from 7 + 7 = 14 to 13, and
    // the second dish ends the contest before it can step again.
    contest->PlaceForTest(0, 0, {{1, 0}, {2, 0}}, {{7, 7}});
    const int level = Run()->GetAsset("FOOD_GAME_LEVEL");
    TapCell(2, 0);
    Settle();
    ASSERT_TRUE(contest->IsGameOver());
    EXPECT_EQ(contest->GetScore(0), 2);
    EXPECT_EQ(Rival(1)->GetMapX() + Rival(1)->GetMapY(), 13) << "one rival step, after the first dish only";
    EXPECT_EQ(Run()->GetAsset("MINIGAME_RESULT"), 1);
    EXPECT_NE(AllText("result").find("Victory!"), std::string::npos) << AllText("result");
    EXPECT_NE(AllText("result").find("10 x Festival Dumplings"), std::string::npos);
    // Counted while the result is still shown, because the ten dumplings are paid when it is
    // closed.
    const int before = ItemCount("FOOD7");
    Key(Key::KEY_ENTER);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].scene, 7);
    EXPECT_EQ(requests[0].parameters["PAGE"].asInt(), 1064);
    EXPECT_EQ(requests[0].parameters["BACK"].asString(), "BG_NATION0");
    EXPECT_TRUE(requests[0].parameters["NEXT_DAY"].asBool());
    EXPECT_EQ(ItemCount("FOOD7"), before + 10);
    EXPECT_EQ(Run()->GetAsset("FOOD_GAME_LEVEL"), level + 1);
}

TEST_F(FoodEatingTest, ARivalNextToTheLastDishWinsWhileTheHeroWaits) {
    OpenContest(1);
    // The dish is one step from the rival and far from the hero, so a single wait hands over the
    // last dish.
    contest->PlaceForTest(0, 0, {{7, 6}}, {{7, 7}});
    ASSERT_TRUE(game->Tap("buttons/wait"));
    Settle();
    ASSERT_TRUE(contest->IsGameOver());
    EXPECT_EQ(contest->GetScore(1), 1);
    // The value was already -1 at the opening, so the score and the result text are what prove the
    // loss.
    EXPECT_EQ(Run()->GetAsset("MINIGAME_RESULT"), -1);
    EXPECT_NE(AllText("result").find("Beaten this time..."), std::string::npos);
    ASSERT_TRUE(game->Tap("result/CLOSE"));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].parameters["PAGE"].asInt(), 1065);
    EXPECT_EQ(ItemCount("FOOD7"), 0);
}

TEST_F(FoodEatingTest, OneDishEachIsADrawWithoutPrize) {
    OpenContest(1);
    // The hero eats at 1,0 and the rival answers by eating at 7,6, which empties the board at one
    // each. A draw stores 0 but leads to the same page 1065 as a loss.
    contest->PlaceForTest(0, 0, {{1, 0}, {7, 6}}, {{7, 7}});
    Key(Key::KEY_RIGHT_ARROW);  // one step by the keyboard
    Settle();
    ASSERT_TRUE(contest->IsGameOver());
    EXPECT_EQ(contest->GetScore(0), 1);
    EXPECT_EQ(contest->GetScore(1), 1);
    EXPECT_EQ(Run()->GetAsset("MINIGAME_RESULT"), 0);
    EXPECT_NE(AllText("result").find("A draw!"), std::string::npos);
    Key(Key::KEY_SPACE);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].parameters["PAGE"].asInt(), 1065);
}

TEST_F(FoodEatingTest, ARivalWhoseWayLeadsThroughTheHeroWaitsAndTiesGoEitherWay) {
    OpenContest(1);
    // The nearer dish is two steps from the rival, with the hero on the cell between, so the rival
    // stays at 0,0.
    contest->PlaceForTest(1, 0, {{2, 0}, {7, 7}}, {{0, 0}});
    ASSERT_TRUE(game->Tap("buttons/wait"));
    Settle();
    EXPECT_EQ(Rival(1)->GetMapX(), 0);
    EXPECT_EQ(Rival(1)->GetMapY(), 0);

    std::set<int> chosen;
    // From 3,3 both dishes are two steps away, so the rival goes to row 2 or row 4. Seeds are
    // tried until both rows have turned up, 40 at the most.
    for (unsigned int seed = 1; seed <= 40 && chosen.size() < 2; ++seed) {
        contest->PlaceForTest(7, 0, {{3, 1}, {3, 5}}, {{3, 3}});
        std::srand(seed);
        contest->PushWait(nullptr);
        Settle();
        chosen.insert(Rival(1)->GetMapY());
    }
    EXPECT_EQ(chosen, (std::set<int>{2, 4}));
}

TEST_F(FoodEatingTest, WaitIsRefusedWhileTheRivalsStepAndAFourthRivalIsLeftOut) {
    OpenContest(1);
    // The dish is straight up the rival's column, so its row counts the steps: 6 after one, 5
    // after two.
    contest->PlaceForTest(0, 0, {{7, 0}}, {{7, 7}});
    contest->PushWait(nullptr);
    contest->PushWait(nullptr);  // during the 0.2 s step
    Settle();
    EXPECT_EQ(Rival(1)->GetMapY(), 6) << "one step, not two";

    eng::LogCapture log;
    contest->PlaceForTest(0, 0, {{7, 0}}, {{7, 7}, {6, 7}, {5, 7}, {4, 7}});
    EXPECT_NE(Rival(3), nullptr);
    int rivals = 0;
    // Dishes are named "food"; whatever else hangs under the figures node is counted as a rival.
    for (eng::Node* child : contest->GetFigures()->getChildren())
        if (child->getName() != "food") ++rivals;
    EXPECT_EQ(rivals, 3);
    EXPECT_TRUE(log.contains("a rival past the third"));
}

TEST_F(FoodEatingTest, GivingUpWithOneDishLeftCountsAsLostAndStillTurnsTheDay) {
    OpenContest(1);
    // The rival starts 14 steps from the second dish, so the contest is still open when the hero,
    // leading by one to nothing, gives up.
    contest->PlaceForTest(0, 0, {{1, 0}, {7, 0}}, {{0, 7}});
    TapCell(1, 0);
    Settle();
    EXPECT_EQ(contest->GetScore(0), 1);
    ASSERT_TRUE(game->Tap("buttons/quit"));
    EXPECT_NE(AllText(game->Running()).find("Give up the contest?"), std::string::npos);
    ASSERT_TRUE(game->Tap("OK"));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].parameters["PAGE"].asInt(), 1065);
    EXPECT_TRUE(requests[0].parameters["NEXT_DAY"].asBool());
    EXPECT_EQ(ItemCount("FOOD7"), 0);
}

TEST_F(FoodEatingTest, AWalkCanBeStoppedAfterTheStepUnderWay) {
    OpenContest(1);
    // The walk would take six steps along the bottom row. Cancelling during the first lets that
    // step finish, so the hero stands in column 1 and can choose again.
    contest->PlaceForTest(0, 7, {{7, 0}}, {{7, 6}});
    TapCell(6, 7);
    game->Frames(3);
    ASSERT_EQ(contest->GetMode(), FoodEating::MODE_WALK);
    ASSERT_TRUE(Visible("buttons/cancel"));
    contest->WalkCancel(nullptr);
    Settle();
    EXPECT_EQ(contest->GetMode(), FoodEating::MODE_CHOOSE);
    EXPECT_EQ(contest->GetHero()->GetMapX(), 1);
}

TEST_F(FoodEatingTest, TheFirstContestOfARunShowsTheRules) {
    // With firstTime set the tutorial stays unmarked; closing the rules is what marks it.
    OpenContest(1, true);
    ASSERT_TRUE(Visible("howto"));
    EXPECT_EQ(game->Text("howto/title"), "The Eating Contest");
    ASSERT_TRUE(game->Tap("howto/howto_ok"));
    EXPECT_FALSE(Visible("howto"));
    EXPECT_TRUE(Run()->IsTutorialDone(TUTORIAL_FOOD_EATING));
}

TEST(FoodEatingScreens, EveryLevelFitsBothDesigns) {
    struct Case {
        const char* language;
        int width, height, level;
        const char* name;
    } cases[] = {{"ENG", 1136, 852, 1, "eng_tall"},
                 {"KOR", 1136, 852, 2, "kor_tall"},
                 {"ENG", 1920, 1080, 3, "eng_wide"},
                 {"KOR", 1920, 1080, 3, "kor_wide"}};
    const bool all = !test::FestivalFixture::ShotPath("x").empty();
    for (const Case& c : cases) {
        // Without a screenshot folder just cases 0 and 3 run: the first level in English on the
        // tall design and the third in Korean on the wide one.
        if (!all && (&c - cases) % 3 != 0) continue;
        // The fixture is abstract until TestBody is defined. Making one by hand allows a fresh
        // boot per case, but gtest does not run its TearDown, hence the call at the loop's end.
        struct Screens : FoodEatingTest {
            void TestBody() override {}
        } t;
        t.OpenContest(c.level, true, c.language, c.width, c.height);
        const std::string prefix = std::string("food_") + c.name;
        t.Shot(prefix + "_rules.png");
        t.Key(Key::KEY_ENTER);
        t.Shot(prefix + "_choose.png");
        t.Key(Key::KEY_RIGHT_ARROW);
        t.game->Frames(6);
        t.Shot(prefix + "_walk.png");
        t.Settle();
        // One dish beside the hero brings up the result screen with a single key press.
        t.contest->PlaceForTest(0, 0, {{1, 0}}, {{7, 7}});
        t.Key(Key::KEY_RIGHT_ARROW);
        t.Settle();
        EXPECT_TRUE(t.Visible("result")) << c.name;
        t.Shot(prefix + "_result.png");
        t.TearDown();
    }
}

}  // namespace
