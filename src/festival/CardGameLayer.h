#pragma once

#include <array>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/EventKeyboard.h"
#include "engine/core/Layer.h"
#include "frame/core/GameProtocol.h"

namespace eng {
class Label;
class Menu;
class MenuItem;
class Ref;
}  // namespace eng
class CardSprite;
class HowToPlayLayer;

// The card duel for gold. Twelve cards 1 to 12 are shuffled and each side gets five; in five
// tricks both lay a card, the higher wins the trick and scores both points. The higher total wins
// its total times the stake rate; the loser pays the winner's total times the rate. Used at the
// bar (type 0, rate 1, as many games as the player likes) and at the card festival (type 1,
// rate 10, a number of games). The owner hears "ready" before each game, "back" when the player
// stops, and (festival) "end" after the last game.
class CardGameLayer : public eng::Layer, public GameProtocol {
public:
    enum Type { TYPE_BAR = 0, TYPE_FESTIVAL = 1 };
    enum Mode { MODE_READY = 0, MODE_PLAY = 1 };
    static constexpr int HAND = 5;
    static constexpr int DECK = 12;
    static constexpr int RESHUFFLE_COST = 10;

    // The callback receives an eng::String: "ready", "end" or "back".
    using Callback = std::function<void(eng::Ref*)>;
    static CardGameLayer* create(int type, const Callback& callback);
    bool initWithType(int type, const Callback& callback);

    void SetRate(int rate);
    void SetExtraGame(int games);
    void ChangeMode(int mode);

    void PushOk(eng::Ref* sender);
    void PushCard(eng::Ref* item);
    void PushReshuffle(eng::Ref* sender);
    void PushBack(eng::Ref* sender);
    void AIPushCard();
    void Check();
    void NextTurn();
    void Judge();
    void End();
    void Restart();
    void Ready();
    void Start();
    void Refresh();

    // Shows the rules (the "?" button; also before the first game of a run).
    void ShowHowTo();

    // Test seams: the opponent's picks from a generator of this seed instead of the random
    // device; the next deals from this order of the twelve points instead of a shuffle.
    void SetOpponentSeed(unsigned int seed);
    void SetFixedDeck(const std::vector<int>& deck) { fixedDeck_ = deck; }

    int GetMode() const { return mode_; }
    int GetType() const { return type_; }
    int GetRate() const { return rate_; }
    int GetExtraGame() const { return gamesLeft_; }
    int GetPlayerScore() const { return playerScore_; }
    int GetOpponentScore() const { return opponentScore_; }
    int GetTrick() const { return trick_; }
    CardSprite* GetPlayerCard(int i) const;
    CardSprite* GetOpponentCard(int i) const;
    CardSprite* GetPlayedCard() const { return playerPlayed_; }
    CardSprite* GetOpponentPlayedCard() const { return opponentPlayed_; }

    const char* getDescription() const override { return "CardGameLayer"; }

private:
    void Report(const char* key);
    void Deal(const std::vector<int>& deck);
    void OnKey(eng::EventKeyboard::KeyCode code);
    bool IsShown() const;
    // A modal layer of the owner (a question, a story page) lies over the table.
    bool IsCovered() const;
    int DrawOpponentIndex(int count);
    // A short "+n" over a label that pops up and fades.
    void Pop(float x, float y, const std::string& text, const eng::Color3B& color);
    void Flip(CardSprite* card);

    int mode_ = MODE_READY;
    eng::Menu* menu_ = nullptr;
    eng::MenuItem* start_ = nullptr;
    eng::MenuItem* reshuffle_ = nullptr;
    eng::MenuItem* forgive_ = nullptr;
    eng::Label* selectLabel_ = nullptr;
    eng::Label* playerScoreLabel_ = nullptr;
    eng::Label* opponentScoreLabel_ = nullptr;
    eng::Label* resultLabel_ = nullptr;
    eng::Label* goldLabel_ = nullptr;
    eng::Label* rateLabel_ = nullptr;
    eng::Label* gamesLabel_ = nullptr;
    std::array<CardSprite*, HAND> playerCards_{};
    std::array<CardSprite*, HAND> opponentCards_{};
    CardSprite* playerPlayed_ = nullptr;
    CardSprite* opponentPlayed_ = nullptr;
    int trick_ = 0;
    Callback callback_;
    int opponentScore_ = 0;
    int playerScore_ = 0;
    int playerPile_ = 0;
    int opponentPile_ = 0;
    int rate_ = 1;
    int gamesLeft_ = 0;
    int type_ = TYPE_BAR;
    HowToPlayLayer* howTo_ = nullptr;
    std::unique_ptr<std::mt19937> opponentGenerator_;
    std::vector<int> fixedDeck_;
};
