// Every tile map the game reads, checked as the tower, the eating contest and the boat race use it.

#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "maps/MapCheck.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;
using mapcheck::Problems;

std::string MapDir() {
    return test::AssetDir() + "map/";
}

// The name is given its map/ folder because the parser takes a path, and CheckCommon expects the
// tileset image under that same folder.
bool Parse(const std::string& text, const std::string& name, eng::TMXMapData& map) {
    return eng::ParseTMX(reinterpret_cast<const unsigned char*>(text.data()), text.size(), "map/" + name,
                         map);
}

// A file that cannot be opened reads as an empty string, which the existence test checks for
// before parsing.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The fixed floors named by the non-random records of dungeon.json.
std::set<std::string> FixedFloorNames() {
    // When the file is missing or broken the set stays empty, and the existence test fails on
    // that. A set also folds several records that name the same floor into one file name.
    std::ifstream in(test::AssetDir() + "data/dungeon.json", std::ios::binary);
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::set<std::string> names;
    if (!Json::parseFromStream(builder, in, &root, &errors)) return names;
    for (const Json::Value& d : root)
        if (d["RANDOM"].asString() != "O") names.insert(d["OBJECT"].asString() + ".tmx");
    return names;
}

// The check that applies to a file of map/, by its name; nothing for a map no code reads.
Problems CheckByName(const std::string& name, const eng::TMXMapData& map, const mapcheck::Tables& t,
                     const std::set<std::string>& fixed) {
    // Names are tried in a fixed order, and the numbers come first: a floor of dungeon.json called
    // 1 to 30 would be checked as a template.
    for (int n = 1; n <= 30; ++n)
        if (name == std::to_string(n) + ".tmx") return mapcheck::CheckTemplate(map, t);
    // The level is also the number of rivals the map must hold, so food_eating2.tmx needs two.
    for (int level = 1; level <= 3; ++level)
        if (name == "food_eating" + std::to_string(level) + ".tmx")
            return mapcheck::CheckContest(map, t, level);
    if (fixed.count(name)) return mapcheck::CheckFixedFloor(map, t);
    if (name == "fog.tmx") return mapcheck::CheckFog(map, t);
    if (name == "sea.tmx") return mapcheck::CheckSea(map, t);
    // The answer is a problem and not an empty list, so a stray map in the folder fails the test
    // until some rule above claims it.
    return {"is read by nothing in the game"};
}

// Each problem starts on a new line of its own, so the text can follow a heading directly; no
// problems give an empty string.
std::string Join(const Problems& problems) {
    std::string text;
    for (const auto& p : problems) text += "\n  " + p;
    return text;
}

// Loads the tables afresh for each test, so the tests share no state.
class Maps : public ::testing::Test {
protected:
    void SetUp() override {
        tables_ = mapcheck::LoadTables(test::AssetDir());
        // A fatal failure in SetUp keeps the test body from running. Without tiles the checks
        // would report a flood of unknown numbers in place of the one real cause.
        ASSERT_FALSE(tables_.tiles.empty()) << "data/tile_id.json missing under " << test::AssetDir();
        // Number answers 0 for an absent id, and 0 is also an empty cell. If SIGN were absent, an
        // Event object over an empty cell would pass as standing on a sign.
        ASSERT_NE(tables_.Number("SIGN"), 0u);
    }
    mapcheck::Tables tables_;
};

// Goes from the expected names to the files, while EveryMapFileIsPlayable goes from the files to
// the checks. Together they catch both a missing map and an extra one.
TEST_F(Maps, EveryMapTheGameNamesExistsAndParses) {
    std::set<std::string> names = FixedFloorNames();
    ASSERT_FALSE(names.empty()) << "dungeon.json names no fixed floor";
    for (int n = 1; n <= 30; ++n) names.insert(std::to_string(n) + ".tmx");
    for (int level = 1; level <= 3; ++level) names.insert("food_eating" + std::to_string(level) + ".tmx");
    names.insert("fog.tmx");
    names.insert("sea.tmx");
    for (const std::string& name : names) {
        std::string text = ReadFile(MapDir() + name);
        eng::TMXMapData map;
        // EXPECT and not ASSERT, so one run lists all the maps that are absent or broken.
        EXPECT_TRUE(!text.empty() && Parse(text, name, map))
            << "map/" << name << " is missing or does not parse";
    }
}

TEST_F(Maps, EveryMapFileIsPlayable) {
    const std::set<std::string> fixed = FixedFloorNames();
    int seen = 0;
    for (const auto& entry : fs::directory_iterator(MapDir())) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".tmx") continue;
        ++seen;
        eng::TMXMapData map;
        // A map that does not parse stops the test, since the checks would have nothing meaningful
        // to read.
        ASSERT_TRUE(Parse(ReadFile(entry.path().string()), name, map)) << name;
        Problems problems = mapcheck::CheckCommon(map, tables_);
        Problems own = CheckByName(name, map, tables_, fixed);
        // Common and own problems are joined first, so one failure message shows all that is wrong
        // with a map.
        problems.insert(problems.end(), own.begin(), own.end());
        EXPECT_TRUE(problems.empty()) << "map/" << name << ":" << Join(problems);
    }
    // An empty folder would pass the loop without checking anything; this count makes it fail.
    EXPECT_GT(seen, 0) << "no maps under " << MapDir();
}

// Small maps with one fault each: the checks above must see it.
std::string TinyMap(int w, int h, const std::vector<std::pair<std::string, std::string>>& layers,
                    const std::string& objects = "") {
    // The tileset's numbers agree with each other: 72 tiles at 8 a row make 9 rows, so the image
    // is 8 x 64 = 512 wide and 9 x 64 = 576 high.
    std::string text =
        "<map orientation=\"orthogonal\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
        "\" tilewidth=\"64\" tileheight=\"64\">"
        "<tileset firstgid=\"1\" tilewidth=\"64\" tileheight=\"64\" tilecount=\"72\" columns=\"8\">"
        "<image source=\"tiles.png\" width=\"512\" height=\"576\"/></tileset>";
    for (const auto& [name, csv] : layers)
        text += "<layer name=\"" + name + "\"><data encoding=\"csv\">" + csv + "</data></layer>";
    // The group is left out when there are no objects, because CheckTemplate reports any object
    // group.
    if (!objects.empty()) text += "<objectgroup name=\"Event\">" + objects + "</objectgroup>";
    return text + "</map>";
}

// A layer's CSV from rows of letters: what each letter stands for, `other` for the rest (a unit
// letter stands on floor in the land layer and on nothing in the unit layer).
std::string Csv(const std::vector<std::string>& rows, const std::map<char, uint32_t>& legend,
                uint32_t other = 0) {
    std::string csv;
    // Rows run on into one comma-separated list; the map's width alone decides where a row ends.
    // With a legend of S = 5 and other = 0, the rows "S." and ".S" give 5,0,0,5.
    for (const std::string& row : rows)
        for (char c : row)
            csv += (csv.empty() ? "" : ",") + std::to_string(legend.count(c) ? legend.at(c) : other);
    return csv;
}

TEST_F(Maps, ChecksSeeBrokenMaps) {
    const mapcheck::Tables& t = tables_;
    const std::map<char, uint32_t> land = {
        {'.', t.Number("FLOOR")}, {'#', t.Number("WALL")}, {'~', t.Number("WATER")}};
    // Dots and walls are not in this legend, so they become 0, an empty cell, in the unit layer.
    // The same drawing can therefore serve both layers.
    const std::map<char, uint32_t> unit = {
        {'S', t.Number("START")}, {'T', t.Number("STAIR")}, {'k', t.Number("KEY")},  {'L', t.Number("LOCK")},
        {'E', t.Number("ENEMY")}, {'i', t.Number("SIGN")},  {'B', t.Number("TOMAS")}};
    // The default object is named 1 and falls in cell (0, 9), so each drawing passed in needs its
    // sign i at the start of the last row.
    auto floor = [&](const std::vector<std::string>& rows,
                     const std::string& objects =
                         "<object name=\"1\" x=\"16\" y=\"592\" width=\"32\" height=\"32\"/>") {
        return TinyMap(10, 10, {{"Land", Csv(rows, land, t.Number("FLOOR"))}, {"Unit", Csv(rows, unit)}},
                       objects);
    };
    const std::vector<std::string> open = {"S.........", "..........", "..........", "..........",
                                           "..........", "..........", "..........", "..........",
                                           "..........", "i........T"};
    // Each copy changes only a few rows of the open floor, which has no problems, so what is
    // reported comes from that change.
    std::vector<std::string> walled = open, keyBehindLock = open, twoStarts = open, onlyFight = open;
    walled[8] = "........##";
    walled[9] = "i.......#T";
    // Row 7 is closed except for the lock at (8, 7), and the only key lies below it. The hero
    // reaches rows 0 to 6, finds no key, and the lock stays shut.
    keyBehindLock[7] = "########L#";
    keyBehindLock[8] = "k.........";
    keyBehindLock[9] = "i........T";
    twoStarts[4] = "....S.....";
    // The only gap in row 8 is an enemy. A fight clears the cell, so the stair below still counts
    // as reached.
    onlyFight[8] = "########E#";
    // The ring of 8 walls encloses the floor cell (7, 5). That leaves 92 floor cells, 91 of them
    // joined to (0, 0), hence the 1 expected below.
    std::vector<std::string> cutOff = {"..........", "..........", "..........", "..........", "......###.",
                                       "......#.#.", "......###.", "..........", "..........", ".........."};
    // Starts from the map above, takes the ring away again and puts a single wall at (9, 9).
    std::vector<std::string> wallCorner = cutOff;
    wallCorner[4] = "..........";
    wallCorner[5] = "..........";
    wallCorner[6] = "..........";
    wallCorner[9] = ".........#";

    struct Case {
        const char* what;
        std::string text;
        // A plain function pointer lets one table drive different checks. CheckContest takes a
        // third argument, so it has a test of its own further down.
        Problems (*check)(const eng::TMXMapData&, const mapcheck::Tables&);
        const char* expected;  // a part of one reported problem; nullptr = no problem at all
    };
    // Some numbers here are chosen with care. GID 29 has to stay out of tile_id.json for its case
    // to hold. 2147483649 is 2^31 + 1, tile 1 with the top bit set as a flip flag. The sea of 20 x
    // 10 cells is wide enough at 1280 pixels, so only its height of 640 falls short of 852.
    const Case cases[] = {
        {"an open floor", floor(open), mapcheck::CheckFixedFloor, nullptr},
        {"a stair behind walls", floor(walled), mapcheck::CheckFixedFloor,
         "STAIR at (9, 9) cannot be reached"},
        {"a key behind its own lock", floor(keyBehindLock), mapcheck::CheckFixedFloor, "cannot be reached"},
        {"two starts", floor(twoStarts), mapcheck::CheckFixedFloor, "2 START cells"},
        {"a stair behind an enemy", floor(onlyFight), mapcheck::CheckFixedFloor, nullptr},
        {"a sign box reaching its cell's lower edge",
         floor(open, "<object name=\"1\" x=\"0\" y=\"576\" width=\"64\" height=\"64\"/>"),
         mapcheck::CheckFixedFloor, "holds no SIGN"},
        {"a sign naming no tip",
         floor(open, "<object name=\"nine\" x=\"16\" y=\"592\" width=\"32\" height=\"32\"/>"),
         mapcheck::CheckFixedFloor, "names no tip"},
        {"an enclosed floor cell", TinyMap(10, 10, {{"Land", Csv(cutOff, land)}}), mapcheck::CheckTemplate,
         "1 floor cells cut off"},
        {"a wall in a corner", TinyMap(10, 10, {{"Land", Csv(wallCorner, land)}}), mapcheck::CheckTemplate,
         "corner (9, 9)"},
        {"an unknown tile", TinyMap(1, 1, {{"Land", "29"}}), mapcheck::CheckCommon, "GID 29 is not a tile"},
        {"a flipped tile", TinyMap(1, 1, {{"Land", "2147483649"}}), mapcheck::CheckCommon, "flipped"},
        {"a short sea",
         TinyMap(20, 10, {{"Sea", Csv(std::vector<std::string>(10, std::string(20, '~')), land)}}),
         mapcheck::CheckSea, "does not cover"},
    };
    for (const Case& c : cases) {
        eng::TMXMapData map;
        ASSERT_TRUE(Parse(c.text, "case.tmx", map)) << c.what;
        Problems problems = c.check(map, t);
        if (c.expected == nullptr) {
            EXPECT_TRUE(problems.empty()) << c.what << ":" << Join(problems);
            continue;
        }
        // The expected text may be part of any one problem, and others are allowed beside it: the
        // key behind its lock also leaves the lock, the sign and the stair out of reach.
        bool found = false;
        for (const auto& p : problems) found = found || p.find(c.expected) != std::string::npos;
        EXPECT_TRUE(found) << c.what << ": expected \"" << c.expected << "\", got:" << Join(problems);
    }
}

TEST_F(Maps, ContestCheckCountsRivalsAndSeesShutAwayFood) {
    const mapcheck::Tables& t = tables_;
    // Figures and food stand on grass, so their letters give passable land here and leave only the
    // hedge to block the way.
    const std::map<char, uint32_t> land = {{'.', t.Number("GRASS")},
                                           {'#', t.Number("HEDGE")},
                                           {'f', t.Number("GRASS")},
                                           {'R', t.Number("GRASS")},
                                           {'S', t.Number("GRASS")}};
    const std::map<char, uint32_t> unit = {
        {'S', t.Number("START")}, {'f', t.Number("FE_FOOD")}, {'R', t.Number("FE_RIVAL")}};
    auto contest = [&](const std::vector<std::string>& rows) {
        // The width is taken from the first row, so all rows of a drawing must be equally long.
        return TinyMap(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()),
                       {{"Land", Csv(rows, land)}, {"Unit", Csv(rows, unit)}});
    };
    struct Case {
        std::vector<std::string> rows;
        int rivals;
        const char* expected;
    };
    // The first two cases share one map and differ only in the rivals asked for. In the third,
    // hedges at (2, 0) and (3, 1) close off the food while the rival still touches open ground at
    // (2, 2). In the fourth the food can be reached, but hedges at (3, 1) and (2, 2) shut in the
    // rival.
    const Case cases[] = {
        {{"S..f", ".f..", "...R"}, 1, nullptr},
        {{"S..f", ".f..", "...R"}, 2, "1 rivals, not 2"},
        {{"S.#f", "..##", "...R"}, 1, "food at (3, 0) cannot be reached"},
        {{"S..f", "..##", "..#R"}, 1, "rival at (3, 2) is shut away"},
    };
    for (const Case& c : cases) {
        eng::TMXMapData map;
        ASSERT_TRUE(Parse(contest(c.rows), "case.tmx", map));
        Problems problems = mapcheck::CheckContest(map, t, c.rivals);
        // A null expectation is the stricter case: it demands an empty list, while a text only has
        // to turn up somewhere.
        if (c.expected == nullptr) {
            EXPECT_TRUE(problems.empty()) << Join(problems);
            continue;
        }
        bool found = false;
        for (const auto& p : problems) found = found || p.find(c.expected) != std::string::npos;
        EXPECT_TRUE(found) << "expected \"" << c.expected << "\", got:" << Join(problems);
    }
}

}  // namespace
