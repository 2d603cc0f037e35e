/*
 * Checks the tile map from four sides: what a loaded map answers, how a tile's sprite and its cell
 * change together, what reaches the screen, and what a broken file gives. The first three cases
 * each create their own map, so edits to cells stay within one case. Cells are addressed with row
 * 0 at the top, while positions and pixels count y from the bottom. The drawing case steps the
 * director once, copies the output into a Frame and compares single pixels with the colours of the
 * tile pictures.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/tilemap/TMXTiledMap.h"

namespace {

// tmx/layers.tmx: 4 x 3 cells of 16 pixels; every layer holds
//   1    2    0    9
//   3|H  4|V  5|D  10
//   0    1|HV 2    0
class TMXTiledMapTest : public EngineTest {
protected:
    // The search path is added after the base fixture is up, so that a short name such as
    // tmx/layers.tmx resolves in create as well as in getStringFromFile.
    void SetUp() override {
        EngineTest::SetUp();
        eng::FileUtils::getInstance()->addSearchPath(test::TestSourceDir() + "/engine/fixtures/", true);
    }
};

// Alpha is left out, so EXPECT_EQ compares the colour alone.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
// gtest prints the values of a failed comparison through this operator. It is found by
// argument-dependent lookup, so it has to stay in the namespace of Rgb; elsewhere a failure would
// show raw bytes.
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << c.r << "," << c.g << "," << c.b;
}

constexpr Rgb kRed{200, 40, 40}, kBlue{40, 40, 200}, kYellow{200, 200, 40}, kMagenta{200, 40, 200};
constexpr Rgb kBrown{90, 60, 30}, kBlack{0, 0, 0}, kClear{255, 255, 255};

// The drawn frame, addressed in design coordinates (y up; the headless output is 1136 x 852).
class Frame {
public:
    explicit Frame(eng::Renderer& renderer) { ok_ = renderer.readPixels(rgba_, width_, height_); }
    bool ok() const { return ok_; }
    // Pixel rows are stored from the top down, four bytes to a pixel, hence the turned y. In an
    // output of 1136 x 852, (132, 260) lies in row 591 and starts at byte (591 * 1136 + 132) * 4 =
    // 2686032. Nothing is range-checked, so x and y must lie inside a frame that was read.
    Rgb at(int x, int y) const {
        size_t i =
            (static_cast<size_t>(height_ - 1 - y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
        return Rgb{rgba_[i], rgba_[i + 1], rgba_[i + 2]};
    }

private:
    std::vector<uint8_t> rgba_;
    int width_ = 0, height_ = 0;
    bool ok_ = false;
};

}  // namespace

TEST_F(TMXTiledMapTest, AnswersSizesLayersTilesAndObjects) {
    eng::TMXTiledMap* map = eng::TMXTiledMap::create("tmx/layers.tmx");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getMapSize(), eng::Size(4, 3));
    EXPECT_EQ(map->getTileSize(), eng::Size(16, 16));
    EXPECT_EQ(map->getContentSize(), eng::Size(64, 48));
    EXPECT_EQ(map->getProperty("title"), "fixture");

    eng::TMXLayer* layer = map->getLayer("Gzip");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getLayerSize(), eng::Size(4, 3));
    uint32_t flags = 0;
    // The cell holds 3|H: the flip bits come back through the second argument and the return value
    // is the bare GID.
    EXPECT_EQ(layer->getTileGIDAt(eng::Vec2(0, 1), &flags), 3u);
    EXPECT_EQ(flags, eng::kTMXFlipHorizontal);
    EXPECT_EQ(layer->getTileGIDAt(eng::Vec2(3, 0)), 9u);
    EXPECT_EQ(layer->getTileGIDAt(eng::Vec2(9, 9)), 0u);  // outside: empty, quietly
    // The lookup ignores flip bits, so a raw cell value can be passed. A GID without properties
    // gives null, as GID 1 shows below, so this check also guards the dereference that follows.
    ASSERT_NE(map->getPropertiesForGID(3 | eng::kTMXFlipHorizontal), nullptr);
    EXPECT_EQ(map->getPropertiesForGID(3)->at("pass"), "false");
    EXPECT_EQ(map->getPropertiesForGID(1), nullptr);

    // Rectangles keep their lower-left corner: 48 - 8 - 8; points just turn over: 48 - 40.
    eng::TMXObjectGroup* events = map->getObjectGroup("Event");
    ASSERT_NE(events, nullptr);
    ASSERT_EQ(events->getObjects().size(), 2u);
    const eng::TMXObjectProperties& sign = events->getObjects()[0];
    EXPECT_EQ(sign.getString("name"), "12");
    EXPECT_FLOAT_EQ(sign.getFloat("x"), 16);
    EXPECT_FLOAT_EQ(sign.getFloat("y"), 32);
    EXPECT_EQ(sign.getString("note"), "two\nlines");
    ASSERT_NE(events->getObject("start"), nullptr);
    EXPECT_FLOAT_EQ(events->getObject("start")->getFloat("y"), 8);
    EXPECT_EQ(events->getObject("absent"), nullptr);
    EXPECT_EQ(map->getObjectGroup("absent"), nullptr);

    // Removing the child also takes the layer out of the lookup by name, while its siblings stay.
    map->removeChild(layer);
    EXPECT_EQ(map->getLayer("Gzip"), nullptr);
    EXPECT_NE(map->getLayer("Csv"), nullptr);
}

TEST_F(TMXTiledMapTest, TileSpritesFollowTheirCell) {
    eng::TMXTiledMap* map = eng::TMXTiledMap::create("tmx/layers.tmx");
    ASSERT_NE(map, nullptr);
    eng::TMXLayer* layer = map->getLayer("Csv");
    ASSERT_NE(layer, nullptr);

    eng::Sprite* tile = layer->getTileAt(eng::Vec2(1, 0));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(layer->getTileAt(eng::Vec2(1, 0)), tile);  // made once
    EXPECT_EQ(tile->getParent(), layer);
    // Row 0 of three is the highest: x = 1 * 16, y = (3 - 1 - 0) * 16 = 32.
    EXPECT_EQ(tile->getPosition(), eng::Vec2(16, 32));  // lower-left corner of the top row's cell
    EXPECT_EQ(tile->getTextureRect().origin, eng::Vec2(16, 0));
    EXPECT_EQ(layer->getTileAt(eng::Vec2(2, 0)), nullptr);  // empty cell
    EXPECT_EQ(layer->getTileAt(eng::Vec2(-1, 0)), nullptr);

    // A new GID changes the same sprite's picture; 0 takes the sprite away.
    layer->setTileGID(7, eng::Vec2(1, 0));
    EXPECT_EQ(layer->getTileGIDAt(eng::Vec2(1, 0)), 7u);
    EXPECT_EQ(layer->getTileAt(eng::Vec2(1, 0)), tile);
    // GID 7 is the seventh picture; with four to a row that is column 2, row 1, so (2 * 16, 1 *
    // 16). GID 2 above was column 1, row 0.
    EXPECT_EQ(tile->getTextureRect().origin, eng::Vec2(32, 16));
    layer->setTileGID(0, eng::Vec2(1, 0));
    EXPECT_EQ(layer->getTileGIDAt(eng::Vec2(1, 0)), 0u);
    EXPECT_EQ(tile->getParent(), nullptr);

    // A tile sprite taken off the layer by the game takes its tile along.
    eng::Sprite* corner = layer->getTileAt(eng::Vec2(0, 0));
    ASSERT_NE(corner, nullptr);
    // Here the change starts at the sprite and the layer has to follow by clearing the cell. If
    // the GID stayed, the next getTileAt would have a tile to make a sprite for again.
    corner->removeFromParent();
    EXPECT_EQ(layer->getTileGIDAt(eng::Vec2(0, 0)), 0u);
    EXPECT_EQ(layer->getTileAt(eng::Vec2(0, 0)), nullptr);

    layer->setTileGID(2, eng::Vec2(2, 0));
    EXPECT_EQ(layer->getTileGIDAt(eng::Vec2(2, 0)), 2u);
    layer->removeTileAt(eng::Vec2(2, 0));
    EXPECT_EQ(layer->getTileGIDAt(eng::Vec2(2, 0)), 0u);
    layer->setTileGID(2, eng::Vec2(40, 40));  // outside: ignored
    EXPECT_EQ(layer->getTileGIDAt(eng::Vec2(40, 40)), 0u);
}

TEST_F(TMXTiledMapTest, DrawsTilesWithFlipsAndLetsSpritesReplaceThem) {
    director()->setClearColor(eng::Color4B(255, 255, 255, 255));
    eng::TMXTiledMap* map = eng::TMXTiledMap::create("tmx/layers.tmx");
    ASSERT_NE(map, nullptr);
    // Every layer holds the same cells, so another visible layer would mask what Csv draws, and
    // the sprite hidden at the end would still leave red on the screen.
    for (const char* hidden : {"Base64", "Zlib", "Gzip", "Xml"}) map->getLayer(hidden)->setVisible(false);
    map->setPosition(100, 100);
    map->setScale(4);  // cells of 64 pixels; the top row spans y 228..292
    scene_->addChild(map);
    eng::TMXLayer* layer = map->getLayer("Csv");

    // Columns begin at x 100, 164, 228 and 292, rows from the top at y 228, 164 and 100. A point
    // such as (132, 260) is the centre of its cell; half-coloured tiles are read 16 pixels to
    // either side of the centre, as x 116 and 148 around 132. The step comes first so that the
    // frame read shows the current state. A failed ASSERT in here leaves the lambda, not the test.
    auto expectCells = [&](const char* when) {
        step(1);
        Frame frame(*director()->getRenderer());
        ASSERT_TRUE(frame.ok());
        EXPECT_EQ(frame.at(132, 260), kRed) << when;
        EXPECT_EQ(frame.at(260, 260), kClear) << when;  // an empty cell
        EXPECT_EQ(frame.at(324, 260), kBrown) << when;  // from the external tileset
        // (0, 1) flipped horizontally: the coloured half moves right.
        EXPECT_EQ(frame.at(116, 196), kBlack) << when;
        EXPECT_EQ(frame.at(148, 196), kBlue) << when;
        // (1, 1) flipped vertically: the coloured half moves down.
        EXPECT_EQ(frame.at(196, 212), kBlack) << when;
        EXPECT_EQ(frame.at(196, 180), kYellow) << when;
        // (2, 1) flipped diagonally: the coloured left half becomes the top half.
        EXPECT_EQ(frame.at(260, 212), kMagenta) << when;
        EXPECT_EQ(frame.at(260, 180), kBlack) << when;
        EXPECT_EQ(frame.at(196, 132), kRed) << when;
    };
    expectCells("drawn by the layer");
    // Asking for a tile makes its sprite. The three flipped cells of the middle row now have to
    // show their flips through sprites, and the pixels must stay the same.
    for (float x : {0.0f, 1.0f, 2.0f}) ASSERT_NE(layer->getTileAt(eng::Vec2(x, 1)), nullptr);
    expectCells("drawn by tile sprites");

    // The layer does not draw a cell under its sprite: hiding the sprite shows the background.
    layer->getTileAt(eng::Vec2(0, 0))->setVisible(false);
    step(1);
    Frame frame(*director()->getRenderer());
    EXPECT_EQ(frame.at(132, 260), kClear);
}

TEST_F(TMXTiledMapTest, MissingOrDamagedMapsGiveNothing) {
    test::TempDir dir;
    auto* fu = eng::FileUtils::getInstance();
    std::string map = fu->getStringFromFile("tmx/layers.tmx");
    ASSERT_FALSE(map.empty());
    std::string noPicture = map;
    // 9 is the length of tiles.png. Were the name not in the fixture, find would give npos and
    // replace would throw.
    noPicture.replace(noPicture.find("tiles.png"), 9, "gone.png");
    ASSERT_TRUE(fu->writeFileSynced(dir.path() + "damaged.tmx", map.substr(0, map.size() / 3)));
    ASSERT_TRUE(fu->writeFileSynced(dir.path() + "nopicture.tmx", noPicture));
    for (const std::string& file :
         {std::string("tmx/absent.tmx"), dir.path() + "damaged.tmx", dir.path() + "nopicture.tmx"}) {
        // A new capture for each file means that each must log a line of its own. EXPECT rather
        // than ASSERT lets the loop reach SetQuiet(false) and go on to the next file.
        eng::LogCapture capture;
        eng::Log::SetQuiet(true);
        EXPECT_EQ(eng::TMXTiledMap::create(file), nullptr) << file;
        eng::Log::SetQuiet(false);
        EXPECT_FALSE(capture.lines().empty()) << file;
    }
}
