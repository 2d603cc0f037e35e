#pragma once

#include <vector>

namespace eng {
class Node;
class TMXLayer;
}  // namespace eng
class GameSystem;

// One step of a path: a cell.
struct MapPosition {
    int x = 0;
    int y = 0;
    bool operator==(const MapPosition& o) const { return x == o.x && y == o.y; }
};

// The logical grid under a tower floor (at most 10 x 10 cells): the object that counts on each
// cell, the land tile under it, the cost of entering it, and distances for walking. Cells are
// (x, y) with y counted from the top row. Every read outside the grid answers its neutral value.
class BattleMap {
public:
    static constexpr int kMaxSize = 10;
    static constexpr int kCells = kMaxSize * kMaxSize;
    // A cost that cannot be paid, a distance that cannot be walked.
    static constexpr int kBlocked = 65535;

    struct MoveInfo {
        int x = 0;
        int y = 0;
        int distance = 0;
    };

    // The catalog gives the tile and unit records; without one the game's current catalog is used.
    explicit BattleMap(const GameSystem* system = nullptr);

    void SetSize(int w, int h);
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    bool IsInside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    int GetMapObject(int x, int y) const;
    int GetLand(int x, int y) const;
    // The cost of entering the cell, objects included; kBlocked outside.
    int GetMoveCostOfLand(int x, int y) const;
    int GetMove(int x, int y) const;
    int GetDistance(const int* map, int x, int y) const;
    bool IsEnemyObject(int x, int y) const;
    bool IsDoorObject(int x, int y) const;

    void ClearObject();
    // Rebuilds the object grid from the node's children (each a Unit).
    void RefreshMapObject(const eng::Node* objects);
    // Writes one object tile number (the pure floor builder and tests use it; the scene refreshes
    // from its object node).
    void SetMapObject(int x, int y, int tileNumber);
    // Copies the land layer's GIDs over the grid's range, then the costs; no layer: nothing.
    void WriteLand(const eng::TMXLayer* land);
    void SetLand(int x, int y, int gid);
    void RefreshMoveCost();

    // Fills the map with the cheapest cost sums from (x, y) through passable cells.
    void CheckDistanceMap(int* map, int x, int y, int limit, bool openStart);
    // The flood's step, kept for callers that extend a map from one more cell.
    void CheckDistance(int* map, int x, int y, int distance, int limit, bool openStart);
    void CheckMoveMap(int x, int y, bool openStart);
    void AddMoveInfo(std::vector<MoveInfo>& list, int x, int y, const int* map) const;
    // The steps from a to b, a excluded; empty when b cannot be reached (or a == b).
    std::vector<MapPosition> QueryMovePath(int ax, int ay, int bx, int by);

    int* GetMoveMap() { return moveMap_; }
    int* GetPathMap() { return pathMap_; }

private:
    static int Index(int x, int y) { return x + y * kMaxSize; }
    const GameSystem* Catalog() const;
    // The cost of a tile number: its COST (at least 1) when it passes, else kBlocked; -1 without
    // a record.
    int TileCost(int number) const;

    const GameSystem* system_ = nullptr;
    int width_ = 1;
    int height_ = 1;
    int object_[kCells] = {};
    int land_[kCells] = {};
    int cost_[kCells] = {};
    int moveMap_[kCells] = {};
    int pathMap_[kCells] = {};
};

bool CompareMoveCost(const BattleMap::MoveInfo& a, const BattleMap::MoveInfo& b);
