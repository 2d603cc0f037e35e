#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "autoplay/BattleSense.h"
#include "catalog/CharacterData.h"
#include "catalog/GameSystem.h"
#include "dungeon/battle/BattleRules.h"
#include "frame/core/GameState.h"
#include "state/Character.h"
#include "support/GameHarness.h"

namespace {

// A character of the record at the level with exactly the listed skills, at full HP and SP.
std::unique_ptr<Character> Make(const char* id, int level, const char* skills) {
    CharacterData* data = GameState::getSystem() ? GameState::getSystem()->FindCharacterData(id) : nullptr;
    EXPECT_NE(data, nullptr) << id;
    if (!data) return nullptr;
    auto c = std::make_unique<Character>(data, level);
    c->ParseSkill(skills);
    c->RecoverAll();
    return c;
}

class BattleSenseTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(game_.WaitForScene("0")); }
    test::GameHarness game_;
};

}  // namespace

TEST_F(BattleSenseTest, TheRollDecidesAnOpeningAssassinationOnly) {
    // A sword of level 5 strikes 5; the assassin's opening either kills (a draw below 10) or not.
    auto assassin = Make("TOMAS", 1, "SWORD:5 ASSASSIN");
    auto hero = Make("HERO", 1, "SWORD:3");
    ASSERT_TRUE(assassin && hero);
    battle::Blow blow = battle::Strike(*assassin, *hero, 0, [] { return 99; });
    EXPECT_EQ(blow.strength, 5);
    EXPECT_EQ(hero->GetHp(), 115);
    blow = battle::Strike(*assassin, *hero, 1, [] { return 0; });  // not the opening exchange
    EXPECT_EQ(blow.strength, 5);
    EXPECT_EQ(hero->GetHp(), 110);
    blow = battle::Strike(*assassin, *hero, 0, [] { return 9; });
    EXPECT_EQ(blow.strength, 999999);
    EXPECT_EQ(hero->GetHp(), 0);
}

TEST_F(BattleSenseTest, ForeseesTheFightWithoutTouchingEitherSide) {
    auto hero = Make("HERO", 5, "SWORD:7");
    auto mole = Make("MOLE", 3, "CLAW:3");
    ASSERT_TRUE(hero && mole);
    hero->AddHp(-20);
    const autoplay::Odds odds = autoplay::PredictFight(*hero, *mole);
    EXPECT_EQ(hero->GetHp(), 148);  // 168 at level 5, less the 20 taken above
    EXPECT_EQ(mole->GetHp(), mole->GetHpMax());
    // The mole's 49 HP take seven blows of 7, each answered by 3: the hero keeps 148 - 21.
    EXPECT_TRUE(odds.win);
    EXPECT_EQ(odds.hpLeft, 127);
    EXPECT_EQ(odds.Margin(), 127 * 100 / 168);
    // The battle rules themselves agree.
    EXPECT_EQ(battle::Fight(*hero, *mole), 1);
    EXPECT_EQ(hero->GetHp(), 127);

    auto devil = Make("DEVIL", 20, "CLAW:25");
    ASSERT_TRUE(devil);
    const autoplay::Odds lost = autoplay::PredictFight(*hero, *devil);
    EXPECT_FALSE(lost.win);
    EXPECT_EQ(lost.hpLeft, 0);
    EXPECT_EQ(lost.Margin(), -1);
}

TEST_F(BattleSenseTest, TheBestFighterIsTheOneWhoWinsWithTheMostLeft) {
    auto baby = Make("BABY", 1, "FIRE:1");
    auto hero = Make("HERO", 5, "SWORD:7");
    auto wife = Make("WIFE", 5, "PAN:2");
    auto mole = Make("MOLE", 3, "CLAW:3");
    ASSERT_TRUE(baby && hero && wife && mole);
    const std::vector<Character*> party{baby.get(), wife.get(), hero.get()};
    autoplay::Odds odds;
    EXPECT_EQ(autoplay::BestFighter(party, *mole, &odds), hero.get());
    EXPECT_TRUE(odds.win);
    EXPECT_TRUE(autoplay::Beatable(party, *mole, 50));
    // Nobody beats the master of the last tower: the one who leaves it weakest is named, as a loss.
    auto devil = Make("DEVIL", 30, "CLAW:35");
    ASSERT_TRUE(devil);
    EXPECT_NE(autoplay::BestFighter(party, *devil, &odds), nullptr);
    EXPECT_FALSE(odds.win);
    EXPECT_FALSE(autoplay::Beatable(party, *devil, 0));
    EXPECT_EQ(autoplay::BestFighter({}, *mole, &odds), nullptr);
}

TEST_F(BattleSenseTest, TheHpNeededToWinIsWhatTheEnemysBlowsTake) {
    // The mole's seven answers of 3 take 21 of the hero's 168 HP, whatever HP he starts with: he needs
    // 13 % (22 HP) to win; with 21 he falls on the last answer.
    auto hero = Make("HERO", 5, "SWORD:7");
    auto mole = Make("MOLE", 3, "CLAW:3");
    ASSERT_TRUE(hero && mole);
    hero->AddHp(-100);
    EXPECT_EQ(autoplay::HpToWin(*hero, *mole), 13);
    hero->AddHp(22 - hero->GetHp());
    EXPECT_TRUE(autoplay::PredictFight(*hero, *mole).win);
    hero->AddHp(-1);
    EXPECT_FALSE(autoplay::PredictFight(*hero, *mole).win);
    // Lost even from full HP.
    auto devil = Make("DEVIL", 20, "CLAW:25");
    ASSERT_TRUE(devil);
    EXPECT_EQ(autoplay::HpToWin(*hero, *devil), 101);
}
