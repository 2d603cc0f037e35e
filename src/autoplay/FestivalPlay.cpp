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
    std::vector<const Tappable*> moves;
    for (const char* prefix : {"lane", "hand", "cell"})
        for (const Tappable* item : screen.FindPrefix(prefix)) moves.push_back(item);
    if (!moves.empty()) return Tap(moves[static_cast<size_t>(Random(static_cast<int>(moves.size())))]);
    return Anything(screen, {"quit", "cancel", "back", "help"});
}

}  // namespace autoplay
