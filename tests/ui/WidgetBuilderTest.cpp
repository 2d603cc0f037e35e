/*
 * Tests the builder functions that create sprites, labels and menu items from a resource name,
 * attach them to a parent and set position, z-order and tag. Two rules recur: a resource or label
 * that cannot be made gives null and adds nothing to the parent, and text is squeezed in width to
 * fit its limit. Most checks compare scales with values worked out from the unscaled content size.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/render/Label.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "engine/render/MenuItemSprite.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "ui/UiFixture.h"
#include "ui/WidgetBuilder.h"

namespace {

using WidgetBuilderTest = uitest::UiTest;

// A frame of the given size cut out of a loaded atlas picture, for pictures the art does not have.
std::string AddFrameOfSize(const std::string& name, float width, float height) {
    auto* cache = eng::SpriteFrameCache::getInstance();
    // Without the atlas picture the result is an empty name, which the builders treat as a missing
    // resource.
    eng::SpriteFrame* box = cache->findSpriteFrame("box.png");
    if (!box) return "";
    // The cache is shared and outlives the test, so the name must not be one the art uses.
    cache->addSpriteFrame(
        eng::SpriteFrame::createWithTexture(
            box->getTexture(), eng::Rect(box->getRect().origin.x, box->getRect().origin.y, width, height)),
        name);
    // The leading "#" makes the builders look for a frame in the cache instead of a picture file.
    return "#" + name;
}

TEST_F(WidgetBuilderTest, SpriteComesFromAFrameOrAFileAndMissingOnesAddNothing) {
    struct Case {
        const char* resource;
        bool made;
    };
    const Case cases[] = {
        {"#box.png", true},         // a frame of the UI atlas
        {"images/logo.png", true},  // a picture file
        {"#", false},               // one character: a file named "#", which does not exist
        {"#no_such_frame.png", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resource);
        // Sprites from earlier rows stay under root_, so the count is compared with the one just
        // before the call.
        const size_t before = root_->getChildrenCount();
        eng::Sprite* sprite = CreateSprite(root_, c.resource, 10.0f, 20.0f, 3, 7);
        EXPECT_EQ(sprite != nullptr, c.made);
        EXPECT_EQ(root_->getChildrenCount(), before + (c.made ? 1 : 0));
        if (!sprite) continue;
        EXPECT_EQ(sprite->getParent(), root_);
        EXPECT_EQ(sprite->getPosition(), eng::Vec2(10.0f, 20.0f));
        EXPECT_EQ(sprite->getLocalZOrder(), 3);
        EXPECT_EQ(sprite->getTag(), 7);
    }
}

TEST_F(WidgetBuilderTest, Scale9SpriteTakesTheAskedSize) {
    eng::Scale9Sprite* box =
        CreateScale9Sprite(root_, ResourceData("#box.png"), 5.0f, 6.0f, 300.0f, 120.0f, 2, 9);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getContentSize(), eng::Size(300.0f, 120.0f));
    EXPECT_EQ(box->getPosition(), eng::Vec2(5.0f, 6.0f));
    EXPECT_EQ(box->getTag(), 9);
    EXPECT_EQ(CreateScale9Sprite(root_, ResourceData("#missing.png"), 0, 0, 10, 10, 0, 1), nullptr);
}

TEST_F(WidgetBuilderTest, FitSpriteShrinksUniformlyAndResetsAFittingSprite) {
    struct Case {
        float maxWidth, maxHeight, scale;
    };
    // For a node of 200 x 100 the smaller ratio wins: 100/200 = 0.5 against 1, then 40/100 = 0.4
    // against 1.5. In the last row both ratios are above 1, and the scale stops at 1 instead of
    // enlarging.
    const Case cases[] = {{100, 100, 0.5f}, {300, 40, 0.4f}, {400, 400, 1.0f}};
    eng::Node* node = eng::Node::create();
    node->setContentSize(eng::Size(200.0f, 100.0f));
    for (const Case& c : cases) {
        // Starting at 0.25 separates a reset to 1 from no change, and shows that the old scale
        // does not enter the result.
        node->setScale(0.25f);
        FitSprite(node, c.maxWidth, c.maxHeight);
        EXPECT_FLOAT_EQ(node->getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(node->getScaleY(), c.scale);
    }
    FitSprite(nullptr, 10, 10);
}

TEST_F(WidgetBuilderTest, LabelsAreBlackCentredAndNeverWiderThanTheScreen) {
    eng::Label* shortLabel = CreateLabel(root_, "짧은 글 short", 100.0f, 50.0f, 24, 4, 5);
    ASSERT_NE(shortLabel, nullptr);
    EXPECT_EQ(shortLabel->getColor(), eng::Color3B::BLACK);
    EXPECT_EQ(shortLabel->getHorizontalAlignment(), eng::TextHAlignment::CENTER);
    EXPECT_EQ(shortLabel->getScaleX(), 1.0f);
    EXPECT_EQ(shortLabel->getTag(), 5);

    std::string longText;
    for (int i = 0; i < 40; ++i) longText += "긴 문장 long ";
    eng::Label* wide = CreateLabel(root_, longText, 0, 0, 30, eng::Color3B::RED, 0, -1);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->getColor(), eng::Color3B::RED);
    const float limit = Visible().width - 20.0f;
    // The text must really be too wide, or the scale check below would prove nothing.
    ASSERT_GT(wide->getContentSize().width, limit);
    // Only the X scale shrinks, leaving 10 units free on each side of a centred label; the height
    // stays as it was.
    EXPECT_FLOAT_EQ(wide->getScaleX(), limit / wide->getContentSize().width);
    EXPECT_EQ(wide->getScaleY(), 1.0f);

    eng::Label* boxed = CreateLabel(root_, longText, 0, 0, 20, 300.0f, 200.0f, eng::TextHAlignment::RIGHT,
                                    eng::Color3B::BLUE, 0, -1);
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(boxed->getDimensions(), eng::Size(300.0f, 200.0f));
    EXPECT_EQ(boxed->getHorizontalAlignment(), eng::TextHAlignment::RIGHT);
    EXPECT_EQ(boxed->getVerticalAlignment(), eng::TextVAlignment::TOP);
    // The same long text is not squeezed here, because this form gives the label a fixed area of
    // its own.
    EXPECT_EQ(boxed->getScaleX(), 1.0f);
}

TEST_F(WidgetBuilderTest, AFailedLabelIsLoggedAndAddsNothing) {
    // The capture must exist before the failing call to see its log line. The font size of 0 is
    // what makes the label fail.
    eng::LogCapture capture;
    EXPECT_EQ(CreateLabel(root_, "zero", 0, 0, 0, 0, -1), nullptr);
    EXPECT_EQ(root_->getChildrenCount(), 0u);
    EXPECT_TRUE(capture.contains("Label 'zero' create failed!"));
}

TEST_F(WidgetBuilderTest, FitLabelRules) {
    eng::Label* label = CreateLabel(root_, "Fitting text 맞춤", 0, 0, 24, 0, -1);
    ASSERT_NE(label, nullptr);
    // The limits below are fractions of the measured size, so the expected scales do not depend on
    // the font.
    const eng::Size size = label->getContentSize();
    struct Case {
        const char* what;
        float maxWidth, maxHeight;  // a max height of -1 uses the width-only form
        float scaleX, scaleY;       // starting from 0.5 x 0.5
    };
    // The two forms differ when the text fits: the width-only form sets the X scale back to 1, the
    // form with a height leaves both scales alone. When something is too large, only that axis
    // changes: a quarter of the height gives Y 0.25 and leaves X at 0.5.
    const Case cases[] = {
        {"wider: squeezed", size.width / 3, -1, 1.0f / 3.0f, 0.5f},
        {"fits: back to exactly 1", size.width * 2, -1, 1.0f, 0.5f},
        {"zero limit: unchanged", 0, -1, 0.5f, 0.5f},
        {"both fit: unchanged", size.width * 2, size.height * 2, 0.5f, 0.5f},
        {"only too tall", size.width * 2, size.height / 4, 0.5f, 0.25f},
        {"only too wide", size.width / 4, size.height * 2, 0.25f, 0.5f},
        {"a zero height: unchanged", size.width / 4, 0, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A start other than 1 makes "unchanged" and "back to 1" distinguishable.
        label->setScale(0.5f, 0.5f);
        if (c.maxHeight < 0)
            FitLabel(label, c.maxWidth);
        else
            FitLabel(label, c.maxWidth, c.maxHeight);
        EXPECT_FLOAT_EQ(label->getScaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(label->getScaleY(), c.scaleY);
    }
    FitLabel(nullptr, 10);
    FitLabel(nullptr, 10, 10);
}

TEST_F(WidgetBuilderTest, MenuItemKindFollowsTheResourceSize) {
    eng::Menu* menu = eng::Menu::create();
    root_->addChild(menu);

    ResourceData flat("#box.png");
    flat.height = 40.0f;  // 0 x 40 is no 9-slice size
    eng::MenuItem* picture = CreateMenuItem(menu, flat, 30.0f, 40.0f, 2, 8);
    ASSERT_NE(picture, nullptr);
    EXPECT_NE(dynamic_cast<eng::MenuItemSprite*>(picture), nullptr);
    EXPECT_EQ(picture->getChildByTag(SCALE9_BACK_TAG), nullptr);
    EXPECT_EQ(picture->getParent(), menu);
    EXPECT_EQ(picture->getTag(), 8);

    // With both sizes given, the item is no longer a picture item: it takes the asked size and
    // carries the stretched picture as a child.
    ResourceData sized("#box.png");
    sized.width = 200.0f;
    sized.height = 80.0f;
    eng::MenuItem* boxed = CreateMenuItem(menu, sized, 30.0f, 40.0f, 2, 9);
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(dynamic_cast<eng::MenuItemSprite*>(boxed), nullptr);
    EXPECT_EQ(boxed->getContentSize(), eng::Size(200.0f, 80.0f));
    EXPECT_EQ(boxed->getPosition(), eng::Vec2(30.0f, 40.0f));
    auto* back = dynamic_cast<eng::Scale9Sprite*>(boxed->getChildByTag(SCALE9_BACK_TAG));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getContentSize(), eng::Size(200.0f, 80.0f));
    // The background is centred in the item, at half of 200 x 80, and its z-order of -1 keeps it
    // behind a caption.
    EXPECT_EQ(back->getPosition(), eng::Vec2(100.0f, 40.0f));
    EXPECT_EQ(back->getLocalZOrder(), -1);

    EXPECT_EQ(CreateMenuItem(menu, ResourceData("#missing.png"), 0, 0, 0, 1), nullptr);
    // The failed item added nothing, so only the two good ones are counted.
    EXPECT_EQ(menu->getChildrenCount(), 2u);
}

TEST_F(WidgetBuilderTest, TextMenuItemCaptionIsFittedInsideTheItem) {
    eng::Menu* menu = eng::Menu::create();
    root_->addChild(menu);
    const std::string longText = "A caption far too long for a small button 너무 긴 글";
    struct Case {
        const char* what;
        float width;
        bool squeezed;  // the caption is fitted to the width less 10
    };
    // The caption gets the width less 10: 120 leaves 110, but 9 would leave -1, which is no usable
    // limit, so the scale stays 1.
    const Case cases[] = {{"wide picture", 120.0f, true}, {"9 units: no room, left alone", 9.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row registers its own frame name, so the second width does not replace the first.
        const std::string frame = AddFrameOfSize(std::string("test_") + c.what + ".png", c.width, 40.0f);
        eng::MenuItem* item = CreateTextMenuItem(menu, ResourceData(frame), longText, 50.0f, 60.0f, 24,
                                                 eng::Color3B::BLUE, 3, 4);
        ASSERT_NE(item, nullptr);
        auto* label = dynamic_cast<eng::Label*>(item->getChildByTag(TEXT_LABEL_TAG));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getName(), TEXT_LABEL_NAME);
        EXPECT_EQ(label->getLocalZOrder(), TEXT_LABEL_Z);
        EXPECT_EQ(label->getColor(), eng::Color3B::BLUE);
        EXPECT_EQ(label->getPosition(), eng::Vec2(c.width * 0.5f, 20.0f));
        // The limit is cut to a whole number before dividing, as the expected value must be for
        // widths with a fraction.
        const float expected =
            c.squeezed ? static_cast<float>(static_cast<int>(c.width - 10.0f)) / label->getContentSize().width
                       : 1.0f;
        EXPECT_FLOAT_EQ(label->getScaleX(), expected);
    }

    eng::MenuItem* nine = CreateScale9TextMenuItem(menu, ResourceData("#box.png"), longText, 0, 0, 24,
                                                   eng::Size(150.0f, 60.0f), eng::Color3B::BLACK, 0, -1);
    ASSERT_NE(nine, nullptr);
    auto* caption = dynamic_cast<eng::Label*>(nine->getChildByTag(TEXT_LABEL_TAG));
    ASSERT_NE(caption, nullptr);
    EXPECT_NE(nine->getChildByTag(SCALE9_BACK_TAG), nullptr);
    // Unlike the picture item above, this kind fits its caption to the full width of 150, without
    // the margin of 10.
    EXPECT_FLOAT_EQ(caption->getScaleX(), 150.0f / caption->getContentSize().width);
    EXPECT_EQ(caption->getPosition(), eng::Vec2(75.0f, 30.0f));

    // A caption that cannot be made leaves the item without one.
    eng::MenuItem* bare =
        CreateTextMenuItem(menu, ResourceData("#box.png"), "x", 0, 0, 0, eng::Color3B::BLACK, 0, -1);
    // A font size of 0 spoils only the caption; the item itself is still returned.
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getChildByTag(TEXT_LABEL_TAG), nullptr);
}

}  // namespace
