#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "autoplay/MapPlan.h"
#include "catalog/UnitData.h"
#include "state/Character.h"

using autoplay::Floor;
using autoplay::kInf;

namespace {

// A floor drawn in rows, the top row y = 0: '#' a wall (a pickaxe breaks it), '~' water (a plank
// crosses it), '@' the hero, 'L' a lock, 'S' the stair, 'g' / 'n' / 'x' an enemy that stands
// (a good fight, a narrow win, a loss), 'X' a loss that walks. Everything else is floor.
struct Drawn {
    Floor floor;
    autoplay::Grades grades;
    std::vector<std::unique_ptr<Character>> enemies;
};

Drawn Draw(const std::vector<std::string>& rows) {
    Drawn d;
    Floor& f = d.floor;
    f.h = static_cast<int>(rows.size());
    f.w = static_cast<int>(rows.front().size());
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            const char c = rows[y][x];
            const int i = Floor::Idx(x, y);
            f.landCost[i] = c == '#' || c == '~' ? kInf : 1;
            f.wall[i] = c == '#';
            f.water[i] = c == '~';
            autoplay::Figure fig;
            fig.x = x;
            fig.y = y;
            if (c == '@') {
                f.hx = x;
                f.hy = y;
            } else if (c == 'L' || c == 'S') {
                fig.id = c == 'L' ? "LOCK" : "STAIR";
                fig.pass = c == 'S';
                f.figures.push_back(fig);
            } else if (c == 'g' || c == 'n' || c == 'x' || c == 'X') {
                d.enemies.push_back(std::make_unique<Character>(nullptr));
                fig.id = "ENEMY";
                fig.type = UnitData::TYPE_ENEMY;
                fig.pass = false;
                fig.enemy = d.enemies.back().get();
                fig.moves = c == 'X';
                d.grades[fig.enemy] = c == 'g' ? 2 : c == 'n' ? 1 : 0;
                f.figures.push_back(fig);
            }
        }
    return d;
}

// The way to the cell as "x,y" steps, each with its kind: W walk, F fight, U unlock, B break, P plank.
std::string Way(const Drawn& d, const autoplay::Plan& plan, int x, int y) {
    std::string way;
    for (int cell : plan.PathTo(d.floor, Floor::Idx(x, y))) {
        static const char kKinds[] = {'W', 'F', 'U', 'B', 'P'};
        way += (way.empty() ? "" : " ") + std::to_string(cell % 10) + "," + std::to_string(cell / 10) +
               kKinds[static_cast<int>(plan.how[cell])];
    }
    return way;
}

}  // namespace

TEST(MapPlan, AWalkingLossMarksTheCellsItReachesAndStopsAtWallsAndFigures) {
    const Drawn d = Draw({
        "X..L.",
        ".#...",
        "@....",
    });
    const autoplay::CellMap danger = autoplay::Danger(d.floor, d.grades);
    // Next step: its two neighbours; the step after: one cell further (the hero's cell too), not
    // through the wall.
    EXPECT_EQ(danger[Floor::Idx(1, 0)], 2);
    EXPECT_EQ(danger[Floor::Idx(0, 1)], 2);
    EXPECT_EQ(danger[Floor::Idx(2, 0)], 1);
    EXPECT_EQ(danger[Floor::Idx(0, 2)], 1);
    EXPECT_EQ(danger[Floor::Idx(1, 1)], 0);  // the wall
    EXPECT_EQ(danger[Floor::Idx(3, 0)], 0);
    EXPECT_EQ(danger[Floor::Idx(4, 2)], 0);
    // One it beats, or one that stands, reaches nothing.
    autoplay::Grades tame = d.grades;
    tame.begin()->second = 1;
    EXPECT_EQ(autoplay::Danger(d.floor, tame)[Floor::Idx(1, 0)], 0);
}

TEST(MapPlan, TheWayOpensWhatTheClimbersCanOpenAndGoesRoundALoss) {
    const Drawn locked = Draw({
        "@.L.S",
        "#####",
        ".....",
    });
    // Round the loss: over the water, through the good fight (cheaper than breaking the wall).
    const Drawn round = Draw({
        "@x.",
        "~#.",
        ".g.",
    });
    const autoplay::CellMap none{};
    struct Case {
        const Drawn* d;
        int keys, pickaxes, planks;
        int x, y;
        const char* way;
    } cases[] = {
        {&locked, 1, 0, 0, 4, 0, "1,0W 2,0U 3,0W 4,0W"},  // the key opens the lock
        {&locked, 0, 0, 0, 4, 0, ""},                     // no key: no way to the stair
        {&locked, 0, 1, 0, 0, 2, "0,1B 0,2W"},            // a pickaxe breaks the wall below
        {&round, 0, 1, 1, 2, 2, "0,1P 0,2W 1,2F 2,2W"},
        {&round, 0, 1, 0, 2, 2, ""},  // no plank: the water shuts the hero in
    };
    for (const Case& c : cases) {
        autoplay::PlanRules rules;
        rules.grades = &c.d->grades;
        rules.danger = &none;
        rules.keys = c.keys;
        rules.pickaxes = c.pickaxes;
        rules.planks = c.planks;
        const autoplay::Plan plan = autoplay::Search(c.d->floor, rules, false);
        EXPECT_EQ(Way(*c.d, plan, c.x, c.y), c.way) << c.keys << c.pickaxes << c.planks;
    }
}

TEST(MapPlan, OnlyTheBraveWayGoesThroughALossAndTheCellsItStepsOntoNext) {
    const Drawn d = Draw({
        "@X.S",
        "###.",
    });
    const autoplay::CellMap danger = autoplay::Danger(d.floor, d.grades);
    autoplay::PlanRules rules;
    rules.grades = &d.grades;
    rules.danger = &danger;
    EXPECT_EQ(autoplay::Search(d.floor, rules, false).dist[Floor::Idx(3, 0)], kInf);
    const autoplay::Plan brave = autoplay::Search(d.floor, rules, true);
    EXPECT_EQ(Way(d, brave, 3, 0), "1,0F 2,0W 3,0W");
    // A tower's rule may fight it all the same (its master, the war's enemies).
    rules.fightAnyway = [](const autoplay::Figure& fig) { return fig.x == 1; };
    EXPECT_EQ(Way(d, autoplay::Search(d.floor, rules, false), 1, 0), "1,0F");
}

TEST(MapPlan, TheWalkIsOneCellWhenCarefulAFewCellsElseAndWholeWhileGoingToAndFro) {
    struct Case {
        size_t open;
        bool careful;
        int dither;
        size_t walkTo;
    } cases[] = {
        {9, true, 0, 0}, {9, false, 0, 5}, {3, false, 0, 2}, {0, false, 0, 0}, {9, true, 2, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(autoplay::WalkTo(c.open, c.careful, c.dither), c.walkTo) << c.open << c.careful << c.dither;
}

TEST(MapPlan, TheTrailCountsMovesBackToTheCellOfTwoMovesAgo) {
    autoplay::MapTrail trail;
    for (int cell : {1, 2, 1, 2, 1}) trail.Follow(cell);
    EXPECT_EQ(trail.dither, 3);
    EXPECT_EQ(trail.lastCell, 2);
    trail.Follow(1);  // standing still is no move
    EXPECT_EQ(trail.dither, 3);
    trail.Follow(3);
    EXPECT_EQ(trail.dither, 0);
    trail.Clear();
    EXPECT_EQ(trail.cell, -1);
    EXPECT_TRUE(trail.cells.empty());
}
