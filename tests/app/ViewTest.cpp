/*
 * Checks how the view is fitted to windows of different shapes. `AppDelegate::SetUpView` reads the
 * frame size from the shared `Director` and picks a design height and a resolution policy, so the
 * frame has to be set before each call. The second test then resizes the window without a new
 * setup and expects the visible area to keep its size. Both tests end by restoring a 1136x852
 * frame for whatever runs next.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Director.h"
#include "frame/AppDelegate.h"

// The limit is 1136 / 640 = 1.775 and the comparison is strict: 1136 / 639.9 is about 1.7753 and
// counts as wide, while 1136 / 640 does not.
TEST(View, WideScreensGetTheLetterboxedLowDesign) {
    struct Case {
        float w, h;
        bool wide;
        float designHeight;
    } cases[] = {
        {1136.0f, 639.9f, true, 640.0f},                                     // just above 1.775 : 1
        {1920.0f, 1080.0f, true, 640.0f},                                    // 16:9
        {1024.0f, 768.0f, false, 852.0f},                                    // 4:3 keeps the tall design
        {1136.0f, 852.0f, false, 852.0f}, {1136.0f, 640.0f, false, 852.0f},  // exactly 1.775 is not wider
    };
    auto* director = eng::Director::getInstance();
    for (const auto& c : cases) {
        director->setFrameSize(eng::Size(c.w, c.h));
        EXPECT_EQ(AppDelegate::SetUpView(), c.wide) << c.w << "x" << c.h;
        EXPECT_EQ(director->getDesignResolutionSize().height, c.designHeight) << c.w << "x" << c.h;
        EXPECT_EQ(director->getResolutionPolicy(),
                  c.wide ? eng::ResolutionPolicy::SHOW_ALL : eng::ResolutionPolicy::NO_BORDER);
    }
    director->setFrameSize(eng::Size(1136, 852));
    AppDelegate::SetUpView();
}

TEST(View, AResizedWindowShowsTheWholeLaidOutArea) {
    auto* director = eng::Director::getInstance();
    // At this width the 852 units of design height meet a frame of 800, so 52 of them fall outside
    // the window.
    director->setFrameSize(eng::Size(1136, 800));  // a little wider than 4:3: the top and bottom crop
    AppDelegate::SetUpView();
    const eng::Size visible = director->getVisibleSize();
    const eng::Vec2 origin = director->getVisibleOrigin();
    EXPECT_FLOAT_EQ(visible.height, 800.0f);
    // Has to follow the layout and the measurements above, since this is the area the later
    // resizes must preserve.
    director->keepVisibleAreaOnResize(true);

    // For an area of 1136x800, a 1400x700 window is limited by height (scale 0.875, about 994
    // wide), 700x1400 by width, and 2272x1600 fits both ways at scale 2.
    struct Frame {
        float w, h;
    } frames[] = {{1400, 700}, {700, 1400}, {2272, 1600}, {1920, 1080}};
    for (const auto& f : frames) {
        director->setFrameSize(eng::Size(f.w, f.h));
        EXPECT_EQ(director->getVisibleSize().width, visible.width);
        EXPECT_EQ(director->getVisibleSize().height, visible.height);
        // The visible area's corners land inside the window, and it touches two opposite edges.
        const eng::Vec2 lowLeft = director->convertDesignToFrame(origin);
        const eng::Vec2 upRight =
            director->convertDesignToFrame(origin + eng::Vec2(visible.width, visible.height));
        EXPECT_GE(lowLeft.x, -0.5f);
        // Frame y grows downwards while design y grows upwards, so the lower corner is held
        // against the window's height and the upper one against 0. The half pixel allows for
        // rounding.
        EXPECT_LE(lowLeft.y, f.h + 0.5f);
        EXPECT_LE(upRight.x, f.w + 0.5f);
        EXPECT_GE(upRight.y, -0.5f);
        const bool fillsWidth = std::abs(upRight.x - lowLeft.x - f.w) < 1.0f;
        const bool fillsHeight = std::abs(lowLeft.y - upRight.y - f.h) < 1.0f;
        EXPECT_TRUE(fillsWidth || fillsHeight) << f.w << "x" << f.h;
        // A tap in the middle of the window is the middle of the visible area.
        const eng::Vec2 mid = director->convertFrameToDesign(eng::Vec2(f.w / 2, f.h / 2));
        // The origin is added because cropping can move the visible area's corner away from (0,
        // 0).
        EXPECT_NEAR(mid.x, origin.x + visible.width / 2, 0.5f);
        EXPECT_NEAR(mid.y, origin.y + visible.height / 2, 0.5f);
    }
    director->setFrameSize(eng::Size(1136, 852));
    AppDelegate::SetUpView();
}
