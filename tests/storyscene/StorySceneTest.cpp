/*
 * Plays a two-line story page in the real story scene and checks which scene is asked for at its
 * end, with which parameters, and whether TURN moves. SetUp boots the game, loads the page and
 * starts a new run; a test then sets TURN, opens the scene and reads or skips. Open swaps in a
 * recording switcher only after scene 7 is running, so later requests collect in switches_ for the
 * checks. The last test bypasses Open, so its switches are real.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <string>
#include <utility>
#include <vector>

#include "catalog/GameSystem.h"
#include "engine/core/Scene.h"
#include "engine/render/Menu.h"
#include "engine/render/Sprite.h"
#include "frame/core/GameState.h"
#include "state/GameData.h"
#include "story/Story.h"
#include "story/StoryLayer.h"
#include "support/GameHarness.h"
#include "ui/MessageBoxBase.h"

namespace {

// A short page of our own: one line to read, then the offer to skip, then another line.
const char kPages[] = R"([
  {"PAGE": 92000, "COMMAND": "RIGHT_FACE", "PARAM": "FACE_WIFE"},
  {"PAGE": 92000, "COMMAND": "RIGHT_TALK", "PARAM": "", "KOR": "첫 줄", "ENG": "First line"},
  {"PAGE": 92000, "COMMAND": "SKIP_ON", "PARAM": ""},
  {"PAGE": 92000, "COMMAND": "RIGHT_TALK", "PARAM": "", "KOR": "둘째 줄", "ENG": "Second line"}
])";

class StorySceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(harness_.ok());
        ASSERT_TRUE(harness_.WaitForScene("0"));
        GameSystem* system = GameState::getSystem();
        // The size leaves out the literal's terminating NUL, so the parser gets only the JSON
        // text.
        ASSERT_TRUE(system->ReadDataFile("data/story.json", kPages, sizeof(kPages) - 1));
        GameState::getInstance()->CreateGame();
        game_ = GameState::getGame();
        game_->NewGame();
    }
    // The lambda set by Open captures this fixture. Members are destroyed in reverse order, so
    // harness_ shuts the game down after switches_ is gone, and a switch requested then must not
    // reach the lambda.
    void TearDown() override { GameState::getInstance()->SetSceneSwitcher(nullptr); }

    // Opens the story scene for real, then catches the switch it asks for at its end.
    Story* Open(const Json::Value& parameters) {
        // The real switcher must still be in place here, because this request is the one that has
        // to open scene 7.
        EXPECT_TRUE(GameState::getInstance()->NextScene(7, parameters));
        EXPECT_TRUE(harness_.WaitForScene("7"));
        GameState::getInstance()->SetSceneSwitcher(
            [this](int scene, const Json::Value& p) { switches_.emplace_back(scene, p); });
        harness_.Frames(1);  // the page's first step
        // The node named "story" sits directly under the scene, so its parent is the Story; the
        // cast gives null if the parent is of another type.
        return dynamic_cast<Story*>(harness_.Find("story")->getParent());
    }
    // Reads the page to its end as a player does.
    void ReadToTheEnd(Story* story) {
        // Stops at the first recorded switch. A page that never ends uses up the 200 frames and
        // leaves switches_ empty, which the size checks in the tests then report.
        for (int i = 0; i < 200 && switches_.empty(); ++i) {
            StoryLayer* layer = story->GetStoryLayer();
            if (layer->IsWaitingForTap()) layer->PushNext(nullptr);
            harness_.Frames(1);
        }
    }
    static Json::Value Params(int page, int next) {
        Json::Value p(Json::objectValue);
        p["PAGE"] = page;
        p["NEXT_SCENE"] = next;
        p["BACK"] = "BG_NATION1";
        return p;
    }

    test::GameHarness harness_;
    GameData* game_ = nullptr;
    std::vector<std::pair<int, Json::Value>> switches_;
};

TEST_F(StorySceneTest, NextDayAdvancesTheRunBeforeTheNextScene) {
    game_->SetAsset("TURN", 5);
    Json::Value p = Params(92000, 6);
    p["NEXT_DAY"] = true;
    Story* story = Open(p);
    ASSERT_NE(story, nullptr);
    EXPECT_TRUE(story->GetStoryLayer()->GetBackground()->isVisible());
    ReadToTheEnd(story);
    ASSERT_EQ(switches_.size(), 1u);
    EXPECT_EQ(switches_[0].first, 6);
    // Without a HERO in the parameters, the next scene is handed a null value.
    EXPECT_TRUE(switches_[0].second.isNull());
    EXPECT_EQ(game_->GetAsset("TURN"), 6);
}

TEST_F(StorySceneTest, WithoutNextDayTheDayStays) {
    game_->SetAsset("TURN", 5);
    Story* story = Open(Params(92000, 6));
    ReadToTheEnd(story);
    ASSERT_EQ(switches_.size(), 1u);
    EXPECT_EQ(switches_[0].first, 6);
    EXPECT_EQ(game_->GetAsset("TURN"), 5);
}

TEST_F(StorySceneTest, AnEventDayFollowsInsteadOfTheNextScene) {
    // From 29 the day moves to 30, which has an event, so scene 7 is asked for again with page 301
    // and the requested scene 6 is not.
    game_->SetAsset("TURN", 29);
    Json::Value p = Params(92000, 6);
    p["NEXT_DAY"] = true;
    Story* story = Open(p);
    ReadToTheEnd(story);
    ASSERT_EQ(switches_.size(), 1u);
    EXPECT_EQ(switches_[0].first, 7);
    EXPECT_EQ(switches_[0].second["PAGE"].asInt(), 301);
    EXPECT_EQ(game_->GetAsset("TURN"), 30);
    EXPECT_EQ(game_->GetAsset("NATION"), 1);
}

TEST_F(StorySceneTest, TheHeroGoesToTheNextSceneAndTheDayStays) {
    game_->SetAsset("TURN", 5);
    Json::Value p = Params(92000, 12);
    // NEXT_DAY is set on purpose: with a HERO bound for scene 12 the day must stay at 5 all the
    // same, and the hero's JSON must arrive unchanged.
    p["NEXT_DAY"] = true;
    p["HERO"] = game_->GetMe()->ToJsonData();
    Story* story = Open(p);
    ReadToTheEnd(story);
    ASSERT_EQ(switches_.size(), 1u);
    EXPECT_EQ(switches_[0].first, 12);
    EXPECT_EQ(switches_[0].second, p["HERO"]);
    EXPECT_EQ(game_->GetAsset("TURN"), 5);
}

TEST_F(StorySceneTest, WithoutAPageItGoesStraightOn) {
    Json::Value p(Json::objectValue);
    p["NEXT_SCENE"] = 6;
    Open(p);
    // No taps are needed, as there is no page to read; two frames are enough for the switch.
    harness_.Frames(2);
    ASSERT_EQ(switches_.size(), 1u);
    EXPECT_EQ(switches_[0].first, 6);
}

TEST_F(StorySceneTest, TheBackKeyAsksToSkipOnlyWhileSkipIsOffered) {
    Story* story = Open(Params(92000, 6));
    StoryLayer* layer = story->GetStoryLayer();
    ASSERT_TRUE(layer->IsWaitingForTap());
    harness_.Back();
    EXPECT_EQ(story->getChildByTag(StoryLayer::kSkipQuestionTag), nullptr);
    EXPECT_FALSE(story->IsPopup());  // and never a quit question

    // Two presses take the page past the first line and through SKIP_ON, so the second line is
    // showing and skipping is on offer.
    layer->PushNext(nullptr);
    layer->PushNext(nullptr);
    ASSERT_TRUE(layer->IsSkipable());
    harness_.Back();
    auto* question = dynamic_cast<MessageBoxBase*>(story->getChildByTag(StoryLayer::kSkipQuestionTag));
    ASSERT_NE(question, nullptr);
    harness_.Back();  // still one question
    int questions = 0;
    // Counts the children by hand, because a lookup by tag finds one match and would hide a second
    // box.
    for (eng::Node* child : story->getChildren())
        questions += child->getTag() == StoryLayer::kSkipQuestionTag;
    EXPECT_EQ(questions, 1);
    question->PusButton(question->GetMenu()->getChildByTag(1));  // CANCEL: read on
    harness_.Frames(1);
    EXPECT_EQ(story->getChildByTag(StoryLayer::kSkipQuestionTag), nullptr);
    EXPECT_EQ(layer->GetDialogText(), "Second line");
    EXPECT_TRUE(layer->IsSkipable());
}

TEST_F(StorySceneTest, SkippingEndsTheSceneOnce) {
    game_->SetAsset("TURN", 5);
    Json::Value p = Params(92000, 6);
    p["NEXT_DAY"] = true;
    Story* story = Open(p);
    StoryLayer* layer = story->GetStoryLayer();
    layer->PushNext(nullptr);
    layer->PushNext(nullptr);
    layer->PushSkip(nullptr);
    auto* question = dynamic_cast<MessageBoxBase*>(story->getChildByTag(StoryLayer::kSkipQuestionTag));
    ASSERT_NE(question, nullptr);
    // The button with tag 0 accepts the skip, where tag 1 cancels it.
    question->PusButton(question->GetMenu()->getChildByTag(0));
    // Runs on past the first switch so that a second one would show up. TURN ending at 6 and not 7
    // proves the day advanced once too.
    harness_.Frames(10);
    ASSERT_EQ(switches_.size(), 1u);
    EXPECT_EQ(game_->GetAsset("TURN"), 6);
}

TEST_F(StorySceneTest, ASceneNotOpenYetIsToldAndLeadsToTheTitle) {
    Json::Value p(Json::objectValue);
    p["NEXT_SCENE"] = 2;  // no scene has this number
    ASSERT_TRUE(GameState::getInstance()->NextScene(7, p));
    ASSERT_TRUE(harness_.WaitForScene("7"));
    harness_.Frames(2);
    auto* box = dynamic_cast<MessageBoxBase*>(harness_.Find("unavailable"));
    ASSERT_NE(box, nullptr);
    // The text is matched in English, which is the harness's default language.
    EXPECT_NE(box->GetBoxData().message.find("open"), std::string::npos);
    box->PusButton(box->GetMenu()->getChildByTag(0));
    EXPECT_TRUE(harness_.WaitForScene("0", 30));
}

}  // namespace
