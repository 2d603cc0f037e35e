#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Node.h"

class Character;

// Stand-ins the tower uses until the family panels and the story layer of the town are in the
// game. Each keeps the player informed on screen; each is one small class the tower talks to
// through the calls the real layers will have, so swapping them is a change of a few lines.

// The party's column on the side panel: one row per member with name, level, HP, SP and the
// satiety; a tapped row is reported with the member. (The town's PanelNode replaces it.)
class PartyStatusNode : public eng::Node {
public:
    using Callback = std::function<void(Character*)>;
    static PartyStatusNode* create(const std::vector<Character*>& party);
    void SetCallback(Callback callback) { callback_ = std::move(callback); }
    void Refresh();
    const char* getDescription() const override { return "PartyStatusNode"; }

private:
    bool initWithParty(const std::vector<Character*>& party);
    std::vector<Character*> party_;
    Callback callback_;
};

// A story page shown as the text of its lines in a message box that closes to the end callback.
// (The StoryLayer replaces it.) Answers false when the page has no line to show.
class StoryPageBox {
public:
    static bool Show(eng::Node* parent, int page, std::function<void()> end);
};
