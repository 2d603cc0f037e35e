/*
 * Answers come from playing the fight out, not from a formula: PredictFight runs the battle rules
 * on two copies and reads the outcome off them. Ranked does so once for each standing member and
 * sorts the results, which FightersByOdds and BestFighter then unwrap. HpToWin and Beatable reduce
 * the odds to a percentage or a yes or no. Nothing is cached, so each call fights again.
 */
#include "autoplay/BattleSense.h"

#include <algorithm>
#include <memory>

#include "dungeon/battle/BattleRules.h"
#include "state/Character.h"
#include "state/Skill.h"

namespace autoplay {

namespace {
// A copy of a character as the battle sees it: level, points, skills (locks too), equipment and
// the hunger that wakes a hungry soul.
std::unique_ptr<Character> Copy(const Character& original) {
    auto copy = std::make_unique<Character>(original.ToJsonData());
    copy->AddSatiety(original.GetSatiety() - copy->GetSatiety());
    const auto& from = original.GetSkillList();
    auto& to = copy->GetSkillList();
    // Locks are matched by position, so both lists must hold the skills in the same order.
    for (size_t i = 0; i < from.size() && i < to.size(); ++i)
        if (from[i] && to[i] && from[i]->IsLock()) to[i]->Lock();
    return copy;
}
}  // namespace

Odds PredictFight(const Character& fighter, const Character& enemy, bool fullHp) {
    Odds odds;
    auto f = Copy(fighter);
    if (fullHp) f->AddHp(f->GetHpMax());
    auto e = Copy(enemy);
    // At least 1, since Ranked and HpToWin divide by these maxima without a check.
    odds.hpMax = fighter.GetHpMax() > 0 ? fighter.GetHpMax() : 1;
    odds.enemyHpMax = enemy.GetHpMax() > 0 ? enemy.GetHpMax() : 1;
    const int result = battle::Fight(*f, *e, 200, [] { return 99; });
    // A result of 0 counts as a loss too, and hpLeft is then 0 whatever the copy still has.
    odds.win = result > 0;
    odds.hpLeft = odds.win ? f->GetHp() : 0;
    odds.enemyHpLeft = e->GetHp();
    return odds;
}

namespace {
std::vector<std::pair<Odds, Character*>> Ranked(const std::vector<Character*>& party, const Character& enemy,
                                                bool fullHp) {
    std::vector<std::pair<Odds, Character*>> ranked;
    for (Character* member : party)
        if (member && member->GetHp() > 0) ranked.emplace_back(PredictFight(*member, enemy, fullHp), member);
    // A win before a loss; among wins the most HP left, among losses the enemy left weakest.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        const Odds &x = a.first, &y = b.first;
        if (x.win != y.win) return x.win;
        if (x.win) return x.Margin() > y.Margin();
        // Whole percents: 61 and 60 left of 200 both give 30, and the stable sort keeps such ties
        // in party order.
        return x.enemyHpLeft * 100 / x.enemyHpMax < y.enemyHpLeft * 100 / y.enemyHpMax;
    });
    return ranked;
}
}  // namespace

std::vector<Character*> FightersByOdds(const std::vector<Character*>& party, const Character& enemy,
                                       bool fullHp) {
    std::vector<Character*> order;
    for (const auto& entry : Ranked(party, enemy, fullHp)) order.push_back(entry.second);
    return order;
}

Character* BestFighter(const std::vector<Character*>& party, const Character& enemy, Odds* odds,
                       bool fullHp) {
    const auto ranked = Ranked(party, enemy, fullHp);
    // With nobody standing the caller's odds are still overwritten, by a loss whose Margin is -1.
    if (odds) *odds = ranked.empty() ? Odds{} : ranked.front().first;
    return ranked.empty() ? nullptr : ranked.front().second;
}

int HpToWin(const Character& fighter, const Character& enemy) {
    const Odds odds = PredictFight(fighter, enemy, true);
    if (!odds.win) return 101;
    const int lost = std::max(odds.hpMax - odds.hpLeft, 0);
    // Rounded up so the share is never too small: 41 lost of 120 is 34.2 percent and gives 35.
    return std::min(100, (lost * 100 + odds.hpMax - 1) / odds.hpMax);
}

bool Beatable(const std::vector<Character*>& party, const Character& enemy, int margin) {
    Odds odds;
    return BestFighter(party, enemy, &odds) && odds.win && odds.Margin() >= margin;
}

}  // namespace autoplay
