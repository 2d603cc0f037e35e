#pragma once

#include <string>

namespace eng {
class Label;
class Menu;
class MenuItem;
class Node;
}  // namespace eng

// Small pieces the downtown screens share.
namespace downtown {

// The system string with "{N}" replaced by the number.
std::string TextWithNumber(const char* key, long long number);
// The gold label's text: INFO_GOLD with the run's GOLD.
std::string GoldText();
// A "BOX2" box of the size centred at (x, y) under the parent.
eng::Node* CreateBox(eng::Node* parent, float x, float y, float width, float height);
// A 9-slice "BOX" button with a centred black caption, its background tinted.
eng::MenuItem* CreateTintedButton(eng::Menu* menu, const std::string& text, float x, float y, float width,
                                  float height, int red, int green, int blue, const std::string& name);
// The close button of a trade screen: COMMAND_CANCEL with the CLOSE text, 170 x 80.
eng::MenuItem* CreateCloseButton(eng::Menu* menu, float x, float y);

}  // namespace downtown
