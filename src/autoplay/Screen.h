#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Types.h"

namespace eng {
class Node;
class Scene;
}  // namespace eng

namespace autoplay {

// A button a player could press now: a visible, enabled menu item of a visible, enabled menu.
struct Tappable {
    std::string name;
    std::string path;  // the names of its named ancestors and its own, joined by '/'
    eng::Node* node = nullptr;
    int order = 0;  // drawing order: a larger number is drawn later (in front)
    eng::Vec2 at;   // its centre in the frame's coordinates, where a finger would touch it
};

// What the screen shows at one moment, read from the running scene's node tree the way a player
// reads it: the buttons that can be pressed, the texts shown, and the named nodes that are visible.
class Screen {
public:
    static Screen Read();

    eng::Scene* scene = nullptr;
    std::string sceneId;          // the running scene's number as text ("" while none runs)
    std::vector<Tappable> items;  // in drawing order, front-most last
    std::vector<std::string> texts;
    std::vector<std::string> visibleNames;
    std::vector<std::string> visiblePaths;  // the same, each with its named ancestors
    uint64_t signature = 0;                 // changes whenever the buttons or the texts change

    // The front-most button of that name, optionally only below a visible node named `under`.
    const Tappable* Find(const std::string& name, const std::string& under = "") const;
    // A button whose name begins with the prefix (front-most first), below `under` when given.
    std::vector<const Tappable*> FindPrefix(const std::string& prefix, const std::string& under = "") const;
    // Whether a visible node of that name is on screen.
    bool Shows(const std::string& name) const;
    // Whether a visible node's path ends with these names ("panel_HERO/check").
    bool ShowsPath(const std::string& tail) const;
    // Whether any visible text contains the words.
    bool ShowsText(const std::string& words) const;
};

}  // namespace autoplay
