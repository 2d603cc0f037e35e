#include <gtest/gtest.h>

#include "GridFixture.h"

namespace {

struct PathCase {
    const char* name;
    std::vector<std::string> rows;
    int ax, ay, bx, by;
    const char* expected;
};

class PathTable : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathTable, WalksTheCheapestWayOrNone) {
    const PathCase& c = GetParam();
    auto system = test::GridCatalog();
    BattleMap map(system.get());
    test::DrawLand(map, c.rows);
    EXPECT_EQ(test::PathText(map.QueryMovePath(c.ax, c.ay, c.bx, c.by)), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Grids, PathTable,
    ::testing::Values(
        PathCase{"straight", {"...."}, 0, 0, 3, 0, "(1,0)(2,0)(3,0)"},
        PathCase{"to itself", {"..", ".."}, 1, 1, 1, 1, ""},
        // Equal routes: at each cell the first of left, right, up, down wins.
        PathCase{"tie goes right before down", {"..", ".."}, 0, 0, 1, 1, "(1,0)(1,1)"},
        PathCase{"tie goes left before up", {"..", ".."}, 1, 1, 0, 0, "(0,1)(0,0)"},
        PathCase{"no diagonal through a corner", {".#", "#."}, 0, 0, 1, 1, ""},
        PathCase{"around a wall", {"...", ".#.", "..."}, 0, 1, 2, 1, "(0,0)(1,0)(2,0)(2,1)"},
        // Three mud cells cost 9; the detour of five floor cells costs 5.
        PathCase{"detour cheaper than mud", {".mmm.", "....."}, 0, 0, 4, 0, "(0,1)(1,1)(2,1)(3,1)(4,1)(4,0)"},
        PathCase{"mud cheaper than a long detour", {".m.", "#.#"}, 0, 0, 2, 0, "(1,0)(2,0)"},
        PathCase{"target is a wall", {"..#"}, 0, 0, 2, 0, ""},
        PathCase{"walled in", {".#.", "##."}, 0, 0, 2, 1, ""},
        PathCase{"target outside", {"..."}, 0, 0, 5, 0, ""},
        // COST 0 in the data counts as 1: the walk still ends at the target.
        PathCase{"zero cost floor", {"zzzz", "zzzz"}, 0, 0, 3, 1, "(1,0)(2,0)(3,0)(3,1)"},
        PathCase{"zero cost ring", {"zzz", "z#z", "zzz"}, 0, 0, 2, 2, "(1,0)(2,0)(2,1)(2,2)"}),
    [](const ::testing::TestParamInfo<PathCase>& param) {
        std::string n = param.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(BattleMap, SizeIsClampedAndOutsideReadsAreNeutral) {
    auto system = test::GridCatalog();
    BattleMap map(system.get());
    EXPECT_EQ(map.GetWidth(), 1);
    EXPECT_EQ(map.GetHeight(), 1);
    map.SetSize(0, 12);
    EXPECT_EQ(map.GetWidth(), 1);
    EXPECT_EQ(map.GetHeight(), 10);
    map.SetLand(3, 0, 1);  // outside: ignored
    EXPECT_EQ(map.GetLand(3, 0), 0);
    EXPECT_EQ(map.GetMapObject(-1, 0), 0);
    EXPECT_EQ(map.GetMoveCostOfLand(0, 10), 65535);
    EXPECT_EQ(map.GetMove(5, 5), 65535);
}

TEST(BattleMap, CostsComeFromTheObjectThenTheLand) {
    auto system = test::GridCatalog();
    BattleMap map(system.get());
    test::DrawLand(map, {".#mz."});
    map.SetMapObject(4, 0, 44);  // a stair on floor costs its own 4
    map.SetLand(0, 0, 99);       // a GID without a record blocks
    map.RefreshMoveCost();
    EXPECT_EQ(map.GetMoveCostOfLand(0, 0), 65535);
    EXPECT_EQ(map.GetMoveCostOfLand(1, 0), 65535);
    EXPECT_EQ(map.GetMoveCostOfLand(2, 0), 3);
    EXPECT_EQ(map.GetMoveCostOfLand(3, 0), 1);
    EXPECT_EQ(map.GetMoveCostOfLand(4, 0), 4);
    map.SetMapObject(2, 0, 42);  // a lock on mud blocks
    map.RefreshMoveCost();
    EXPECT_EQ(map.GetMoveCostOfLand(2, 0), 65535);
}

TEST(BattleMap, MoveMapFromABlockedStartWithTheOpenStart) {
    auto system = test::GridCatalog();
    BattleMap map(system.get());
    test::DrawLand(map, {"...", ".m.", "..."});
    map.SetMapObject(0, 0, 40);  // the hero stands where an enemy is drawn as blocking
    map.CheckMoveMap(0, 0, true);
    EXPECT_EQ(map.GetMove(0, 0), 65535);  // the own cell is never a target
    EXPECT_EQ(map.GetMove(1, 0), 1);
    EXPECT_EQ(map.GetMove(1, 1), 4);
    EXPECT_EQ(map.GetMove(2, 2), 4);
    map.CheckMoveMap(0, 0, false);
    EXPECT_EQ(map.GetMove(1, 0), 65535);  // closed start: nothing spreads
}

TEST(BattleMap, AnEnemyOnItsOwnBlockedCellWalksOut) {
    auto system = test::GridCatalog();
    BattleMap map(system.get());
    test::DrawLand(map, {"....", "...."});
    map.SetMapObject(3, 0, 40);
    EXPECT_EQ(test::PathText(map.QueryMovePath(3, 0, 0, 0)), "(2,0)(1,0)(0,0)");
    // An enemy on the target blocks the path there.
    EXPECT_EQ(test::PathText(map.QueryMovePath(0, 0, 3, 0)), "");
}

TEST(BattleMap, KindsOfTheObjectOnACell) {
    auto system = test::GridCatalog();
    BattleMap map(system.get());
    test::DrawLand(map, {"...."});
    map.SetMapObject(0, 0, 40);
    map.SetMapObject(1, 0, 42);
    map.SetMapObject(2, 0, 41);
    EXPECT_TRUE(map.IsEnemyObject(0, 0));
    EXPECT_FALSE(map.IsDoorObject(0, 0));
    EXPECT_TRUE(map.IsDoorObject(1, 0));
    EXPECT_FALSE(map.IsEnemyObject(2, 0));
    EXPECT_FALSE(map.IsEnemyObject(3, 0));
    EXPECT_FALSE(map.IsEnemyObject(-1, 0));
    map.ClearObject();
    EXPECT_FALSE(map.IsEnemyObject(0, 0));
}

}  // namespace
