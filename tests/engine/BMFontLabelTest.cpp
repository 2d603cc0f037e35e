#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"
#include "engine/core/FileUtils.h"
#include "engine/render/Label.h"
#include "engine/render/Renderer.h"

namespace {

class BMFontLabel : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::FileUtils::getInstance()->addSearchPath(test::TestSourceDir() + "/engine/fixtures/", true);
    }
    // True when the frame's pixel at design (x, y), y up, is white (a glyph of digits.png).
    static bool IsGlyph(const std::vector<uint8_t>& rgba, int width, int height, int x, int y) {
        size_t i =
            (static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return rgba[i] == 255 && rgba[i + 1] == 255 && rgba[i + 2] == 255;
    }
};

}  // namespace

// digits.fnt: '1' advances 10 and is drawn from x 1 to 9; '2' advances 11, drawn from 0 to 10;
// the pair "12" is kerned by -2, so '2' starts at pen 8 and the line is 19 wide.
TEST_F(BMFontLabel, LaysOutALineWithAdvancesAndKerning) {
    director()->setClearColor(eng::Color4B(0, 0, 0, 255));
    eng::Label* label = eng::Label::createWithBMFont("digits.fnt", "12");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), eng::Size(19, 24));
    label->setAnchorPoint(eng::Vec2::ZERO);
    label->setPosition(200, 200);
    scene_->addChild(label);
    step(1);

    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(director()->getRenderer()->readPixels(rgba, w, h));
    // Glyph rows run from 3 to 19 below the line's top (y 224).
    const int y = 212;
    EXPECT_FALSE(IsGlyph(rgba, w, h, 200, y));  // '1' has an x offset of 1
    EXPECT_TRUE(IsGlyph(rgba, w, h, 201, y));
    EXPECT_TRUE(IsGlyph(rgba, w, h, 217, y));     // the right edge of '2' at 8 + 10
    EXPECT_FALSE(IsGlyph(rgba, w, h, 218, y));    // unkerned it would reach 20
    EXPECT_FALSE(IsGlyph(rgba, w, h, 205, 223));  // above the glyph's y offset
}
