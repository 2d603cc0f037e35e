#pragma once

// The bot's plan of one floor, for the story's towers and the challenge climb alike: the floor as
// drawn, the cells the enemies it would lose to reach, the cheapest way to every cell (walking,
// fighting, unlocking a door, breaking a wall, laying a plank over water), and the tiles to tap to
// follow it. What a tower asks of its climbers (its goals, what is fought anyway) comes from the
// caller.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "autoplay/Screen.h"

class Character;
class Dungeon;
class Unit;

namespace autoplay {

inline constexpr int kInf = 1 << 28;
inline constexpr int kMapCells = 100;  // a floor is at most 10 x 10 cells

// One figure on the floor, as drawn.
struct Figure {
    Unit* unit = nullptr;
    std::string id;
    int type = 0;
    int x = 0, y = 0;
    bool pass = true;  // the hero may step on it
    int cost = 1;
    Character* enemy = nullptr;
    bool moves = false;
};

// What the bot knows of one floor for its plan.
struct Floor {
    int w = 1, h = 1, hx = 0, hy = 0;
    std::array<int, kMapCells> landCost{};  // kInf: the land cannot be entered
    std::array<bool, kMapCells> wall{}, water{}, needle{};
    std::vector<Figure> figures;
    static int Idx(int x, int y) { return x + y * 10; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    int Hero() const { return Idx(hx, hy); }
};

Floor ReadFloor(Dungeon* dungeon);

// What each enemy is to the party: 2 a good fight, 1 a narrow win, 0 a loss.
using Grades = std::map<const Character*, int>;
int GradeOf(const Grades& grades, const Character* enemy);
// Per enemy: the state of the fight its grade was foreseen for, and that grade.
using GradeCache = std::map<const Character*, std::pair<uint32_t, int>>;
// The grades by the battle's foresight for the party's best fighter (at full HP with `fullHp`): a
// good fight keeps `goodMargin` percent of the fighter's HP. An enemy whose fight has not changed
// since the last look keeps its grade from the cache (which a new floor clears).
Grades GradeEnemies(const Floor& f, const std::vector<Character*>& party, GradeCache& cache, bool fullHp,
                    int goodMargin);

// Per cell: 2 where a moving enemy the party would lose to steps next, 1 the step after, 0 none.
using CellMap = std::array<int, kMapCells>;
CellMap Danger(const Floor& f, const Grades& grades);

// How the plan may enter a cell.
enum class Step { WALK, FIGHT, UNLOCK, BREAK, BRIDGE };

// What the climbers bring to the plan, and the tower's own rules.
struct PlanRules {
    const Grades* grades = nullptr;
    const CellMap* danger = nullptr;
    int keys = 0, pickaxes = 0, planks = 0;
    int goodFightCost = 8;  // a good fight's cell (a narrow win adds 20, a loss 200)
    int trapCost = 12;      // what a trap's cell adds
    int lastHeroCell = -1;  // stepping back there dithers while an enemy closes in
    // An enemy it would lose to that the way may go through all the same (a boss, the war's foes).
    std::function<bool(const Figure&)> fightAnyway;
};

// The cheapest way from the hero to every cell.
struct Plan {
    std::array<int, kMapCells> dist;
    std::array<int, kMapCells> prev;
    std::array<Step, kMapCells> how;
    int Reach(const Figure& fig) const { return dist[Floor::Idx(fig.x, fig.y)]; }
    // The way to the cell, the hero's first step first (empty: the hero's own cell, or no way).
    std::vector<int> PathTo(const Floor& f, int cell) const;
    // How many cells of the way are walked before the first one that must be fought or opened.
    size_t Walkable(const std::vector<int>& path) const;
};

// brave: also through the enemies it would lose to and the cells they step onto next.
Plan Search(const Floor& f, const PlanRules& rules, bool brave);

// One cell at a time: the walkable part of the way runs through an enemy's reach, or an enemy it
// would lose to roams within `near` cells (each cell the hero walks it walks too).
bool Careful(const Floor& f, const std::vector<int>& path, size_t open, const CellMap& danger,
             const Grades& grades, int near = 4);

// The last cell of the way to tap: the next one when careful, else a few cells on (the whole way
// while the hero goes to and fro), never past the first cell that must be fought or opened.
size_t WalkTo(size_t open, bool careful, int dither);

// The tiles of the way from `walkTo` back to its first cell: the farthest is tried first.
std::vector<const Tappable*> WalkOrder(const Screen& screen, const std::vector<int>& path, size_t walkTo);

const Tappable* TileAt(const Screen& screen, int cell);
int CellOf(const Tappable& tile);

// Nothing to head for: the floor's tiles in a random order, the cells not stood on yet first (and
// with `farFirst` the far ones before the near ones), without the cells in `skip`.
std::vector<const Tappable*> ExploreOrder(const Screen& screen, const std::set<std::pair<int, int>>& visited,
                                          std::mt19937& rng, const Floor* farFirst = nullptr,
                                          const std::set<int>& skip = {});

// The hero's last moves on a floor: the goal it last headed for, where it came from, whether it
// goes to and fro.
struct MapTrail {
    int goalCell = -1, lastCell = -1, cell = -1;
    std::vector<int> cells;  // the hero's last cells, one per move
    int dither = 0;          // moves in a row back to the cell of two moves ago
    std::set<int> refused;   // goals given up on this floor after going to and fro
    void Clear() { *this = MapTrail{}; }
    // The hero stands on the cell now.
    void Follow(int heroCell);
};

// Into the log when it differs from `last`: the goal, where the hero stands, the way's cost and how
// much of it is walked before a fight or a lock.
void LogGoal(std::string& last, const char* where, const Floor& f, const Plan& plan, const Figure& goal,
             const std::vector<int>& path, size_t open);

// Still to and fro after the goal, the stair itself included: the tiles for one step anywhere else
// (in a random order), which breaks the pattern. Before that a pick-up that keeps slipping away is
// given up for the floor (an empty answer).
std::vector<const Tappable*> BreakDither(const Screen& screen, MapTrail& trail, const Figure& goal,
                                         std::mt19937& rng, const char* where);

}  // namespace autoplay
