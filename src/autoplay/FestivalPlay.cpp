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
        const auto lanes = screen.FindPrefix("lane", "lanes");
        const eng::Vec2* found = nullptr;
        const auto boats = VisibleNodes(screen.scene, "boat");  // "boat_race" too: the boat itself by name
        for (const auto& [node, at] : boats)
            if (node->getName() == "boat") found = &at;
        if (!found) return Wait(kIdleFrames);
        const eng::Vec2 boat = *found;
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
            // Far enough ahead for the fastest boat to change lanes in time.
            if (ahead < -40.0f || ahead > 1300.0f) continue;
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
        if (const Tappable* start = screen.Find("start", "card_game")) {
            // The opponent's cards shown before the game are remembered, as a player would.
            cardPreview_.clear();
            for (const auto& [node, at] : VisibleNodes(screen.scene, "opponent")) {
                (void)at;
                auto* card = dynamic_cast<CardSprite*>(node);
                if (card && card->IsOpen()) cardPreview_.insert(card->GetPoint());
            }
            // A deal worse than the reshuffle's price is dealt again (in the festival that costs one
            // of its three games too).
            if (const Tappable* again = screen.Find("reshuffle", "card_game"))
                if (!Tried(screen, again->path) && CardDealValue(screen) < -10.0) return Tap(again);
            return Tap(start);
        }
        if (Act act = CardMove(screen); act.kind != Act::NONE) return act;
        if (!screen.FindPrefix("hand", "card_game").empty()) return Wait(kIdleFrames);
    }
    std::vector<const Tappable*> moves;
    for (const char* prefix : {"lane", "hand", "cell"})
        for (const Tappable* item : screen.FindPrefix(prefix)) moves.push_back(item);
    if (!moves.empty()) return Tap(moves[static_cast<size_t>(Random(static_cast<int>(moves.size())))]);
    return Anything(screen, {"quit", "cancel", "back", "help", "reshuffle", "forgive"});
}

namespace {

// The food-eating contest as the bot foresees it: the hero walks to his targets in turn (the next
// one when a rival has eaten the current), each rival steps towards its nearest food, whoever
// stands on a food eats it. Cells are numbered x + y * 16.
struct FoodContest {
    std::vector<int> foods, rivals;
    int hero = 0;
    std::vector<char> open;                  // walkable cells
    std::map<int, std::vector<int>> toFood;  // steps from every cell to a food's cell

    static int X(int c) { return c % 16; }
    static int Y(int c) { return c / 16; }
    static int Far(int a, int b) { return std::abs(X(a) - X(b)) + std::abs(Y(a) - Y(b)); }

    void Prepare() {
        for (int food : foods) {
            std::vector<int> far(256, 1 << 20);
            std::vector<int> queue{food};
            far[static_cast<size_t>(food)] = 0;
            for (size_t i = 0; i < queue.size(); ++i)
                for (int next : Around(queue[i]))
                    if (open[static_cast<size_t>(next)] &&
                        far[static_cast<size_t>(next)] > far[static_cast<size_t>(queue[i])] + 1) {
                        far[static_cast<size_t>(next)] = far[static_cast<size_t>(queue[i])] + 1;
                        queue.push_back(next);
                    }
            toFood[food] = far;
        }
    }
    static std::vector<int> Around(int c) {
        std::vector<int> out;
        if (X(c) < 15) out.push_back(c + 1);
        if (X(c) > 0) out.push_back(c - 1);
        if (Y(c) < 15) out.push_back(c + 16);
        if (Y(c) > 0) out.push_back(c - 16);
        return out;
    }
    // The hero's next cell towards a food.
    int StepTo(int from, int food) const {
        const std::vector<int>& far = toFood.at(food);
        int best = from;
        for (int next : Around(from))
            if (open[static_cast<size_t>(next)] &&
                far[static_cast<size_t>(next)] < far[static_cast<size_t>(best)])
                best = next;
        return best;
    }
    // Plays the contest out with the hero's targets in this order (then the nearest ones);
    // answers the hero's lead over the best rival, and his count as a tie-break. A rival between
    // two foods as near may take either: it takes the first, or with `lastOfTies` the last.
    int Play(const std::vector<int>& order, bool lastOfTies) const {
        std::vector<int> left = foods, them = rivals, score(rivals.size() + 1, 0);
        int me = hero;
        size_t next = 0;
        for (int turn = 0; turn < 200 && !left.empty(); ++turn) {
            int target = -1;
            while (next < order.size() && std::find(left.begin(), left.end(), order[next]) == left.end())
                ++next;
            if (next < order.size()) {
                target = order[next];
            } else {
                int best = 1 << 20;
                for (int food : left)
                    if (toFood.at(food)[static_cast<size_t>(me)] < best)
                        best = toFood.at(food)[static_cast<size_t>(me)], target = food;
            }
            if (target < 0 || toFood.at(target)[static_cast<size_t>(me)] >= (1 << 20)) break;
            me = StepTo(me, target);
            if (auto it = std::find(left.begin(), left.end(), me); it != left.end()) {
                left.erase(it);
                ++score[0];
                if (left.empty()) break;
            }
            for (size_t r = 0; r < them.size(); ++r) {
                int nearest = -1, best = 1 << 20;
                for (int food : left)
                    if (Far(them[r], food) < best || (lastOfTies && Far(them[r], food) == best))
                        best = Far(them[r], food), nearest = food;
                if (nearest < 0) break;
                // Along the shortest way round the walls, as the rivals' path search goes.
                const std::vector<int>& far = toFood.at(nearest);
                int step = them[r];
                for (int cell : Around(them[r]))
                    if (open[static_cast<size_t>(cell)] && cell != me &&
                        far[static_cast<size_t>(cell)] < far[static_cast<size_t>(step)])
                        step = cell;
                them[r] = step;
                if (auto it = std::find(left.begin(), left.end(), step); it != left.end()) {
                    left.erase(it);
                    ++score[r + 1];
                }
            }
        }
        int lead = 1 << 20;
        for (size_t r = 1; r < score.size(); ++r) lead = std::min(lead, score[0] - score[r]);
        if (score.size() == 1) lead = score[0];
        return lead * 100 + score[0];
    }
};

}  // namespace

// The food-eating contest, one step at a time: the order of targets (every order of up to eight
// foods, else of the first four) that plays out best, both ways a rival may break a tie, against
// rivals who head for their nearest food; then a step towards the first of them.
Bot::Act Bot::FoodMove(const Screen& screen) {
    FoodContest game;
    game.open.assign(256, 0);
    std::map<int, const Tappable*> cells;
    for (const Tappable* cell : screen.FindPrefix("cell", "markers")) {
        int x = 0, y = 0;
        if (std::sscanf(cell->name.c_str(), "cell%d_%d", &x, &y) == 2 && x >= 0 && x < 16 && y >= 0 &&
            y < 16) {
            cells[x + y * 16] = cell;
            game.open[static_cast<size_t>(x + y * 16)] = 1;
        }
    }
    bool hero = false;
    for (const auto& [node, at] : VisibleNodes(screen.scene, "")) {
        (void)at;
        auto* unit = dynamic_cast<Unit*>(node);
        if (!unit || unit->GetMapX() < 0 || unit->GetMapX() >= 16 || unit->GetMapY() < 0 ||
            unit->GetMapY() >= 16)
            continue;
        const int c = unit->GetMapX() + unit->GetMapY() * 16;
        const std::string& name = node->getName();
        if (name == "hero") game.hero = c, hero = true;
        if (name == "food") game.foods.push_back(c);
        if (name == "1" || name == "2" || name == "3") game.rivals.push_back(c);
    }
    if (cells.empty() || !hero || game.foods.empty()) return Act{};
    game.open[static_cast<size_t>(game.hero)] = 1;
    for (int rival : game.rivals) game.open[static_cast<size_t>(rival)] = 1;
    game.Prepare();
    int bestValue = -(1 << 30), bestFirst = -1;
    const auto consider = [&](const std::vector<int>& order) {
        if (game.toFood[order[0]][static_cast<size_t>(game.hero)] >= (1 << 20)) return;
        const int value = game.Play(order, false) + game.Play(order, true);
        if (value > bestValue) bestValue = value, bestFirst = order[0];
    };
    if (game.foods.size() <= 8) {
        // Every order of the foods left.
        std::vector<int> order = game.foods;
        std::sort(order.begin(), order.end());
        do consider(order);
        while (std::next_permutation(order.begin(), order.end()));
    } else {
        // The first four targets in every order, the nearest ones after them.
        const size_t n = game.foods.size();
        std::vector<int> order(4);
        for (size_t a = 0; a < n; ++a)
            for (size_t b = 0; b < n; ++b)
                for (size_t c = 0; c < n; ++c)
                    for (size_t d = 0; d < n; ++d) {
                        if (a == b || a == c || a == d || b == c || b == d || c == d) continue;
                        order = {game.foods[a], game.foods[b], game.foods[c], game.foods[d]};
                        consider(order);
                    }
    }
    if (bestFirst < 0) return Act{};
    const int step = game.StepTo(game.hero, bestFirst);
    const auto cell = cells.find(step);
    if (cell == cells.end() || Tried(screen, cell->second->path)) return Act{};
    return Tap(cell->second);
}

// What a deal is worth in gold on average, from the cards shown before the game: the rest of both
// hands are any of the unseen cards, and the opponent lays its cards in a random order, so every
// pairing of the two hands is as likely whatever order the cards are laid in.
double Bot::CardDealValue(const Screen& screen) const {
    std::vector<int> mine, theirs;
    std::set<int> seen;
    for (const auto& [node, at] : VisibleNodes(screen.scene, "")) {
        (void)at;
        auto* card = dynamic_cast<CardSprite*>(node);
        if (!card || !card->IsOpen()) continue;
        const std::string& name = card->getName();
        if (name.size() == 5 && name.compare(0, 4, "card") == 0) mine.push_back(card->GetPoint());
        if (name.compare(0, 8, "opponent") == 0) theirs.push_back(card->GetPoint());
    }
    for (int point : mine) seen.insert(point);
    for (int point : theirs) seen.insert(point);
    std::vector<int> rest;
    for (int point = 1; point <= 12; ++point)
        if (!seen.count(point)) rest.push_back(point);
    const int needMine = 5 - static_cast<int>(mine.size());
    const int needTheirs = 5 - static_cast<int>(theirs.size());
    if (needMine < 0 || needTheirs < 0 || needMine + needTheirs > static_cast<int>(rest.size())) return 0.0;
    const int rate = IsScene(screen, "13") ? 10 : 1;
    double total = 0.0;
    long deals = 0;
    // Every choice of the hidden cards (bit masks over the unseen ones), then every pairing.
    const int n = static_cast<int>(rest.size());
    for (int a = 0; a < (1 << n); ++a) {
        if (__builtin_popcount(a) != needMine) continue;
        for (int b = 0; b < (1 << n); ++b) {
            if ((a & b) || __builtin_popcount(b) != needTheirs) continue;
            std::vector<int> me = mine, them = theirs;
            for (int i = 0; i < n; ++i) {
                if (a & (1 << i)) me.push_back(rest[static_cast<size_t>(i)]);
                if (b & (1 << i)) them.push_back(rest[static_cast<size_t>(i)]);
            }
            std::sort(them.begin(), them.end());
            double sum = 0.0;
            int pairings = 0;
            do {
                int my = 0, their = 0;
                for (size_t i = 0; i < me.size(); ++i) (me[i] > them[i] ? my : their) += me[i] + them[i];
                sum += my > their ? my * rate : (my < their ? -their * rate : 0);
                ++pairings;
            } while (std::next_permutation(them.begin(), them.end()));
            total += sum / pairings;
            ++deals;
        }
    }
    return deals ? total / static_cast<double>(deals) : 0.0;
}

// The card game: the card whose trick pays best on average. The opponent lays one of the cards
// left in its hand, each as likely: those it showed before the game, and the rest drawn from the
// cards still unseen.
Bot::Act Bot::CardMove(const Screen& screen) {
    const std::vector<const Tappable*> hands = screen.FindPrefix("hand", "card_game");
    if (hands.empty() || !screen.Shows("select")) return Act{};
    std::map<std::string, int> mine;
    std::set<int> seen(cardPreview_.begin(), cardPreview_.end());
    for (const auto& [node, at] : VisibleNodes(screen.scene, "card")) {
        (void)at;
        auto* card = dynamic_cast<CardSprite*>(node);
        if (!card || card->getName().size() != 5) continue;  // "card0" to "card4"
        seen.insert(card->GetPoint());
        if (!card->IsUsed()) mine["hand" + card->getName().substr(4)] = card->GetPoint();
    }
    int left = 0;  // the opponent's cards not yet played (the one laid face down included)
    std::set<int> shownLeft(cardPreview_.begin(), cardPreview_.end());
    for (const auto& [node, at] : VisibleNodes(screen.scene, "opponent")) {
        (void)at;
        auto* card = dynamic_cast<CardSprite*>(node);
        if (!card) continue;
        if (card->IsUsed()) {
            seen.insert(card->GetPoint());
            shownLeft.erase(card->GetPoint());
        } else {
            ++left;
        }
    }
    std::vector<std::pair<int, double>> odds;  // a card the opponent may lay, and its chance
    std::vector<int> unseen;
    for (int point = 1; point <= 12; ++point)
        if (!seen.count(point)) unseen.push_back(point);
    if (left > 0) {
        for (int point : shownLeft) odds.emplace_back(point, 1.0 / left);
        const int hidden = left - static_cast<int>(shownLeft.size());
        if (hidden > 0 && !unseen.empty())
            for (int point : unseen)
                odds.emplace_back(point,
                                  static_cast<double>(hidden) / left / static_cast<double>(unseen.size()));
    }
    const Tappable* best = nullptr;
    double bestValue = -1e9;
    for (const Tappable* hand : hands) {
        const auto it = mine.find(hand->name);
        if (it == mine.end() || Tried(screen, hand->path)) continue;
        double value = 0.0;
        for (const auto& [other, chance] : odds)
            value += chance * (it->second > other ? it->second + other : -(it->second + other));
        if (value > bestValue) {
            bestValue = value;
            best = hand;
        }
    }
    return best ? Tap(best) : Act{};
}

}  // namespace autoplay
