#pragma once

// A small catalog of tiles and units for grid tests, and maps drawn as rows of characters:
// '.' floor (cost 1), '#' wall, 'm' mud (cost 3), 'z' a floor whose COST is 0 in the data.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "catalog/GameSystem.h"
#include "dungeon/grid/BattleMap.h"

namespace test {

inline std::unique_ptr<GameSystem> GridCatalog() {
    auto system = std::make_unique<GameSystem>();
    const std::string tiles = R"([
      {"ID":"FLOOR","NUMBER":1,"PASS":"O","COST":1}, {"ID":"WALL","NUMBER":2,"PASS":"","COST":1},
      {"ID":"MUD","NUMBER":3,"PASS":"O","COST":3}, {"ID":"ZERO","NUMBER":4,"PASS":"O","COST":0},
      {"ID":"HIDE_TRAP","NUMBER":5,"PASS":"O","COST":1},
      {"ID":"ENEMY","NUMBER":40,"PASS":"","COST":1}, {"ID":"KEY","NUMBER":41,"PASS":"O","COST":1},
      {"ID":"LOCK","NUMBER":42,"PASS":"","COST":1}, {"ID":"TRAP","NUMBER":43,"PASS":"O","COST":2},
      {"ID":"STAIR","NUMBER":44,"PASS":"O","COST":4}])";
    const std::string units = R"([
      {"ID":"ENEMY","FILENAME":"e.png","TYPE":"ENEMY","MOVE":"O"}, {"ID":"KEY","FILENAME":"k.png","TYPE":"ITEM"},
      {"ID":"LOCK","FILENAME":"l.png","TYPE":"DOOR"}, {"ID":"TRAP","FILENAME":"t.png","TYPE":"TRAP"},
      {"ID":"STAIR","FILENAME":"s.png","TYPE":"STAIR"}])";
    system->ReadDataFile("data/tile_id.json", tiles.data(), tiles.size());
    system->ReadDataFile("data/unit.json", units.data(), units.size());
    return system;
}

// Sizes the grid to the drawing and writes its land.
inline void DrawLand(BattleMap& map, const std::vector<std::string>& rows) {
    map.SetSize(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
    for (int y = 0; y < static_cast<int>(rows.size()); ++y)
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
            const char c = rows[y][x];
            map.SetLand(x, y, c == '#' ? 2 : c == 'm' ? 3 : c == 'z' ? 4 : 1);
        }
    map.RefreshMoveCost();
}

inline std::string PathText(const std::vector<MapPosition>& path) {
    std::string text;
    for (const MapPosition& p : path) text += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    return text;
}

}  // namespace test
