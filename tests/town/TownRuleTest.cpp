/*
 * Checks the amounts and refusals behind rest, training, lessons and jobs by calling TownRule
 * directly, with no taps on the screen. The RuleTest cases boot a new game and then change the hp,
 * love or skills of its real family members before asking a rule; the TownRuleMath cases pass
 * plain numbers and need no game. Many expected values rest on the levels and skills a new family
 * starts with, so a change to that data can fail these tests too.
 */
#include <gtest/gtest.h>

#include <vector>

#include "town/TownFixture.h"
#include "town/TownRule.h"

using towntest::TownTest;

namespace {
// Boots the game but never opens the town scene, as the rules work on characters alone.
struct RuleTest : TownTest {
    void SetUp() override { Boot(); }
};

// The experience handed out over the 20 ticks of an animation, tick by tick.
std::vector<int> HandOut(int total) {
    std::vector<int> given;
    // ShareExp takes this by reference and carries the part not yet handed out from tick to tick,
    // so one variable has to serve the whole run and start at zero.
    float remainder = 0.0f;
    for (int i = 0; i < TownRule::EXP_STEPS; ++i)
        given.push_back(TownRule::ShareExp(remainder, total, TownRule::EXP_STEPS));
    return given;
}
int Sum(const std::vector<int>& v) {
    int sum = 0;
    for (int n : v) sum += n;
    return sum;
}
}  // namespace

TEST_F(RuleTest, RestGivesFullSleepersTwice) {
    const TownRule::RestAmount wife = TownRule::RestFor(*Member("WIFE"));  // knows FULL_SLEEP
    const TownRule::RestAmount son = TownRule::RestFor(*Member("SON"));
    EXPECT_EQ(wife.hp, 1000);
    EXPECT_EQ(wife.sp, 100);
    EXPECT_EQ(son.hp, 500);
    EXPECT_EQ(son.sp, 50);
}

TEST(TownRuleMath, TrainingTotals) {
    // Against the first row, love 1 lifts 49 to 59, condition 0.5 lowers it to 24, and a hero two
    // levels higher raises it to 59.
    const struct {
        float condition;
        int heroLevel, traineeLevel, love, total;
    } cases[] = {
        {1.0f, 3, 3, 0, 49}, {1.0f, 3, 3, 1, 59}, {2.0f, 15, 3, 1, 208},
        {0.5f, 3, 3, 0, 24}, {1.0f, 5, 3, 0, 59}, {1.0f, 1, 30, 0, 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            TownRule::TrainingTotal(c.condition, TownRule::TrainingBase(c.heroLevel, c.traineeLevel), c.love),
            c.total)
            << c.condition << " " << c.heroLevel << "/" << c.traineeLevel << " love " << c.love;
}

TEST(TownRuleMath, ExperienceArrivesOnlyPastOneWhole) {
    // A total of 20 adds 1.0 a tick, and a remainder of exactly 1 is still held back: the first
    // tick gives 0, the second reaches 2.0 and gives 2. A total of 10 adds 0.5, pays 1 at ticks 3,
    // 5 and so on up to 19, and ends with 9 given and 1 unpaid.
    EXPECT_EQ(HandOut(20), (std::vector<int>{0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2}));
    EXPECT_EQ(Sum(HandOut(10)), 9);
    EXPECT_EQ(Sum(HandOut(99)), 98);
    EXPECT_EQ(Sum(HandOut(208)), 207);
    EXPECT_EQ(Sum(HandOut(0)), 0);
}

TEST_F(RuleTest, TrainingAndStudySelection) {
    Character* hero = run->GetMe();
    Character* father = Member("FATHER");  // level 5 against the hero's 1
    EXPECT_FALSE(TownRule::CanTrain(*hero, *father));
    EXPECT_TRUE(TownRule::CanTrain(*hero, *Member("SON")));  // equal levels
    EXPECT_FALSE(TownRule::IsSelectable(*hero, true, 0, 5, true));
    EXPECT_TRUE(TownRule::IsSelectable(*hero, true, 20, 0, false));
    Character* son = Member("SON");
    // One short of the cost of 20.
    son->AddHp(-son->GetHp() + 19);
    EXPECT_FALSE(TownRule::IsSelectable(*son, false, 20, 0, false));
    // One short again, now of 5 sp. The hp cost is 0 here, so the son's low hp is not what refuses
    // him.
    son->AddSp(-son->GetSp() + 4);
    EXPECT_FALSE(TownRule::IsSelectable(*son, false, 0, 5, true));
}

TEST_F(RuleTest, PupilsRefuseWithTheirPagesAndAFullListAlways) {
    Character* hero = run->GetMe();
    Skill* sword = SkillOf(hero, "SWORD");     // level 3, with levels
    Skill* feel = SkillOf(hero, "FEEL_TRAP");  // no levels
    ASSERT_TRUE(sword && feel);
    Character* son = Member("SON");  // SPEAR:2 RUN_AWAY, room for 4

    EXPECT_EQ(TownRule::CheckPupil(*sword, *son).choice, TownRule::STUDY_SELECT);
    // Level 5 is above the hero's 3, so there is nothing to learn from him.
    son->GetSkillList().push_back(std::make_unique<Skill>(sword->GetData(), 5));
    const TownRule::StudyCheck upper = TownRule::CheckPupil(*sword, *son);
    EXPECT_EQ(upper.choice, TownRule::STUDY_REFUSE);
    EXPECT_EQ(upper.page, 2308);  // UPPER_SKILL
    son->GetSkillList().push_back(std::make_unique<Skill>(feel->GetData(), 1));
    // The son's four places are full by now, yet the answer is the page for a known skill: knowing
    // it is checked before the lack of room.
    const TownRule::StudyCheck know = TownRule::CheckPupil(*feel, *son);
    EXPECT_EQ(know.page, 2309);  // KNOW_SKILL
    // Four skills now: a new one is refused with the FULL_SKILL page.
    Character* baby = Member("BABY");
    baby->GetSkillList().push_back(
        std::make_unique<Skill>(GameState::getSystem()->FindSkillData("HEAL_MAGIC"), 1));
    baby->GetSkillList().push_back(
        std::make_unique<Skill>(GameState::getSystem()->FindSkillData("FORESEE"), 1));
    const TownRule::StudyCheck full = TownRule::CheckPupil(*sword, *baby);
    EXPECT_EQ(full.choice, TownRule::STUDY_REFUSE);
    EXPECT_EQ(full.page, 2510);
    // A record without a FULL_SKILL page still refuses, with the warning.
    while (!hero->IsSkillFull())
        hero->GetSkillList().push_back(
            std::make_unique<Skill>(GameState::getSystem()->FindSkillData("HEAL_MAGIC"), 1));
    // The roles are turned round, with the son teaching and the hero as the pupil. Copies of one
    // skill are enough to fill the hero's list, since only the number of entries counts.
    const TownRule::StudyCheck warn = TownRule::CheckPupil(*SkillOf(son, "SPEAR"), *hero);
    EXPECT_EQ(warn.choice, TownRule::STUDY_FULL_WARN);
    EXPECT_EQ(warn.page, 0);
}

TEST_F(RuleTest, LessonsRaiseAppendOrReview) {
    Character* hero = run->GetMe();
    Character* son = Member("SON");
    Character* daughter = Member("DAUGHTER");
    Skill* sword = SkillOf(hero, "SWORD");
    Skill* feel = SkillOf(hero, "FEEL_TRAP");

    // Teach changes the pupil's own list: the first lesson appends the skill at level 1, the next
    // raises that same entry to 2.
    TownRule::StudyResult added = TownRule::Teach(*sword, *son);
    EXPECT_EQ(added.level, 1);
    EXPECT_FALSE(added.reviewed);
    ASSERT_NE(SkillOf(son, "SWORD"), nullptr);
    EXPECT_EQ(TownRule::Teach(*sword, *son).level, 2);
    EXPECT_EQ(SkillOf(son, "SWORD")->GetLevel(), 2);

    const size_t skills = son->GetSkillList().size();
    // A skill without levels cannot be raised, so the second lesson only counts as a review.
    EXPECT_EQ(TownRule::Teach(*feel, *son).level, 1);
    const TownRule::StudyResult review = TownRule::Teach(*feel, *son);
    EXPECT_TRUE(review.reviewed);
    EXPECT_EQ(son->GetSkillList().size(), skills + 1);  // no second copy

    while (!daughter->IsSkillFull())
        daughter->GetSkillList().push_back(
            std::make_unique<Skill>(GameState::getSystem()->FindSkillData("HEAL_MAGIC"), 1));
    const size_t full = daughter->GetSkillList().size();
    // Level 0 reports that nothing was taught; the list must keep its size.
    EXPECT_EQ(TownRule::Teach(*sword, *daughter).level, 0);
    EXPECT_EQ(daughter->GetSkillList().size(), full);
}

TEST_F(RuleTest, JobPartnersAndPay) {
    auto ids = [&](int job) {
        std::vector<std::string> found;
        for (Character* c : TownRule::AlbaCandidates(run->GetFamily(), job))
            found.push_back(c->GetData()->GetID());
        return found;
    };
    EXPECT_TRUE(ids(TownRule::ALBA_CART).empty());  // nobody at love 2 yet
    // Two steps bring each of them to love 2. The hero gets there as well but is listed for
    // neither job.
    for (const char* id : {"SON", "WIFE", "FATHER", "HERO"}) {
        Member(id)->IncreaseLove();
        Member(id)->IncreaseLove();
    }
    EXPECT_EQ(ids(TownRule::ALBA_CART), (std::vector<std::string>{"SON", "WIFE"}));  // family order
    EXPECT_EQ(ids(TownRule::ALBA_BOOK), (std::vector<std::string>{"FATHER"}));
    // At 49 the son drops out, while the wife, whose hp is untouched, stays.
    Member("SON")->AddHp(-Member("SON")->GetHp() + 49);  // the cart costs 50
    EXPECT_EQ(ids(TownRule::ALBA_CART), (std::vector<std::string>{"WIFE"}));

    EXPECT_EQ(TownRule::AlbaPay(TownRule::ALBA_CART, false), 500);
    EXPECT_EQ(TownRule::AlbaPay(TownRule::ALBA_CART, true), 1000);
    EXPECT_EQ(TownRule::AlbaPay(TownRule::ALBA_BOOK, false), 400);
    EXPECT_EQ(TownRule::AlbaPay(TownRule::ALBA_BOOK, true), 800);
    EXPECT_EQ(TownRule::AlbaCost(TownRule::ALBA_CART), 50);
    EXPECT_EQ(TownRule::AlbaCost(TownRule::ALBA_BOOK), 10);
    // 0 is neither of the two jobs and costs nothing.
    EXPECT_EQ(TownRule::AlbaCost(0), 0);
}
