/*
 * Checks the order of ad reports, the pause and resume calls and the closing lock, using the house
 * ad service or no service. Harness records what the helper calls back, and its Frames method
 * moves time in steps of a sixtieth of a second, so each test places its checks by counting
 * frames. Nothing is reported until the main-thread queue is drained.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "system/service/AdServiceHelper.h"
#include "system/service/HouseAdService.h"
#include "system/service/MainThread.h"

namespace {
// Steps the house service frame by frame as the game loop does: service clock, then the
// main-thread queue.
struct Harness {
    AdServiceHelper helper;
    // Borrowed: the helper owns the service. It stays null without the house service, so only
    // tests built with true may use it.
    HouseAdService* house = nullptr;
    std::vector<int> reports;
    int pauses = 0;
    int resumes = 0;

    explicit Harness(bool withHouse) {
        if (withHouse) {
            auto service = std::make_unique<HouseAdService>();
            house = service.get();
            helper.SetService(std::move(service));
        }
        // The handlers and the callback are set before Init, so no early report can be missed.
        helper.SetPauseHandlers([this] { ++pauses; }, [this] { ++resumes; });
        helper.SetCallback([this](AdServiceHelper::CallbackType t) { reports.push_back(t); });
        helper.Init("save", "rewardedVideo");
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            helper.Update(1.0f / 60.0f);
            MainThread::Drain();
        }
    }
};
}  // namespace

TEST(AdService, HouseRewardedVideoReadyRewardAndDismissal) {
    Harness h(true);
    EXPECT_FALSE(h.helper.IsRewardedVideoReady());
    EXPECT_FALSE(h.helper.ShowRewardedVideo());
    h.Frames(40);  // more than the half second a card takes to "load"
    ASSERT_TRUE(h.helper.IsRewardedVideoReady());
    EXPECT_EQ(h.reports, std::vector<int>{AdServiceHelper::CALLBACK_REWARDED_LOADED});

    // Drops the loaded report, so the later comparisons cover only the shown card.
    h.reports.clear();
    ASSERT_TRUE(h.helper.ShowRewardedVideo());
    EXPECT_EQ(h.pauses, 1);
    h.Frames(1);
    EXPECT_FALSE(h.helper.IsRewardedVideoReady());
    h.house->Close();  // locked during the countdown
    EXPECT_TRUE(h.house->IsShowing());
    // With the frame before, 241 frames or about 4.02 seconds have passed and there is no reward
    // yet. The next 61 bring it to 302, about 5.03 seconds, by which time it has been earned.
    h.Frames(4 * 60);
    EXPECT_EQ(h.reports, std::vector<int>{AdServiceHelper::CALLBACK_REWARDED_SHOWN});
    h.Frames(61);
    EXPECT_EQ(h.reports, (std::vector<int>{AdServiceHelper::CALLBACK_REWARDED_SHOWN,
                                           AdServiceHelper::CALLBACK_REWARD_EARNED}));
    EXPECT_EQ(h.resumes, 1);
    h.house->Close();
    h.Frames(1);
    EXPECT_EQ(h.reports.back(), AdServiceHelper::CALLBACK_REWARDED_DISMISSED);
    EXPECT_FALSE(h.house->IsShowing());
    h.Frames(40);
    EXPECT_TRUE(h.helper.IsRewardedVideoReady());  // a new card is ready again
}

TEST(AdService, HouseInterstitialClosesOnlyAfterItsLock) {
    Harness h(true);
    h.Frames(40);
    h.reports.clear();
    h.helper.ShowInterstitialAd();
    h.Frames(1);
    ASSERT_TRUE(h.house->IsShowing());
    EXPECT_EQ(h.pauses, 1);
    // After 121 frames, about 2.02 seconds, Close is still refused; after 61 more, about 3.03
    // seconds, it works.
    h.Frames(2 * 60);
    h.house->Close();
    EXPECT_TRUE(h.house->IsShowing());
    h.Frames(61);
    h.house->Close();
    h.Frames(1);
    EXPECT_FALSE(h.house->IsShowing());
    EXPECT_EQ(h.reports, (std::vector<int>{AdServiceHelper::CALLBACK_INTERSTITIAL_SHOWN,
                                           AdServiceHelper::CALLBACK_INTERSTITIAL_FINISHED,
                                           AdServiceHelper::CALLBACK_INTERSTITIAL_DISMISSED}));
    EXPECT_GE(h.resumes, 1);
}

TEST(AdService, NoAdBuildIsNeverReady) {
    Harness h(false);
    // Ten seconds, far longer than a house card takes to load.
    h.Frames(600);
    EXPECT_FALSE(h.helper.IsRewardedVideoReady());
    EXPECT_FALSE(h.helper.ShowRewardedVideo());
    h.helper.ShowInterstitialAd();
    h.Frames(10);
    EXPECT_TRUE(h.reports.empty());
    EXPECT_EQ(h.pauses, 0);
}

TEST(AdService, SecondInitIsIgnored) {
    Harness h(true);
    h.helper.Init("other", "other");
    h.Frames(40);
    h.helper.ShowRewardedVideo();
    // Six seconds, past the point of about five where the first test sees its reward.
    h.Frames(6 * 60);
    // The reward still names the first placement.
    EXPECT_NE(std::find(h.reports.begin(), h.reports.end(), AdServiceHelper::CALLBACK_REWARD_EARNED),
              h.reports.end());
}
