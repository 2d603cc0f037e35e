#pragma once

#include <functional>

class Character;
class Skill;

// The arithmetic of a battle, apart from its screen: which skill a side strikes with, what the blow
// takes and gives, and the experience a victory earns. The battle panel draws what these decide;
// the balance tool fights with them alone.
namespace battle {

struct Blow {
    Skill* skill = nullptr;  // nullptr: the attacker had no attack skill and struck no blow
    int strength = 0;        // the blow as shown: the damage after the skill effects, at least 1
    int drained = 0;         // what the attacker won back by blood sucking
};

// The attacker's attack skill with the highest expected damage against the defender (the first on
// a tie) and that damage; nullptr when it has none.
Skill* ChooseSkill(const Character& attacker, const Character& defender, int* expected);

// A draw of 0 .. 99 for the assassin's chance; by default the game's random generator.
using Roll = std::function<int()>;

// One blow of the attacker on the defender in the given exchange (0 is the opening one, where
// blitz and assassin act), with every skill effect and cost applied to both characters.
Blow Strike(Character& attacker, Character& defender, int exchange, const Roll& roll = nullptr);

// The experience a victory over the loser gives the winner: 5 x (base + level gap up to 9), at
// least the floor; base 5 and floor 15 in a challenge run, 1 and 1 otherwise.
int VictoryExperience(int winnerLevel, int loserLevel, bool challenge);

// A whole fight of the fighter against the enemy, as the panel plays it (without FEAR's forgetting
// or the rewards): 1 the fighter wins, -1 it falls, 0 neither side could strike. At most
// maxExchanges exchanges (then 0).
int Fight(Character& fighter, Character& enemy, int maxExchanges = 1000, const Roll& roll = nullptr);

}  // namespace battle
