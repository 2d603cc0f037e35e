#pragma once

#include <functional>
#include <string>

namespace eng {
class Menu;
class MenuItem;
class Node;
class Ref;
}  // namespace eng
class CharacterDetailLayer;
class GameProtocol;

// The picture wall the hall of fame and the challenger selection share: the background stretched
// to the screen, a heading, and one portrait per place in rows, each with its caption below.
namespace hallgrid {

// "TITLE_BACK" centred, stretched vertically when the screen is not 640 high; the heading at the top.
void AddBackground(eng::Node* parent, const GameProtocol& layout, const char* pictureKey, bool stretch);
eng::Node* AddHeading(eng::Node* parent, const GameProtocol& layout, const std::string& text);

struct Place {
    const char* picture;  // resource key of the portrait
    std::string caption;  // "?????" for a locked place
    bool open;            // tinted black and deaf when false
    std::function<void(eng::Ref*)> onTap;
};

// The portrait item of a place at column (index mod columns) + 1 of columns and row
// 2.4 - (index div columns) of 3, scaled and anchored at its bottom centre, its caption 20 points
// below. nullptr when the picture cannot be made.
eng::MenuItem* AddPlace(eng::Menu* menu, eng::Node* parent, const GameProtocol& layout, int index,
                        int columns, float scale, const Place& place);

// A named container of the screen with a menu named "menu" inside (z 10); the container is stored in
// *node. nullptr when either cannot be made.
eng::Menu* AddContainer(eng::Node* parent, const char* name, int z, bool visible, eng::Node** node);

// The member page ("page") at (0, 0) of the container, warning over the owner.
CharacterDetailLayer* AddDetailPage(eng::Node* container, eng::Node* owner);

// A 170 x 80 command button with the icon and the caption.
eng::MenuItem* AddButton(eng::Menu* menu, float x, float y, const char* icon, const std::string& caption,
                         const char* name, std::function<void(eng::Ref*)> onTap, float width = 170.0f);

}  // namespace hallgrid
