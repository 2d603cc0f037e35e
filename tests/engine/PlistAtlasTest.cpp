/*
 * Feeds plist text held in memory to the atlas parser and checks the format, texture name and
 * frames that come out, without the engine fixture the drawing tests use. The reading tests take
 * one fixture in format 2 and one in format 3 and look frames up by name, so the order of the
 * frame list does not matter. The refusal test breaks the good format 2 text in one place, or
 * supplies bad text outright, and expects an empty atlas and a single log line for each case.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/render/PlistAtlas.h"
#include "support/TestPaths.h"

namespace {

std::string Fixture(const std::string& name) {
    return test::ReadFixture("engine/fixtures/" + name);
}

// Bytes and length are passed separately, so control bytes or a cut end reach the parser at their
// exact size.
bool Parse(const std::string& text, eng::PlistAtlas& out) {
    return eng::ParsePlistAtlas(reinterpret_cast<const unsigned char*>(text.data()), text.size(), out);
}

// The result points into atlas.frames, so the atlas must outlive it and stay unchanged. It is null
// when no frame has the name.
const eng::AtlasFrame* FindFrame(const eng::PlistAtlas& atlas, const std::string& name) {
    for (const auto& f : atlas.frames) {
        if (f.name == name) return &f;
    }
    return nullptr;
}

void ExpectRect(const eng::Rect& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.origin.x, x);
    EXPECT_FLOAT_EQ(r.origin.y, y);
    EXPECT_FLOAT_EQ(r.size.width, w);
    EXPECT_FLOAT_EQ(r.size.height, h);
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    return test::ReplaceOnce(std::move(text), from, to);
}

}  // namespace

TEST(PlistAtlas, ReadsFormat2WithRotatedFrame) {
    eng::PlistAtlas atlas;
    ASSERT_TRUE(Parse(Fixture("atlas_format2.plist"), atlas));
    EXPECT_EQ(atlas.format, 2);
    EXPECT_EQ(atlas.textureFileName, "hearth.png");
    EXPECT_FLOAT_EQ(atlas.textureSize.width, 64);
    ASSERT_EQ(atlas.frames.size(), 2u);

    const eng::AtlasFrame* lamp = FindFrame(atlas, "lamp.png");
    ASSERT_NE(lamp, nullptr);
    EXPECT_FALSE(lamp->rotated);
    ExpectRect(lamp->frame, 2, 2, 40, 24);
    // Agrees with the offset below: 40 x 24 centred in 48 x 32 starts at (4, 4), and an offset of
    // (1, -2) with y up moves it to (5, 6).
    ExpectRect(lamp->sourceColorRect, 5, 6, 40, 24);
    EXPECT_FLOAT_EQ(lamp->offset.x, 1);
    EXPECT_FLOAT_EQ(lamp->offset.y, -2);
    EXPECT_FLOAT_EQ(lamp->sourceSize.width, 48);
    EXPECT_FLOAT_EQ(lamp->sourceSize.height, 32);

    // Stored turned: the frame keeps the picture's own 30 x 10 size, covering 10 x 30 texels.
    const eng::AtlasFrame* banner = FindFrame(atlas, "banner.png");
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->rotated);
    // Turned, it ends at x 54, inside the 64 wide texture; read as unturned it would reach 74 and
    // be refused.
    ExpectRect(banner->frame, 44, 2, 30, 10);
}

TEST(PlistAtlas, ReadsFormat3AndDerivesTheTrimRectangle) {
    eng::PlistAtlas atlas;
    ASSERT_TRUE(Parse(Fixture("atlas_format3.plist"), atlas));
    EXPECT_EQ(atlas.format, 3);
    EXPECT_EQ(atlas.textureFileName, "keys.png");  // from realTextureFileName when no other is given
    const eng::AtlasFrame* gold = FindFrame(atlas, "key_gold.png");
    ASSERT_NE(gold, nullptr);
    EXPECT_TRUE(gold->rotated);
    ExpectRect(gold->frame, 10, 4, 20, 12);
    EXPECT_FLOAT_EQ(gold->sourceSize.width, 28);
    // Centred in 28 x 16, moved right by 2 and up by 1 (y up), so 1 pixel from the top.
    ExpectRect(gold->sourceColorRect, 6, 1, 20, 12);
    const eng::AtlasFrame* iron = FindFrame(atlas, "key_iron.png");
    ASSERT_NE(iron, nullptr);
    EXPECT_FALSE(iron->rotated);
    ExpectRect(iron->sourceColorRect, 0, 0, 16, 16);
}

TEST(PlistAtlas, RefusesDamagedAtlasesWithOneLogLine) {
    const std::string good = Fixture("atlas_format2.plist");
    ASSERT_FALSE(good.empty());
    struct Case {
        const char* what;
        std::string text;
    };
    // Replace works on a copy, so good stays whole for the next entry. The plain frame moved to x
    // 30 ends at 70, past the width of 64; the turned one moved to y 40 is 30 texels tall and
    // reaches y 70.
    const Case cases[] = {
        {"not XML", "\x01\x02garbage<<"},
        {"cut short", good.substr(0, good.size() / 2)},
        {"no plist root", "<dict><key>frames</key><dict/></dict>"},
        {"unknown format", Replace(good, "<integer>2</integer>", "<integer>7</integer>")},
        {"format not a number", Replace(good, "<integer>2</integer>", "<integer>two</integer>")},
        {"rectangle text broken", Replace(good, "{{2,2},{40,24}}", "{{2,2},{40,24}")},
        {"trailing junk in a rectangle", Replace(good, "{{2,2},{40,24}}", "{{2,2},{40,24}}x")},
        {"number not finite", Replace(good, "{{2,2},{40,24}}", "{{nan,2},{40,24}}")},
        {"absurd coordinate", Replace(good, "{{2,2},{40,24}}", "{{2,2},{1e30,24}}")},
        {"frame key missing", Replace(good, "<key>frame</key>", "<key>frmae</key>")},
        {"frame outside the texture", Replace(good, "{{2,2},{40,24}}", "{{30,2},{40,24}}")},
        {"rotated frame outside the texture", Replace(good, "{{44,2},{30,10}}", "{{44,40},{30,10}}")},
        {"empty frame", Replace(good, "{{2,2},{40,24}}", "{{2,2},{0,24}}")},
        {"texture leaves the folder", Replace(good, "hearth.png", "../../etc/hearth.png")},
        {"texture absolute", Replace(good, "hearth.png", "/tmp/hearth.png")},
        {"no texture name", Replace(good, "<string>hearth.png</string>", "<string></string>")},
        {"no metadata", Replace(good, "<key>metadata</key>", "<key>metadatum</key>")},
    };
    for (const Case& c : cases) {
        // A new capture per case starts the line count at zero. Quiet mode does not keep lines
        // from the capture.
        eng::LogCapture capture;
        eng::Log::SetQuiet(true);
        eng::PlistAtlas atlas;
        EXPECT_FALSE(Parse(c.text, atlas)) << c.what;
        // Quiet ends before the checks, because the ASSERT below can leave the test early and the
        // setting is global.
        eng::Log::SetQuiet(false);
        EXPECT_TRUE(atlas.frames.empty()) << c.what;
        ASSERT_EQ(capture.lines().size(), 1u) << c.what;
        EXPECT_NE(capture.lines()[0].find("[ParsePlistAtlas]"), std::string::npos) << c.what;
    }
}
