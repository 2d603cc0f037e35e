#pragma once

#include <json/json.h>

#include <string>

// One map tile kind (data/tile_id.json); NUMBER is the GID used in the tower's maps.
struct TileData {
    std::string id;
    int number = 0;
    bool pass = false;    // can be walked on
    bool pickax = false;  // breaks under the pickaxe
    bool wood = false;    // counts as wood
    int cost = 0;         // move cost when walkable

    TileData() = default;
    explicit TileData(const Json::Value& record);
};
