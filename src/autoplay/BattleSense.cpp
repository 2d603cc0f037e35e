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
    odds.hpMax = fighter.GetHpMax() > 0 ? fighter.GetHpMax() : 1;
    odds.enemyHpMax = enemy.GetHpMax() > 0 ? enemy.GetHpMax() : 1;
    const int result = battle::Fight(*f, *e, 200, [] { return 99; });
    odds.win = result > 0;
    odds.hpLeft = odds.win ? f->GetHp() : 0;
    odds.enemyHpLeft = e->GetHp();
    return odds;
}

Character* BestFighter(const std::vector<Character*>& party, const Character& enemy, Odds* odds,
                       bool fullHp) {
    Character* best = nullptr;
    Odds bestOdds;
    for (Character* member : party) {
        if (!member || member->GetHp() <= 0) continue;
        const Odds o = PredictFight(*member, enemy, fullHp);
        bool better = !best;
        if (!better && o.win != bestOdds.win) better = o.win;
        if (!better && o.win && bestOdds.win) better = o.Margin() > bestOdds.Margin();
        if (!better && !o.win && !bestOdds.win)
            better = o.enemyHpLeft * 100 / o.enemyHpMax < bestOdds.enemyHpLeft * 100 / bestOdds.enemyHpMax;
        if (better) {
            best = member;
            bestOdds = o;
        }
    }
    if (odds) *odds = bestOdds;
    return best;
}

int HpToWin(const Character& fighter, const Character& enemy) {
    const Odds odds = PredictFight(fighter, enemy, true);
    if (!odds.win) return 101;
    const int lost = std::max(odds.hpMax - odds.hpLeft, 0);
    return std::min(100, (lost * 100 + odds.hpMax - 1) / odds.hpMax);
}

bool Beatable(const std::vector<Character*>& party, const Character& enemy, int margin) {
    Odds odds;
    return BestFighter(party, enemy, &odds) && odds.win && odds.Margin() >= margin;
}

}  // namespace autoplay
