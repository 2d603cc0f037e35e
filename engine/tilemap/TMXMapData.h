#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Types.h"

namespace eng {

// The high bits of a GID say how the tile is drawn; the rest is the tile's global id.
constexpr uint32_t kTMXFlipHorizontal = 0x80000000u;
constexpr uint32_t kTMXFlipVertical = 0x40000000u;
constexpr uint32_t kTMXFlipDiagonal = 0x20000000u;
constexpr uint32_t kTMXFlipFlags = 0xF0000000u;  // the three flips and the hexagonal turn bit
constexpr uint32_t kTMXGidMask = ~kTMXFlipFlags;

using TMXProperties = std::map<std::string, std::string>;

struct TMXTilesetData {
    std::string name;
    uint32_t firstGid = 1;
    int tileWidth = 0, tileHeight = 0;
    int spacing = 0, margin = 0;
    int tileCount = 0, columns = 0;
    std::string imageSource;  // joined to the folder of the file that names it (map or .tsx)
    Size imageSize;
    std::map<uint32_t, TMXProperties> tileProperties;  // by local tile id (gid - firstGid)
};

struct TMXLayerData {
    std::string name;
    int width = 0, height = 0;
    std::vector<uint32_t> gids;  // width * height, rows from the top, flip flags kept
    bool visible = true;
    float opacity = 1.0f;
    Vec2 offset;  // pixels, y down as in the file
    TMXProperties properties;
    int order = 0;  // position among the map's layers and object groups, for drawing order

    uint32_t gidAt(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height ? gids[static_cast<size_t>(y) * width + x] : 0;
    }
};

struct TMXObjectData {
    int id = 0;
    std::string name;
    std::string type;                           // "type", or "class" in newer files
    float x = 0, y = 0, width = 0, height = 0;  // pixels, y down as in the file
    uint32_t gid = 0;
    TMXProperties properties;
};

struct TMXObjectGroupData {
    std::string name;
    std::vector<TMXObjectData> objects;
    TMXProperties properties;
    int order = 0;
};

struct TMXMapData {
    int width = 0, height = 0;          // cells
    int tileWidth = 0, tileHeight = 0;  // pixels
    TMXProperties properties;
    std::vector<TMXTilesetData> tilesets;  // sorted by firstGid
    std::vector<TMXLayerData> layers;
    std::vector<TMXObjectGroupData> objectGroups;

    // The tileset a GID (flags allowed) belongs to, nullptr for 0 or an unknown id.
    const TMXTilesetData* tilesetForGid(uint32_t gid) const;
    const TMXLayerData* layer(const std::string& name) const;
    const TMXObjectGroupData* objectGroup(const std::string& name) const;
};

// Parses an orthogonal Tiled map. `mapPath` is the map's asset path: external tilesets and images
// are looked up relative to its folder through FileUtils and never outside it. On bad input logs one
// line and answers false; `out` is then left empty.
bool ParseTMX(const unsigned char* data, size_t size, const std::string& mapPath, TMXMapData& out);

}  // namespace eng
