#include <gtest/gtest.h>

#include "autoplay/Autoplay.h"
#include "dungeon/TowerFixture.h"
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

namespace {

struct BotOnAFloor : test::Tower {
    std::unique_ptr<autoplay::Bot> bot;
    void TearDown() override {
        bot.reset();
        Tower::TearDown();
    }
    // Lets the bot play until `done` holds (at most ten seconds of frames).
    template <typename Done>
    bool PlayUntil(Done done) {
        for (int i = 0; i < 600 && !done(); ++i) {
            bot->Tick();
            eng::Application::getInstance()->stepFrames(1);
            bot->AfterFrame();
        }
        return done();
    }
};

}  // namespace

// Going to and fro over a toilet brings its "nobody needs it" box back on the very same screen: the
// bot closes it every time, as it is the only way on. A question to leave that a stray back key
// brought up is taken back, and the party stays on its floor.
TEST_F(BotOnAFloor, ClosesTheSameBoxEveryTimeAndTakesBackAStrayQuestionToLeave) {
    Boot();
    Party({"HERO"});
    // A floor one can leave by the back key (the stage record of the fixture's floors allows it).
    Dungeon* d = Open(8, FixedFloor({"S.x.T"}, "", R"(, "LEVEL": 0)"));
    ASSERT_NE(d, nullptr);
    bot = std::make_unique<autoplay::Bot>(autoplay::Options{});
    for (int round = 0; round < 6; ++round) {
        Walk(d, 2, 0);
        ASSERT_TRUE(PromptShown()) << round;
        ASSERT_EQ(PromptText(), GameState::getInstance()->GetSystemString("NO_DUNG"));
        EXPECT_TRUE(PlayUntil([&] { return !PromptShown(); })) << "round " << round;
        Walk(d, 1, 0);
    }
    game->Back();
    game->Frames(2);
    ASSERT_NE(game->Find("dungeon/quit_question"), nullptr);
    EXPECT_TRUE(PlayUntil([&] { return game->Find("dungeon/quit_question") == nullptr; }));
    game->Frames(30);
    EXPECT_EQ(Floor(), d);
    EXPECT_EQ(d->GetHero()->GetMapX(), 1);
}
