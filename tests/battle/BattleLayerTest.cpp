/*
 * Runs a real battle layer inside a UI test scene and checks who gets to fight, how hard a blow
 * lands, what a win is worth and how a fight ends. A test makes its characters, hands the enemy
 * and the fighter to the layer, and then strikes a single blow or lets frames carry the fight on.
 * Outcomes arrive as strings through the callback and gather in one shared list, which has to be
 * empty before a fight is run to its end. The tests own the characters; the layer works on raw
 * pointers to them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "catalog/CharacterData.h"
#include "catalog/GameSystem.h"
#include "catalog/SkillData.h"
#include "dungeon/battle/BattleLayer.h"
#include "engine/render/MenuItem.h"
#include "frame/core/GameState.h"
#include "state/Character.h"
#include "state/GameData.h"
#include "state/Skill.h"
#include "town/layer/CharacterPanel.h"
#include "ui/UiFixture.h"

namespace {

// A tower party lent to the battle, with the member the tower's menu would mark as current.
class FakeOwner : public BattleLayer::Owner {
public:
    // Hands out a copy, so a test changes the lent party by assigning the field before the next
    // ShowEnemy.
    std::vector<Character*> GetBattleParty() const override { return party; }
    void SetCurrentCharacter(Character* member) override { current = member; }
    std::vector<Character*> party;
    // Null until the layer reports a choice, which shows that a lone member was picked without a
    // tap.
    Character* current = nullptr;
};

class BattleLayerTest : public uitest::UiTest {
protected:
    // A failed ASSERT leaves only this function, but gtest then skips the test body, so the tests
    // can use game_ and layer_ unchecked.
    void SetUp() override {
        UiTest::SetUp();
        GameState::getInstance()->CreateGame();
        game_ = GameState::getGame();
        ASSERT_NE(game_, nullptr);
        game_->NewGame();
        layer_ = BattleLayer::create();
        ASSERT_NE(layer_, nullptr);
        root_->addChild(layer_);
        layer_->SetCallBack([this](const std::string& result) { results_.push_back(result); });
    }

    // A character of the record at the level with exactly the listed skills ("SWORD:3 BLITZ").
    std::unique_ptr<Character> Make(const char* id, int level, const char* skills) {
        // EXPECT and not ASSERT: a fatal check returns void and cannot stand in a function that
        // returns a value.
        CharacterData* data = GameState::getSystem()->FindCharacterData(id);
        EXPECT_NE(data, nullptr) << id;
        auto c = std::make_unique<Character>(data, level);
        // The tests subtract from full hit points, so recovery is the last step.
        c->ParseSkill(skills);
        c->RecoverAll();
        return c;
    }

    // Runs the fight until a result arrives (or the frames run out).
    void FightToEnd(int maxFrames = 60 * 120) {
        // Null stands in for the menu item that would send the call. The loop stops at the first
        // result, so with an old entry left in results_ no frame would run. The default of 60 *
        // 120 = 7200 frames is two minutes at 60 frames a second.
        layer_->Fight(nullptr);
        for (int i = 0; i < maxFrames && results_.empty(); ++i) Step(1);
    }

    GameData* game_ = nullptr;
    BattleLayer* layer_ = nullptr;
    std::vector<std::string> results_;
};

// ShowEnemy asks the owner for the party again: one member becomes the fighter at once, two leave
// the fighter null until SelectHero names one.
TEST_F(BattleLayerTest, PartyOfOneFightsAtOnceLargerPartiesChoose) {
    auto enemy = Make("BANDIT", 1, "FIST");
    auto hero = Make("HERO", 5, "SWORD");
    auto son = Make("SON", 5, "SWORD");
    FakeOwner owner;
    layer_->SetDungeon(&owner);

    owner.party = {hero.get()};
    layer_->SetEnemy(enemy.get());
    layer_->ShowEnemy();
    EXPECT_EQ(layer_->GetFighter(), hero.get());
    EXPECT_EQ(owner.current, hero.get());
    EXPECT_TRUE(layer_->getChildByName("menu")->getChildByName("fight")->isVisible());
    EXPECT_FALSE(layer_->getChildByName("select")->isVisible());

    owner.party = {hero.get(), son.get()};
    owner.current = nullptr;
    // Setting the enemy again starts a new choice, so the hero picked above does not carry over.
    layer_->SetEnemy(enemy.get());
    layer_->ShowEnemy();
    EXPECT_EQ(layer_->GetFighter(), nullptr);
    EXPECT_TRUE(layer_->getChildByName("select")->isVisible());
    EXPECT_FALSE(layer_->getChildByName("menu")->getChildByName("fight")->isVisible());
    EXPECT_FALSE(layer_->SelectHero(nullptr));  // a story battle whose fighter is not in the family
    EXPECT_TRUE(layer_->SelectHero(son.get()));
    EXPECT_FALSE(layer_->SelectHero(son.get()));  // the same member again changes nothing
    EXPECT_FALSE(layer_->getChildByName("select")->isVisible());

    // A story battle lends no party: the prompt waits for the page to name the fighter.
    layer_->SetDungeon(nullptr);
    layer_->SetEnemy(enemy.get());
    layer_->ShowEnemy();
    EXPECT_TRUE(layer_->getChildByName("select")->isVisible());
}

// Tries the hero one SP short of the cost, where the button stays hidden, and then at exactly the
// cost, where one tap reports "run" and leaves 0 SP.
TEST_F(BattleLayerTest, RunButtonOnlyWithTheSpItCostsAndRunningChargesIt) {
    auto enemy = Make("BANDIT", 1, "FIST");
    auto hero = Make("HERO", 10, "SWORD RUN_AWAY");
    const int cost = GameState::getSystem()->FindSkillData("RUN_AWAY")->GetSp();
    ASSERT_GT(cost, 0);
    eng::Node* run = layer_->getChildByName("menu")->getChildByName("run");

    // Lands on cost - 1 whatever the hero had: with 30 SP and a cost of 10 it adds -21 and leaves
    // 9.
    hero->AddSp(-hero->GetSp() + cost - 1);
    layer_->SetEnemy(enemy.get());
    layer_->ShowEnemy();
    layer_->SelectHero(hero.get());
    EXPECT_FALSE(run->isVisible());

    hero->AddSp(1);
    // The choice has to start over, since selecting the member who already fights changes nothing
    // and the button would keep its old state.
    layer_->SetEnemy(enemy.get());
    layer_->ShowEnemy();
    layer_->SelectHero(hero.get());
    ASSERT_TRUE(run->isVisible());
    Tap(run);
    ASSERT_EQ(results_, std::vector<std::string>{"run"});
    EXPECT_EQ(hero->GetSp(), 0);
}

// Strikes one blow per case and compares the lost hit points with the estimate for the same pair.
// Tenths keep the sum in whole numbers: an estimate of 25 at 7 tenths expects 175 / 10 = 17.
TEST_F(BattleLayerTest, BlowModifiers) {
    struct Case {
        const char* name;
        const char* attackerSkills;
        const char* defenderSkills;
        bool dung, hungry;
        int exchange;  // the opening blows count only in exchange 0
        int times10;   // the expected blow as tenths of the estimate
    };
    // The two soul skills do not multiply: with both states on the factor is 3, not 6. KNOW_BLITZ
    // on the attacker doubles the tripled opening blow to 6.
    const Case cases[] = {
        {"plain", "SWORD:20", "FIST", false, false, 0, 10},
        {"dung soul", "SWORD:20 DUNG_SOUL", "FIST", true, false, 1, 30},
        {"hungry soul", "SWORD:20 HUNGRY_SOUL", "FIST", false, true, 1, 20},
        {"dung soul wins over hunger", "SWORD:20 DUNG_SOUL HUNGRY_SOUL", "FIST", true, true, 1, 30},
        {"blitz opens", "SWORD:20 BLITZ", "FIST", false, false, 0, 30},
        {"blitz known", "SWORD:20 BLITZ KNOW_BLITZ", "FIST", false, false, 0, 60},
        {"blitz later", "SWORD:20 BLITZ", "FIST", false, false, 1, 10},
        {"iron body", "SWORD:20", "FIST IRON_BODY", false, false, 1, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = Make("HERO", 30, c.attackerSkills);
        auto d = Make("YETI", 60, c.defenderSkills);
        if (c.dung) a->CheckDung(100);
        if (c.hungry) a->AddSatiety(-a->GetSatiety());
        // Both states are checked even where they should be off, so that a stray one cannot change
        // the factor unnoticed.
        ASSERT_EQ(a->IsDung(), c.dung);
        ASSERT_EQ(a->IsHungry(), c.hungry);
        const int estimate = d->ExpectDamage(a.get(), a->GetSkill("SWORD"));
        // Very small estimates would blur the factors: 1 at 7 tenths divides down to 0.
        ASSERT_GE(estimate, 10);
        auto* pa = CharacterPanel::create(a.get(), CharacterPanel::TYPE_SKILL_LIST);
        auto* pd = CharacterPanel::create(d.get(), CharacterPanel::TYPE_SKILL_LIST);
        root_->addChild(pa);
        root_->addChild(pd);
        layer_->SetEnemy(d.get());
        for (int i = 0; i < c.exchange; ++i) {  // pass the opening exchange without blows
            layer_->SelectHero(a.get());
            layer_->Fight(nullptr);
            break;
        }
        const int before = d->GetHp();
        EXPECT_TRUE(layer_->Attack(pa, pd));
        // A blow takes no more than what is left: with 50 hit points and 60 expected, the loss is
        // 50.
        EXPECT_EQ(before - d->GetHp(), std::min(before, estimate * c.times10 / 10)) << estimate;
        // Both characters die at the end of this round, so the panels leave the tree and the layer
        // lets go of the enemy while they still exist.
        pa->removeFromParent();
        pd->removeFromParent();
        layer_->SetEnemy(nullptr);
    }
}

// The attacker regains a tenth of the blow, rounded down: 25 heals 2, and 9 heals nothing.
TEST_F(BattleLayerTest, BloodSuckingHealsOnlyOnBlowsOfTenOrMore) {
    auto strong = Make("HERO", 40, "SWORD:30 BLOOD_SUCKING");
    auto weak = Make("BABY", 1, "FIST BLOOD_SUCKING");
    auto target = Make("YETI", 60, "FIST");
    for (Character* a : {strong.get(), weak.get()}) {
        // At full hit points there would be no room to heal, and the gain could not be measured.
        a->Damage(a->GetHpMax() / 2);
        auto* pa = CharacterPanel::create(a, CharacterPanel::TYPE_SKILL_LIST);
        auto* pd = CharacterPanel::create(target.get(), CharacterPanel::TYPE_SKILL_LIST);
        root_->addChild(pa);
        root_->addChild(pd);
        // A blow does at least 1 damage, so an estimate of 0 is raised to 1.
        const int blow = std::max(target->ExpectDamage(a, a->GetAttackSkillList().front()), 1);
        const int hp = a->GetHp();
        layer_->Attack(pa, pd);
        EXPECT_EQ(a->GetHp() - hp, blow >= 10 ? blow / 10 : 0) << blow;
        pa->removeFromParent();
        pd->removeFromParent();
    }
}

// The reward grows with the enemy's lead in levels: 20 above gives 50, level gives 5 and 10 below
// still gives 1. Game mode 1 pays 70 and 15 for the first and last of these.
TEST_F(BattleLayerTest, ExperienceByLevelGapAndGameMode) {
    struct Case {
        int fighterLevel, enemyLevel, gameMode, exp;
    };
    const Case cases[] = {{1, 21, 0, 50}, {20, 10, 0, 1}, {1, 21, 1, 70}, {20, 10, 1, 15}, {5, 5, 0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enemyLevel - c.fighterLevel);
        game_->SetAsset("GAME_MODE", c.gameMode);
        auto hero = Make("HERO", c.fighterLevel, "SWORD");
        auto enemy = Make("BANDIT", c.enemyLevel, "");
        enemy->Damage(enemy->GetHp());  // already beaten: the next exchange hands out the reward
        results_.clear();
        layer_->SetEnemy(enemy.get());
        ASSERT_TRUE(layer_->SelectHero(hero.get()));
        const int levelBefore = hero->GetLevel();
        const int expBefore = hero->GetExp();
        FightToEnd();
        ASSERT_EQ(results_.size(), 1u);
        // Asks whether the result begins with "win"; whatever follows the word is not checked.
        EXPECT_EQ(results_[0].rfind("win", 0), 0u);
        // A level counts as 100 points, so a reward that crosses a level still adds up: from level
        // 5 with 98 to level 6 with 3 is 100 + 3 - 98 = 5.
        EXPECT_EQ((hero->GetLevel() - levelBefore) * 100 + hero->GetExp() - expBefore, c.exp);
    }
    game_->SetAsset("GAME_MODE", 0);
}

TEST_F(BattleLayerTest, FightsEndInWinLossOrRetreat) {
    {
        auto hero = Make("HERO", 40, "SWORD");
        auto enemy = Make("BANDIT", 1, "FIST");
        layer_->SetEnemy(enemy.get());
        layer_->SelectHero(hero.get());
        FightToEnd();
        ASSERT_EQ(results_.size(), 1u);
        EXPECT_EQ(results_[0].rfind("win", 0), 0u);
        EXPECT_EQ(enemy->GetHp(), 0);
    }
    {
        results_.clear();
        auto baby = Make("BABY", 1, "FIST");
        auto enemy = Make("YETI", 60, "CLAW");
        layer_->SetEnemy(enemy.get());
        layer_->SelectHero(baby.get());
        FightToEnd();
        EXPECT_EQ(results_, std::vector<std::string>{"lose"});
        EXPECT_EQ(baby->GetHp(), 0);
    }
    {
        // Both fall in the same exchange: the next one finds the fighter down first.
        results_.clear();
        auto hero = Make("HERO", 20, "SWORD");
        auto enemy = Make("BANDIT", 20, "FIST");
        // One hit point on each side lets any blow fell its target.
        hero->Damage(hero->GetHp() - 1);
        enemy->Damage(enemy->GetHp() - 1);
        layer_->SetEnemy(enemy.get());
        layer_->SelectHero(hero.get());
        FightToEnd();
        EXPECT_EQ(results_, std::vector<std::string>{"lose"});
    }
    {
        // Nobody can strike (no attack skill on either side): the fight ends as a retreat.
        results_.clear();
        auto hero = Make("HERO", 20, "RUN_AWAY");
        auto enemy = Make("BANDIT", 20, "");
        layer_->SetEnemy(enemy.get());
        layer_->SelectHero(hero.get());
        FightToEnd(600);
        EXPECT_EQ(results_, std::vector<std::string>{"run"});
    }
}

// Counts exchanges by frames: one comes every 30 frames at normal speed and every 15 once doubled.
TEST_F(BattleLayerTest, ATouchDuringTheFightDoublesItsSpeed) {
    auto hero = Make("HERO", 60, "FIST");
    auto enemy = Make("YETI", 60, "FIST");
    layer_->SetEnemy(enemy.get());
    layer_->SelectHero(hero.get());
    layer_->Fight(nullptr);
    // The first exchange is counted inside Fight itself, before any frame has run.
    ASSERT_EQ(layer_->GetExchangeCount(), 1);
    Step(31);  // a little over half a second at 60 frames a second
    EXPECT_EQ(layer_->GetExchangeCount(), 2);
    TapAt(layer_->convertToWorldSpace(eng::Vec2(320, 320)));
    ASSERT_TRUE(layer_->IsFastForward());
    EXPECT_TRUE(layer_->getChildByName("speed")->isVisible());
    Step(30);
    // The speed changes in the middle of an interval, so only a lower bound is checked here and
    // the exact count is read afterwards.
    EXPECT_GE(layer_->GetExchangeCount(), 3);
    const int count = layer_->GetExchangeCount();
    Step(16);  // a quarter second more: one more exchange at double speed
    EXPECT_EQ(layer_->GetExchangeCount(), count + 1);
}

}  // namespace
