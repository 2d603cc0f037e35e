// The bot at the festivals: the boat race steered, the other games played.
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
#include "festival/CardSprite.h"
#include "frame/core/GameState.h"
#include "state/Character.h"
#include "state/GameData.h"

namespace autoplay {

Bot::Act Bot::Festival(const Screen& screen) {
    if (IsScene(screen, "9") && !screen.FindPrefix("lane", "lanes").empty()) {
        // The boat race: keep to a lane with no vortex ahead, and change lanes only to dodge one.
        const auto boats = VisibleNodes(screen.scene, "boat");
        const auto lanes = screen.FindPrefix("lane", "lanes");
        if (boats.empty()) return Wait(kIdleFrames);
        const eng::Vec2 boat = boats.front().second;
        const auto laneOf = [&](float y) {
            const Tappable* best = nullptr;
            for (const Tappable* lane : lanes) {
                const float half = lane->node->getContentSize().height * 0.5f;
                if (std::abs(lane->at.y - y) <= half) best = lane;
            }
            return best;
        };
        std::map<const Tappable*, float> danger;  // the nearest vortex ahead in each lane
        for (const auto& [node, at] : VisibleNodes(screen.scene, "vortex")) {
            (void)node;
            const float ahead = at.x - boat.x;
            if (ahead < -40.0f || ahead > 520.0f) continue;
            if (const Tappable* lane = laneOf(at.y)) {
                auto it = danger.find(lane);
                if (it == danger.end() || ahead < it->second) danger[lane] = ahead;
            }
        }
        const Tappable* mine = laneOf(boat.y);
        if (mine && !danger.count(mine)) return Wait(kIdleFrames);
        const Tappable* best = nullptr;
        float bestScore = -1e9f;
        for (const Tappable* lane : lanes) {
            const float ahead = danger.count(lane) ? danger[lane] : 10000.0f;
            const float score = ahead - (mine ? std::abs(lane->at.y - mine->at.y) * 0.1f : 0.0f);
            if (score > bestScore) {
                bestScore = score;
                best = lane;
            }
        }
        return best && best != mine ? Tap(best) : Wait(kIdleFrames);
    }
    if (IsScene(screen, "8")) {
        if (Act act = FoodMove(screen); act.kind != Act::NONE) return act;
    }
    if (IsScene(screen, "13")) {
        if (const Tappable* start = screen.Find("start", "card_game")) return Tap(start);
        if (Act act = CardMove(screen); act.kind != Act::NONE) return act;
        if (!screen.FindPrefix("hand", "card_game").empty()) return Wait(kIdleFrames);
    }
    std::vector<const Tappable*> moves;
    for (const char* prefix : {"lane", "hand", "cell"})
        for (const Tappable* item : screen.FindPrefix(prefix)) moves.push_back(item);
    if (!moves.empty()) return Tap(moves[static_cast<size_t>(Random(static_cast<int>(moves.size())))]);
    return Anything(screen, {"quit", "cancel", "back", "help", "reshuffle", "forgive"});
}

// The food-eating contest: walk to the food the hero reaches before any rival, the nearest such
// (or the nearest of all when the rivals are nearer to every one).
Bot::Act Bot::FoodMove(const Screen& screen) {
    const std::vector<const Tappable*> cells = screen.FindPrefix("cell", "markers");
    const auto heroes = VisibleNodes(screen.scene, "hero");
    if (cells.empty() || heroes.empty()) return Act{};
    const eng::Vec2 hero = heroes.front().second;
    std::vector<eng::Vec2> rivals;
    for (const auto& [node, at] : VisibleNodes(screen.scene, "")) {
        const std::string& name = node->getName();
        if (name == "1" || name == "2" || name == "3") rivals.push_back(at);
    }
    const auto steps = [](const eng::Vec2& a, const eng::Vec2& b) {
        return (std::abs(a.x - b.x) + std::abs(a.y - b.y)) / 64.0f;
    };
    const Tappable* best = nullptr;
    float bestScore = 1e9f;
    for (const auto& [node, at] : VisibleNodes(screen.scene, "food")) {
        (void)node;
        const Tappable* cell = nullptr;
        for (const Tappable* c : cells)
            if (steps(c->at, at) < 0.3f) cell = c;
        if (!cell || Tried(screen, cell->path)) continue;
        const float mine = steps(hero, at);
        float theirs = 1e9f;
        for (const eng::Vec2& rival : rivals) theirs = std::min(theirs, steps(rival, at));
        // First the foods the hero is sure to reach first, nearest first; then the rest.
        const float score = mine < theirs ? mine : 100.0f + mine;
        if (score < bestScore) {
            bestScore = score;
            best = cell;
        }
    }
    return best ? Tap(best) : Act{};
}

// The card game: the card whose trick pays best on average against the cards still unseen.
Bot::Act Bot::CardMove(const Screen& screen) {
    const std::vector<const Tappable*> hands = screen.FindPrefix("hand", "card_game");
    if (hands.empty() || !screen.Shows("select")) return Act{};
    std::vector<int> unseen;
    std::map<std::string, int> mine;
    std::set<int> known;
    for (const auto& [node, at] : VisibleNodes(screen.scene, "card")) {
        (void)at;
        auto* card = dynamic_cast<CardSprite*>(node);
        if (!card || card->getName().size() != 5) continue;  // "card0" to "card4"
        known.insert(card->GetPoint());
        if (!card->IsUsed()) mine["hand" + card->getName().substr(4)] = card->GetPoint();
    }
    for (const auto& [node, at] : VisibleNodes(screen.scene, "opponent")) {
        (void)at;
        auto* card = dynamic_cast<CardSprite*>(node);
        if (card && card->IsUsed() && card->IsOpen()) known.insert(card->GetPoint());
    }
    for (int point = 1; point <= 12; ++point)
        if (!known.count(point)) unseen.push_back(point);
    const Tappable* best = nullptr;
    double bestValue = -1e9;
    for (const Tappable* hand : hands) {
        const auto it = mine.find(hand->name);
        if (it == mine.end() || Tried(screen, hand->path)) continue;
        double value = 0.0;
        for (int other : unseen) value += it->second > other ? it->second + other : -(it->second + other);
        if (!unseen.empty()) value /= static_cast<double>(unseen.size());
        if (value > bestValue) {
            bestValue = value;
            best = hand;
        }
    }
    return best ? Tap(best) : Act{};
}

}  // namespace autoplay
