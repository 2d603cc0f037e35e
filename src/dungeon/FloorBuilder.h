#pragma once

#include <string>
#include <vector>

class DungeonData;
class GameSystem;

// One object a random floor places: its unit ID and its cell.
struct FloorObject {
    std::string id;
    int x = 0;
    int y = 0;
};

// A random floor as the generator leaves it: the land GIDs (10 x 10, x + 10 y, rows from the top)
// and the objects in placement order (the stair first). The scene turns this into its tile map
// and map objects; the soak tool and the tests read it directly.
struct FloorPlan {
    static constexpr int kSize = 10;
    int land[kSize * kSize] = {};
    std::vector<FloorObject> objects;
    bool needle = false;
    // Repairs made so that the stair can be reached: walls or illusions taken out, keys moved out
    // from behind locks, locks left out.
    int droppedBlockers = 0;
    int droppedLocks = 0;
    int movedKeys = 0;

    int& Land(int x, int y) { return land[x + y * kSize]; }
    int Land(int x, int y) const { return land[x + y * kSize]; }
    const FloorObject* FindObject(const std::string& id) const;
};

// An object list of a floor record: "ENEMY:3/POCKET/LOCK:2/NEEDLE".
struct ObjectList {
    std::vector<std::string> ids;  // in list order, repeated by their counts
    int locks = 0;
    bool needle = false;
};

// Builds random floors from a template's land, drawing from rand() in the tower's order.
class FloorBuilder {
public:
    explicit FloorBuilder(const GameSystem& system) : system_(system) {}
    // Off: Build leaves the floor as placed (the soak counts what the repair saves).
    void SetRepair(bool repair) { repair_ = repair; }

    static ObjectList ParseObjectList(const std::string& text);
    // A quarter turn counter-clockwise as seen on screen: new (x, y) := old (9 - y, x).
    static void RotateLand(int* land);
    // Swaps the templates' FLOOR and WALL for the record's own LAND and WALL.
    void ReplacePlaceholders(int* land, const DungeonData& record) const;

    // Places the floor's objects on the (already turned) land for a hero on (heroX, heroY):
    // the stair, perhaps a toilet, the object list, the locks; then repairs what would cut the
    // stair off (see Repair).
    FloorPlan Build(const int* land, const DungeonData& record, int heroX, int heroY) const;

    // With the keys the floor holds the hero must reach the stair: walls and illusions the list
    // put between them are taken out, keys shut in behind a lock move to the hero's side, and
    // locks beyond the keys reachable without crossing a lock are left out. `baseLand` is the land before the
    // list wrote its walls.
    void Repair(FloorPlan& plan, const int* baseLand, int heroX, int heroY) const;

    // Whether the hero can reach the stair by any order of picking keys and opening locks (an
    // independent search over the opened locks, for the soak and the tests). Enemies are fought
    // through; walls, water and illusions block.
    bool CanReachStair(const FloorPlan& plan, int heroX, int heroY) const;

    // Passable for the hero once enemies are beaten and with the given locks counted open.
    bool IsLandPassable(int gid) const;

private:
    enum CellKind { CELL_OPEN, CELL_BLOCKED, CELL_LOCK };
    // Cell kinds of the plan: land and objects together.
    void Classify(const FloorPlan& plan, CellKind* kinds, int* lockIndex) const;
    // Flood over open cells (and the locks whose bit is set in `opened`).
    static void Flood(const CellKind* kinds, const int* lockIndex, unsigned opened, int x, int y,
                      bool* reached);
    bool IsBlockingObject(const std::string& id) const;

    const GameSystem& system_;
    bool repair_ = true;
};

// rand()-driven uniform shuffle, as the tower shuffles its cells.
template <typename T>
void RandomShuffle(std::vector<T>& list);
