#pragma once

// Small look-ups the bot's decisions share: the run's counters and the nodes on screen.
#include <string>
#include <utility>
#include <vector>

#include "autoplay/Screen.h"

class Character;
class GameData;

namespace eng {
class Node;
}

namespace autoplay {

inline constexpr int kSettleFrames = 6;  // after a press, for the screen to answer
inline constexpr int kIdleFrames = 4;    // between looks at a screen that is busy

GameData* Game();
int Asset(const char* name);
int HpPercent(const Character& member);
std::string IdOf(const Character& member);
bool IsScene(const Screen& screen, const char* id);
// The visible nodes whose names begin with the prefix, with their centres on the frame.
std::vector<std::pair<eng::Node*, eng::Vec2>> VisibleNodes(eng::Node* root, const std::string& prefix);

}  // namespace autoplay
