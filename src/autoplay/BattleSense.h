#pragma once

// What the bot foresees of a tower battle: the fight played out by the battle rules on copies of
// the two sides, so nothing of the run changes and the game's random draws are left alone.
#include <vector>

class Character;

namespace autoplay {

struct Odds {
    bool win = false;
    int hpLeft = 0;       // the fighter's HP after the fight (0 when it falls)
    int hpMax = 1;        // the fighter's maximum HP
    int enemyHpLeft = 0;  // what the enemy keeps when the fighter falls
    int enemyHpMax = 1;
    // The share of the fighter's HP left after a won fight, in percent (-1 for a lost one).
    int Margin() const { return win ? hpLeft * 100 / (hpMax > 0 ? hpMax : 1) : -1; }
};

// The fight of the member against the enemy as the battle panel plays it, from their HP now (or the
// member at its full HP); an opening assassination is not counted on.
Odds PredictFight(const Character& fighter, const Character& enemy, bool fullHp = false);

// The members of the party still standing, the one who fares best against the enemy first (a win
// with the most HP left, else the loss that leaves the enemy weakest).
std::vector<Character*> FightersByOdds(const std::vector<Character*>& party, const Character& enemy,
                                       bool fullHp = false);

// The member of the party who fares best against the enemy (a win with the most HP left, else the
// loss that leaves the enemy weakest); nullptr for an empty party.
Character* BestFighter(const std::vector<Character*>& party, const Character& enemy, Odds* odds = nullptr,
                       bool fullHp = false);

// The share of its HP (in percent) the fighter needs when the fight begins to beat the enemy, as
// foreseen from its full HP: the blows it takes do not depend on the HP it starts with. 101 when it
// loses even at full HP.
int HpToWin(const Character& fighter, const Character& enemy);

// Whether the fight is worth taking: won with at least `margin` percent of the fighter's HP left.
bool Beatable(const std::vector<Character*>& party, const Character& enemy, int margin);

}  // namespace autoplay
