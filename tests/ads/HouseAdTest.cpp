#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "frame/core/GameState.h"
#include "support/GameHarness.h"
#include "system/service/AdServiceHelper.h"

// The desktop's rewarded video in the running game: a card over the title that pauses the game,
// counts down, pays the reward and closes. The ad service starts once per process, so this test
// lives in a program of its own.
TEST(HouseAd, RewardedCardPausesCountsDownRewardsAndCloses) {
    eng::Log::SetQuiet(true);
    test::GameHarness::Options o;
    o.houseAds = true;
    test::GameHarness game(o);
    ASSERT_TRUE(game.ok());
    ASSERT_TRUE(game.WaitForScene("0"));
    GameState* state = GameState::getInstance();
    std::vector<int> reports;
    state->GetAdHelper()->SetCallback([&](AdServiceHelper::CallbackType t) { reports.push_back(t); });
    game.Seconds(1.0f);
    ASSERT_TRUE(state->IsRewardedVideoReady());
    ASSERT_TRUE(state->ShowRewardedVideo(nullptr));
    game.Frames(2);
    EXPECT_TRUE(eng::Director::getInstance()->isPaused());
    ASSERT_NE(game.Find("house_ad"), nullptr);

    game.Tap("house_ad/close");  // locked while counting down
    EXPECT_NE(game.Find("house_ad"), nullptr);
    game.Seconds(5.2f);
    EXPECT_FALSE(eng::Director::getInstance()->isPaused()) << "the finished video resumes the game";
    EXPECT_NE(std::find(reports.begin(), reports.end(), AdServiceHelper::CALLBACK_REWARD_EARNED),
              reports.end());
    ASSERT_TRUE(game.Tap("house_ad/close"));
    game.Frames(2);
    EXPECT_EQ(game.Find("house_ad"), nullptr);
    EXPECT_EQ(reports.back(), AdServiceHelper::CALLBACK_REWARDED_DISMISSED);
    state->GetAdHelper()->SetCallback({});
    eng::Log::SetQuiet(false);
}
