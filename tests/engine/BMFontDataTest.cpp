/*
 * Feeds bitmap font descriptions in text form to eng::ParseBMFont and checks what it fills in or
 * refuses. The good text comes from the digits.fnt fixture, and most damaged texts are that same
 * fixture with one value changed, so a refusal can be put down to that change. A refused text must
 * give false, no glyphs and exactly one log line.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/render/BMFontData.h"
#include "support/TestPaths.h"

namespace {

std::string Fixture(const std::string& name) {
    return test::ReadFixture("engine/fixtures/" + name);
}

bool Parse(const std::string& text, eng::BMFontData& out) {
    // The size is passed along with the data, so a text holding zero bytes, like the binary form
    // case below, reaches the parser whole.
    return eng::ParseBMFont(text.data(), text.size(), out);
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    return test::ReplaceOnce(std::move(text), from, to);
}

}  // namespace

TEST(BMFontData, ReadsHeaderGlyphsAndKerning) {
    eng::BMFontData font;
    ASSERT_TRUE(Parse(Fixture("digits.fnt"), font));
    EXPECT_EQ(font.face, "Hearth Digits");
    EXPECT_EQ(font.size, 20);
    EXPECT_EQ(font.lineHeight, 24);
    EXPECT_EQ(font.base, 19);
    EXPECT_EQ(font.scaleW, 64);
    EXPECT_EQ(font.scaleH, 32);
    EXPECT_EQ(font.pages, std::vector<std::string>{"digits.png"});
    ASSERT_EQ(font.glyphs.size(), 4u);
    const eng::BMGlyph& two = font.glyphs.at('2');
    EXPECT_EQ(two.x, 9);
    EXPECT_EQ(two.width, 10);
    EXPECT_EQ(two.height, 16);
    EXPECT_EQ(two.yoffset, 3);
    EXPECT_EQ(two.xadvance, 11);
    EXPECT_EQ(font.glyphs.at(54620).xadvance, 21);  // a Hangul syllable beyond the Latin range
    // Kerning depends on the order of the pair: '1' before '2' is listed with -2, while the
    // reverse is not and gives 0.
    EXPECT_EQ(font.kerning('1', '2'), -2);
    EXPECT_EQ(font.kerning('2', '1'), 0);
}

TEST(BMFontData, AcceptsCrLfAndUnquotedValues) {
    // Each line ends in \r\n right after a value, so a carriage return left in place would end up
    // in the file name or in a number.
    std::string text =
        "info face=Plain size=12\r\ncommon lineHeight=14 base=11 scaleW=16 scaleH=16 pages=1\r\n"
        "page id=0 file=plain.png\r\nchar id=65 x=0 y=0 width=6 height=9 xoffset=0 yoffset=2 xadvance=7 "
        "page=0\r\n";
    eng::BMFontData font;
    ASSERT_TRUE(Parse(text, font));
    EXPECT_EQ(font.face, "Plain");
    EXPECT_EQ(font.pages[0], "plain.png");
    EXPECT_EQ(font.glyphs.at('A').xadvance, 7);
}

TEST(BMFontData, RefusesDamagedFontsWithOneLogLine) {
    const std::string good = Fixture("digits.fnt");
    // With an empty fixture the edited texts would be refused for being empty, and the cases would
    // pass without testing their damage.
    ASSERT_FALSE(good.empty());
    struct Case {
        const char* what;
        std::string text;
    };
    // Some values sit just past a limit: a glyph at x 50 with width 20 ends at 70 on a page 64
    // wide, and 1114112 is 0x110000, one more than the last Unicode code point.
    const Case cases[] = {
        {"binary form", std::string("BMF\x03\x01\x00\x00", 7)},
        {"XML form", "<?xml version=\"1.0\"?><font/>"},
        {"no common line", Replace(good, "common ", "uncommon ")},
        {"unterminated quote", Replace(good, "file=\"digits.png\"", "file=\"digits.png")},
        {"glyph outside its page", Replace(good, "x=30 y=0 width=20", "x=50 y=0 width=20")},
        {"glyph on a missing page", Replace(good, "xadvance=10 page=0", "xadvance=10 page=3")},
        {"negative width", Replace(good, "width=8 ", "width=-8 ")},
        {"number overflow", Replace(good, "xadvance=11", "xadvance=99999999999999999999")},
        {"number with junk", Replace(good, "xadvance=11", "xadvance=11px")},
        {"code point beyond Unicode", Replace(good, "id=49 ", "id=1114112 ")},
        {"absurd page count", Replace(good, "pages=1", "pages=100000")},
        {"missing page line", Replace(good, "pages=1", "pages=2")},
        {"page file leaves the folder", Replace(good, "\"digits.png\"", "\"../../digits.png\"")},
        {"page file absolute", Replace(good, "\"digits.png\"", "\"/etc/passwd\"")},
        {"char before common", "char id=65 x=0 y=0 width=1 height=1\n" + good},
        {"two common lines", good + "common lineHeight=1 scaleW=1 scaleH=1 pages=1\n"},
        {"kerning without amount", Replace(good, "amount=-2", "")},
        {"texture size zero", Replace(good, "scaleW=64", "scaleW=0")},
    };
    for (const Case& c : cases) {
        eng::LogCapture capture;
        // Quiet does not keep lines from the capture, which still has to count one. It is switched
        // off again before the ASSERT below, since a failing ASSERT leaves the test at once and
        // would keep the log quiet for later tests.
        eng::Log::SetQuiet(true);
        eng::BMFontData font;
        EXPECT_FALSE(Parse(c.text, font)) << c.what;
        eng::Log::SetQuiet(false);
        // Holds even when the damage comes last: the second common line follows all the good
        // glyphs, and still none of them may remain.
        EXPECT_TRUE(font.glyphs.empty()) << c.what;
        ASSERT_EQ(capture.lines().size(), 1u) << c.what;
        EXPECT_NE(capture.lines()[0].find("[ParseBMFont]"), std::string::npos) << c.what;
    }
}
