#pragma once

// Checks of the game's tile maps against the tile and unit tables: what a map must hold for the
// tower, the eating contest and the boat race to play it. Each check answers a list of problems
// (empty when the map is sound), so a test shows every fault of a map at once.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/tilemap/TMXMapData.h"

namespace mapcheck {

struct Tile {
    std::string id;
    bool pass = false;
    std::string unitType;  // unit.json TYPE when the tile is also a unit, else ""
};

// tile_id.json and unit.json, keyed by tile number (= GID).
struct Tables {
    std::map<uint32_t, Tile> tiles;
    std::set<int> tips;  // tip.json IDs

    uint32_t Number(const std::string& id) const;  // 0 when absent
    const Tile* Find(uint32_t gid) const;
};

// Reads the three tables from an asset folder; an empty table when a file is missing.
Tables LoadTables(const std::string& assetDir);

using Problems = std::vector<std::string>;

// Every map: orthogonal, 64-pixel cells, the one shared tileset, every GID a tile of the table.
Problems CheckCommon(const eng::TMXMapData& map, const Tables& t);
// A random-floor template: 10 x 10 "Land" of FLOOR, WALL and WATER, four floor corners (the game
// turns it), all floor joined, corridor cells for locks.
Problems CheckTemplate(const eng::TMXMapData& map, const Tables& t);
// A fixed floor: "Land", "Unit", "Event"; one START; keys before locks; the stair or the boss and
// every object reachable (enemies can be fought through); each Event object on a sign's cell.
Problems CheckFixedFloor(const eng::TMXMapData& map, const Tables& t);
// The fog: 10 x 10 "Fog" all fog.
Problems CheckFog(const eng::TMXMapData& map, const Tables& t);
// An eating contest of `rivals` rivals: one START, food reachable by the hero and every rival.
Problems CheckContest(const eng::TMXMapData& map, const Tables& t, int rivals);
// The sea: covers a 1136 x 852 screen plus one cell of wrap, the same in every column.
Problems CheckSea(const eng::TMXMapData& map, const Tables& t);

}  // namespace mapcheck
