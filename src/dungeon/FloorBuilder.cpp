/*
 * Turns a 10 x 10 land template and a floor record into a FloorPlan. Build works on a copy of the
 * land, gathers the free cells, shuffles them and deals them out in order to the stair, the toilet
 * and the record's object list, with locks picked from what is left. Repair then edits the plan
 * where walls, illusions or locks would cut the stair off. Classify and Flood do the path work for
 * both Repair and CanReachStair, so a change to what blocks the hero affects the two alike. Draws
 * come from rand(), so their order decides the floor a seed gives.
 */
#include "dungeon/FloorBuilder.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "catalog/DungeonData.h"
#include "catalog/GameSystem.h"
#include "catalog/TileData.h"
#include "catalog/UnitData.h"
#include "dungeon/grid/BattleMap.h"
#include "frame/text/StringUtil.h"

namespace {
constexpr int kSize = FloorPlan::kSize;
constexpr int kDx[4] = {1, -1, 0, 0};
constexpr int kDy[4] = {0, 0, 1, -1};

bool Inside(int x, int y) {
    return x >= 0 && y >= 0 && x < kSize && y < kSize;
}
}  // namespace

// Works from the back, swapping slot i - 1 with a random slot from 0 to i - 1. Three elements take
// two draws, rand() % 3 and then rand() % 2; an empty or single-element list takes none.
template <typename T>
void RandomShuffle(std::vector<T>& list) {
    for (size_t i = list.size(); i > 1; --i) std::swap(list[i - 1], list[static_cast<size_t>(rand()) % i]);
}
// The template body lives in this source file and the header only declares it, so other files can
// link against this element type alone. Another type needs its own instantiation here.
template void RandomShuffle<std::pair<int, int>>(std::vector<std::pair<int, int>>&);

const FloorObject* FloorPlan::FindObject(const std::string& id) const {
    for (const FloorObject& o : objects)
        if (o.id == id) return &o;
    return nullptr;
}

// "ENEMY:3/POCKET/LOCK:2/NEEDLE" gives the ids ENEMY, ENEMY, ENEMY, POCKET, with locks at 2 and
// needle set. Empty entries are skipped, and repeated LOCK entries add up.
ObjectList FloorBuilder::ParseObjectList(const std::string& text) {
    ObjectList list;
    for (const std::string& entry : SplitString(text, "/")) {
        const std::vector<std::string> parts = SplitString(entry, ":");
        if (parts.empty() || parts[0].empty()) continue;
        const std::string& id = parts[0];
        if (parts.size() == 1) {
            if (id == "NEEDLE")
                list.needle = true;
            else if (id == "LOCK")
                ++list.locks;
            else
                list.ids.push_back(id);
            continue;
        }
        // atoi gives 0 for text that is not a number, so such an entry adds nothing, like a zero
        // or negative count.
        const int n = atoi(parts[1].c_str());
        if (id == "LOCK") {
            if (n > 0) list.locks += n;
            continue;
        }
        // The cap of 100 copies per entry matches the number of cells on a floor and bounds a huge
        // count.
        for (int i = 0; i < n && i < 100; ++i) list.ids.push_back(id);
    }
    return list;
}

// Reads from a copy because the turn would otherwise overwrite cells it still has to read. Old (9,
// 0) lands on (0, 0) and old (0, 0) on (0, 9), so the top left corner ends at the bottom left.
void FloorBuilder::RotateLand(int* land) {
    int old[kSize * kSize];
    std::copy(land, land + kSize * kSize, old);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) land[x + y * kSize] = old[(kSize - 1 - y) + x * kSize];
}

void FloorBuilder::ReplacePlaceholders(int* land, const DungeonData& record) const {
    const int floorTile = system_.GetTIleNumber("FLOOR");
    const int wallTile = system_.GetTIleNumber("WALL");
    const int ownLand = system_.GetTIleNumber(record.GetFloor());
    const int ownWall = system_.GetTIleNumber(record.GetWall());
    // Each cell is tested once against its old value, so a floor cell just replaced is not taken
    // for a wall, even if the record's land has the WALL number.
    for (int i = 0; i < kSize * kSize; ++i) {
        if (land[i] == floorTile)
            land[i] = ownLand;
        else if (land[i] == wallTile)
            land[i] = ownWall;
    }
}

bool FloorBuilder::IsLandPassable(int gid) const {
    // A GID without tile data counts as impassable.
    const TileData* tile = system_.GetTileData(gid);
    return tile && tile->pass;
}

FloorPlan FloorBuilder::Build(const int* land, const DungeonData& record, int heroX, int heroY) const {
    FloorPlan plan;
    std::copy(land, land + kSize * kSize, plan.land);
    // The hero must not start inside a wall. This comes before the grid and the base snapshot are
    // made, so both already hold the corrected cell.
    if (Inside(heroX, heroY) && !IsLandPassable(plan.Land(heroX, heroY)))
        plan.Land(heroX, heroY) = system_.GetTIleNumber(record.GetFloor());

    BattleMap grid(&system_);
    grid.SetSize(kSize, kSize);
    // The grid is a scratch copy used for its move costs. It has to be written again after the
    // object list changes the land, or the lock search below would read costs from before the new
    // walls.
    auto writeLand = [&] {
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) grid.SetLand(x, y, plan.Land(x, y));
        grid.RefreshMoveCost();
    };
    writeLand();
    // Snapshot from before the list writes its walls; Repair compares against it to tell those
    // walls from the template's own.
    int base[kSize * kSize];
    std::copy(plan.land, plan.land + kSize * kSize, base);

    std::vector<std::pair<int, int>> free;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (!(x == heroX && y == heroY) && grid.GetMapObject(x, y) <= 0 &&
                grid.GetMoveCostOfLand(x, y) != BattleMap::kBlocked)
                free.emplace_back(x, y);
    // Later placements take different entries of this shuffled list, so no two objects share a
    // cell, and none lands on the hero.
    RandomShuffle(free);
    // With no free cell the plan goes back without a stair and without repair.
    if (free.empty()) return plan;

    plan.objects.push_back({"STAIR", free[0].first, free[0].second});
    if (free.size() >= 2 && rand() % 3 == 0)
        plan.objects.push_back({"TOILET", free[1].first, free[1].second});

    const ObjectList list = ParseObjectList(record.GetObjectString());
    plan.needle = list.needle;
    // Entry 1 stays reserved for the toilet even when none was placed, so the list starts at 2.
    // Ids that find no free cell left are dropped: 10 free cells take at most 8.
    size_t next = 2;
    for (size_t i = 0; i < list.ids.size() && next < free.size(); ++i, ++next) {
        const auto [x, y] = free[next];
        const std::string& id = list.ids[i];
        if (id == "ITEM_WALL")
            plan.Land(x, y) = system_.GetTIleNumber("ITEM_WALL");
        else if (id == "WALL")
            plan.Land(x, y) = system_.GetTIleNumber(record.GetWall());
        else
            plan.objects.push_back({id, x, y});
    }
    writeLand();

    if (list.locks > 0 && next < free.size()) {
        // A lock belongs in a corridor, where exactly one axis is closed on both sides. Walls left
        // and right with a way through up and down qualify; a cell closed on both axes, or on
        // neither, does not.
        std::vector<std::pair<int, int>> lockable;
        for (size_t i = next; i < free.size(); ++i) {
            const auto [x, y] = free[i];
            const bool across = grid.GetMoveCostOfLand(x - 1, y) == BattleMap::kBlocked &&
                                grid.GetMoveCostOfLand(x + 1, y) == BattleMap::kBlocked;
            const bool down = grid.GetMoveCostOfLand(x, y - 1) == BattleMap::kBlocked &&
                              grid.GetMoveCostOfLand(x, y + 1) == BattleMap::kBlocked;
            if (across != down) lockable.push_back(free[i]);
        }
        RandomShuffle(lockable);
        // When fewer corridor cells exist than locks are asked for, the surplus locks are left
        // out.
        const size_t count = std::min(static_cast<size_t>(list.locks), lockable.size());
        for (size_t i = 0; i < count; ++i)
            plan.objects.push_back({"LOCK", lockable[i].first, lockable[i].second});
    }
    if (repair_) Repair(plan, base, heroX, heroY);
    return plan;
}

bool FloorBuilder::IsBlockingObject(const std::string& id) const {
    const UnitData* unit = system_.GetUnitData(id);
    const TileData* tile = system_.GetTileData(id);
    if (!unit || !tile || tile->pass) return false;
    // Enemies are fought through; locks are opened with keys.
    return unit->GetType() != UnitData::TYPE_ENEMY && unit->GetType() != UnitData::TYPE_DOOR;
}

// Lays the objects over the land. Locks are numbered 0, 1, 2 in plan order and other cells get -1;
// the number is the lock's bit in Flood's opened mask. Removing a lock shifts the numbers after
// it, so the arrays must be rebuilt after an edit.
void FloorBuilder::Classify(const FloorPlan& plan, CellKind* kinds, int* lockIndex) const {
    for (int i = 0; i < kSize * kSize; ++i) {
        kinds[i] = IsLandPassable(plan.land[i]) ? CELL_OPEN : CELL_BLOCKED;
        lockIndex[i] = -1;
    }
    int locks = 0;
    for (const FloorObject& o : plan.objects) {
        if (!Inside(o.x, o.y)) continue;
        const int i = o.x + o.y * kSize;
        if (o.id == "LOCK") {
            kinds[i] = CELL_LOCK;
            lockIndex[i] = locks++;
        } else if (IsBlockingObject(o.id)) {
            kinds[i] = CELL_BLOCKED;
        }
    }
}

void FloorBuilder::Flood(const CellKind* kinds, const int* lockIndex, unsigned opened, int x, int y,
                         bool* reached) {
    std::fill(reached, reached + kSize * kSize, false);
    if (!Inside(x, y)) return;
    // A cell is marked reached before it is pushed, so it goes on the stack at most once and one
    // slot per cell is enough.
    int stack[kSize * kSize];
    int top = 0;
    // The hero's own cell counts as open whatever lies there.
    stack[top++] = x + y * kSize;
    reached[x + y * kSize] = true;
    while (top > 0) {
        const int c = stack[--top];
        for (int k = 0; k < 4; ++k) {
            const int nx = c % kSize + kDx[k], ny = c / kSize + kDy[k];
            if (!Inside(nx, ny)) continue;
            const int n = nx + ny * kSize;
            if (reached[n]) continue;
            // The test against 32 keeps the shift within the mask's width; locks numbered 32 or
            // higher count as shut.
            const bool open = kinds[n] == CELL_OPEN ||
                              (kinds[n] == CELL_LOCK && lockIndex[n] < 32 && (opened >> lockIndex[n] & 1u));
            if (!open) continue;
            reached[n] = true;
            stack[top++] = n;
        }
    }
}

// Works in two passes, blockers first with the locks taken as open, then keys against locks. A
// round of either pass removes a blocker, moves a key or drops a lock, or else ends the loop.
// Without a stair, or with the hero outside the floor, the plan stays as it is.
void FloorBuilder::Repair(FloorPlan& plan, const int* baseLand, int heroX, int heroY) const {
    const FloorObject* stair = plan.FindObject("STAIR");
    if (!stair || !Inside(heroX, heroY)) return;
    // The cell is kept as a number because erasing from plan.objects below can leave the stair
    // pointer invalid.
    const int stairCell = stair->x + stair->y * kSize;
    CellKind kinds[kSize * kSize];
    int lockIndex[kSize * kSize];
    bool reached[kSize * kSize];

    // Walls the list wrote over free cells, and blocking illusions: take out one next to the
    // reached area at a time until the stair is reached with every lock counted open.
    for (;;) {
        Classify(plan, kinds, lockIndex);
        Flood(kinds, lockIndex, ~0u, heroX, heroY, reached);
        if (reached[stairCell]) break;
        bool dropped = false;
        // Takes the first removable blocker in row order that borders the reached area, then
        // floods again, since one opening may already be enough.
        for (int c = 0; c < kSize * kSize && !dropped; ++c) {
            if (kinds[c] != CELL_BLOCKED) continue;
            const int x = c % kSize, y = c / kSize;
            bool touches = false;
            for (int k = 0; k < 4; ++k) {
                const int nx = x + kDx[k], ny = y + kDy[k];
                if (Inside(nx, ny) && reached[nx + ny * kSize]) touches = true;
            }
            if (!touches) continue;
            auto illusion = std::find_if(plan.objects.begin(), plan.objects.end(), [&](const FloorObject& o) {
                return o.x == x && o.y == y && IsBlockingObject(o.id);
            });
            if (illusion != plan.objects.end()) {
                plan.objects.erase(illusion);
                dropped = true;
            } else if (IsLandPassable(baseLand[c]) && !IsLandPassable(plan.land[c])) {
                plan.land[c] = baseLand[c];  // a wall the list wrote over a free cell
                dropped = true;
            }
        }
        // Nothing that borders the reached area can be taken out, so what is left is the
        // template's own land and the pass gives up.
        if (!dropped) break;
        ++plan.droppedBlockers;
    }

    // Every lock needs a key the hero reaches without crossing a lock: a key shut in behind a lock
    // moves to a cell on the hero's side; when there is none to move, the last lock is left out.
    for (;;) {
        Classify(plan, kinds, lockIndex);
        Flood(kinds, lockIndex, 0u, heroX, heroY, reached);
        int keys = 0, locks = 0;
        FloorObject* shutIn = nullptr;
        bool taken[kSize * kSize] = {};
        for (FloorObject& o : plan.objects) {
            if (!Inside(o.x, o.y)) continue;
            taken[o.x + o.y * kSize] = true;
            if (o.id == "KEY" && reached[o.x + o.y * kSize]) ++keys;
            if (o.id == "KEY" && !reached[o.x + o.y * kSize] && !shutIn) shutIn = &o;
            if (o.id == "LOCK") ++locks;
        }
        // Reachable keys must at least match the locks, so opening them in a bad order cannot
        // strand the hero. With 2 locks, one key in reach and one shut in, the shut-in key is
        // moved and the next round ends at 2 against 2.
        if (locks <= keys) break;
        // Cells a key may move to: reached without a lock, passable, holding no object and not the
        // hero's own.
        std::vector<int> open;
        for (int c = 0; c < kSize * kSize; ++c)
            if (reached[c] && !taken[c] && kinds[c] == CELL_OPEN && c != heroX + heroY * kSize)
                open.push_back(c);
        if (shutIn && !open.empty()) {
            const int c = open[static_cast<size_t>(rand()) % open.size()];
            shutIn->x = c % kSize;
            shutIn->y = c / kSize;
            ++plan.movedKeys;
            continue;
        }
        // The search runs from the back to find the lock placed last. base() of a reverse iterator
        // points one element further on, hence std::next before it. The erase invalidates the
        // iterators, so the loop must stop there.
        for (auto it = plan.objects.rbegin(); it != plan.objects.rend(); ++it) {
            if (it->id == "LOCK") {
                plan.objects.erase(std::next(it).base());
                break;
            }
        }
        ++plan.droppedLocks;
    }
}

bool FloorBuilder::CanReachStair(const FloorPlan& plan, int heroX, int heroY) const {
    const FloorObject* stair = plan.FindObject("STAIR");
    if (!stair || !Inside(heroX, heroY)) return false;
    CellKind kinds[kSize * kSize];
    int lockIndex[kSize * kSize];
    bool reached[kSize * kSize];
    Classify(plan, kinds, lockIndex);
    int locks = 0;
    for (int i = 0; i < kSize * kSize; ++i) locks = std::max(locks, lockIndex[i] + 1);
    // Limits the search to 65,536 sets of opened locks. Locks numbered 16 or higher are never
    // opened here.
    if (locks > 16) locks = 16;
    // Breadth over the sets of opened locks: a set is open when the keys reached with it pay for it.
    std::vector<bool> seen(1u << locks, false);
    std::vector<unsigned> queue = {0u};
    seen[0] = true;
    // Runs by index because the queue grows inside the loop, which would invalidate iterators.
    for (size_t q = 0; q < queue.size(); ++q) {
        const unsigned opened = queue[q];
        Flood(kinds, lockIndex, opened, heroX, heroY, reached);
        if (reached[stair->x + stair->y * kSize]) return true;
        int keys = 0;
        for (const FloorObject& o : plan.objects)
            if (o.id == "KEY" && Inside(o.x, o.y) && reached[o.x + o.y * kSize]) ++keys;
        // Each opened lock has used up one key. With locks 0 and 2 open (mask 5), two keys are
        // spent, so a third must be in reach before another lock can be tried.
        if (keys <= __builtin_popcount(opened)) continue;
        for (int c = 0; c < kSize * kSize; ++c) {
            if (kinds[c] != CELL_LOCK || lockIndex[c] >= locks || (opened >> lockIndex[c] & 1u)) continue;
            bool touches = false;
            for (int k = 0; k < 4; ++k) {
                const int nx = c % kSize + kDx[k], ny = c / kSize + kDy[k];
                if (Inside(nx, ny) && reached[nx + ny * kSize]) touches = true;
            }
            const unsigned next = opened | (1u << lockIndex[c]);
            if (touches && !seen[next]) {
                seen[next] = true;
                queue.push_back(next);
            }
        }
    }
    // Every set of locks the keys can pay for has been tried without touching the stair.
    return false;
}
