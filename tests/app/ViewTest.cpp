#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "frame/AppDelegate.h"

TEST(View, WideScreensGetTheLetterboxedLowDesign) {
    struct Case {
        float w, h;
        bool wide;
        float designHeight;
    } cases[] = {
        {1136.0f, 639.9f, true, 640.0f},   // just above 1.775 : 1
        {1920.0f, 1080.0f, true, 640.0f},  // 16:9
        {1024.0f, 768.0f, false, 852.0f},  // 4:3 keeps the tall design
        {1136.0f, 852.0f, false, 852.0f},
        {1136.0f, 640.0f, false, 852.0f},  // exactly 1.775 is not wider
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
