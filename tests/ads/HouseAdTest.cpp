#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Director.h"
#include "frame/core/GameState.h"
#include "support/HouseAdGame.h"
#include "system/service/AdServiceHelper.h"

// The desktop's rewarded video in the running game: a card over the title that pauses the game,
// counts down, pays the reward and closes.
using HouseAd = test::HouseAdGame;

TEST_F(HouseAd, RewardedCardPausesCountsDownRewardsAndCloses) {
    GameState* state = GameState::getInstance();
    std::vector<int> reports;
    state->GetAdHelper()->SetCallback([&](AdServiceHelper::CallbackType t) { reports.push_back(t); });
    ASSERT_TRUE(state->ShowRewardedVideo(nullptr));
    game->Frames(2);
    EXPECT_TRUE(eng::Director::getInstance()->isPaused());
    ASSERT_NE(game->Find("house_ad"), nullptr);

    game->Tap("house_ad/close");  // locked while counting down
    EXPECT_NE(game->Find("house_ad"), nullptr);
    game->Seconds(5.2f);
    EXPECT_FALSE(eng::Director::getInstance()->isPaused()) << "the finished video resumes the game";
    EXPECT_NE(std::find(reports.begin(), reports.end(), AdServiceHelper::CALLBACK_REWARD_EARNED),
              reports.end());
    ASSERT_TRUE(game->Tap("house_ad/close"));
    game->Frames(2);
    EXPECT_EQ(game->Find("house_ad"), nullptr);
    EXPECT_EQ(reports.back(), AdServiceHelper::CALLBACK_REWARDED_DISMISSED);
}
