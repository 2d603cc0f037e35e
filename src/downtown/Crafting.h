#pragma once

#include <vector>

class GameData;
class Item;
class ItemData;

// The recipe rules shared by the forge, the kitchen and the upgrade bench. The check and the
// payment walk the same list, so a recipe that shows as makeable is always paid in full.
namespace crafting {

struct Need {
    ItemData* kind = nullptr;
    int count = 0;
};

// The materials of a kind, each count multiplied by `times` (an upgrade of a piece of count c
// pays c times the recipe). Entries naming no item kind are left out.
std::vector<Need> Needs(const ItemData* kind, int times = 1);

// How much of a material the family holds in its items (not what members carry). Weapons and
// armour never stack: they count by pieces, whatever their upgrade level. `except` is a piece
// that does not count (the one being upgraded).
int OwnedAmount(const GameData& game, const ItemData* kind, const Item* except = nullptr);

// Every need is covered (an empty list is).
bool HasMaterials(const GameData& game, const std::vector<Need>& needs, const Item* except = nullptr);

// How many times the whole list can be paid; 0 when no need has a count above 0.
int AffordableTimes(const GameData& game, const std::vector<Need>& needs);

// Takes `times` x each need from the family's items: a stack loses that many units, and that
// many pieces of a weapon or armour are removed whole, the least upgraded first.
void PayMaterials(GameData& game, const std::vector<Need>& needs, int times = 1,
                  const Item* except = nullptr);

}  // namespace crafting
