#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "frame/GalleryScene.h"
#include "ui/UiFixture.h"

namespace {

using GallerySceneTest = uitest::UiTest;

// The developer screen shows every widget: none of its pictures, fonts or texts may be missing.
TEST_F(GallerySceneTest, BuildsEveryWidgetWithoutAMissingPicture) {
    eng::LogCapture log;
    GalleryScene* gallery = GalleryScene::create();
    ASSERT_NE(gallery, nullptr);
    root_->addChild(gallery);
    Step(70);  // both effects have played
    for (const std::string& line : log.lines()) ADD_FAILURE() << line;
    for (const char* name : {"rich_text", "result", "strip", "menu_button", "show_close", "show_ask",
                             "show_three", "show_keypad", "show_effect", "cycle_strip", "gauge0", "gauge5"}) {
        EXPECT_NE(gallery->findDescendantByName(name), nullptr) << name;
    }
}

}  // namespace
