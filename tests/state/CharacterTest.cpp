/*
 * Checks the numeric rules of Character and Skill: how health, hunger, experience, skills, attack
 * power and save records change, and where they stop. Each test builds a DataFixture first, then
 * looks up kinds by id through GameState::getSystem() and compares plain numbers or strings. The
 * fixture is declared before the characters, so it is destroyed after them; keep that order. The
 * expected values depend on the catalog entries, so changing a kind such as HERO or SLASH can
 * break several tests at once.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "catalog/DataFixture.h"
#include "catalog/GameSystem.h"
#include "state/Character.h"

namespace {
CharacterData* Kind(const char* id) {
    return GameState::getSystem()->FindCharacterData(id);
}
SkillData* SkillKind(const char* id) {
    return GameState::getSystem()->FindSkillData(id);
}
std::unique_ptr<Item> MakeItem(const char* id, int count) {
    return std::make_unique<Item>(GameState::getSystem()->FindItemData(id), count);
}
}  // namespace

// Without a level argument FATHER begins at level 5. HERO given level 3 gains 10 HP and 2 SP for
// each level above the first: 100 + 2 * 10 = 120 and 20 + 2 * 2 = 24.
TEST(Character, StartsFromItsKind) {
    test::DataFixture data;
    Character father(Kind("FATHER"));
    EXPECT_EQ(father.GetLevel(), 5);
    EXPECT_EQ(father.GetHp(), 152);
    EXPECT_EQ(father.GetSatiety(), 60);
    EXPECT_EQ(father.SkillListToString(), "SLASH:5 KNOW_SLASH:1");
    EXPECT_FLOAT_EQ(father.GetCondition(), 1.0f);
    Character hero(Kind("HERO"), 3);
    EXPECT_EQ(hero.GetHpMax(), 120);
    EXPECT_EQ(hero.GetSp(), 24);
}

// A hit costs at least 1 HP, so Damage with 0 or -5 takes 100 down to 99. A negative Heal changes
// nothing, whereas AddHp accepts both signs and clamps to 0..100.
TEST(Character, HitPointsStayInBounds) {
    test::DataFixture data;
    struct Case {
        void (Character::*change)(int);
        int amount, hp;
    } cases[] = {
        {&Character::Damage, 0, 99},         {&Character::Damage, -5, 99},   {&Character::Damage, 1000, 0},
        {&Character::AddHp, -1000, 0},       {&Character::AddHp, 1000, 100}, {&Character::Heal, -7, 100},
        {&Character::AddHp, -2147483647, 0},
    };
    for (const auto& c : cases) {
        // A new hero for each case, so every amount is applied to a full 100 HP.
        Character hero(Kind("HERO"));
        (hero.*c.change)(c.amount);
        EXPECT_EQ(hero.GetHp(), c.hp) << c.amount;
    }
    Character hero(Kind("HERO"));
    hero.Damage(40);
    hero.Heal(15);
    EXPECT_EQ(hero.GetHp(), 75);
    EXPECT_EQ(hero.GetHpPercent(), 75);
    hero.AddSp(-100);
    EXPECT_EQ(hero.GetSp(), 0);
}

TEST(Character, HungerAndTheDungEvent) {
    test::DataFixture data;
    Character hero(Kind("HERO"));  // SATIETY 50, down 10: hungry below 10
    hero.AddSatiety(-40);
    EXPECT_FALSE(hero.IsHungry());
    hero.AddSatiety(-1);
    EXPECT_TRUE(hero.IsHungry());
    hero.AddSatiety(1000);
    EXPECT_EQ(hero.GetSatiety(), 50);
    // Four updates take 50 down to 10, which is the limit and not yet hungry. The earlier dip to 9
    // through AddSatiety has left no alarm pending.
    for (int i = 0; i < 4; ++i) hero.Update();
    EXPECT_FALSE(hero.IsHungryAlarm());
    hero.Update();  // 0 left: hungry now
    EXPECT_TRUE(hero.IsHungryAlarm());
    hero.HungryAlarmOff();
    hero.Update();  // still hungry: no new alarm
    EXPECT_FALSE(hero.IsHungryAlarm());
    EXPECT_EQ(hero.GetSatiety(), 0);

    hero.CheckDung(100);
    EXPECT_TRUE(hero.IsDung());
    EXPECT_TRUE(hero.IsDungAlarm());
    hero.DungAlarmOff();
    // The state is already set, so a second hit must not raise the alarm that was just switched
    // off.
    hero.CheckDung(100);
    EXPECT_FALSE(hero.IsDungAlarm());
    hero.Update();
    hero.Update();
    // 1 from the first CheckDung plus 1 for each of the two updates; the repeated CheckDung adds
    // nothing.
    EXPECT_EQ(hero.GetDung(), 3);
    hero.RecoverInTown();
    EXPECT_FALSE(hero.IsDung());
    EXPECT_EQ(hero.GetSatiety(), 50);

    Character baby(Kind("BABY"));  // SATIETY 0: never hungry
    for (int i = 0; i < 3; ++i) baby.Update();
    EXPECT_FALSE(baby.IsHungry());
    EXPECT_FALSE(baby.IsHungryAlarm());
    baby.CheckDung(0);
    EXPECT_FALSE(baby.IsDung());
}

TEST(Character, ExperienceAcrossSeveralLevelsWithATalent) {
    test::DataFixture data;
    Character hero(Kind("HERO"));  // SLASH:2 (levelled) and TALENT_SLASH
    hero.AddExp(80);
    EXPECT_EQ(hero.GetLevel(), 1);
    // 80 + 250 = 330 pays for three levels at 100 each and leaves 30. The talent doubles the gain
    // of SLASH to 2 per level, hence + 6.
    hero.AddExp(250);
    EXPECT_EQ(hero.GetExp(), 30);
    EXPECT_EQ(hero.GetLevel(), 4);
    EXPECT_EQ(hero.GetSkill("SLASH")->GetLevel(), 2 + 6);
    EXPECT_EQ(hero.GetSkill("TALENT_SLASH")->GetLevel(), 1);  // no levels

    Character father(Kind("FATHER"));  // no talent: one level of skill per level
    // The price is still 100 at level 5: 199 buys one level and leaves 99.
    father.AddExp(199);
    EXPECT_EQ(father.GetSkill("SLASH")->GetLevel(), 6);
    EXPECT_EQ(father.GetExp(), 99);
    father.RandomLevelUp(0);
    EXPECT_EQ(father.GetSkill("SLASH")->GetLevel(), 6);
}

TEST(Character, SkillsSlotsLoveAndLocks) {
    test::DataFixture data;
    Character hero(Kind("HERO"));
    // Parsing replaces the starting skills. A missing level reads as 1, an unreadable one as 0,
    // the unknown NOPE is dropped and the second HEAL is kept as its own entry.
    hero.ParseSkill("SLASH:2 HEAL FINAL_BLOW:x NOPE:4 HEAL:3");
    EXPECT_EQ(hero.SkillListToString(), "SLASH:2 HEAL:1 FINAL_BLOW:0 HEAL:3");
    EXPECT_EQ(hero.GetSkillMax(), 4);
    EXPECT_TRUE(hero.IsSkillFull());
    // Love stops at 5 although it is raised seven times, and by then the limit has grown from 4
    // skills to 5.
    for (int i = 0; i < 7; ++i) hero.IncreaseLove();
    EXPECT_EQ(hero.GetLove(), 5);
    EXPECT_EQ(hero.GetSkillMax(), 5);
    // WISDOM raises the limit by two, from 5 to 7.
    hero.GetSkillList().push_back(std::make_unique<Skill>(SkillKind("WISDOM"), 1));
    EXPECT_EQ(hero.GetSkillMax(), 7);
    // One call removes both HEAL entries and returns 3, not their sum of 4. With nothing left to
    // remove the result is 0.
    EXPECT_EQ(hero.RemoveSkill("HEAL"), 3);
    EXPECT_FALSE(hero.HasSkill("HEAL"));
    EXPECT_EQ(hero.RemoveSkill("HEAL"), 0);

    // A locked skill stays in the list and in the saved string, but HasSkill and the attack list
    // pass over it.
    hero.GetSkill("SLASH")->Lock();
    EXPECT_FALSE(hero.HasSkill("SLASH"));
    EXPECT_TRUE(hero.GetAttackSkillList().empty());
    EXPECT_EQ(hero.SkillListToString(), "SLASH:2 FINAL_BLOW:0 WISDOM:1");  // still saved
    // A fixed seed makes the random picks repeat from run to run. However often it is called here,
    // forgetting must not shrink the list.
    std::srand(1);
    for (int i = 0; i < 20; ++i) hero.ForgetRandomSkill();
    EXPECT_EQ(hero.GetSkillList().size(), 3u);
}

TEST(Character, PowerAndExpectedDamage) {
    test::DataFixture data;
    Character hero(Kind("HERO"));        // SP 20
    // Power comes from the level of the skill passed in, 4 here, not from the hero's own SLASH at
    // level 2.
    Skill slash(SkillKind("SLASH"), 4);  // costs 5 SP
    struct Case {
        int sp;
        bool halfSp, know;
        int power;
    } cases[] = {
        {20, false, false, 6},  // enough SP: 4 * 3 / 2
        {5, false, false, 2},   // exactly the cost is not enough: 4 / 2
        {0, true, false, 6},    // HALF_SP counts as enough
        {20, false, true, 12},  // knowledge doubles first
    };
    for (const auto& c : cases) {
        Character attacker(Kind("HERO"));
        // Adding the difference sets SP to the exact value of the case, for example 5 - 20 = -15.
        attacker.AddSp(c.sp - attacker.GetSp());
        if (c.halfSp) attacker.GetSkillList().push_back(std::make_unique<Skill>(SkillKind("HALF_SP"), 1));
        if (c.know) attacker.GetSkillList().push_back(std::make_unique<Skill>(SkillKind("KNOW_SLASH"), 1));
        EXPECT_EQ(attacker.GetPower(&slash), c.power) << c.sp;
    }
    EXPECT_EQ(hero.GetPower(nullptr), 0);
    Skill heal(SkillKind("HEAL"), 3);  // no SP cost: the level itself
    EXPECT_EQ(hero.GetPower(&heal), 3);

    // Both weapons add their full value to the power, so they are put on only after the
    // bare-handed checks. The item count acts as a grade: SWORD at 3 gives 10 plus two steps of 4,
    // which is 18.
    hero.EquipWeapon(MakeItem("SWORD", 3));  // 10 + 2 * 4
    hero.EquipWeapon2(MakeItem("AXE", 1));   // 20
    EXPECT_EQ(hero.GetPower(&slash), 6 + 18 + 20);

    Character defender(Kind("SON"));
    EXPECT_EQ(defender.ExpectDamage(&hero, &slash), 44);
    defender.GetSkillList().push_back(std::make_unique<Skill>(SkillKind("ENDURE_SLASH"), 1));
    EXPECT_EQ(defender.ExpectDamage(&hero, &slash), 8);
    // Armour is subtracted after the skill's reduction: 8 - 9 would be negative, and the result is
    // held at 1. Without an attacker it is 0 instead.
    defender.EquipArmor(MakeItem("MAIL", 4));  // 3 + 3 * 2
    EXPECT_EQ(defender.ExpectDamage(&hero, &slash), 1);
    EXPECT_EQ(defender.ExpectDamage(nullptr, &slash), 0);
}

TEST(Character, SaveRecordRoundTrip) {
    test::DataFixture data;
    Character hero(Kind("HERO"), 6);
    hero.AddExp(42);
    hero.Damage(30);
    hero.IncreaseLove();
    hero.IncreaseStudyCount();
    hero.IncreaseAlbaCount();
    hero.SetEnding(1);
    hero.EquipWeapon(MakeItem("SWORD", 2));
    hero.EquipArmor(MakeItem("MAIL", 1));
    // Hunger and dung are moved off their defaults so that the loaded character can show that
    // neither is carried over by the record.
    hero.AddSatiety(-45);
    hero.CheckDung(100);
    const Json::Value record = hero.ToJsonData();
    EXPECT_FALSE(record.isMember("WEAPON2"));
    EXPECT_FALSE(record.isMember("SATIETY"));

    Character loaded(record);
    // Comparing the whole record again covers the fields that have no check of their own, such as
    // the study and alba counts and the ending.
    EXPECT_EQ(loaded.ToJsonData(), record);
    EXPECT_EQ(loaded.GetHp(), hero.GetHp());
    EXPECT_EQ(loaded.GetEquipedWeapon()->GetCount(), 2);
    EXPECT_EQ(loaded.GetSatiety(), 50);  // full again after loading
    EXPECT_FALSE(loaded.IsDung());

    Json::Value odd = record;
    odd["WEAPON"]["ID"] = "GONE";  // a kind the catalog no longer has is not worn
    odd["ARMOR"] = Json::Value();
    Character partial(odd);
    EXPECT_EQ(partial.GetEquipedWeapon(), nullptr);
    EXPECT_EQ(partial.GetEquipedArmor(), nullptr);
}

TEST(Skill, Texts) {
    test::DataFixture data;
    Skill slash(SkillKind("SLASH"), 3);
    EXPECT_EQ(slash.GetSkillString(), "베기 Lv.3");
    // The help text ends with a line for the SP cost, while the short help is the first line
    // alone.
    EXPECT_EQ(slash.GetHelp(), "치유 연계\n둘째 줄\n(SP - 5)");
    EXPECT_EQ(slash.GetShortHelp(), "치유 연계");
    Skill heal(SkillKind("HEAL"), 3);
    // HEAL shows its name without a level, even at level 3.
    EXPECT_EQ(heal.GetSkillString(), "치유");
    EXPECT_EQ(Skill(nullptr, 1).GetSkillString(), "");
}
