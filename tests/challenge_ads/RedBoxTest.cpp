#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/CharacterData.h"
#include "catalog/GameSystem.h"
#include "catalog/ItemData.h"
#include "catalog/UnitData.h"
#include "challenge/Challenge.h"
#include "dungeon/grid/Unit.h"
#include "engine/core/Director.h"
#include "frame/core/GameState.h"
#include "state/GameData.h"
#include "state/Item.h"
#include "support/HouseAdGame.h"
#include "system/service/AdServiceHelper.h"
#include "town/layer/EventLayer.h"

namespace {

GameState* State() {
    return GameState::getInstance();
}
GameData* Game() {
    return GameState::getGame();
}

std::vector<Unit*> Objects(Challenge* c, const std::string& id) {
    std::vector<Unit*> list;
    for (eng::Node* child : c->GetObjectNode()->getChildren())
        if (auto* unit = dynamic_cast<Unit*>(child); unit && unit->GetData()->GetUnitID() == id)
            list.push_back(unit);
    return list;
}

// Three of one of the red box's items.
int RewardCount() {
    int n = 0;
    for (const auto& i : Game()->GetItemList())
        if (i->GetData() && (i->GetData()->GetID() == "ITEM2" || i->GetData()->GetID() == "ITEM9" ||
                             i->GetData()->GetID() == "FOOD7"))
            n += i->GetCount();
    return n;
}

using ChallengeRedBox = test::HouseAdGame;

// The red box with the desktop's house cards: placed on every fifth drawn floor while a video is
// ready, paid after the video, and paid even when the reward and the dismissal arrive together.
TEST_F(ChallengeRedBox, IsPlacedWhileAVideoIsReadyAndPaysAfterTheVideo) {
    State()->CreateGame();
    Game()->NewChallenge(GameState::getSystem()->FindCharacterData("HERO"));
    auto open = [&](int floor) -> Challenge* {
        Game()->SetAsset("LAST_FLOOR", floor);
        eng::Scene* before = game->Running();
        srand(3);
        if (!State()->NextScene(14)) return nullptr;
        for (int i = 0; i < 120 && game->Running() == before; ++i) game->Frames(1);
        if (!game->WaitForScene("14")) return nullptr;
        game->Frames(2);
        return dynamic_cast<Challenge*>(game->Find("challenge"));
    };
    for (int floor : {6, 5}) {
        Challenge* c = open(floor);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(Objects(c, "RED_BOX").size(), floor == 5 ? 1u : 0u) << floor;
    }

    // The whole way: the question, YES, the video's card, the reward.
    Challenge* c = open(10);
    ASSERT_NE(c, nullptr);
    std::vector<Unit*> boxes = Objects(c, "RED_BOX");
    ASSERT_EQ(boxes.size(), 1u);
    c->CheckObjectCrushCore(boxes.front());
    EXPECT_EQ(c->GetEventID(), "RED_BOX");
    const std::string question = c->GetEventLayer()->GetDetail();
    EXPECT_NE(question.find(GameState::getSystem()->FindItemData("ITEM9")->GetName()), std::string::npos);
    const int before = RewardCount();
    ASSERT_TRUE(game->Tap("challenge/event/YES"));
    game->Frames(2);
    EXPECT_TRUE(Objects(c, "RED_BOX").empty());
    ASSERT_NE(game->Find("house_ad"), nullptr);
    // The question stays open behind the video until its reward replaces it.
    EXPECT_TRUE(c->IsEventShown());
    EXPECT_EQ(c->GetEventID(), "RED_BOX");
    game->Seconds(5.2f);
    ASSERT_TRUE(game->Tap("house_ad/close"));
    game->Frames(3);
    EXPECT_EQ(RewardCount(), before + 3);
    EXPECT_EQ(c->GetEventID(), "GET_ITEM");
    EXPECT_EQ(c->GetPendingAdResult(), 0);

    // A reward and the dismissal before the next frame: each call keeps its own type.
    c->doAdsNotification(AdServiceHelper::CALLBACK_REWARD_EARNED);
    c->doAdsNotification(AdServiceHelper::CALLBACK_REWARDED_DISMISSED);
    game->Frames(2);
    EXPECT_EQ(RewardCount(), before + 6);
    // A dismissal alone, or a video that cannot start, gives nothing.
    c->doAdsNotification(AdServiceHelper::CALLBACK_REWARDED_DISMISSED);
    game->Frames(2);
    EXPECT_EQ(RewardCount(), before + 6);
    ASSERT_FALSE(State()->IsRewardedVideoReady());  // the next card is still loading
    c->ShowAd();
    game->Frames(2);
    EXPECT_EQ(RewardCount(), before + 6);

    // A question left open after a video that paid nothing: YES asks for the video again (the box
    // is gone; the next card is not ready, so a warning) and the question stays; NO closes it.
    ASSERT_TRUE(game->Tap("challenge/event/OK"));
    game->Frames(2);
    c->ShowEvent("RED_BOX", question, Dungeon::EVENT_YES_NO_AD);
    ASSERT_TRUE(game->Tap("challenge/event/YES"));
    game->Frames(2);
    EXPECT_NE(game->Find("challenge/warning"), nullptr);
    EXPECT_TRUE(c->IsEventShown());
    EXPECT_EQ(c->GetEventID(), "RED_BOX");
    EXPECT_EQ(RewardCount(), before + 6);
    ASSERT_TRUE(game->Tap("challenge/warning/CLOSE"));
    game->Frames(2);
    ASSERT_TRUE(game->Tap("challenge/event/NO"));
    game->Frames(2);
    EXPECT_FALSE(c->IsEventShown());
}

}  // namespace
