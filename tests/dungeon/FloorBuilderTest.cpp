// The random floor builder on the game's own tile and unit records.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "catalog/DungeonData.h"
#include "catalog/GameSystem.h"
#include "dungeon/FloorBuilder.h"
#include "support/TestPaths.h"

namespace {

std::unique_ptr<GameSystem> RealTiles() {
    auto system = std::make_unique<GameSystem>();
    for (const char* name : {"data/tile_id.json", "data/unit.json"}) {
        std::ifstream in(test::AssetDir() + name, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        system->ReadDataFile(name, bytes.data(), bytes.size());
    }
    return system;
}

DungeonData Record(const std::string& objects) {
    Json::Value r;
    r["STAGE"] = 0;
    r["FLOOR"] = "1~1";
    r["OBJECT"] = objects;
    r["WALL"] = "HEDGE";
    r["LAND"] = "GRASS";
    r["RANDOM"] = "O";
    return DungeonData(r);
}

// '.' grass, '#' hedge, '~' water; rows of 10.
std::vector<int> Land(const std::vector<std::string>& rows, const GameSystem& s) {
    std::vector<int> land(100, s.GetTIleNumber("HEDGE"));
    for (int y = 0; y < 10 && y < static_cast<int>(rows.size()); ++y)
        for (int x = 0; x < 10 && x < static_cast<int>(rows[y].size()); ++x)
            land[x + 10 * y] = s.GetTIleNumber(rows[y][x] == '.'   ? "GRASS"
                                               : rows[y][x] == '~' ? "WATER"
                                                                   : "HEDGE");
    return land;
}

int Count(const FloorPlan& plan, const std::string& id) {
    int n = 0;
    for (const auto& o : plan.objects) n += o.id == id;
    return n;
}

TEST(FloorBuilder, ObjectListsCountLocksAndMarkNeedles) {
    const ObjectList list = FloorBuilder::ParseObjectList("ENEMY:3/POCKET/LOCK:2/NEEDLE/LOCK/KEY:0/TRAP:-2");
    EXPECT_EQ(list.ids, (std::vector<std::string>{"ENEMY", "ENEMY", "ENEMY", "POCKET"}));
    EXPECT_EQ(list.locks, 3);
    EXPECT_TRUE(list.needle);
    EXPECT_FALSE(FloorBuilder::ParseObjectList("ENEMY").needle);
}

TEST(FloorBuilder, AQuarterTurnPutsTheTopRightCornerTopLeft) {
    std::vector<int> land(100);
    for (int i = 0; i < 100; ++i) land[i] = i;
    FloorBuilder::RotateLand(land.data());
    EXPECT_EQ(land[0], 9);                    // old (9, 0)
    EXPECT_EQ(land[9], 99);                   // old (9, 9)
    EXPECT_EQ(land[90], 0);                   // old (0, 0)
    EXPECT_EQ(land[3 + 10 * 2], 7 + 10 * 3);  // new (3, 2) = old (9 - 2, 3)
    for (int k = 0; k < 3; ++k) FloorBuilder::RotateLand(land.data());
    for (int i = 0; i < 100; ++i) ASSERT_EQ(land[i], i);
}

TEST(FloorBuilder, TheStairAlwaysTheToiletOneInThreeAndTheListOnTheFreeCellsLeft) {
    auto s = RealTiles();
    FloorBuilder builder(*s);
    // Only the start and one more cell are floor: the stair takes it, nothing else fits.
    const std::vector<int> two = Land({".."}, *s);
    srand(3);
    FloorPlan plan = builder.Build(two.data(), Record("ENEMY:3/KEY"), 0, 0);
    ASSERT_EQ(plan.objects.size(), 1u);
    EXPECT_EQ(plan.objects[0].id, "STAIR");
    EXPECT_EQ(plan.objects[0].x, 1);
    // Three cells: the toilet in about a third of the floors, and the list still gets nothing.
    const std::vector<int> three = Land({"..."}, *s);
    int toilets = 0;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        srand(seed);
        plan = builder.Build(three.data(), Record("ENEMY"), 0, 0);
        toilets += Count(plan, "TOILET");
        ASSERT_EQ(Count(plan, "ENEMY"), 0);
    }
    EXPECT_GT(toilets, 70);
    EXPECT_LT(toilets, 130);
    // A hedge start cell is made grass.
    std::vector<int> walled = Land({"#...."}, *s);
    plan = builder.Build(walled.data(), Record(""), 0, 0);
    EXPECT_EQ(plan.Land(0, 0), s->GetTIleNumber("GRASS"));
    // An open room: every entry of the list gets a cell, locks find no corridor.
    const std::vector<int> room = Land({"..........", "..........", "..........", ".........."}, *s);
    plan = builder.Build(room.data(), Record("ENEMY:4/POCKET:2/TRAP/LOCK:2/NEEDLE"), 0, 0);
    EXPECT_EQ(Count(plan, "STAIR"), 1);
    EXPECT_EQ(Count(plan, "ENEMY"), 4);
    EXPECT_EQ(Count(plan, "POCKET"), 2);
    EXPECT_EQ(Count(plan, "TRAP"), 1);
    EXPECT_EQ(Count(plan, "LOCK"), 0);
    EXPECT_TRUE(plan.needle);
}

TEST(FloorBuilder, RepairsWhatWouldShutTheStairAway) {
    auto s = RealTiles();
    FloorBuilder builder(*s);
    const int grass = s->GetTIleNumber("GRASS"), hedge = s->GetTIleNumber("HEDGE");
    const std::vector<int> base = Land({".....", "#####", ".....", "....."}, *s);
    // A corridor of one cell at (2, 1) leads down; the stair is below.
    std::vector<int> open = base;
    open[2 + 10] = grass;

    // A wall written into the corridor cuts the stair off: it is taken out again.
    FloorPlan walled;
    std::copy(open.begin(), open.end(), walled.land);
    walled.Land(2, 1) = hedge;
    walled.objects = {{"STAIR", 2, 3}};
    EXPECT_FALSE(builder.CanReachStair(walled, 0, 0));
    builder.Repair(walled, open.data(), 0, 0);
    EXPECT_EQ(walled.Land(2, 1), grass);
    EXPECT_EQ(walled.droppedBlockers, 1);
    EXPECT_TRUE(builder.CanReachStair(walled, 0, 0));

    // A lock in the corridor with its only key behind it: the key comes to the hero's side.
    FloorPlan locked;
    std::copy(open.begin(), open.end(), locked.land);
    locked.objects = {{"STAIR", 2, 3}, {"KEY", 4, 3}, {"LOCK", 2, 1}};
    EXPECT_FALSE(builder.CanReachStair(locked, 0, 0));
    srand(1);
    builder.Repair(locked, open.data(), 0, 0);
    EXPECT_EQ(locked.movedKeys, 1);
    EXPECT_EQ(Count(locked, "LOCK"), 1);
    EXPECT_LE(locked.objects[1].y, 0);
    EXPECT_TRUE(builder.CanReachStair(locked, 0, 0));

    // A lock with no key anywhere is left out; an illusion in the corridor is taken out.
    FloorPlan keyless;
    std::copy(open.begin(), open.end(), keyless.land);
    keyless.objects = {{"STAIR", 2, 3}, {"LOCK", 2, 1}};
    builder.Repair(keyless, open.data(), 0, 0);
    EXPECT_EQ(Count(keyless, "LOCK"), 0);
    EXPECT_EQ(keyless.droppedLocks, 1);
    FloorPlan fake;
    std::copy(open.begin(), open.end(), fake.land);
    fake.objects = {{"STAIR", 2, 3}, {"FAKE_WALL", 2, 1}, {"ENEMY", 2, 2}};
    builder.Repair(fake, open.data(), 0, 0);
    EXPECT_EQ(Count(fake, "FAKE_WALL"), 0);
    EXPECT_EQ(Count(fake, "ENEMY"), 1);  // an enemy is fought, not taken out
    EXPECT_TRUE(builder.CanReachStair(fake, 0, 0));

    // Two locks in a row with two keys on the hero's side: solvable as placed.
    FloorPlan two;
    const std::vector<int> longer = Land({".....", ".....", "##.##", "##.##", "....."}, *s);
    std::copy(longer.begin(), longer.end(), two.land);
    two.objects = {{"STAIR", 0, 4}, {"KEY", 4, 0}, {"KEY", 3, 1}, {"LOCK", 2, 2}, {"LOCK", 2, 3}};
    EXPECT_TRUE(builder.CanReachStair(two, 0, 0));
    two.objects.erase(two.objects.begin() + 2);
    EXPECT_FALSE(builder.CanReachStair(two, 0, 0));
}

}  // namespace
