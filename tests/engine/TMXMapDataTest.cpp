/*
 * Parses a Tiled map from text in memory and checks its layers, tilesets and objects, then checks
 * that damaged versions are refused. The fixture class points the engine's search paths at the
 * test fixtures, loads the map once per test and puts the old paths back. The map text is passed
 * together with a path, because the external tileset and the images are found relative to the
 * map's folder. One list of expected tiles serves the five encoded layers, so a decoder that
 * differs stands out by the layer's name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/tilemap/TMXMapData.h"
#include "support/TestPaths.h"

namespace {

// The flags are or-ed onto a tile number, so 3 | H is tile 3 flipped horizontally, and code that
// wants the bare tile must mask them off.
constexpr uint32_t H = eng::kTMXFlipHorizontal;
constexpr uint32_t V = eng::kTMXFlipVertical;
constexpr uint32_t D = eng::kTMXFlipDiagonal;
// The tiles every layer of tmx/layers.tmx stores, each in its own encoding.
const std::vector<uint32_t> kFixtureGids = {1, 2, 0, 9, 3 | H, 4 | V, 5 | D, 10, 0, 1 | H | V, 2, 0};

class TMXMapDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* fu = eng::FileUtils::getInstance();
        // FileUtils is shared by the whole process, so the paths are saved before they are
        // replaced and restored in TearDown. GoogleTest calls TearDown even when the ASSERT below
        // fails.
        savedPaths_ = fu->getSearchPaths();
        fu->setSearchPaths({test::TestSourceDir() + "/engine/fixtures/"});
        map_ = fu->getStringFromFile("tmx/layers.tmx");
        ASSERT_FALSE(map_.empty());
    }
    void TearDown() override { eng::FileUtils::getInstance()->setSearchPaths(savedPaths_); }

    // The path is used to resolve relative sources: with tmx/layers.tmx, tiles.png becomes
    // tmx/tiles.png.
    static bool Parse(const std::string& text, eng::TMXMapData& out,
                      const std::string& path = "tmx/layers.tmx") {
        return eng::ParseTMX(reinterpret_cast<const unsigned char*>(text.data()), text.size(), path, out);
    }
    static std::string Replace(std::string text, const std::string& from, const std::string& to) {
        size_t at = text.find(from);
        // A search text that no longer occurs in the fixture fails here. Without this check the
        // case would go on with an undamaged map and give a puzzling result.
        EXPECT_NE(at, std::string::npos) << from;
        // Changes the first match only. The guard is needed because std::string::replace throws
        // when given npos.
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    }

    std::string map_;
    std::vector<std::string> savedPaths_;
};

}  // namespace

TEST_F(TMXMapDataTest, EveryEncodingGivesTheSameTilesWithFlipFlags) {
    eng::TMXMapData map;
    ASSERT_TRUE(Parse(map_, map));
    EXPECT_EQ(map.width, 4);
    EXPECT_EQ(map.height, 3);
    EXPECT_EQ(map.tileWidth, 16);
    EXPECT_EQ(map.properties.at("title"), "fixture");
    for (const char* name : {"Csv", "Base64", "Zlib", "Gzip", "Xml"}) {
        const eng::TMXLayerData* layer = map.layer(name);
        ASSERT_NE(layer, nullptr) << name;
        EXPECT_EQ(layer->gids, kFixtureGids) << name;
    }
    const eng::TMXLayerData& csv = *map.layer("Csv");
    // Tiles are stored row by row, so (0, 1) in a map 4 wide is entry 1 * 4 + 0 = 4 of the list, 3
    // | H.
    EXPECT_EQ(csv.gidAt(0, 1), 3 | H);  // row 0 is the top row, as Tiled counts
    // Entry 2 * 4 + 1 = 9 is tile 1 with two flips, and the mask leaves the 1.
    EXPECT_EQ(csv.gidAt(1, 2) & eng::kTMXGidMask, 1u);
    // Column 4 is one too far. Without a range check the index would run on into the next row and
    // return 3 | H instead of 0.
    EXPECT_EQ(csv.gidAt(4, 0), 0u);  // outside the layer
    EXPECT_EQ(map.layer("Missing"), nullptr);
}

TEST_F(TMXMapDataTest, ReadsEmbeddedAndExternalTilesets) {
    eng::TMXMapData map;
    ASSERT_TRUE(Parse(map_, map));
    // Stops here on a wrong count, since the references below point into this list.
    ASSERT_EQ(map.tilesets.size(), 2u);
    const eng::TMXTilesetData& tiles = map.tilesets[0];
    EXPECT_EQ(tiles.imageSource, "tmx/tiles.png");
    EXPECT_EQ(tiles.columns, 4);
    EXPECT_EQ(tiles.tileCount, 8);
    // Keyed by the number within the tileset, counted from 0, not by the map-wide one. A missing
    // key makes at() throw, which fails the test.
    EXPECT_EQ(tiles.tileProperties.at(2).at("pass"), "false");

    // The external tileset's image is found next to the .tsx file.
    const eng::TMXTilesetData& props = map.tilesets[1];
    EXPECT_EQ(props.firstGid, 9u);
    EXPECT_EQ(props.name, "props");
    EXPECT_EQ(props.imageSource, "tmx/props.png");
    EXPECT_EQ(props.tileProperties.at(1).at("kind"), "door");

    // The flag is ignored in the search: 5 lies in the first tileset, which starts at 1 and has 8
    // tiles.
    EXPECT_EQ(map.tilesetForGid(5 | D), &tiles);
    // The second tileset starts at 9, so 10 is its tile 1 and also its last.
    EXPECT_EQ(map.tilesetForGid(10), &props);
    EXPECT_EQ(map.tilesetForGid(11), nullptr);  // past the last tile
    EXPECT_EQ(map.tilesetForGid(0), nullptr);
}

TEST_F(TMXMapDataTest, ReadsObjectGroups) {
    eng::TMXMapData map;
    ASSERT_TRUE(Parse(map_, map));
    const eng::TMXObjectGroupData* group = map.objectGroup("Event");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->objects.size(), 2u);
    const eng::TMXObjectData& sign = group->objects[0];
    EXPECT_EQ(sign.id, 1);
    EXPECT_EQ(sign.name, "12");
    EXPECT_EQ(sign.type, "sign");
    EXPECT_FLOAT_EQ(sign.x, 16);
    EXPECT_FLOAT_EQ(sign.y, 8);
    EXPECT_FLOAT_EQ(sign.width, 16);
    EXPECT_FLOAT_EQ(sign.height, 8);
    EXPECT_EQ(sign.properties.at("note"), "two\nlines");
    EXPECT_EQ(group->objects[1].name, "start");
    // Tile layers and object groups share one order, so their places in the file can be compared
    // across the two kinds.
    EXPECT_LT(map.layer("Xml")->order, group->order);
}

TEST_F(TMXMapDataTest, RefusesDamagedMapsWithOneLogLine) {
    // The bottom row of the CSV layer. 3221225473 is 0xC0000001, tile 1 with the two highest bits
    // set, the 1 | H | V of the expected list.
    const std::string csvRow = "0,3221225473,2,0\n";
    struct Case {
        const char* what;
        std::string text;
        std::string path = "tmx/layers.tmx";
    };
    // Each entry is built from the untouched map_. The Zlib layer cut to height 2 expects 8 tiles,
    // 32 bytes, while its stream still unpacks to 12 tiles, 48 bytes. 4294967296 is 2 to the power
    // 32, one more than a tile number can hold.
    const Case cases[] = {
        {"not XML", "\x89PNG garbage"},
        {"no map element", "<tileset/>"},
        {"isometric", Replace(map_, "orthogonal", "isometric")},
        {"infinite", Replace(map_, "infinite=\"0\"", "infinite=\"1\"")},
        {"zero width",
         Replace(map_, "width=\"4\" height=\"3\" tilewidth", "width=\"0\" height=\"3\" tilewidth")},
        {"absurd size",
         Replace(map_, "width=\"4\" height=\"3\" tilewidth", "width=\"99999\" height=\"3\" tilewidth")},
        {"CSV one tile short", Replace(map_, csvRow, "0,3221225473,2\n")},
        {"CSV one tile too many", Replace(map_, csvRow, "0,3221225473,2,0,0\n")},
        {"CSV bad number", Replace(map_, csvRow, "0,-1,2,0\n")},
        {"CSV number past 32 bits", Replace(map_, csvRow, "0,4294967296,2,0\n")},
        {"base64 bad character", Replace(map_, "AQAAAAIAAAAAAAAACQAAAA", "AQAAAAIA*AAAAAAACQAAAA")},
        {"base64 short", Replace(map_, "AQAAAAIAAAAAAAAACQAAAA", "AQAAAAIAAAAAAAAACQ")},
        {"zlib damaged", Replace(map_, "eJuoYKNuODFOLM1o", "eJzfKTZvAGZNBM7d")},
        {"zlib cut short",
         Replace(map_, "eJuoYKNuODFOLM1oZmZgaGBhYHBgZWBQ4IKKMzIwHICpAQAiSAHG", "eJuoYKNuODFOLM1o")},
        {"zlib holds more than the layer",
         Replace(map_, "name=\"Zlib\" width=\"4\" height=\"3\"", "name=\"Zlib\" width=\"4\" height=\"2\"")},
        {"gzip stream marked zlib", Replace(map_, "compression=\"gzip\"", "compression=\"zlib\"")},
        {"unknown compression", Replace(map_, "compression=\"gzip\"", "compression=\"zstd\"")},
        {"unknown encoding", Replace(map_, "encoding=\"csv\"", "encoding=\"hex\"")},
        {"layer without data",
         Replace(Replace(map_, "<data encoding=\"csv\">", "<dat>"), "</data>", "</dat>")},
        {"tileset climbs out", Replace(map_, "source=\"props.tsx\"", "source=\"../../secret.tsx\"")},
        {"tileset absolute", Replace(map_, "source=\"props.tsx\"", "source=\"/etc/passwd\"")},
        {"tileset missing", Replace(map_, "source=\"props.tsx\"", "source=\"absent.tsx\"")},
        {"image climbs out", Replace(map_, "source=\"tiles.png\"", "source=\"../../../x.png\"")},
        {"tileset without firstgid", Replace(map_, "firstgid=\"9\" ", "")},
        {"two tilesets on one firstgid", Replace(map_, "firstgid=\"9\"", "firstgid=\"1\"")},
        {"zero tile width",
         Replace(map_, "name=\"tiles\" tilewidth=\"16\"", "name=\"tiles\" tilewidth=\"0\"")},
        {"object coordinate not a number", Replace(map_, "x=\"40\"", "x=\"forty\"")},
        {"object coordinate not finite", Replace(map_, "x=\"40\"", "x=\"inf\"")},
        {"property without name", Replace(map_, "property name=\"title\"", "property")},
    };
    for (const Case& c : cases) {
        // Lives for one case only, so lines from earlier cases are not counted.
        eng::LogCapture capture;
        eng::Log::SetQuiet(true);
        eng::TMXMapData map;
        EXPECT_FALSE(Parse(c.text, map, c.path)) << c.what;
        eng::Log::SetQuiet(false);
        // A refusal must not leave half a map behind, even when the damage comes after parts that
        // were read well.
        EXPECT_TRUE(map.layers.empty() && map.tilesets.empty()) << c.what;
        // An ASSERT, because the next line reads the first entry and needs it to exist.
        ASSERT_EQ(capture.lines().size(), 1u) << c.what;
        EXPECT_NE(capture.lines()[0].find("[ParseTMX]"), std::string::npos) << c.what;
    }
}
