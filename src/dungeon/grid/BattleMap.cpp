/*
 * Keeps a small grid of objects and land, derives the cost of entering each cell from them, and
 * floods those costs into distance maps that paths are read from. The costs are a cache: changing
 * an object or a single land cell leaves them stale until RefreshMoveCost runs. CheckDistanceMap
 * runs it before each flood, while CheckDistance and GetMoveCostOfLand use the costs as they
 * stand.
 */
#include "dungeon/grid/BattleMap.h"

#include <algorithm>

#include "catalog/GameSystem.h"
#include "catalog/TileData.h"
#include "catalog/UnitData.h"
#include "dungeon/grid/Unit.h"
#include "engine/tilemap/TMXLayer.h"
#include "frame/core/GameState.h"

BattleMap::BattleMap(const GameSystem* system) : system_(system) {
    // Zero would read as a distance already reached, so the maps must start out blocked.
    std::fill(std::begin(cost_), std::end(cost_), kBlocked);
    std::fill(std::begin(moveMap_), std::end(moveMap_), kBlocked);
    std::fill(std::begin(pathMap_), std::end(pathMap_), kBlocked);
}

const GameSystem* BattleMap::Catalog() const {
    return system_ ? system_ : GameState::getSystem();
}

// The clamp keeps Index within the arrays. Rows are always kMaxSize apart, so a new size neither
// moves nor clears stored cells.
void BattleMap::SetSize(int w, int h) {
    width_ = std::clamp(w, 1, kMaxSize);
    height_ = std::clamp(h, 1, kMaxSize);
}

int BattleMap::GetMapObject(int x, int y) const {
    return IsInside(x, y) ? object_[Index(x, y)] : 0;
}
int BattleMap::GetLand(int x, int y) const {
    return IsInside(x, y) ? land_[Index(x, y)] : 0;
}
int BattleMap::GetMoveCostOfLand(int x, int y) const {
    return IsInside(x, y) ? cost_[Index(x, y)] : kBlocked;
}
int BattleMap::GetMove(int x, int y) const {
    return GetDistance(moveMap_, x, y);
}
int BattleMap::GetDistance(const int* map, int x, int y) const {
    return map && IsInside(x, y) ? map[Index(x, y)] : kBlocked;
}

bool BattleMap::IsEnemyObject(int x, int y) const {
    const GameSystem* system = Catalog();
    const UnitData* unit = system ? system->GetUnitData(GetMapObject(x, y)) : nullptr;
    return unit && unit->GetType() == UnitData::TYPE_ENEMY;
}

bool BattleMap::IsDoorObject(int x, int y) const {
    const GameSystem* system = Catalog();
    const UnitData* unit = system ? system->GetUnitData(GetMapObject(x, y)) : nullptr;
    return unit && unit->GetType() == UnitData::TYPE_DOOR;
}

void BattleMap::ClearObject() {
    std::fill(std::begin(object_), std::end(object_), 0);
}

void BattleMap::SetMapObject(int x, int y, int tileNumber) {
    if (IsInside(x, y)) object_[Index(x, y)] = tileNumber;
}

// The grid is emptied first, so a null node or a missing catalog leaves no objects rather than the
// old ones.
void BattleMap::RefreshMapObject(const eng::Node* objects) {
    ClearObject();
    const GameSystem* system = Catalog();
    if (!objects || !system) return;
    const int hideTrap = system->GetTIleNumber("HIDE_TRAP");
    for (eng::Node* child : objects->getChildren()) {
        auto* unit = dynamic_cast<Unit*>(child);
        if (!unit || !unit->GetData()) continue;
        const int x = unit->GetMapX(), y = unit->GetMapY();
        if (!IsInside(x, y)) continue;
        int& cell = object_[Index(x, y)];
        // An unseen trap replaces whatever earlier children put in the cell; later children are
        // then weighed against the hidden trap's tile.
        if (unit->GetData()->GetType() == UnitData::TYPE_TRAP && !unit->isVisible()) {
            cell = hideTrap;
            continue;
        }
        const int mine = unit->GetTileID();
        if (cell == 0) {
            cell = mine;
            continue;
        }
        const TileData* current = system->GetTileData(cell);
        const TileData* own = system->GetTileData(mine);
        // An impassable object wins over a passable one; of two passable ones the dearer counts.
        if (!current || !own || !own->pass || (current->pass && own->cost >= current->cost)) cell = mine;
    }
}

// Only cells within the current size are copied, so SetSize has to come first.
void BattleMap::WriteLand(const eng::TMXLayer* land) {
    if (!land) return;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            land_[Index(x, y)] =
                static_cast<int>(land->getTileGIDAt(eng::Vec2(static_cast<float>(x), static_cast<float>(y))));
    RefreshMoveCost();
}

void BattleMap::SetLand(int x, int y, int gid) {
    if (IsInside(x, y)) land_[Index(x, y)] = gid;
}

int BattleMap::TileCost(int number) const {
    const GameSystem* system = Catalog();
    const TileData* tile = system ? system->GetTileData(number) : nullptr;
    // -1 and kBlocked must stay distinct: -1 lets RefreshMoveCost fall back to the land, kBlocked
    // closes the cell. The upper clamp keeps a very dear but passable tile from reading as
    // blocked.
    if (!tile) return -1;
    // A COST of 0 or less in the data would let a path walk between cells of equal distance
    // for ever; every cell costs at least 1.
    return tile->pass ? std::clamp(tile->cost, 1, kBlocked - 1) : kBlocked;
}

void BattleMap::RefreshMoveCost() {
    std::fill(std::begin(cost_), std::end(cost_), kBlocked);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const int i = Index(x, y);
            // An object with a record replaces the land's cost instead of adding to it, so a
            // passable object opens a cell whose land is impassable. With no record for either,
            // the cell is blocked.
            int cost = object_[i] > 0 ? TileCost(object_[i]) : -1;
            if (cost < 0) cost = TileCost(land_[i]);
            cost_[i] = cost < 0 ? kBlocked : cost;
        }
    }
}

// The map must hold kCells values, since all are reset whatever the grid's size. A start outside
// the grid returns before that and leaves the old contents.
void BattleMap::CheckDistanceMap(int* map, int x, int y, int limit, bool openStart) {
    if (!map || !IsInside(x, y)) return;
    std::fill(map, map + kCells, kBlocked);
    RefreshMoveCost();
    CheckDistance(map, x, y, 0, limit, openStart);
}

// Distances already in the map are kept and spread again together with the new start, so the
// result is the smaller of both floods. A start that does not improve its cell changes nothing.
void BattleMap::CheckDistance(int* map, int x, int y, int distance, int limit, bool openStart) {
    // A cheapest-first flood over at most 100 cells: each cell is settled once, so the result is
    // the smallest cost sum however the costs are laid out, with no deep recursion.
    if (!map || !IsInside(x, y) || distance >= map[Index(x, y)]) return;
    // openStart lets a walker stand on a blocked cell, but only at distance 0; neighbours are
    // still refused when blocked.
    if (cost_[Index(x, y)] >= kBlocked && !(distance < 1 && openStart)) return;
    bool settled[kCells] = {};
    map[Index(x, y)] = distance;
    static constexpr int kDx[4] = {-1, 1, 0, 0};
    static constexpr int kDy[4] = {0, 0, 1, -1};
    for (;;) {
        int best = -1;
        // As every cost is at least 1, no later cell can improve the nearest unsettled one, so its
        // distance is final.
        for (int i = 0; i < kCells; ++i)
            if (!settled[i] && map[i] < kBlocked && (best < 0 || map[i] < map[best])) best = i;
        if (best < 0) break;
        settled[best] = true;
        const int d = map[best];
        // The limit stops spreading, not entering: with limit 3, a cell at 2 still gives a
        // neighbour of cost 4 the distance 6.
        if (d >= limit) continue;
        const int bx = best % kMaxSize, by = best / kMaxSize;
        for (int k = 0; k < 4; ++k) {
            const int nx = bx + kDx[k], ny = by + kDy[k];
            if (!IsInside(nx, ny)) continue;
            const int cost = cost_[Index(nx, ny)];
            if (cost >= kBlocked) continue;
            const int next = d + cost;
            int& slot = map[Index(nx, ny)];
            // A sum of kBlocked or more never beats an untouched slot, so such a cell stays
            // unreachable.
            if (next < slot) slot = next;
        }
    }
}

void BattleMap::CheckMoveMap(int x, int y, bool openStart) {
    CheckDistanceMap(moveMap_, x, y, kBlocked, openStart);
    // The start is closed only after the flood, which needs its 0 to spread from; it then no
    // longer counts as a cell to move to.
    if (IsInside(x, y)) moveMap_[Index(x, y)] = kBlocked;
}

void BattleMap::AddMoveInfo(std::vector<MoveInfo>& list, int x, int y, const int* map) const {
    if (!map || !IsInside(x, y) || map[Index(x, y)] == kBlocked) return;
    list.push_back({x, y, map[Index(x, y)]});
}

std::vector<MapPosition> BattleMap::QueryMovePath(int ax, int ay, int bx, int by) {
    std::vector<MapPosition> path;
    if (!IsInside(bx, by)) return path;
    // Flooding from the target lets the walk simply go downhill from the start. The sum includes
    // the start's cost and not the target's, which shifts all routes between the two equally and
    // leaves the cheapest one the same. A blocked target leaves the map blocked, hence an empty
    // path.
    CheckDistanceMap(pathMap_, bx, by, kBlocked, false);
    std::vector<MoveInfo> candidates;
    candidates.reserve(4);
    int current = GetDistance(pathMap_, ax, ay);
    // Every step must come closer to the target; with costs of at least 1 it always does, and the
    // bound keeps even a damaged map from walking in circles.
    for (int guard = 0; guard < kCells && !(ax == bx && ay == by); ++guard) {
        candidates.clear();
        AddMoveInfo(candidates, ax - 1, ay, pathMap_);
        AddMoveInfo(candidates, ax + 1, ay, pathMap_);
        AddMoveInfo(candidates, ax, ay - 1, pathMap_);
        AddMoveInfo(candidates, ax, ay + 1, pathMap_);
        // The stable sort settles ties by the order of adding: left, right, up, down. The same
        // grid thus always gives the same path.
        std::stable_sort(candidates.begin(), candidates.end(), CompareMoveCost);
        if (candidates.empty() || candidates.front().distance >= current) {
            // A start off the distance map (a blocked start) may step onto any reachable cell.
            if (candidates.empty() || current != kBlocked) break;
        }
        ax = candidates.front().x;
        ay = candidates.front().y;
        current = candidates.front().distance;
        path.push_back({ax, ay});
    }
    // A walk that stopped short is dropped whole, so callers never get a partial path.
    if (!path.empty() && !(path.back().x == bx && path.back().y == by)) path.clear();
    return path;
}

bool CompareMoveCost(const BattleMap::MoveInfo& a, const BattleMap::MoveInfo& b) {
    // The comparison must stay strict, as the sort requires; with <= equal distances would break
    // its ordering.
    return a.distance < b.distance;
}
