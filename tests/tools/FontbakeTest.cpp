// The font baker, run as the build runs it: the .fnt it writes, read back by the engine, follows the
// TrueType font's own metrics, the page holds each glyph in its box and nothing outside them, the
// engine lays text out with the advances and kerning written, and bad input leaves nothing behind.
#include <gtest/gtest.h>
#include <json/json.h>
#include <stb/stb_truetype.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AtlasTestSupport.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/render/BMFontData.h"
#include "engine/render/Label.h"
#include "support/TestPaths.h"

namespace {

using atlastest::Picture;

const std::string kFontDir = HT_FONT_DIR;

// The stbtt_fontinfo points into bytes and does not own the data, so bytes must stay alive and
// unchanged while info is used. Emptiness is tested first because stb_truetype reads the header
// without knowing the length.
struct TrueType {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    explicit TrueType(const std::string& path) : bytes(atlastest::ReadBytes(path)) {
        EXPECT_TRUE(!bytes.empty() &&
                    stbtt_InitFont(&info, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0)))
            << path;
    }
};

bool ReadFnt(const std::string& path, eng::BMFontData& out) {
    const auto bytes = atlastest::ReadBytes(path);
    return !bytes.empty() && eng::ParseBMFont(reinterpret_cast<const char*>(bytes.data()), bytes.size(), out);
}

// Answers the tool's exit status. Each "out" path of the list is taken relative to the out folder.
int Bake(const std::string& list, const std::string& out, std::string* errors = nullptr) {
    return atlastest::RunTool(HT_FONTBAKE_TOOL, {list, out, "--font-dir", kFontDir}, errors);
}

// Has letters that kern, such as A and V, and a space, which has no ink. No character may appear
// twice, since the glyph count is compared with the length. The string goes into JSON unescaped,
// so a quote or backslash would break the list.
constexpr const char* kChars = "AVTWaeoy.,0123456789 /";
constexpr int kSize = 32;
constexpr int kOutline = 2;

// Asks for an outline and a shadow on purpose: both need room around the bare glyph, which is why
// the tests bound boxes and line height instead of expecting exact sizes.
std::string TestFontList(const std::string& dir) {
    const std::string path = dir + "fonts.json";
    atlastest::WriteText(
        path, std::string("[ { \"out\": \"font/probe\", \"ttf\": \"NanumSquareB.ttf\", \"size\": ") +
                  std::to_string(kSize) + ", \"chars\": \"" + kChars +
                  "\", \"gradient\": [\"#ffffff\", \"#ffcc00\"], \"outline\": { \"width\": " +
                  std::to_string(kOutline) +
                  ", \"color\": \"#202020\" }, \"shadow\": { \"x\": 1, \"y\": 3, \"color\": "
                  "\"#00000080\" } } ]\n");
    return path;
}

// The right and bottom edges are outside: x 10 with width 5 covers 10 to 14. A box of width 0
// holds no pixel, so the space never owns one.
bool Inside(const eng::BMGlyph& g, int x, int y) {
    return x >= g.x && x < g.x + g.width && y >= g.y && y < g.y + g.height;
}

TEST(Fontbake, GlyphsFollowTheFontMetricsAndStayInTheirBoxes) {
    test::TempDir dir;
    ASSERT_EQ(Bake(TestFontList(dir.path()), dir.path()), 0);
    eng::BMFontData fnt;
    ASSERT_TRUE(ReadFnt(dir.path() + "font/probe.fnt", fnt));
    Picture page;
    // The pixel checks below look at a single page, so the test font has to fit on one.
    ASSERT_EQ(fnt.pages.size(), 1u);
    ASSERT_TRUE(atlastest::LoadPicture(dir.path() + "font/" + fnt.pages[0], page));
    EXPECT_EQ(page.width, fnt.scaleW);
    EXPECT_EQ(page.height, fnt.scaleH);

    TrueType ttf(kFontDir + "/NanumSquareB.ttf");
    // This scale makes the em square kSize pixels, which differs from fitting ascent to descent
    // into kSize.
    const float scale = stbtt_ScaleForMappingEmToPixels(&ttf.info, kSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&ttf.info, &ascent, &descent, &gap);
    // Descent is negative below the baseline, so subtracting it gives the full height. The line
    // may be taller, because outline and shadow need space too.
    EXPECT_GE(fnt.lineHeight, std::lround((ascent - descent) * scale));
    EXPECT_GE(fnt.base, std::lround(ascent * scale));

    const std::string chars = kChars;
    // With the lookup of each character below, equal counts mean the font holds no glyph that was
    // not asked for.
    ASSERT_EQ(fnt.glyphs.size(), chars.size());
    for (const char c : chars) {
        SCOPED_TRACE(std::string("glyph '") + c + "'");
        ASSERT_TRUE(fnt.glyphs.count(static_cast<uint32_t>(c)));
        const eng::BMGlyph& g = fnt.glyphs.at(static_cast<uint32_t>(c));
        int advance = 0, lsb = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointHMetrics(&ttf.info, c, &advance, &lsb);
        stbtt_GetCodepointBitmapBox(&ttf.info, c, scale, scale, &x0, &y0, &x1, &y1);
        // The outline widens the glyph on both sides, and the advance with it.
        EXPECT_EQ(g.xadvance, std::lround(advance * scale) + 2 * kOutline);
        // An empty ink box, as for the space, must give a glyph of width 0; the box checks that
        // follow have nothing to measure.
        if (x1 <= x0) {
            EXPECT_EQ(g.width, 0);
            continue;
        }
        // The ink, drawn with the pen moved right by the outline, lies inside the glyph's box,
        // and the box inside the line and the page.
        EXPECT_LE(g.xoffset, kOutline + x0);
        EXPECT_GE(g.xoffset + g.width, kOutline + x1);
        // stb_truetype counts y downwards from the baseline, so y0 is negative for ink above it.
        // With base 30 and y0 -22 the ink starts in row 8 of the line, and yoffset may be at most
        // 8.
        EXPECT_LE(g.yoffset, fnt.base + y0);
        EXPECT_GE(g.yoffset + g.height, fnt.base + y1);
        EXPECT_GE(g.yoffset, 0);
        EXPECT_LE(g.yoffset + g.height, fnt.lineHeight);
        EXPECT_LE(g.x + g.width, fnt.scaleW);
        EXPECT_LE(g.y + g.height, fnt.scaleH);
    }

    // Every drawn pixel belongs to exactly one glyph; every glyph has some.
    std::map<uint32_t, int> opaque;
    for (int y = 0; y < page.height; ++y) {
        for (int x = 0; x < page.width; ++x) {
            // Any alpha above zero counts as drawn, so the soft edges of outline and shadow must
            // lie inside a box as well.
            if (page.at(x, y)[3] == 0) continue;
            int owners = 0;
            for (const auto& [id, g] : fnt.glyphs) {
                if (!Inside(g, x, y)) continue;
                // The search goes on after a hit so that overlapping boxes show up as 2 owners,
                // just as stray ink shows up as 0. The ASSERT then stops at the first bad pixel.
                ++owners;
                ++opaque[id];
            }
            ASSERT_EQ(owners, 1) << "pixel " << x << "," << y;
        }
    }
    for (const auto& [id, g] : fnt.glyphs) {
        if (g.width > 0) {
            // Asking for more drawn pixels than one row of the box catches a glyph that is almost
            // blank. A glyph without pixels reads as 0 here, since the map creates its entry.
            EXPECT_GT(opaque[id], g.width) << "glyph " << id;
        }
    }

    // Kerning as the font gives it, rounded to pixels; this font kerns "AV".
    int kerned = 0;
    // Order matters in kerning, so AV and VA are separate pairs: 22 characters give 484 checks.
    // Pairs the font does not kern must read as 0.
    for (const char a : chars) {
        for (const char b : chars) {
            const int expected =
                static_cast<int>(std::lround(stbtt_GetCodepointKernAdvance(&ttf.info, a, b) * scale));
            EXPECT_EQ(fnt.kerning(static_cast<uint32_t>(a), static_cast<uint32_t>(b)), expected) << a << b;
            kerned += expected != 0;
        }
    }
    // If neither side reported any kerning, all the comparisons above would hold as 0 against 0;
    // these two checks rule that out.
    EXPECT_NE(fnt.kerning('A', 'V'), 0);
    EXPECT_GT(kerned, 0);
}

TEST(Fontbake, EngineLaysOutTextWithTheWrittenAdvancesAndKerning) {
    test::TempDir dir;
    ASSERT_EQ(Bake(TestFontList(dir.path()), dir.path()), 0);
    const std::string path = dir.path() + "font/probe.fnt";
    eng::BMFontData fnt;
    ASSERT_TRUE(ReadFnt(path, fnt));
    for (const std::string text : {"AV", "Tea 10/20", "yoyo.,"}) {
        int width = 0;
        // The expected width is the sum of the advances plus the kerning between neighbours. The
        // first character has none before it, so "AV" takes two advances and one kerning value.
        for (size_t i = 0; i < text.size(); ++i) {
            width += fnt.glyphs.at(static_cast<uint32_t>(text[i])).xadvance;
            if (i > 0)
                width += fnt.kerning(static_cast<uint32_t>(text[i - 1]), static_cast<uint32_t>(text[i]));
        }
        // The label loads the .fnt by path on its own, so the engine's layout is compared with a
        // sum worked out apart from it.
        eng::Label* label = eng::Label::createWithBMFont(path, text);
        ASSERT_NE(label, nullptr) << text;
        EXPECT_EQ(label->getContentSize().width, static_cast<float>(width)) << text;
        EXPECT_EQ(label->getContentSize().height, static_cast<float>(fnt.lineHeight)) << text;
    }
    // The pool is drained only after the loop, when no label is read any more.
    eng::PoolManager::drain();
}

// Checks the built fonts in the asset folder against art/fonts.json, without baking anything.
TEST(Fontbake, GameFontsHoldEveryConfiguredCharacter) {
    const std::string list = std::string(HT_SOURCE_DIR) + "/art/fonts.json";
    Json::Value fonts;
    Json::CharReaderBuilder builder;
    const auto bytes = atlastest::ReadBytes(list);
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    const char* text = reinterpret_cast<const char*>(bytes.data());
    ASSERT_TRUE(reader->parse(text, text + bytes.size(), &fonts, &errors)) << errors;
    // Only the fonts named here are looked at, so a new game font has to be added to this list to
    // be covered.
    for (const char* name : {"font/exp", "font/hp_text", "font/damage", "font/level", "font/boat_race"}) {
        SCOPED_TRACE(name);
        eng::BMFontData fnt;
        ASSERT_TRUE(ReadFnt(test::AssetDir() + name + ".fnt", fnt));
        Picture page;
        EXPECT_TRUE(atlastest::LoadPicture(test::AssetDir() + "font/" + fnt.pages.at(0), page));
        for (const Json::Value& f : fonts) {
            if (f["out"].asString() != name) continue;
            // The text is walked byte by byte, which matches glyph ids as long as the configured
            // characters are ASCII.
            for (const char c : f["chars"].asString())
                EXPECT_TRUE(fnt.glyphs.count(static_cast<uint8_t>(c))) << c;
        }
    }
}

TEST(Fontbake, BadInputStopsWithFileLineAndReasonLeavingNothing) {
    struct Case {
        const char* what;
        std::string list;
        std::string expected;
    };
    const std::string good =
        "{ \"out\": \"font/a\", \"ttf\": \"NanumSquareB.ttf\", \"size\": 20, \"chars\": \"0123\" }";
    const Case cases[] = {
        {"character not in the font",
         "[\n" + good +
             ",\n{ \"out\": \"font/b\", \"ttf\": \"NanumSquareB.ttf\", \"size\": 20, \"chars\": "
             "\"1\xF0\x9F\x98\x80\" } ]",
         "LIST:3: character U+1F600 is not in NanumSquareB.ttf"},
        {"missing font",
         "[\n{ \"out\": \"font/a\", \"ttf\": \"NoSuchFont.ttf\", \"size\": 20, \"chars\": \"1\" } ]",
         "LIST:2: font \"NoSuchFont.ttf\" not found"},
        {"duplicate out", "[\n" + good + ",\n" + good + " ]", "LIST:3: duplicate \"out\""},
        {"bad colour",
         "[\n{ \"out\": \"font/a\", \"ttf\": \"NanumSquareB.ttf\", \"size\": 20, \"chars\": \"1\",\n"
         "  \"color\": \"white\" } ]",
         "LIST:3: \"color\" must be a colour"},
        {"path outside",
         "[\n{ \"out\": \"../a\", \"ttf\": \"NanumSquareB.ttf\", \"size\": 20, \"chars\": \"1\" } ]",
         "LIST:2: \"out\" must be a relative path"},
        {"broken json", "[\n{ \"out\": \"font/a\" \"ttf\": \"x\" } ]", "LIST:2:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::string list = dir.path() + "fonts.json";
        atlastest::WriteText(list, c.list);
        std::string errors;
        EXPECT_EQ(Bake(list, dir.path() + "out/", &errors), 1);
        std::string expected = c.expected;
        // Each expected text contains LIST, and a new case must as well: replace throws when the
        // position is not found.
        expected.replace(expected.find("LIST"), 4, list);
        EXPECT_NE(errors.find(expected), std::string::npos) << errors;
        EXPECT_TRUE(atlastest::ListTree(dir.path() + "out").empty());
    }
}

}  // namespace
