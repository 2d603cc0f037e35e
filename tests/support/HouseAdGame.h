#pragma once

// The real game booted headless with the desktop's house ad cards, on the title, once the first
// rewarded video is ready. The ad service starts once per process, so each test using this
// fixture lives in a program of its own.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "frame/core/GameState.h"
#include "support/GameHarness.h"
#include "system/service/AdServiceHelper.h"

namespace test {

struct HouseAdGame : ::testing::Test {
    std::unique_ptr<GameHarness> game;

    void SetUp() override {
        eng::Log::SetQuiet(true);
        GameHarness::Options o;
        o.houseAds = true;
        game = std::make_unique<GameHarness>(o);
        ASSERT_TRUE(game->ok());
        ASSERT_TRUE(game->WaitForScene("0"));
        game->Seconds(1.0f);
        ASSERT_TRUE(GameState::getInstance()->IsRewardedVideoReady());
    }
    void TearDown() override {
        if (AdServiceHelper* ads = GameState::getInstance()->GetAdHelper()) ads->SetCallback({});
        game.reset();
        eng::Log::SetQuiet(false);
    }
};

}  // namespace test
