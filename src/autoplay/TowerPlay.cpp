// The bot in the tower: the party's state, the floor's way and its fights.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "autoplay/Autoplay.h"
#include "autoplay/BotUtil.h"
#include "catalog/CharacterData.h"
#include "catalog/UnitData.h"
#include "dungeon/grid/Unit.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/ScriptRunner.h"
#include "engine/core/TransitionFade.h"
#include "engine/render/Label.h"
#include "frame/core/GameState.h"
#include "state/Character.h"
#include "state/GameData.h"

namespace autoplay {

bool Bot::PartyWorn() const {
    GameData* game = Game();
    if (!game) return false;
    int worn = 0, party = 0;
    bool hungry = false;
    for (Character* member : game->GetDungeonInfo().party) {
        ++party;
        if (HpPercent(*member) < 25) ++worn;
        const int full = member->GetData() ? member->GetData()->GetSatietyMax() : 0;
        if (full > 0 && member->GetSatiety() * 4 < full) hungry = true;
    }
    return party > 0 && (worn * 2 >= party || hungry);
}

// One tower floor: fight what stands next to the party, take the stair, pick up what lies about,
// and go home when the party is worn out.
Bot::Act Bot::Tower(const Screen& screen) {
    if (screen.Find("fight", "battle")) return Tap(screen.Find("fight", "battle"));
    GameData* game = Game();
    int dung = 0;
    if (game)
        for (Character* member : game->GetDungeonInfo().party) dung = std::max(dung, member->GetDung());
    // Worn out or starving: home, except from the last tower, which has no way home.
    if (PartyWorn() && Asset("STAGE") != 6) {
        Act act = Pick(screen, {screen.Find("quit", "buttons")});
        if (act.kind != Act::NONE) return act;
    }
    // The figures on the map, as drawn.
    std::vector<const Unit*> units;
    const Unit* hero = nullptr;
    std::vector<eng::Node*> stack{screen.scene};
    while (!stack.empty()) {
        eng::Node* node = stack.back();
        stack.pop_back();
        if (!node->isVisible()) continue;
        if (auto* unit = dynamic_cast<const Unit*>(node)) {
            if (unit->getName() == "hero")
                hero = unit;
            else if (unit->IsLive() && unit->GetData())
                units.push_back(unit);
        }
        for (eng::Node* child : node->getChildren()) stack.push_back(child);
    }
    const auto tileOf = [&](int x, int y) {
        return screen.Find("tile_" + std::to_string(x) + "_" + std::to_string(y), "tiles");
    };
    std::vector<const Tappable*> order;
    const int floor = Asset("LAST_FLOOR") + 1000 * Asset("STAGE");
    if (floor != visitedFloor_) {
        visited_.clear();
        visitedFloor_ = floor;
    }
    if (hero) {
        const int hx = hero->GetMapX(), hy = hero->GetMapY();
        visited_.insert({hx, hy});
        const auto distance = [&](const Unit* u) {
            return std::abs(u->GetMapX() - hx) + std::abs(u->GetMapY() - hy);
        };
        std::stable_sort(units.begin(), units.end(),
                         [&](const Unit* a, const Unit* b) { return distance(a) < distance(b); });
        const auto add = [&](UnitData::Type type, int maxDistance) {
            for (const Unit* u : units)
                if (u->GetData()->GetType() == type && distance(u) <= maxDistance)
                    order.push_back(tileOf(u->GetMapX(), u->GetMapY()));
        };
        // A full belly of dung ends the climb at 66: the toilet first when it is on the floor.
        if (dung >= 35)
            for (const Unit* u : units)
                if (u->getName() == "TOILET") order.push_back(tileOf(u->GetMapX(), u->GetMapY()));
        add(UnitData::TYPE_ENEMY, 1);
        add(UnitData::TYPE_ITEM, 2);
        add(UnitData::TYPE_STAIR, 99);
        add(UnitData::TYPE_ITEM, 99);
        add(UnitData::TYPE_DOOR, 99);
        add(UnitData::TYPE_ENEMY, 99);
        add(UnitData::TYPE_NPC, 99);
    }
    Act act = Pick(screen, order);
    if (act.kind != Act::NONE) return act;
    // Nothing known to head for: explore, the cells the party has not stood on first and the far
    // ones before the near (every step costs the party's food), then the way home.
    std::vector<const Tappable*> tiles = screen.FindPrefix("tile_", "tiles");
    if (!tiles.empty()) {
        std::shuffle(tiles.begin(), tiles.end(), rng_);
        if (hero) {
            const auto cellOf = [](const Tappable* t) {
                int x = 0, y = 0;
                std::sscanf(t->name.c_str(), "tile_%d_%d", &x, &y);
                return std::pair<int, int>(x, y);
            };
            const int hx = hero->GetMapX(), hy = hero->GetMapY();
            std::stable_sort(tiles.begin(), tiles.end(), [&](const Tappable* a, const Tappable* b) {
                const auto ca = cellOf(a), cb = cellOf(b);
                const bool va = visited_.count(ca) > 0, vb = visited_.count(cb) > 0;
                if (va != vb) return !va;
                return std::abs(ca.first - hx) + std::abs(ca.second - hy) >
                       std::abs(cb.first - hx) + std::abs(cb.second - hy);
            });
        }
        act = Pick(screen, tiles);
        if (act.kind != Act::NONE) return act;
    }
    return Pick(screen, {screen.Find("cancel", "buttons"), screen.Find("quit", "buttons")});
}

}  // namespace autoplay
