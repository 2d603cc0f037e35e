#pragma once

#include <string>

namespace eng {
class Menu;
class Node;
}  // namespace eng

// Small helpers the game's screens share.

// The system string of a key in the current language (empty when missing).
std::string SystemText(const char* key);
// A new menu placed at (0, 0) of the parent (a new menu otherwise sits at the screen's centre),
// added at z order z; nullptr when it cannot be made.
eng::Menu* AddMenu(eng::Node* parent, int z);
