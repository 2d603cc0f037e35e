#pragma once

#include "frame/scene/SceneBase.h"

namespace eng {
class Ref;
class Scene;
}  // namespace eng
class CardGameLayer;
class StoryLayer;

// The card festival (scene 13): three games of the card duel at ten times the bar's stakes, on
// the festival table; then the result page and the town.
class CardGame : public SceneBase {
public:
    static constexpr int FESTIVAL_RATE = 10;
    static constexpr int FESTIVAL_GAMES = 3;

    static eng::Scene* scene();
    static CardGame* create() { return eng::CreateAutoreleased<CardGame>(); }
    bool init() override;

    // "ready" before each game, "back" when the player stops, "end" after the last game.
    void CardCallback(eng::Ref* message);
    void PushBack() override;
    void MoveToBackScene() override;

    CardGameLayer* GetCardLayer() const { return cards_; }
    StoryLayer* GetStoryLayer() const { return story_; }

private:
    // Plays a story page over the table (the story layer hides itself at the page's end).
    void ShowPage(int page);

    CardGameLayer* cards_ = nullptr;
    StoryLayer* story_ = nullptr;
    bool leaving_ = false;
};
