/*
 * Takes a snapshot of one dungeon floor, grades its enemies against the party and finds the
 * cheapest way from the hero to the other cells with Dijkstra's algorithm. The floor feeds the
 * grades, the grades feed the danger map, and the caller hands both to the search through the
 * pointers in PlanRules. The finished plan is read back as a list of cells, which is then cut to
 * the stretch worth tapping. Cells are single numbers, x + 10 * y, so 37 is column 7, row 3.
 * MapTrail carries the hero's moves from turn to turn, and its dither count loosens or breaks a
 * stuck route.
 */
#include "autoplay/MapPlan.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "autoplay/BattleSense.h"
#include "catalog/GameSystem.h"
#include "catalog/TileData.h"
#include "catalog/UnitData.h"
#include "dungeon/Dungeon.h"
#include "dungeon/grid/BattleMap.h"
#include "dungeon/grid/Unit.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "frame/core/GameState.h"
#include "state/Character.h"

namespace autoplay {

namespace {

// Paired by index: k = 0 to 3 gives x + 1, x - 1, y + 1, y - 1, so no step is diagonal.
constexpr int kDx[4] = {1, -1, 0, 0}, kDy[4] = {0, 0, 1, -1};

}  // namespace

// Reads land first, then the figures standing on it. Without a hero the position stays 0,0;
// without a GameSystem no land can be entered. The figures keep bare Unit pointers, so the
// snapshot must not outlive the dungeon's units.
Floor ReadFloor(Dungeon* dungeon) {
    Floor f;
    BattleMap* grid = dungeon->GetBattleMap();
    const GameSystem* system = GameState::getSystem();
    f.w = grid->GetWidth();
    f.h = grid->GetHeight();
    if (Unit* hero = dungeon->GetHero()) {
        f.hx = hero->GetMapX();
        f.hy = hero->GetMapY();
    }
    const int needle = system ? system->GetTIleNumber("NEEDLE") : -1;
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            const int i = Floor::Idx(x, y);
            const TileData* tile = system ? system->GetTileData(grid->GetLand(x, y)) : nullptr;
            // A tile cost of 0 is raised to 1, so longer detours over free ground still cost more
            // than short ones.
            f.landCost[i] = tile && tile->pass ? std::max(tile->cost, 1) : kInf;
            f.wall[i] = tile && tile->pickax;
            f.water[i] = tile && tile->wood;
            f.needle[i] = grid->GetLand(x, y) == needle;
        }
    if (eng::Node* objects = dungeon->GetObjectNode())
        for (eng::Node* child : objects->getChildren()) {
            // Children that are not units, or are hidden, dead or without data, are left out, so
            // they neither block nor cost anything in the plan.
            auto* unit = dynamic_cast<Unit*>(child);
            if (!unit || !unit->isVisible() || !unit->IsLive() || !unit->GetData()) continue;
            Figure fig;
            fig.unit = unit;
            fig.id = unit->GetData()->GetUnitID();
            fig.type = unit->GetData()->GetType();
            fig.x = unit->GetMapX();
            fig.y = unit->GetMapY();
            const TileData* tile = system ? system->GetTileData(unit->GetTileID()) : nullptr;
            fig.pass = tile && tile->pass;
            fig.cost = tile ? std::max(tile->cost, 1) : 1;
            fig.moves = unit->GetData()->IsMove();
            // The cast is unchecked and relies on enemy units carrying a Character as user data.
            // Other figures keep a null enemy, which is how the later code tells them apart.
            if (fig.type == UnitData::TYPE_ENEMY) fig.enemy = static_cast<Character*>(unit->getUserData());
            f.figures.push_back(fig);
        }
    return f;
}

// An enemy without a grade counts as a loss, so an unknown one is avoided rather than walked into.
int GradeOf(const Grades& grades, const Character* enemy) {
    const auto found = grades.find(enemy);
    return found != grades.end() ? found->second : 0;
}

// Foresees a fight only when the enemy's or the party's state has changed since the cached look.
// Neither fullHp nor goodMargin is part of the cached state, so one cache belongs to one pair of
// these settings.
Grades GradeEnemies(const Floor& f, const std::vector<Character*>& party, GradeCache& cache, bool fullHp,
                    int goodMargin) {
    Grades grades;
    for (const Figure& fig : f.figures) {
        if (!fig.enemy) continue;
        // The state the foresight depends on, folded into one number (wrapping is fine).
        uint32_t hp = static_cast<uint32_t>(fig.enemy->GetHp());
        // Multiplying by 31 makes a member's place in the party count. Enemy HP 10 and one member
        // with 20 HP, 3 SP and satiety 50 give 310 + 20 + 21 + 50 = 401.
        for (Character* member : party)
            hp = hp * 31u + static_cast<uint32_t>(member->GetHp()) +
                 static_cast<uint32_t>(member->GetSp()) * 7u + static_cast<uint32_t>(member->GetSatiety());
        auto cached = cache.find(fig.enemy);
        if (cached != cache.end() && cached->second.first == hp) {
            grades[fig.enemy] = cached->second.second;
            continue;
        }
        Odds odds;
        BestFighter(party, *fig.enemy, &odds, fullHp);
        // With goodMargin 50, a win at margin 50 grades 2 and a win at 49 grades 1; a loss is 0
        // whatever the margin.
        const int g = !odds.win ? 0 : odds.Margin() >= goodMargin ? 2 : 1;
        cache[fig.enemy] = {hp, g};
        grades[fig.enemy] = g;
    }
    return grades;
}

// Spreads two steps outwards from each moving enemy graded 0. On open land an enemy at 5,5 marks
// its four neighbours 2 and the eight cells beyond them 1.
CellMap Danger(const Floor& f, const Grades& grades) {
    CellMap danger{};
    std::array<bool, kMapCells> shut{};
    for (const Figure& fig : f.figures)
        if (!fig.pass) shut[Floor::Idx(fig.x, fig.y)] = true;
    for (const Figure& fig : f.figures) {
        if (!fig.enemy || !fig.moves || GradeOf(grades, fig.enemy) > 0) continue;
        // Along the ways it can walk.
        std::vector<std::pair<int, int>> ring{{fig.x, fig.y}};
        std::array<bool, kMapCells> seen{};
        // Marking the start as seen keeps the enemy's own cell out of its own spread.
        seen[Floor::Idx(fig.x, fig.y)] = true;
        for (int d = 1; d <= 2; ++d) {
            std::vector<std::pair<int, int>> next;
            for (auto [cx, cy] : ring) {
                for (int k = 0; k < 4; ++k) {
                    const int x = cx + kDx[k], y = cy + kDy[k];
                    if (!f.Inside(x, y)) continue;
                    const int i = Floor::Idx(x, y);
                    if (seen[i] || f.landCost[i] >= kInf) continue;
                    seen[i] = true;
                    // The larger value wins where reaches overlap: a cell two steps from one enemy
                    // and one step from another stays 2. A shut cell is still marked, but the
                    // spread does not go on from it.
                    danger[i] = std::max(danger[i], d == 1 ? 2 : 1);
                    // Another figure in the way stops it, the hero's cell does not.
                    if (!shut[i] || (x == f.hx && y == f.hy)) next.emplace_back(x, y);
                }
            }
            ring = next;
        }
    }
    return danger;
}

namespace {

// The cost of entering a cell and how (kInf: not at all).
int EnterCost(const Floor& f, const PlanRules& rules, int x, int y, Step* how, bool brave) {
    *how = Step::WALK;
    // From here the figures on the cell are asked first, then the land, then the extras for
    // needles, danger and stepping back.
    const int i = Floor::Idx(x, y);
    int cost = f.landCost[i];
    int extra = 0;
    bool blocked = false;
    for (const Figure& fig : f.figures) {
        if (fig.x != x || fig.y != y) continue;
        if (fig.enemy) {
            const int g = GradeOf(*rules.grades, fig.enemy);
            // fightAnyway may be unset, and calling an empty std::function throws, so it is tested
            // before the call.
            if (g == 0 && !(brave || (rules.fightAnyway && rules.fightAnyway(fig)))) return kInf;
            *how = Step::FIGHT;
            // The fight's price replaces the land's cost and any extras: 8, 28 or 208 with the
            // default goodFightCost.
            return rules.goodFightCost + (g == 2 ? 0 : g == 1 ? 20 : 200);
        }
        if (fig.type == UnitData::TYPE_TRAP) extra += rules.trapCost;
        if (fig.id == "FAKE_STAIR") extra += 30;
        if (!fig.pass) {
            if (fig.id == "LOCK" && rules.keys > 0) {
                *how = Step::UNLOCK;
                return 4;
            }
            blocked = true;
        } else {
            // A passable figure opens land that could not be entered otherwise, at the figure's
            // own cost; on open land the dearer of the two counts, so land 3 under a figure of 1
            // costs 3.
            cost = std::max(cost == kInf ? 1 : cost, fig.cost);
        }
    }
    // Decided after the loop, because a later figure on the same cell may be an enemy or a lock,
    // which returns its own price.
    if (blocked) return kInf;
    if (cost == kInf) {
        if (f.wall[i] && rules.pickaxes > 0) {
            *how = Step::BREAK;
            return 14;
        }
        if (f.water[i] && rules.planks > 0) {
            *how = Step::BRIDGE;
            return 14;
        }
        return kInf;
    }
    if (f.needle[i]) extra += 10;
    const int danger = rules.danger ? (*rules.danger)[i] : 0;
    if (danger == 2) {
        // Cells an enemy can step onto next are closed to the cautious search; the brave one pays
        // 60 more.
        if (!brave) return kInf;
        extra += 60;
    }
    if (danger == 1) extra += 3;
    if (i == rules.lastHeroCell) extra += 6;
    // Land of cost 1 with needles, danger 1 and the hero's last cell comes to 1 + 10 + 3 + 6 = 20.
    return cost + extra;
}

}  // namespace

// Dijkstra's algorithm with a plain scan for the nearest open cell, which is cheap enough for 100
// cells. Cells that cannot be reached keep dist kInf and prev -1.
Plan Search(const Floor& f, const PlanRules& rules, bool brave) {
    Plan p;
    p.dist.fill(kInf);
    p.prev.fill(-1);
    p.how.fill(Step::WALK);
    std::array<bool, kMapCells> done{};
    p.dist[f.Hero()] = 0;
    while (true) {
        int best = -1;
        // The strict comparison lets the lowest index win a tie, so equal floors and rules give
        // equal plans.
        for (int i = 0; i < kMapCells; ++i)
            if (!done[i] && p.dist[i] < kInf && (best < 0 || p.dist[i] < p.dist[best])) best = i;
        if (best < 0) break;
        done[best] = true;
        const int bx = best % 10, by = best / 10;
        for (int k = 0; k < 4; ++k) {
            const int x = bx + kDx[k], y = by + kDy[k];
            if (!f.Inside(x, y) || (x == f.hx && y == f.hy)) continue;
            Step how = Step::WALK;
            const int c = EnterCost(f, rules, x, y, &how, brave);
            if (c >= kInf) continue;
            const int i = Floor::Idx(x, y);
            // Both terms are below kInf, 1 << 28, so their sum fits an int.
            if (p.dist[best] + c < p.dist[i]) {
                p.dist[i] = p.dist[best] + c;
                p.prev[i] = best;
                p.how[i] = how;
            }
        }
    }
    return p;
}

std::vector<int> Plan::PathTo(const Floor& f, int cell) const {
    std::vector<int> path;
    if (cell < 0 || cell >= kMapCells || dist[cell] >= kInf) return path;
    // Follows prev from the goal back to the hero, then reverses. With the hero on 0 and prev 12
    // -> 2 -> 1 -> 0, the path is 1, 2, 12.
    for (int i = cell; i >= 0 && i != f.Hero(); i = prev[i]) path.push_back(i);
    std::reverse(path.begin(), path.end());
    return path;
}

size_t Plan::Walkable(const std::vector<int>& path) const {
    size_t open = 0;
    while (open < path.size() && how[path[open]] == Step::WALK) ++open;
    return open;
}

bool Careful(const Floor& f, const std::vector<int>& path, size_t open, const CellMap& danger,
             const Grades& grades, int near) {
    for (size_t k = 0; k < std::min(open, path.size()); ++k)
        if (danger[path[k]] > 0) return true;
    for (const Figure& fig : f.figures)
        if (fig.enemy && fig.moves && GradeOf(grades, fig.enemy) == 0 &&
            std::abs(fig.x - f.hx) + std::abs(fig.y - f.hy) <= near)
            return true;
    return false;
}

size_t WalkTo(size_t open, bool careful, int dither) {
    // Going to and fro: the whole way at once, as the floor's own path finder walks it.
    if (dither >= 2) careful = false;
    // The result is an index into the path, not a count: open 3 gives 2, open 9 gives 5, or 8 once
    // dither reaches 2. With open 0 it is 0, the cell that must be fought or opened.
    return careful ? 0 : std::min<size_t>(open - (open > 0 ? 1 : 0), dither >= 2 ? 99 : 5);
}

std::vector<const Tappable*> WalkOrder(const Screen& screen, const std::vector<int>& path, size_t walkTo) {
    std::vector<const Tappable*> order;
    // The test comes before the decrement, so the unsigned index stops after 0 instead of wrapping
    // round.
    for (size_t k = std::min(walkTo + 1, path.size()); k-- > 0;) order.push_back(TileAt(screen, path[k]));
    return order;
}

// Builds the name that CellOf parses, 37 as "tile_7_3"; the two formats must change together.
const Tappable* TileAt(const Screen& screen, int cell) {
    return screen.Find("tile_" + std::to_string(cell % 10) + "_" + std::to_string(cell / 10), "tiles");
}

int CellOf(const Tappable& tile) {
    int x = 0, y = 0;
    std::sscanf(tile.name.c_str(), "tile_%d_%d", &x, &y);
    return Floor::Idx(x, y);
}

std::vector<const Tappable*> ExploreOrder(const Screen& screen, const std::set<std::pair<int, int>>& visited,
                                          std::mt19937& rng, const Floor* farFirst,
                                          const std::set<int>& skip) {
    std::vector<const Tappable*> tiles = screen.FindPrefix("tile_", "tiles");
    std::shuffle(tiles.begin(), tiles.end(), rng);
    const auto seen = [&](const Tappable* t) {
        const int c = CellOf(*t);
        return visited.count({c % 10, c / 10});
    };
    const auto far = [&](const Tappable* t) {
        const int c = CellOf(*t);
        return farFirst ? std::abs(c % 10 - farFirst->hx) + std::abs(c / 10 - farFirst->hy) : 0;
    };
    // Being stable, the sort keeps the shuffled order among equals. Without farFirst all distances
    // are 0, so only visited or not decides.
    std::stable_sort(tiles.begin(), tiles.end(), [&](const Tappable* a, const Tappable* b) {
        if (seen(a) != seen(b)) return seen(a) < seen(b);
        return far(a) > far(b);
    });
    tiles.erase(
        std::remove_if(tiles.begin(), tiles.end(), [&](const Tappable* t) { return skip.count(CellOf(*t)); }),
        tiles.end());
    return tiles;
}

void MapTrail::Follow(int heroCell) {
    // Standing still is not a move: it neither raises nor resets dither.
    if (cell == heroCell) return;
    lastCell = cell;
    cell = heroCell;
    // Back on the cell of two moves ago: the hero goes to and fro.
    cells.push_back(cell);
    if (cells.size() > 8) cells.erase(cells.begin());
    const size_t n = cells.size();
    // Moves over 4, 5, 4, 5 give dither 0, 0, 1, 2; the first move that breaks the pattern sets it
    // back to 0.
    dither = n >= 3 && cells[n - 1] == cells[n - 3] ? dither + 1 : 0;
}

void LogGoal(std::string& last, const char* where, const Floor& f, const Plan& plan, const Figure& goal,
             const std::vector<int>& path, size_t open) {
    char line[160];
    std::snprintf(line, sizeof line, "%s %d,%d from %d,%d cost %d open %zu/%zu", goal.id.c_str(), goal.x,
                  goal.y, f.hx, f.hy, plan.Reach(goal), open, path.size());
    // The caller keeps last between calls, so a goal that stays the same is logged once.
    if (line != last) eng::log("[Autoplay] %s goal: %s", where, line);
    last = line;
}

std::vector<const Tappable*> BreakDither(const Screen& screen, MapTrail& trail, const Figure& goal,
                                         std::mt19937& rng, const char* where) {
    // Tested before the lower limit, which a count of 8 would meet too.
    if (trail.dither >= 8) {
        trail.dither = 0;
        std::vector<const Tappable*> tiles = screen.FindPrefix("tile_", "tiles");
        std::shuffle(tiles.begin(), tiles.end(), rng);
        eng::log("[Autoplay] %s: to and fro on the way to %s, a step elsewhere", where, goal.id.c_str());
        return tiles;
    }
    if (trail.dither >= 6 && goal.id != "STAIR" && !goal.enemy) {
        eng::log("[Autoplay] %s goal given up: %s %d,%d", where, goal.id.c_str(), goal.x, goal.y);
        trail.refused.insert(Floor::Idx(goal.x, goal.y));
        // Starting again from 0 gives the next goal its own full count.
        trail.dither = 0;
    }
    return {};
}

}  // namespace autoplay
