// The atlas packer, run as the build runs it: frames land inside their page, apart from each other,
// pixel for pixel as rasterised (rotated ones turned the way the plist says), and bad input stops
// the tool with the file and line while leaving nothing behind.
#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "AtlasTestSupport.h"
#include "engine/render/PlistAtlas.h"
#include "support/TestPaths.h"

namespace {

using atlastest::Picture;

// Keeps its trailing slash because file names are appended directly. Pack also passes it as the
// folder the SVG paths are relative to, so a manifest may itself lie in a temporary folder.
const std::string kFixtures = test::TestSourceDir() + "tools/fixtures/atlas/";

// What a manifest asks for, with the frame name already worked out, so that it can be looked up in
// the plist.
struct ManifestFrame {
    std::string svg;
    std::string name;
    int width;
    int height;
};

// Without a "name" the frame is called after its SVG: "dot.svg" becomes "dot.png". Folders are
// dropped, so two frames drawn from one SVG need explicit names.
std::string FrameName(const Json::Value& f) {
    if (f.isMember("name")) return f["name"].asString();
    return std::filesystem::path(f["svg"].asString()).stem().string() + ".png";
}

std::vector<ManifestFrame> FramesOf(const Json::Value& manifest) {
    std::vector<ManifestFrame> out;
    for (const Json::Value& f : manifest["frames"]) {
        out.push_back({f["svg"].asString(), FrameName(f), f["width"].asInt(), f["height"].asInt()});
    }
    return out;
}

// A missing file gives no bytes and fails to parse. The check is an EXPECT because ASSERT cannot
// be used in a function that returns a value, so the test is marked as failed but carries on.
Json::Value ReadJson(const std::string& path) {
    const auto bytes = atlastest::ReadBytes(path);
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    const char* text = reinterpret_cast<const char*>(bytes.data());
    EXPECT_TRUE(reader->parse(text, text + bytes.size(), &root, &errors)) << path << ": " << errors;
    return root;
}

// Answers the path it was given so that the call can be nested inside Pack.
std::string WriteJson(const std::string& path, const Json::Value& value) {
    atlastest::WriteText(path, Json::writeString(Json::StreamWriterBuilder(), value));
    return path;
}

// False for a missing or empty file as well as for one that does not parse; the page loop below
// relies on this to find the last page.
bool ReadPlist(const std::string& path, eng::PlistAtlas& out) {
    const auto bytes = atlastest::ReadBytes(path);
    return !bytes.empty() && eng::ParsePlistAtlas(bytes.data(), bytes.size(), out);
}

// The pixels a frame covers in its page: a rotated frame lies on its side.
struct Area {
    int x, y, w, h;
};
// The plist keeps sourceSize upright even for a rotated frame, so the sides are swapped here: a 10
// x 24 frame that is rotated covers 24 x 10 pixels of the page.
Area TextureArea(const eng::AtlasFrame& f) {
    const int w = static_cast<int>(f.sourceSize.width), h = static_cast<int>(f.sourceSize.height);
    return {static_cast<int>(f.frame.origin.x), static_cast<int>(f.frame.origin.y), f.rotated ? h : w,
            f.rotated ? w : h};
}

// Both areas grow by the same margin on each side, and areas that merely meet do not overlap. With
// a margin of 1, a frame at x 1 and 10 wide reaches 12; a neighbour at 13 starts at 12 and passes,
// while one at 12 starts at 11 and overlaps. Frames thus need a gap of twice the extrusion.
bool Overlap(const Area& a, const Area& b, int grow) {
    return a.x - grow < b.x + b.w + grow && b.x - grow < a.x + a.w + grow && a.y - grow < b.y + b.h + grow &&
           b.y - grow < a.y + a.h + grow;
}

// One page: every frame inside it with its extrusion, no two frames' extruded areas touching.
void ExpectPageSound(const eng::PlistAtlas& atlas, const Picture& page, int extrude) {
    // Frame positions are in page pixels, so the size written in the plist has to be that of the
    // PNG.
    EXPECT_EQ(atlas.textureSize.width, page.width);
    EXPECT_EQ(atlas.textureSize.height, page.height);
    for (size_t i = 0; i < atlas.frames.size(); ++i) {
        const Area a = TextureArea(atlas.frames[i]);
        EXPECT_GE(a.x - extrude, 0) << atlas.frames[i].name;
        EXPECT_GE(a.y - extrude, 0) << atlas.frames[i].name;
        EXPECT_LE(a.x + a.w + extrude, page.width) << atlas.frames[i].name;
        EXPECT_LE(a.y + a.h + extrude, page.height) << atlas.frames[i].name;
        // Starting after i tests each pair once; Overlap gives the same answer either way round.
        for (size_t j = i + 1; j < atlas.frames.size(); ++j) {
            EXPECT_FALSE(Overlap(a, TextureArea(atlas.frames[j]), extrude))
                << atlas.frames[i].name << " and " << atlas.frames[j].name;
        }
    }
}

// Compares all four bytes, so even fully transparent pixels must agree in colour.
bool SamePixel(const uint8_t* a, const uint8_t* b) {
    return std::equal(a, a + 4, b);
}

// The page holds the frame's raster exactly, turned a quarter clockwise when rotated, and the ring
// of extruded pixels repeats the frame's edge.
void ExpectPixels(const eng::AtlasFrame& f, const Picture& page, const Picture& raster, int extrude) {
    const Area a = TextureArea(f);
    // Finds where a raster pixel ended up in the page. In a clockwise turn raster rows become
    // columns counted from the right: for a 10 x 24 raster, the top left pixel (0, 0) lands at
    // (a.x + 23, a.y) and the bottom left one (0, 23) at (a.x, a.y).
    auto pageXY = [&](int sx, int sy) {
        return f.rotated ? page.at(a.x + raster.height - 1 - sy, a.y + sx) : page.at(a.x + sx, a.y + sy);
    };
    // Differences are counted so that a misplaced frame gives one failure, not one for each pixel.
    int mismatches = 0;
    for (int sy = 0; sy < raster.height; ++sy) {
        for (int sx = 0; sx < raster.width; ++sx) mismatches += !SamePixel(pageXY(sx, sy), raster.at(sx, sy));
    }
    EXPECT_EQ(mismatches, 0) << f.name << (f.rotated ? " (rotated)" : "");
    // The frame and its ring must lie inside the page, as Picture::at does not check its
    // arguments.
    for (int k = 1; k <= extrude; ++k) {
        for (int y = 0; y < a.h; ++y) {
            EXPECT_TRUE(SamePixel(page.at(a.x - k, a.y + y), page.at(a.x, a.y + y))) << f.name;
            EXPECT_TRUE(SamePixel(page.at(a.x + a.w - 1 + k, a.y + y), page.at(a.x + a.w - 1, a.y + y)))
                << f.name;
        }
        // These rows run past the frame on both sides to take in the corners. A corner pixel is
        // compared with the ring pixel beside the frame's first or last row, which the loop above
        // has already matched to the frame's own corner.
        for (int x = -extrude; x < a.w + extrude; ++x) {
            EXPECT_TRUE(SamePixel(page.at(a.x + x, a.y - k), page.at(a.x + x, a.y))) << f.name;
            EXPECT_TRUE(SamePixel(page.at(a.x + x, a.y + a.h - 1 + k), page.at(a.x + x, a.y + a.h - 1)))
                << f.name;
        }
    }
}

// The out folder needs its trailing slash, since "assets" and "sheets" are appended to it. The
// result is the tool's exit status; pass errors to get its message as well.
int Pack(const std::string& manifest, const std::string& out, std::string* errors = nullptr) {
    return atlastest::RunTool(
        HT_ATLAS_TOOL,
        {"pack", manifest, kFixtures, out + "assets", out + "sheets", "--font", HT_SYSTEM_FONT}, errors);
}

TEST(AtlasPack, FramesLandApartInsideThePageAsRasterised) {
    for (const bool rotation : {false, true}) {
        SCOPED_TRACE(rotation ? "rotation allowed" : "no rotation");
        test::TempDir dir;
        Json::Value manifest = ReadJson(kFixtures + "frames.json");
        // Only this setting differs between the two rounds; each round packs its own copy of the
        // fixture manifest into a fresh folder.
        manifest["allowRotation"] = rotation;
        ASSERT_EQ(Pack(WriteJson(dir.path() + "frames.json", manifest), dir.path()), 0);

        eng::PlistAtlas atlas;
        Picture page;
        ASSERT_TRUE(ReadPlist(dir.path() + "assets/images/fixture.plist", atlas));
        ASSERT_TRUE(atlastest::LoadPicture(dir.path() + "assets/images/fixture.png", page));
        EXPECT_EQ(atlas.textureFileName, "fixture.png");
        const int extrude = manifest["extrude"].asInt();
        ExpectPageSound(atlas, page, extrude);

        const auto frames = FramesOf(manifest);
        // Equal counts, together with every manifest name being found below, rule out extra frames
        // in the plist.
        ASSERT_EQ(atlas.frames.size(), frames.size());
        std::map<std::string, const eng::AtlasFrame*> byName;
        // The pointers stay valid because atlas.frames is not changed after this.
        for (const eng::AtlasFrame& f : atlas.frames) byName[f.name] = &f;
        for (const ManifestFrame& m : frames) {
            ASSERT_TRUE(byName.count(m.name)) << m.name;
            const eng::AtlasFrame& f = *byName[m.name];
            EXPECT_EQ(f.sourceSize.width, m.width) << m.name;
            EXPECT_EQ(f.sourceSize.height, m.height) << m.name;
            // Untrimmed: 9-slice insets rely on the frame keeping its full size.
            EXPECT_EQ(f.sourceColorRect.size.width, m.width) << m.name;
            EXPECT_EQ(f.offset.x, 0.0f);
            // Rotation is expected for exactly the frames taller than they are wide: 10 x 24 is
            // laid on its side, while 24 x 10 and squares stay upright.
            EXPECT_EQ(f.rotated, rotation && m.height > m.width) << m.name;

            // The reference picture comes from the tool's own raster command, so this compares
            // placement, turning and extrusion, not how well the SVG is drawn.
            const std::string raster = dir.path() + "raster/" + m.name;
            ASSERT_EQ(atlastest::RunTool(HT_ATLAS_TOOL, {"raster", kFixtures + m.svg, std::to_string(m.width),
                                                         std::to_string(m.height), raster}),
                      0);
            Picture expected;
            ASSERT_TRUE(atlastest::LoadPicture(raster, expected));
            ExpectPixels(f, page, expected, extrude);
        }
        Picture sheet;
        EXPECT_TRUE(atlastest::LoadPicture(dir.path() + "sheets/fixture.png", sheet));
    }
}

TEST(AtlasPack, FullPagesSpillOverAndShrinkingRemovesStalePages) {
    test::TempDir dir;
    Json::Value manifest = ReadJson(kFixtures + "frames.json");
    // Six frames of 40 x 24 cover 5760 pixels and a 64 x 64 page has 4096, so one page cannot hold
    // them, whatever the layout or rotation.
    manifest["maxSize"] = 64;
    manifest["frames"] = Json::arrayValue;
    for (int i = 0; i < 6; ++i) {
        Json::Value f;
        // One SVG serves all six frames, which is allowed because frames are told apart by name.
        f["svg"] = "quad.svg";
        f["width"] = 40;
        f["height"] = 24;
        f["name"] = "q" + std::to_string(i) + ".png";
        manifest["frames"].append(f);
    }
    const std::string path = WriteJson(dir.path() + "many.json", manifest);
    ASSERT_EQ(Pack(path, dir.path()), 0);

    std::map<std::string, int> seen;
    int pages = 0;
    // Pages are called fixture, fixture-1, fixture-2 and so on. The loop ends at the first plist
    // that cannot be read, which leaves pages holding their number; a plist without its PNG fails
    // the test.
    for (;; ++pages) {
        const std::string stem =
            dir.path() + "assets/images/fixture" + (pages ? "-" + std::to_string(pages) : std::string());
        eng::PlistAtlas atlas;
        if (!ReadPlist(stem + ".plist", atlas)) break;
        Picture page;
        ASSERT_TRUE(atlastest::LoadPicture(stem + ".png", page));
        EXPECT_LE(page.width, 64);
        EXPECT_LE(page.height, 64);
        ExpectPageSound(atlas, page, manifest["extrude"].asInt());
        for (const eng::AtlasFrame& f : atlas.frames) ++seen[f.name];
    }
    EXPECT_GT(pages, 1);
    // Six names, each seen once over all pages: spilling over neither loses a frame nor packs it
    // twice.
    EXPECT_EQ(seen.size(), 6u);
    for (const auto& [name, count] : seen) EXPECT_EQ(count, 1) << name;

    // One frame fits one page. This run writes into the same folder as the first, so it has to
    // delete the old fixture-1 files; otherwise a reader walking the numbered pages would still
    // find frames that are no longer in the manifest.
    manifest["frames"].resize(1);
    ASSERT_EQ(Pack(WriteJson(path, manifest), dir.path()), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "assets/images/fixture.plist"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "assets/images/fixture-1.plist"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "assets/images/fixture-1.png"));
}

TEST(AtlasPack, BadInputStopsWithFileLineAndReasonLeavingNothing) {
    const std::string head = "{ \"atlas\": \"images/bad\", \"maxSize\": 128,\n  \"frames\": [\n";
    struct Case {
        const char* what;
        std::string manifest;
        std::string expected;  // in the message
    };
    // MANIFEST stands for the manifest's path, known only once the temporary folder exists. In
    // "duplicate name" the first frame gets dot.png from its SVG and clashes with the second's
    // explicit name. In "svg outside" the path leads back to a fixture that exists, so it is the
    // form of the path that is refused. "broken json" lacks a comma, and only the place is
    // checked.
    const Case cases[] = {
        {"missing svg",
         head + "    { \"svg\": \"quad.svg\", \"width\": 8, \"height\": 8 },\n"
                "    { \"svg\": \"nowhere.svg\", \"width\": 8, \"height\": 8 } ] }\n",
         "nowhere.svg: no such SVG file (frame \"nowhere.png\" at MANIFEST:4)"},
        {"damaged svg", head + "    { \"svg\": \"damaged.svg\", \"width\": 8, \"height\": 8 } ] }\n",
         "damaged.svg:3:"},
        {"duplicate name",
         head + "    { \"svg\": \"dot.svg\", \"width\": 8, \"height\": 8 },\n"
                "    { \"svg\": \"quad.svg\", \"width\": 8, \"height\": 8, \"name\": \"dot.png\" } ] }\n",
         "MANIFEST:4: duplicate frame name \"dot.png\""},
        {"too large", head + "    { \"svg\": \"wide.svg\", \"width\": 200, \"height\": 20 } ] }\n",
         "MANIFEST:3: frame \"wide.png\" (200 x 20) is larger than the page"},
        {"broken json", head + "    { \"svg\": \"dot.svg\" \"width\": 8, \"height\": 8 } ] }\n",
         "MANIFEST:3:"},
        {"path outside",
         "{ \"atlas\": \"../bad\",\n  \"frames\": [ { \"svg\": \"dot.svg\", \"width\": 8, \"height\": 8 } ] "
         "}\n",
         "MANIFEST:1: \"atlas\" must be a relative path"},
        {"svg outside", head + "    { \"svg\": \"../atlas/dot.svg\", \"width\": 8, \"height\": 8 } ] }\n",
         "MANIFEST:3: \"svg\" must be a relative path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::string manifest = dir.path() + "m.json";
        atlastest::WriteText(manifest, c.manifest);
        std::string errors;
        // Exactly 1 is asked for, because RunTool answers -1 when the tool cannot start and that
        // must not pass for a refusal.
        EXPECT_EQ(Pack(manifest, dir.path() + "out/", &errors), 1);
        std::string expected = c.expected;
        // The damaged SVG case names the SVG and its line instead of the manifest, so there may be
        // nothing to replace.
        if (const size_t at = expected.find("MANIFEST"); at != std::string::npos)
            expected.replace(at, 8, manifest);
        EXPECT_NE(errors.find(expected), std::string::npos) << errors;
        // ListTree is empty both for a folder never created and for one without files, so either
        // outcome is accepted.
        EXPECT_TRUE(atlastest::ListTree(dir.path() + "out").empty());
    }
}

// Compares the built game assets with the manifests in art/ by frame name and size; it does not
// rasterise again. Only the first page of each atlas is read, so every frame of a manifest has to
// be on it.
TEST(AtlasBuild, GameAtlasesAndPicturesMatchTheirSources) {
    const std::string art = std::string(HT_SOURCE_DIR) + "/art/";
    int atlases = 0;
    for (const auto& entry : std::filesystem::directory_iterator(art + "atlases")) {
        if (entry.path().extension() != ".json") continue;
        ++atlases;
        SCOPED_TRACE(entry.path().string());
        const Json::Value manifest = ReadJson(entry.path().string());
        const std::string stem = test::AssetDir() + manifest["atlas"].asString();
        eng::PlistAtlas atlas;
        Picture page;
        ASSERT_TRUE(ReadPlist(stem + ".plist", atlas));
        ASSERT_TRUE(atlastest::LoadPicture(stem + ".png", page));
        // A manifest without "extrude" is checked with a margin of 1.
        ExpectPageSound(atlas, page, manifest.get("extrude", 1).asInt());
        std::map<std::string, eng::Size> sizes;
        for (const eng::AtlasFrame& f : atlas.frames) sizes[f.name] = f.sourceSize;
        for (const ManifestFrame& m : FramesOf(manifest)) {
            ASSERT_TRUE(sizes.count(m.name)) << m.name;
            EXPECT_EQ(sizes[m.name], eng::Size(m.width, m.height)) << m.name;
        }
        const std::string sheet = test::AssetDir() + "../contact_sheets/" +
                                  std::filesystem::path(manifest["atlas"].asString()).filename().string() +
                                  ".png";
        EXPECT_TRUE(std::filesystem::exists(sheet)) << sheet;
    }
    // Without this count, a folder holding no manifests would pass with nothing compared.
    EXPECT_GT(atlases, 0);
    // The list of single pictures is optional; without it the test ends here.
    if (!std::filesystem::exists(art + "images.json")) return;
    for (const Json::Value& pic : ReadJson(art + "images.json")) {
        Picture image;
        ASSERT_TRUE(atlastest::LoadPicture(test::AssetDir() + pic["out"].asString(), image)) << pic["out"];
        EXPECT_EQ(image.width, pic["width"].asInt());
        EXPECT_EQ(image.height, pic["height"].asInt());
    }
}

}  // namespace
