/*
 * Tests parsed tile maps against tables of tiles, units and tips, and gathers what is wrong as
 * lines of text. LoadTables has to run first, since the checks look up tile numbers and
 * passability in its result. The checks for one kind of map turn layers into Field grids, where a
 * missing layer becomes an empty grid. Questions of reach go through Flood, which spreads from one
 * cell under a rule the caller supplies; FixedFloorReach repeats it as keys open doors. Nothing is
 * kept between calls, so the checks can run in any order on the same tables.
 */
#include "maps/MapCheck.h"

#include <json/json.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/tilemap/TMXObjectGroup.h"

namespace mapcheck {

namespace {

constexpr int kCell = 64;
constexpr int kFloorSide = 10;

// A file that is missing or does not parse gives an empty array, so the loops in LoadTables simply
// run zero times and leave that table empty.
Json::Value ReadJson(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    if (!in || !Json::parseFromStream(builder, in, &root, &errors)) return Json::Value(Json::arrayValue);
    return root;
}

std::string Cell(int x, int y) {
    char text[32];
    std::snprintf(text, sizeof text, "(%d, %d)", x, y);
    return text;
}

// One layer's GIDs (flags dropped) as a width x height field; 0 outside.
struct Field {
    int w = 0, h = 0;
    std::vector<uint32_t> gids;

    // A null layer leaves the field 0 x 0. That lets a check pass the answer of RequireLayer
    // straight in: loops over the field do nothing, and the missing layer is already reported.
    explicit Field(const eng::TMXLayerData* layer) {
        if (layer == nullptr) return;
        w = layer->width;
        h = layer->height;
        for (uint32_t g : layer->gids) gids.push_back(g & eng::kTMXGidMask);
    }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    // Tiles are stored row by row, so (3, 2) in a field 10 wide is index 23. Answering 0 outside
    // lets callers look past the edge without testing bounds themselves.
    uint32_t At(int x, int y) const { return Inside(x, y) ? gids[static_cast<size_t>(y * w + x)] : 0; }
};

using CellSet = std::set<std::pair<int, int>>;
using Cells = std::vector<std::pair<int, int>>;

// Four sides only: cells that touch at a corner are not joined.
Cells Neighbours(int x, int y) {
    return {{x - 1, y}, {x + 1, y}, {x, y + 1}, {x, y - 1}};
}

// Breadth-first spread from start. The start cell is put in without asking open, so a caller that
// cares whether it is open must test it separately. A cell enters seen before it is queued, so it
// is queued once at most and the loop ends.
CellSet Flood(int w, int h, std::pair<int, int> start, const std::function<bool(int, int)>& open) {
    CellSet seen{start};
    std::deque<std::pair<int, int>> todo{start};
    while (!todo.empty()) {
        auto [x, y] = todo.front();
        todo.pop_front();
        for (auto [nx, ny] : Neighbours(x, y)) {
            // Bounds come before open, so open is asked only about cells inside the grid.
            if (nx < 0 || ny < 0 || nx >= w || ny >= h || seen.count({nx, ny}) || !open(nx, ny)) continue;
            seen.insert({nx, ny});
            todo.push_back({nx, ny});
        }
    }
    return seen;
}

// Looks at the four neighbours and not at the cell itself, which suits a door or a rival: the
// flood may stop beside it.
bool Adjacent(const CellSet& cells, int x, int y) {
    return cells.count({x - 1, y}) || cells.count({x + 1, y}) || cells.count({x, y - 1}) ||
           cells.count({x, y + 1});
}

// A number missing from the table counts as impassable.
bool Passable(const Tables& t, uint32_t gid) {
    const Tile* tile = t.Find(gid);
    return tile != nullptr && tile->pass;
}

// Only reports the size. Callers carry on, so those that index fixed cells need their own guard.
void RequireSize(const eng::TMXMapData& map, int w, int h, Problems& out) {
    if (map.width != w || map.height != h) {
        out.push_back("is " + std::to_string(map.width) + " x " + std::to_string(map.height) + ", not " +
                      std::to_string(w) + " x " + std::to_string(h));
    }
}

const eng::TMXLayerData* RequireLayer(const eng::TMXMapData& map, const std::string& name, Problems& out) {
    const eng::TMXLayerData* layer = map.layer(name);
    if (layer == nullptr) out.push_back("has no layer \"" + name + "\"");
    return layer;
}

// Number answers 0 for an unknown id. Without the gid != 0 test such an id would match the empty
// cells.
Cells CellsOf(const Field& f, uint32_t gid) {
    Cells cells;
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x)
            if (gid != 0 && f.At(x, y) == gid) cells.push_back({x, y});
    return cells;
}

// Where the hero can get on a fixed floor: over passable land and objects, through enemies (a won
// fight clears the cell) and through locks, each opened with a key picked up earlier on this floor.
CellSet FixedFloorReach(const Field& land, const Field& units, const Tables& t, std::pair<int, int> start) {
    // Doors opened so far, one key spent on each. The set grows by one in each round that goes on,
    // so the rounds are bounded by the number of cells.
    CellSet opened;
    // Land is asked first, so even an opened door needs passable land under it. A unit number that
    // is not in the table blocks the way.
    auto open = [&](int x, int y) {
        if (!Passable(t, land.At(x, y))) return false;
        uint32_t u = units.At(x, y);
        const Tile* tile = t.Find(u);
        return u == 0 || opened.count({x, y}) ||
               (tile != nullptr && (tile->pass || tile->unitType == "ENEMY"));
    };
    const uint32_t key = t.Number("KEY");
    for (;;) {
        CellSet reach = Flood(land.w, land.h, start, open);
        // Keys in hand are the keys within reach less the doors already opened: with two keys
        // reached and one door opened, -1 + 2 leaves 1.
        int keys = -static_cast<int>(opened.size());
        for (const auto& c : reach) keys += units.At(c.first, c.second) == key ? 1 : 0;
        bool more = false;
        // At most one door is opened a round, the first in row order that touches the reach. Then
        // the flood runs again, because the cells behind it may hold further keys.
        for (int y = 0; y < land.h && keys > 0 && !more; ++y) {
            for (int x = 0; x < land.w && !more; ++x) {
                const Tile* tile = t.Find(units.At(x, y));
                if (tile != nullptr && tile->unitType == "DOOR" && !opened.count({x, y}) &&
                    Adjacent(reach, x, y) && Passable(t, land.At(x, y))) {
                    opened.insert({x, y});
                    more = true;
                }
            }
        }
        if (!more) return reach;
    }
}

void CheckSigns(const eng::TMXMapData& map, const Field& units, const Tables& t, Problems& out) {
    const eng::TMXObjectGroupData* events = map.objectGroup("Event");
    if (events == nullptr) {
        out.push_back("has no object group \"Event\"");
        return;
    }
    // The floor's sign tile; each object must land on a cell of the Unit layer that holds it.
    const uint32_t sign = t.Number("SIGN");
    std::set<std::pair<int, int>> used;
    for (const eng::TMXObjectData& object : events->objects) {
        // The floor reads the cell as the game does: map coordinates, y up, 640 the map height.
        eng::TMXObjectProperties props(object, static_cast<float>(kFloorSide * kCell));
        int x = static_cast<int>(std::floor(props.getFloat("x") / kCell));
        // The y read here is the box's lower edge, measured upwards. A box at y 592, 32 high,
        // gives 640 - 624 = 16, and (640 - 16) / 64 = 9.75 falls in row 9. A box at 576, 64 high,
        // gives 0 and so row 10, outside the floor.
        int y = static_cast<int>(std::floor((kFloorSide * kCell - props.getFloat("y")) / kCell));
        std::string what = "Event object \"" + object.name + "\"";
        if (units.At(x, y) != sign)
            out.push_back(what + " reads as cell " + Cell(x, y) + ", which holds no SIGN");
        if (!used.insert({x, y}).second) out.push_back(what + " shares cell " + Cell(x, y) + " with another");
        int tip = 0;
        // The whole name has to be the number: "1" is read to its end, "1a" leaves a letter
        // behind, and "nine" yields no number.
        std::istringstream number(object.name);
        if (!(number >> tip) || !number.eof() || !t.tips.count(tip))
            out.push_back(what + " names no tip of tip.json");
    }
}

}  // namespace

// Searches in ascending number order, so if two tiles share an id the lower number is the answer.
uint32_t Tables::Number(const std::string& id) const {
    for (const auto& [number, tile] : tiles)
        if (tile.id == id) return number;
    return 0;
}

// The pointer leads into the tiles map, so it must not outlive the tables.
const Tile* Tables::Find(uint32_t gid) const {
    auto it = tiles.find(gid);
    return it == tiles.end() ? nullptr : &it->second;
}

Tables LoadTables(const std::string& assetDir) {
    Tables t;
    // Units are read before tiles because each tile record looks its type up here.
    std::map<std::string, std::string> unitTypes;
    for (const Json::Value& u : ReadJson(assetDir + "data/unit.json")) {
        std::string type = u["TYPE"].asString();
        // A unit without a type gets "OTHER", so that an empty unitType can mean only that the
        // tile is no unit.
        unitTypes[u["ID"].asString()] = type.empty() ? "OTHER" : type;
    }
    for (const Json::Value& r : ReadJson(assetDir + "data/tile_id.json")) {
        Tile tile{r["ID"].asString(), r["PASS"].asString() == "O", ""};
        if (auto it = unitTypes.find(tile.id); it != unitTypes.end()) tile.unitType = it->second;
        // A later record with the same number replaces the earlier one.
        t.tiles[r["NUMBER"].asUInt()] = tile;
    }
    for (const Json::Value& tip : ReadJson(assetDir + "data/tip.json")) t.tips.insert(tip["ID"].asInt());
    return t;
}

Problems CheckCommon(const eng::TMXMapData& map, const Tables& t) {
    Problems out;
    if (map.tileWidth != kCell || map.tileHeight != kCell) out.push_back("cells are not 64 x 64");
    if (map.tilesets.size() != 1) {
        out.push_back("has " + std::to_string(map.tilesets.size()) + " tilesets, not the one shared tileset");
    } else {
        const eng::TMXTilesetData& ts = map.tilesets.front();
        if (ts.firstGid != 1 || ts.tileWidth != kCell || ts.columns != 8 || ts.imageSource != "map/tiles.png")
            out.push_back("tileset is not map/tiles.png (firstgid 1, 64 px, 8 a row)");
    }
    for (const eng::TMXLayerData& layer : map.layers) {
        if (layer.width != map.width || layer.height != map.height)
            out.push_back(layer.name + " is not map-sized");
        for (size_t i = 0; i < layer.gids.size(); ++i) {
            uint32_t gid = layer.gids[i];
            // Turns the index back into a cell: with a width of 10, index 23 is column 3, row 2.
            std::string where =
                layer.name + " " + Cell(static_cast<int>(i) % layer.width, static_cast<int>(i) / layer.width);
            // Flags are tested on the raw value and dropped afterwards, so a flipped tile is also
            // looked up by its plain number.
            if ((gid & eng::kTMXFlipFlags) != 0)
                out.push_back(where + " is flipped (the game compares plain GIDs)");
            gid &= eng::kTMXGidMask;
            if (gid != 0 && t.Find(gid) == nullptr)
                out.push_back(where + " GID " + std::to_string(gid) + " is not a tile");
            if (gid == 0 && layer.name == "Land") out.push_back(where + " has no land");
        }
    }
    return out;
}

Problems CheckTemplate(const eng::TMXMapData& map, const Tables& t) {
    Problems out;
    RequireSize(map, kFloorSide, kFloorSide, out);
    if (map.layers.size() != 1 || !map.objectGroups.empty()) out.push_back("holds more than its one layer");
    Field land(RequireLayer(map, "Land", out));
    // The corner tests below use cells up to (9, 9), so a layer of another size ends the check
    // here.
    if (land.w != kFloorSide || land.h != kFloorSide) return out;
    const std::set<uint32_t> allowed = {t.Number("FLOOR"), t.Number("WALL"), t.Number("WATER")};
    const uint32_t floor = t.Number("FLOOR");
    int floorCells = 0;
    for (int y = 0; y < land.h; ++y) {
        for (int x = 0; x < land.w; ++x) {
            if (!allowed.count(land.At(x, y))) out.push_back(Cell(x, y) + " is not FLOOR, WALL or WATER");
            floorCells += land.At(x, y) == floor ? 1 : 0;
        }
    }
    for (auto [x, y] : Cells{{0, 0}, {9, 0}, {0, 9}, {9, 9}})
        if (land.At(x, y) != floor) out.push_back("corner " + Cell(x, y) + " is not floor");
    // Outside the grid this is false, so the map's edge acts like a wall.
    auto isFloor = [&](int x, int y) { return land.At(x, y) == floor; };
    size_t reached = Flood(land.w, land.h, {0, 0}, isFloor).size();
    // Flood counts its start even when that is not floor, which would spoil the subtraction; a bad
    // corner is already reported above. With 92 floor cells and 91 reached, 1 is cut off.
    if (isFloor(0, 0) && static_cast<int>(reached) != floorCells)
        out.push_back(std::to_string(floorCells - static_cast<int>(reached)) +
                      " floor cells cut off from (0, 0)");
    // The generator puts locks on corridor cells: walls left and right, or above and below.
    int corridors = 0;
    for (int y = 0; y < land.h; ++y) {
        for (int x = 0; x < land.w; ++x) {
            bool across = !isFloor(x - 1, y) && !isFloor(x + 1, y);
            bool along = !isFloor(x, y - 1) && !isFloor(x, y + 1);
            // Exactly one direction must be closed. A cell shut in on all four sides has both
            // closed and does not count, nor does an open one with neither; a dead end does. A
            // floor cell between a wall and the map's edge counts too.
            corridors += isFloor(x, y) && across != along ? 1 : 0;
        }
    }
    if (corridors < 2) out.push_back("has fewer than two corridor cells for locks");
    return out;
}

Problems CheckFixedFloor(const eng::TMXMapData& map, const Tables& t) {
    Problems out;
    RequireSize(map, kFloorSide, kFloorSide, out);
    Field land(RequireLayer(map, "Land", out));
    Field units(RequireLayer(map, "Unit", out));
    // The reach below reads both layers at the same coordinates, so both must have the full size.
    if (land.w != kFloorSide || units.w != kFloorSide || land.h != kFloorSide || units.h != kFloorSide)
        return out;
    // Signs need no START, so they are checked before the return for a wrong START count and their
    // problems still show.
    CheckSigns(map, units, t, out);

    auto starts = CellsOf(units, t.Number("START"));
    if (starts.size() != 1) {
        out.push_back("has " + std::to_string(starts.size()) + " START cells, not one");
        return out;
    }
    CellSet reach = FixedFloorReach(land, units, t, starts.front());
    int goals = 0;
    for (int y = 0; y < units.h; ++y) {
        for (int x = 0; x < units.w; ++x) {
            uint32_t u = units.At(x, y);
            const Tile* tile = t.Find(u);
            // Unknown numbers are left to CheckCommon.
            if (u == 0 || tile == nullptr) continue;
            if (tile->id != "START" && tile->unitType.empty()) {
                out.push_back(tile->id + " at " + Cell(x, y) + " is no unit");
                continue;
            }
            // A boss is an ENEMY unit whose id does not itself begin with "ENEMY".
            bool boss = tile->unitType == "ENEMY" && tile->id.rfind("ENEMY", 0) != 0;
            goals += boss || tile->id == "STAIR" ? 1 : 0;
            if (!Passable(t, land.At(x, y)))
                out.push_back(tile->id + " at " + Cell(x, y) + " stands on impassable land");
            // This covers doors as well: one that no key could be spent on is outside the reach
            // and is reported itself.
            if (!reach.count({x, y}))
                out.push_back(tile->id + " at " + Cell(x, y) + " cannot be reached from START");
        }
    }
    if (goals == 0) out.push_back("has neither a STAIR nor a boss");
    return out;
}

Problems CheckFog(const eng::TMXMapData& map, const Tables& t) {
    Problems out;
    RequireSize(map, kFloorSide, kFloorSide, out);
    Field fog(RequireLayer(map, "Fog", out));
    for (uint32_t g : fog.gids)
        if (g != t.Number("FOG")) {
            out.push_back("a Fog cell is not the fog tile");
            // One report is enough; a wholly wrong layer would otherwise give a hundred equal
            // lines.
            break;
        }
    return out;
}

Problems CheckContest(const eng::TMXMapData& map, const Tables& t, int rivals) {
    Problems out;
    if (map.width > kFloorSide || map.height > kFloorSide) out.push_back("is larger than the 10 x 10 grid");
    Field land(RequireLayer(map, "Land", out));
    Field units(RequireLayer(map, "Unit", out));
    // Size may be smaller than the grid here, so only an empty or missing layer stops the check.
    if (land.w == 0 || units.w == 0) return out;
    auto starts = CellsOf(units, t.Number("START"));
    auto rivalCells = CellsOf(units, t.Number("FE_RIVAL"));
    auto food = CellsOf(units, t.Number("FE_FOOD"));
    if (starts.size() != 1) out.push_back("has " + std::to_string(starts.size()) + " START cells, not one");
    if (static_cast<int>(rivalCells.size()) != rivals)
        out.push_back("has " + std::to_string(rivalCells.size()) + " rivals, not " + std::to_string(rivals));
    if (food.empty()) out.push_back("has no food");
    size_t known = starts.size() + rivalCells.size() + food.size();
    size_t placed = 0;
    for (uint32_t u : units.gids) placed += u != 0 ? 1 : 0;
    // Compares totals instead of naming the stranger: one START, one rival and two foods make 4,
    // so a fifth filled cell shows as 5 against 4.
    if (placed != known) out.push_back("Unit holds something other than START, FE_FOOD and FE_RIVAL");
    if (starts.size() != 1) return out;
    // Figures move, so the land alone decides who can get where.
    CellSet reach =
        Flood(land.w, land.h, starts.front(), [&](int x, int y) { return Passable(t, land.At(x, y)); });
    for (auto [x, y] : food)
        if (!reach.count({x, y})) out.push_back("food at " + Cell(x, y) + " cannot be reached by the hero");
    // The hero's reach should hold all the food, so a rival beside that area can get to it as
    // well. The land under the rival itself is not tested.
    for (auto [x, y] : rivalCells)
        if (!Adjacent(reach, x, y)) out.push_back("rival at " + Cell(x, y) + " is shut away from the food");
    return out;
}

Problems CheckSea(const eng::TMXMapData& map, const Tables& t) {
    Problems out;
    // In whole cells this asks for 19 columns (1136 + 64 = 1200, 18.75 cells) and 14 rows (852 is
    // 13.3 cells).
    if (map.width * kCell < 1136 + kCell || map.height * kCell < 852)
        out.push_back("does not cover the screen");
    if (map.layers.size() != 1) {
        out.push_back("should be one layer");
        return out;
    }
    Field sea(&map.layers.front());
    for (int y = 0; y < sea.h; ++y) {
        for (int x = 0; x < sea.w; ++x) {
            if (sea.At(x, y) == 0 || !t.Find(sea.At(x, y))) out.push_back("cell " + Cell(x, y) + " is empty");
            // Each row is compared with its own first cell, so rows may differ from one another.
            // The first mismatch ends the row.
            if (sea.At(x, y) != sea.At(0, y)) {
                out.push_back("row " + std::to_string(y) + " does not repeat every cell");
                break;
            }
        }
    }
    return out;
}

}  // namespace mapcheck
