/*
 * Starts the game in the harness and checks that the logo scene leaves the catalog, its strings
 * and the atlas behind a catalog picture ready for use.
 */
#include <gtest/gtest.h>

#include "catalog/GameSystem.h"
#include "engine/core/Director.h"
#include "engine/render/SpriteFrameCache.h"
#include "frame/core/GameState.h"
#include "support/GameHarness.h"

TEST(Boot, LogoLoadsTheCatalogAndTheSharedAtlases) {
    test::GameHarness game;
    ASSERT_TRUE(game.ok());
    EXPECT_EQ(game.SceneId(), "logo");
    game.Seconds(0.2f);
    ASSERT_NE(GameState::getSystem(), nullptr);
    EXPECT_FALSE(GameState::getInstance()->GetSystemString("QUIT_QUESTION").empty());
    // The lookup below goes by frame name, so the resource must be a frame and not a picture file.
    const ResourceData& box = GameState::getInstance()->GetResource("BOX");
    ASSERT_TRUE(box.isFrame);
    EXPECT_NE(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(box.name), nullptr);
    // A wide window would have switched the design to 1136 x 640; the headless surface is 4:3.
    EXPECT_EQ(eng::Director::getInstance()->getDesignResolutionSize().height, 852.0f);
}
