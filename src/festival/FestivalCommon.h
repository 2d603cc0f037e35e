#pragma once

#include <string>

namespace eng {
class Node;
class Ref;
}  // namespace eng
class MessageBoxBase;

// What the three festival games share: the run's tutorial numbers of their how-to screens, the
// way back to the town through the result page, and the keyboard's answer to a result box.

// Tutorials of the run (GameData::TutorialDone): the how-to screen of each game shows once a run.
// (0 is the bar's card talk and 1 the town's first day.)
inline constexpr int TUTORIAL_FOOD_EATING = 90;
inline constexpr int TUTORIAL_BOAT_RACE = 91;
inline constexpr int TUTORIAL_CARD_GAME = 92;

// Whether the game's how-to screen is still to be shown in this run (true without a run).
bool IsFirstFestivalGame(int tutorial);
void MarkFestivalGameSeen(int tutorial);

// Leaves a festival for its result page: the story scene plays `page` over the background
// `back`, then runs the day change (NEXT_DAY) and opens the town. The reward must already be in
// the run, so that the day's automatic save holds it. When the story scene cannot be made yet the
// day is advanced here and the town opened; when that fails too, the player is told so over
// `parent` and sent to the title.
void LeaveFestival(eng::Node* parent, int page, const std::string& back);

// Pushes the first button of a message box (the keyboard's Enter or Space on a result box).
void PushFirstBoxButton(MessageBoxBase* box);

// The system text of the key with its first "{N}" replaced by the number.
std::string FestivalText(const char* key, int number);
std::string FestivalText(const char* key, const std::string& replacement);
