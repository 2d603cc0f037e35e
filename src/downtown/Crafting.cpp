/*
 * Works out what a recipe needs, what the family owns of it and what is taken as payment. Needs
 * turns a kind into a list that the check and payment functions then walk, and equipment is
 * counted by pieces while other goods are counted by the size of their stack.
 */
#include "downtown/Crafting.h"

#include <algorithm>
#include <climits>

#include "catalog/ItemData.h"
#include "state/GameData.h"
#include "state/Item.h"

namespace crafting {

namespace {
// Products are computed as long long and limited here, so a huge count stops at INT_MAX instead of
// overflowing and a negative one becomes 0.
int Clamp(long long value) {
    return static_cast<int>(std::clamp<long long>(value, 0, INT_MAX));
}

// The family's pieces of an equipment kind, least upgraded first.
std::vector<Item*> PiecesOf(const GameData& game, const ItemData* kind, const Item* except) {
    std::vector<Item*> pieces;
    for (const auto& item : game.GetItemList())
        if (item->GetData() == kind && item.get() != except) pieces.push_back(item.get());
    // The sort is stable: pieces with equal counts keep their order in the item list, so the
    // choice of what is used up is predictable.
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const Item* a, const Item* b) { return a->GetCount() < b->GetCount(); });
    return pieces;
}
}  // namespace

std::vector<Need> Needs(const ItemData* kind, int times) {
    std::vector<Need> needs;
    if (!kind) return needs;
    for (const auto& [material, count] : kind->GetMaterialList())
        if (material) needs.push_back({material, Clamp(static_cast<long long>(count) * times)});
    return needs;
}

int OwnedAmount(const GameData& game, const ItemData* kind, const Item* except) {
    if (!kind) return 0;
    if (kind->IsEquipment()) return static_cast<int>(PiecesOf(game, kind, except).size());
    const Item* owned = game.FindItem(kind);
    // A stack that is itself the excluded item counts as nothing owned.
    return owned && owned != except ? owned->GetCount() : 0;
}

bool HasMaterials(const GameData& game, const std::vector<Need>& needs, const Item* except) {
    return std::all_of(needs.begin(), needs.end(),
                       [&](const Need& n) { return OwnedAmount(game, n.kind, except) >= n.count; });
}

int AffordableTimes(const GameData& game, const std::vector<Need>& needs) {
    // -1 means no need has set a limit yet. Owning 7 where 2 are needed allows 3 times, and 4
    // where 4 are needed allows 1, so the result is 1.
    int times = -1;
    for (const Need& n : needs) {
        // A need of zero sets no limit and would otherwise divide by zero.
        if (n.count <= 0) continue;
        const int possible = OwnedAmount(game, n.kind) / n.count;
        times = times < 0 ? possible : std::min(times, possible);
    }
    return std::max(times, 0);
}

void PayMaterials(GameData& game, const std::vector<Need>& needs, int times, const Item* except) {
    for (const Need& n : needs) {
        const int amount = Clamp(static_cast<long long>(n.count) * times);
        if (amount <= 0) continue;
        if (n.kind->IsEquipment()) {
            // The pieces are gathered and sorted before the first drop, so nothing is removed
            // while the item list is being walked.
            std::vector<Item*> pieces = PiecesOf(game, n.kind, except);
            const size_t take = std::min(pieces.size(), static_cast<size_t>(amount));
            for (size_t i = 0; i < take; ++i) game.DropItem(pieces[i], 1);
        } else if (Item* owned = game.FindItem(n.kind)) {
            game.DropItem(owned, amount);
        }
    }
}

}  // namespace crafting
