/*
 * Checks a gauge whose percentage shows in two children found by tag: a fill stretched by its X
 * scale and an optional number label. The tests compare the stored percent with both children,
 * first after direct changes and then during timed ones, where the fill lags behind the number.
 * Frames advance only through Step, so a test can inspect a fill halfway through its move.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/render/Label.h"
#include "ui/GaugeBar.h"
#include "ui/UiFixture.h"

namespace {

using GaugeBarTest = uitest::UiTest;

// The marker cannot equal a percentage, so a gauge without its label fails the comparison instead
// of crashing.
std::string NumberOf(GaugeBar* gauge) {
    auto* label = dynamic_cast<eng::Label*>(gauge->getChildByTag(GaugeBar::NUMBER_TAG));
    return label ? label->getString() : "<none>";
}

float FillScale(GaugeBar* gauge) {
    return gauge->getChildByTag(GaugeBar::FILL_TAG)->getScaleX();
}

TEST_F(GaugeBarTest, StartsFullWithTheFillAndTheNumber) {
    GaugeBar* gauge = GaugeBar::create("GAUGE_BAR_RED", true);
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->GetPercent(), 100);
    EXPECT_EQ(NumberOf(gauge), "100");
    eng::Node* fill = gauge->getChildByTag(GaugeBar::FILL_TAG);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->getLocalZOrder(), -1);
    EXPECT_EQ(fill->getAnchorPoint(), eng::Vec2(0.0f, 0.0f));
    EXPECT_EQ(fill->getPosition(), eng::Vec2(0.0f, 0.0f));
    EXPECT_EQ(FillScale(gauge), 1.0f);

    GaugeBar* quiet = GaugeBar::create("GAUGE_BAR_BLUE", false);
    ASSERT_NE(quiet, nullptr);
    EXPECT_EQ(quiet->getChildByTag(GaugeBar::NUMBER_TAG), nullptr);
}

TEST_F(GaugeBarTest, PercentIsClampedWhateverIsAsked) {
    GaugeBar* gauge = GaugeBar::create("GAUGE_BAR_GREEN", true);
    ASSERT_NE(gauge, nullptr);
    struct Case {
        const char* what;
        int start;
        bool add;
        int value;
        int stored;
    };
    // In the last two rows 50 plus the delta, or the way to it, is far outside 0 to 100, and 50 +
    // INT_MAX does not even fit an int, so the result must be limited without overflowing.
    const Case cases[] = {
        {"set above", 50, false, 150, 100},
        {"set below", 50, false, -5, 0},
        {"set inside", 0, false, 37, 37},
        {"add below zero", 20, true, -30, 0},
        {"add above", 90, true, 30, 100},
        {"add inside", 10, true, 15, 25},
        {"add a huge delta", 50, true, INT_MAX, 100},
        {"add a huge loss", 50, true, INT_MIN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The gauge is shared by the rows and keeps the last result, so each row sets its own
        // start.
        gauge->SetPercent(c.start);
        if (c.add)
            gauge->AddPercent(c.value);
        else
            gauge->SetPercent(c.value);
        EXPECT_EQ(gauge->GetPercent(), c.stored);
        EXPECT_FLOAT_EQ(FillScale(gauge), static_cast<float>(c.stored) / 100.0f);
        EXPECT_EQ(NumberOf(gauge), std::to_string(c.stored));
    }
}

TEST_F(GaugeBarTest, ActionMovesTheFillWhileTheNumberChangesAtOnce) {
    GaugeBar* gauge = GaugeBar::create("GAUGE_BAR_BROWN", true);
    ASSERT_NE(gauge, nullptr);
    root_->addChild(gauge);
    // Half a second is 30 frames: after 10 the scale must lie between 1.0 and 0.4, after 40 it
    // must have arrived.
    gauge->SetPercentWithAction(40, 0.5f);
    EXPECT_EQ(gauge->GetPercent(), 40);
    EXPECT_EQ(NumberOf(gauge), "40");
    EXPECT_EQ(FillScale(gauge), 1.0f);
    Step(10);
    EXPECT_LT(FillScale(gauge), 1.0f);
    EXPECT_GT(FillScale(gauge), 0.4f);
    Step(30);
    EXPECT_FLOAT_EQ(FillScale(gauge), 0.4f);

    // A newer value wins over a fill still moving.
    gauge->AddPercentWithAction(-30, 1.0f);
    // The fill is now heading for 10. The 60 frames after SetPercent would let a surviving action
    // finish at 0.1, so 0.9 proves it was stopped.
    Step(5);
    gauge->SetPercent(90);
    Step(60);
    EXPECT_EQ(gauge->GetPercent(), 90);
    EXPECT_FLOAT_EQ(FillScale(gauge), 0.9f);
}

TEST_F(GaugeBarTest, MissingPicturesRefuseTheGauge) {
    EXPECT_EQ(GaugeBar::create("NO_SUCH_FILL", false), nullptr);
    EXPECT_EQ(GaugeBar::create("", true), nullptr);
}

}  // namespace
