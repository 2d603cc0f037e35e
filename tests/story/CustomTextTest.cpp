/*
 * These tests cover CustomText, which turns a string with markup in braces into lines of labels
 * and pictures inside a box of fixed size. They follow the text from its rewritten inner form,
 * through colour and size runs, line breaks and pictures, to the alignment and shrinking of the
 * finished block. Results are read from the node tree: a block has lines, and the children of a
 * line are its elements from left to right. The last test feeds in broken and generated markup and
 * asks only for a usable block.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "story/text/CustomText.h"
#include "ui/UiFixture.h"

namespace {

using CustomTextTest = uitest::UiTest;

// Three different channel values, so a swapped channel or a default colour cannot pass for the
// origin colour.
const eng::Color3B kOrigin(10, 20, 30);

// The font size is fixed at 24, which is where the 24.0f in the expectations below comes from.
CustomText* Make(const std::string& text, float width = 600.0f, float height = 300.0f) {
    return CustomText::create(text, width, height, 24, kOrigin);
}

// The elements of a line in order of arrival.
std::vector<eng::Node*> Elements(const eng::Node* line) {
    std::vector<eng::Node*> out(line->getChildren().begin(), line->getChildren().end());
    return out;
}

// A line or element out of range throws through at(), while an element that is not a label gives
// null, so callers that are unsure check the result.
eng::Label* LabelAt(CustomText* block, size_t line, size_t element) {
    return dynamic_cast<eng::Label*>(Elements(block->GetLines().at(line)).at(element));
}

TEST_F(CustomTextTest, MarkupIsRewrittenIntoSegments) {
    CustomText* block = Make("");
    ASSERT_NE(block, nullptr);
    struct Case {
        std::string text, inner;
    };
    const Case cases[] = {
        {"{c7d7fff}AB{r}", "#/#sp:c7d7fff#/AB#/#sp:r#/"},
        {"a\nb", "a#/#sp:n#/b"},
        {"plain", "plain"},
        {"{unclosed", "#/#sp:unclosed"},
    };
    for (const Case& c : cases) {
        // ChangeText rewrites its argument in place, so it gets a copy and the table keeps the
        // input for comparison.
        std::string text = c.text;
        block->ChangeText(text);
        EXPECT_EQ(text, c.inner);
    }
    struct Digit {
        char high, low;
        int value;
    };
    // Two hexadecimal digits of either case make one byte: 7d is 7 * 16 + 13 = 125 and 1A is 16 +
    // 10 = 26. A character outside the hexadecimal range counts as 0.
    const Digit digits[] = {{'7', 'd', 125}, {'F', 'f', 255}, {'0', '0', 0}, {'g', 'z', 0}, {'1', 'A', 26}};
    for (const Digit& d : digits) EXPECT_EQ(CustomText::CharToNumber(d.high, d.low), d.value);
}

TEST_F(CustomTextTest, ColourRunsAndReset) {
    struct Case {
        const char* text;
        std::vector<eng::Color3B> colours;  // of the labels on the first line, in order
    };
    // Each pair of digits is one channel, so c7d7fff gives 7d = 125, 7f = 127 and ff = 255. After
    // {r} the label is back to the colour given to create.
    const Case cases[] = {
        {"{c7d7fff}A{r}B", {{125, 127, 255}, kOrigin}},
        {"{c123456}A", {{18, 52, 86}}},
        {"{cZZ00ff}A", {{0, 0, 255}}},  // non-hexadecimal digits count as 0
        {"{c12}A", {kOrigin}},          // too short: nothing
        {"{x}A", {kOrigin}},            // unknown command: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CustomText* block = Make(c.text);
        ASSERT_NE(block, nullptr);
        const std::vector<eng::Node*> elements = Elements(block->GetLines().at(0));
        // A command makes no element of its own, so the count equals the number of text runs. This
        // must hold before the loop indexes both lists.
        ASSERT_EQ(elements.size(), c.colours.size());
        for (size_t i = 0; i < elements.size(); ++i) EXPECT_EQ(elements[i]->getColor(), c.colours[i]) << i;
    }
}

TEST_F(CustomTextTest, SizeRunsShareTheBaseLineAndTheLineTakesTheTallest) {
    CustomText* block = Make("{s40}big{r}small");
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->GetLines().size(), 1u);
    eng::Label* big = LabelAt(block, 0, 0);
    eng::Label* small = LabelAt(block, 0, 1);
    ASSERT_TRUE(big && small);
    EXPECT_EQ(big->getSystemFontSize(), 40.0f);
    EXPECT_EQ(small->getSystemFontSize(), 24.0f);
    // Both labels stand on the bottom of the line, whatever their size, and the second starts
    // exactly where the first ends.
    EXPECT_EQ(big->getBoundingBox().getMinY(), 0.0f);
    EXPECT_EQ(small->getBoundingBox().getMinY(), 0.0f);
    EXPECT_FLOAT_EQ(small->getBoundingBox().getMinX(), big->getBoundingBox().getMaxX());
    const eng::Size line = block->GetLines()[0]->getContentSize();
    EXPECT_FLOAT_EQ(line.width, small->getBoundingBox().getMaxX());
    EXPECT_FLOAT_EQ(line.height, big->getContentSize().height);
    EXPECT_GT(big->getContentSize().height, small->getContentSize().height);
}

TEST_F(CustomTextTest, LineBreaks) {
    for (const char* text : {"a{n}b", "a\nb"}) {
        SCOPED_TRACE(text);
        CustomText* block = Make(text);
        ASSERT_NE(block, nullptr);
        ASSERT_EQ(block->GetLines().size(), 2u);
        EXPECT_EQ(LabelAt(block, 0, 0)->getString(), "a");
        EXPECT_EQ(LabelAt(block, 1, 0)->getString(), "b");
        EXPECT_EQ(LabelAt(block, 1, 0)->getPositionX(), 0.0f);  // the pen starts over
        EXPECT_GT(block->GetLines()[0]->getPositionY(), block->GetLines()[1]->getPositionY());
    }
    // The break comes before any text, so the first line is empty. It still takes the default
    // height of 24, not the 40 that is set only after the break.
    CustomText* leading = Make("\n{s40}x");
    ASSERT_NE(leading, nullptr);
    ASSERT_EQ(leading->GetLines().size(), 2u);
    EXPECT_EQ(leading->GetLines()[0]->getContentSize(), eng::Size(0.0f, 24.0f));
}

TEST_F(CustomTextTest, AlignmentInsideTheBox) {
    struct Case {
        float h, v;
        float x, y;  // in units of the free space: the line at free * factor
    };
    const Case cases[] = {{0.0f, 1.0f, 0.0f, 1.0f}, {0.5f, 0.5f, 0.5f, 0.5f}, {1.0f, 0.0f, 1.0f, 0.0f}};
    CustomText* block = Make("short", 600.0f, 300.0f);
    ASSERT_NE(block, nullptr);
    const eng::Node* line = block->GetLines().at(0);
    const eng::Size size = line->getContentSize();
    for (const Case& c : cases) {
        block->Align(c.h, c.v);
        EXPECT_FLOAT_EQ(line->getPositionX(), (600.0f - size.width) * c.x);
        EXPECT_FLOAT_EQ(line->getPositionY(), (300.0f - size.height) * c.y);
    }
    // The text fits the box, so aligning it must not bring in any scaling.
    EXPECT_EQ(block->GetContainer()->getScaleX(), 1.0f);
    EXPECT_EQ(block->GetContainer()->getScaleY(), 1.0f);
}

TEST_F(CustomTextTest, ShrinksOnlyInTheDirectionThatOverflows) {
    CustomText* wide = Make("a rather long line of text, far wider than its box", 100.0f, 300.0f);
    ASSERT_NE(wide, nullptr);
    const float widest = wide->GetLines()[0]->getContentSize().width;
    EXPECT_FLOAT_EQ(wide->GetContainer()->getScaleX(), 100.0f / widest);
    EXPECT_EQ(wide->GetContainer()->getScaleY(), 1.0f);

    CustomText* tall = Make("1\n2\n3\n4\n5\n6", 600.0f, 60.0f);
    ASSERT_NE(tall, nullptr);
    // The height that counts is the sum of all lines: with a sum of 144, a box of 60 would give 60
    // / 144. The width has room and stays at 1.
    float total = 0.0f;
    for (const eng::Node* line : tall->GetLines()) total += line->getContentSize().height;
    EXPECT_FLOAT_EQ(tall->GetContainer()->getScaleY(), 60.0f / total);
    EXPECT_EQ(tall->GetContainer()->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(tall->GetLines().back()->getPositionY(), 0.0f);  // the lines fill the box top to bottom
}

TEST_F(CustomTextTest, PicturesAndBitmapWordsSitCentredOnTheFontSize) {
    // The arrivals are A, two sprites, the bitmap word and B. The two names without a picture are
    // dropped, and this leaves five.
    CustomText* block = Make("A{iSTAR}{I#check.png}{bLV 9}{iNO_SUCH_KEY}{I#missing.png}B");
    ASSERT_NE(block, nullptr);
    const std::vector<eng::Node*> elements = Elements(block->GetLines().at(0));
    ASSERT_EQ(elements.size(), 5u);  // the two missing pictures make nothing
    EXPECT_NE(dynamic_cast<eng::Sprite*>(elements[1]), nullptr);
    EXPECT_NE(dynamic_cast<eng::Sprite*>(elements[2]), nullptr);
    auto* word = dynamic_cast<eng::Label*>(elements[3]);
    ASSERT_NE(word, nullptr);
    EXPECT_TRUE(word->isBMFont());
    for (size_t i = 1; i < 4; ++i) {
        const eng::Rect box = elements[i]->getBoundingBox();
        // Centring uses the font size, not the line height, so the bottom may be negative: a
        // picture 40 high would start at (24 - 40) / 2 = -8.
        EXPECT_FLOAT_EQ(box.getMinY(), (24.0f - box.size.height) / 2.0f) << i;
        EXPECT_FLOAT_EQ(box.getMinX(), elements[i - 1]->getBoundingBox().getMaxX()) << i;
    }
    // The pen did not move for the missing pictures.
    EXPECT_FLOAT_EQ(elements[4]->getBoundingBox().getMinX(), elements[3]->getBoundingBox().getMaxX());
}

TEST_F(CustomTextTest, OriginColourAndOddFontSizes) {
    // Only kept, x and y become labels. The size of 0 swallows its text, and the oversized number
    // is reset by {r} before any text uses it.
    CustomText* block = Make("{s0}gone{r}kept{s99999999999}{r}{c00ff00}x{r}y");
    ASSERT_NE(block, nullptr);
    const std::vector<eng::Node*> elements = Elements(block->GetLines().at(0));
    ASSERT_EQ(elements.size(), 3u);  // a size of 0 makes no label
    EXPECT_EQ(dynamic_cast<eng::Label*>(elements[0])->getString(), "kept");
    EXPECT_EQ(elements[2]->getColor(), kOrigin);
}

TEST_F(CustomTextTest, MalformedMarkupNeverBreaksTheBlock) {
    // Covers unclosed and nested braces, commands without a value, the inner form typed by hand,
    // bytes that are not valid UTF-8, and sizes that are negative, not numeric or huge.
    const char* texts[] = {
        "{",       "}",   "{{}}", "#/#sp:",          "#sp:c",  "{c", "{s-5}x", "{s}x",    "{b}",
        "{i}",     "{I}", "{I#}", "\xff\xfe{c\xff}", "\n\n\n", "#/", "{n}{n}", "{sabc}x", "{s2147483647}x",
        "a{r}{r}b"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        CustomText* block = Make(text, 200.0f, 100.0f);
        ASSERT_NE(block, nullptr);
        // Even text that yields nothing visible must leave at least one line, and the block may
        // shrink but never grow.
        EXPECT_FALSE(block->GetLines().empty());
        EXPECT_LE(block->GetContainer()->getScaleX(), 1.0f);
        EXPECT_LE(block->GetContainer()->getScaleY(), 1.0f);
    }
    // A reproducible sweep over texts built from the markup's own characters.
    const std::string alphabet = "{}#/sp:cnbiIr0123456789aZ\n-";
    // The fixed seed gives the same 200 texts on each run, and unsigned arithmetic wraps without
    // undefined behaviour. The first length is 12345 % 24 = 9.
    unsigned int seed = 12345;
    for (int round = 0; round < 200; ++round) {
        std::string text;
        const int length = static_cast<int>(seed % 24);
        for (int i = 0; i < length; ++i) {
            seed = seed * 1103515245u + 12345u;
            // The upper bits are used because the low bits of such a generator repeat after a
            // short period.
            text += alphabet[(seed >> 16) % alphabet.size()];
        }
        // This step is needed for rounds of length 0: the inner loop does not touch the seed then,
        // so all later rounds would be empty as well.
        seed = seed * 1103515245u + 12345u;
        ASSERT_NE(Make(text, 120.0f, 60.0f), nullptr) << text;
    }
}

}  // namespace
