#include <gtest/gtest.h>

#include "autoplay/Autoplay.h"
#include "engine/core/Application.h"
#include "frame/core/GameState.h"
#include "state/Character.h"
#include "state/GameData.h"
#include "support/GameHarness.h"

// The bot on the first floor of the first tower, the whole family in the party: the way to the
// stair is shut by a lock and a guard in the one gap of the hedge, so it must fetch the key, open
// the lock, pick a member who beats the guard on the battle's selection and take the stair.
TEST(TowerPlay, ClimbsTheTutorialFloorThroughTheLockAndTheGuard) {
    test::GameHarness::Options options;
    options.scene = 3;
    test::GameHarness game(options);
    ASSERT_TRUE(game.ok());
    ASSERT_TRUE(game.WaitForScene("3"));
    GameData* run = GameState::getGame();
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(run->GetAsset("LAST_FLOOR"), 1);
    ASSERT_GT(run->GetDungeonInfo().party.size(), 1u);

    autoplay::Options botOptions;
    botOptions.seed = 3;
    autoplay::Bot bot(botOptions);
    for (long i = 0; i < 60L * 90 && run->GetAsset("LAST_FLOOR") < 2 && bot.Tick(); ++i) {
        eng::Application::getInstance()->stepFrames(1);
        bot.AfterFrame();
    }
    EXPECT_EQ(run->GetAsset("LAST_FLOOR"), 2) << bot.SummaryLine();
    EXPECT_EQ(run->GetAsset("KEY"), 0);  // the key went into the lock
    for (Character* member : run->GetDungeonInfo().party) EXPECT_GT(member->GetHp(), 0);
}
