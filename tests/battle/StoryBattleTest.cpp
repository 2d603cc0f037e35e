/*
 * Plays a story page that leads into a battle on the real battle layer and checks which page comes
 * next. The story text is tapped through until the panel shows, then the panel's own fight button
 * is pressed and frames run until the panel hides. Between these two steps a test makes the hero
 * strong or weak to settle the result.
 */
#include <gtest/gtest.h>

#include "catalog/GameSound.h"
#include "catalog/GameSystem.h"
#include "dungeon/battle/BattleLayer.h"
#include "engine/core/Log.h"
#include "engine/render/MenuItem.h"
#include "frame/core/GameState.h"
#include "state/Character.h"
#include "state/GameData.h"
#include "story/StoryBattlePanel.h"
#include "story/StoryLayer.h"
#include "ui/UiFixture.h"

namespace {

// The robbery on the town road (page 1045) fights on the real battle panel and goes on by its result.
class StoryBattleTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The sound table belongs to a singleton and outlives a test, so it is read only while it
        // is empty.
        if (GameSound::getInstance()->GetSoundTable().empty()) GameSound::getInstance()->Init();
        StoryLayer::SetBattlePanelHooks(BattlePanelHooksForStories());
        GameState::getInstance()->CreateGame();
        game_ = GameState::getGame();
        game_->NewGame();
        game_->SetAsset("TURN", 37);  // a bandit of level 7
        story_ = StoryLayer::create();
        ASSERT_NE(story_, nullptr);
        root_->addChild(story_, 10);
    }

    // Null as long as the story has no panel, or one of another type, so callers test it before
    // use.
    BattleLayer* Panel() const { return dynamic_cast<BattleLayer*>(story_->GetBattlePanel()); }

    // Reads the page up to its battle line.
    void PlayToTheBattle() {
        story_->Goto(1045);
        Step(1);
        for (int i = 0; i < 20 && !(Panel() && Panel()->isVisible()); ++i) {
            if (story_->IsWaitingForTap()) {
                // A line still being written takes one tap more than a finished one.
                if (story_->IsWriting()) Tap(story_->GetContinueItem());
                Tap(story_->GetContinueItem());
            }
            Step(1);
        }
    }

    // The panel must be on screen. Returns the page the story stands on once the panel hides or
    // the frames run out.
    int FightFor(int maxFrames) {
        Tap(Panel()->getChildByName("menu")->getChildByName("fight"));
        for (int i = 0; i < maxFrames && Panel()->isVisible(); ++i) Step(1);
        return story_->GetPage();
    }

    GameData* game_ = nullptr;
    StoryLayer* story_ = nullptr;
};

TEST_F(StoryBattleTest, TheHeroFightsOnThePanelAndThePageFollowsTheResult) {
    PlayToTheBattle();
    ASSERT_NE(Panel(), nullptr);
    ASSERT_TRUE(Panel()->isVisible());
    EXPECT_EQ(Panel()->GetFighter(), game_->GetMe());
    ASSERT_NE(Panel()->GetEnemy(), nullptr);
    EXPECT_EQ(Panel()->GetEnemy()->GetLevel(), 7);
    // The panel already holds this same Character, so changes made now count in the fight.
    game_->GetMe()->SetLevel(60);
    game_->GetMe()->ParseSkill("SWORD:40");
    game_->GetMe()->RecoverAll();
    EXPECT_EQ(FightFor(60 * 60), 1041);  // won: the bandit pays to be let go
    EXPECT_FALSE(Panel()->isVisible());
}

TEST_F(StoryBattleTest, ALostFightGoesToTheLosePage) {
    PlayToTheBattle();
    ASSERT_TRUE(Panel() && Panel()->isVisible());
    game_->GetMe()->ParseSkill("FIST:1");
    // Leaves exactly 1 hit point, so the first blow that lands decides the fight.
    game_->GetMe()->Damage(game_->GetMe()->GetHp() - 1);
    EXPECT_EQ(FightFor(60 * 60), 1042);
}

TEST_F(StoryBattleTest, AFighterTheFamilyLacksLetsThePageGoOn) {
    // Replaces the game from SetUp, so the pointer is fetched and TURN set once more.
    GameState::getInstance()->CreateGame();
    game_ = GameState::getGame();
    CharacterData* devil = GameState::getSystem()->FindCharacterData("PLAYER_DEVIL");
    ASSERT_NE(devil, nullptr);
    game_->NewChallenge(devil);  // the one challenger is no HERO
    game_->SetAsset("TURN", 37);
    eng::LogCapture log;
    story_->Goto(1045);
    for (int i = 0; i < 40; ++i) {
        if (story_->IsWaitingForTap()) Tap(story_->GetContinueItem());
        Step(1);
    }
    // Both no panel at all and a hidden one count as no battle.
    EXPECT_FALSE(Panel() && Panel()->isVisible());
    EXPECT_TRUE(log.contains("no HERO in the family"));
}

}  // namespace
