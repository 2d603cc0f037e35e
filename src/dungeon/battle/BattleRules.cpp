/*
 * Works out blows directly on the two characters, so HP and SP change as each one lands. Strike
 * takes its base damage from ChooseSkill, multiplies it, floors it at 1, then drains, cuts for
 * iron body and charges the SP. Fight lets both sides Strike in turn and passes the exchange
 * number that enables the opening skills.
 */
#include "dungeon/battle/BattleRules.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "catalog/SkillData.h"
#include "state/Character.h"
#include "state/Skill.h"

namespace battle {
namespace {
// The SP cost of a skill the character has, or -1 when it lacks it.
int CostOf(const Character& member, const char* id) {
    const Skill* skill = member.GetSkill(id);
    return skill && skill->GetData() ? skill->GetData()->GetSp() : -1;
}

// Charges the skill's cost when the character has it and the SP; answers whether it was paid.
bool PayFor(Character& member, const char* id) {
    const int cost = CostOf(member, id);
    if (cost < 0 || member.GetSp() < cost) return false;
    member.AddSp(-cost);
    return true;
}
}  // namespace

Skill* ChooseSkill(const Character& attacker, const Character& defender, int* expected) {
    Skill* chosen = nullptr;
    int best = 0;
    // The first skill is taken whatever its value, so a side whose skills all expect 0 damage
    // still strikes.
    for (Skill* skill : attacker.GetAttackSkillList()) {
        const int value = defender.ExpectDamage(&attacker, skill);
        if (!chosen || value > best) {
            chosen = skill;
            best = value;
        }
    }
    if (expected) *expected = best;
    return chosen;
}

Blow Strike(Character& a, Character& d, int exchange, const Roll& roll) {
    Blow blow;
    int damage = 0;
    blow.skill = ChooseSkill(a, d, &damage);
    if (!blow.skill) return blow;
    // Only one soul counts: with both active, 10 becomes 30, not 60.
    if (a.IsDung() && a.HasSkill("DUNG_SOUL"))
        damage *= 3;
    else if (a.IsHungry() && a.HasSkill("HUNGRY_SOUL"))
        damage *= 2;
    if (exchange == 0) {
        if (PayFor(a, "BLITZ")) damage *= a.HasSkill("KNOW_BLITZ") ? 6 : 3;
        // The SP is spent before the draw, so a failed attempt costs as much as a kill.
        if (PayFor(a, "ASSASSIN")) {
            const int chance = a.HasSkill("KNOW_ASSASSIN") ? 20 : 10;
            const int draw = roll ? roll() : std::rand() % 100;
            if (draw < chance && !d.HasSkill("ENDURE_ASSASSIN")) damage = 999999;
        }
    }
    blow.strength = std::max(damage, 1);
    // A side felled earlier in the exchange must not revive itself with its answer. The drain
    // ignores iron body: a blow of 25 returns 2, though iron body lets only 17 through.
    if (a.GetHp() > 0 && a.HasSkill("BLOOD_SUCKING") && blow.strength >= 10) {
        blow.drained = blow.strength / 10;
        a.AddHp(blow.drained);
    }
    // Damage always takes at least 1 HP, also when iron body turns a blow of 1 into 0.
    d.Damage(d.HasSkill("IRON_BODY") ? blow.strength * 7 / 10 : blow.strength);
    if (blow.skill->GetData()) a.AddSp(-blow.skill->GetData()->GetSp());
    return blow;
}

int VictoryExperience(int winnerLevel, int loserLevel, bool challenge) {
    const int base = challenge ? 5 : 1;
    const int least = challenge ? 15 : 1;
    const int gap = std::min(loserLevel - winnerLevel, 9);
    // Level 10 beating level 5 outside a challenge gives 5 x (1 - 5) = -20, which the floor lifts
    // to 1.
    return std::max(5 * (base + gap), least);
}

int Fight(Character& fighter, Character& enemy, int maxExchanges, const Roll& roll) {
    for (int exchange = 0; exchange < maxExchanges; ++exchange) {
        // HP is read only between exchanges: a fallen enemy still answers, and if both are down
        // the fighter has lost.
        if (fighter.GetHp() <= 0) return -1;
        if (enemy.GetHp() <= 0) return 1;
        const bool struck = Strike(fighter, enemy, exchange, roll).skill != nullptr;
        const bool answered = Strike(enemy, fighter, exchange, roll).skill != nullptr;
        if (!struck && !answered) return 0;
    }
    return 0;
}

}  // namespace battle
