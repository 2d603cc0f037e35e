/*
 * Runs a table of the card duel as a small state machine driven by delayed calls. ChangeMode
 * switches between the ready state, which deals a preview, and play, where AIPushCard and PushCard
 * each lay a card and call Check. Check waits until both played pointers are set, then books the
 * trick and schedules NextTurn, which opens another trick or goes on to Judge, End and Restart.
 * The played pointers stop a side from laying two cards in one trick. Gold is read from and
 * written to the current run, and the owner is told of progress through the callback.
 */
#include "festival/CardGameLayer.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/core/String.h"
#include "engine/render/Label.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "engine/render/Scale9Sprite.h"
#include "festival/CardSprite.h"
#include "festival/FestivalCommon.h"
#include "festival/HowToPlayLayer.h"
#include "frame/core/GameState.h"
#include "frame/text/StringUtil.h"
#include "state/GameData.h"
#include "ui/TouchBlockLayer.h"
#include "ui/WidgetBuilder.h"

namespace {
constexpr int kMenuZ = 100;
constexpr int kCardZ = 10;
constexpr int kPlayedZ = 30;
// Piled cards climb from here by two per trick, so the last pair lies at 15 and 16, still below
// kPlayedZ.
constexpr int kPileZ = 5;
constexpr int kLabelZ = 50;
constexpr int kPopZ = 60;
constexpr int kHelpZ = 900;
constexpr float kCardMove = 0.2f;
// Check waits one second before this move, so a trick's cards are at rest after 1.3 seconds,
// before NextTurn comes at 2 seconds.
constexpr float kPileMove = 0.3f;
constexpr float kPileScale = 0.3f;
const eng::Size kButton(170.0f, 80.0f);
const eng::Color3B kStartTint(125, 127, 255);
const eng::Color3B kForgiveTint(205, 40, 37);
const eng::Color3B kWinColour(40, 140, 50);
const eng::Color3B kLoseColour(200, 40, 40);

GameState* Shared() {
    return GameState::getInstance();
}

// Without a run this is 0, which makes Ready hide the start and reshuffle buttons.
int Gold() {
    GameData* run = GameState::getGame();
    return run ? run->GetAsset("GOLD") : 0;
}

void AddGold(int delta) {
    if (GameData* run = GameState::getGame()) run->AddAsset("GOLD", delta);
}

// Accepts null because gamesLabel_ exists only at the festival and labels may fail to be created.
void SetShown(eng::Node* node, bool shown) {
    if (node) node->setVisible(shown);
}

eng::MenuItem* MakeButton(eng::Menu* menu, const std::string& text, float x, float y,
                          const eng::Color3B& tint, const char* name,
                          const eng::MenuItem::Callback& callback) {
    eng::MenuItem* item = CreateScale9TextMenuItem(menu, Shared()->GetResource("BOX"), text, x, y, 24,
                                                   kButton, eng::Color3B::BLACK, 10, -1);
    if (!item) return nullptr;
    if (eng::Node* back = item->getChildByTag(SCALE9_BACK_TAG)) back->setColor(tint);
    item->setName(name);
    item->setCallback(callback);
    return item;
}
}  // namespace

CardGameLayer* CardGameLayer::create(int type, const Callback& callback) {
    auto* layer = new CardGameLayer();
    if (!layer->initWithType(type, callback)) {
        // The layer has not been handed to autorelease yet, so a failed init must free it here.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool CardGameLayer::initWithType(int type, const Callback& callback) {
    if (!eng::Layer::init()) return false;
    setName("card_game");
    // Any value other than TYPE_FESTIVAL is treated as the bar.
    type_ = type == TYPE_FESTIVAL ? TYPE_FESTIVAL : TYPE_BAR;
    callback_ = callback;
    GameState* state = Shared();
    // The frames must be loaded before the cards are created, because CardSprite looks its face up
    // in the frame cache by name.
    state->LoadSpriteFrame(state->GetResourcePath("CARD_PLIST").c_str());
    const float w = visibleSize_.width, h = visibleSize_.height;

    menu_ = eng::Menu::create();
    if (!menu_) return false;
    menu_->setPosition(0.0f, 0.0f);
    menu_->setName("menu");
    addChild(menu_, kMenuZ);

    start_ = MakeButton(menu_, state->GetSystemString("START"), w / 2 - 150, h / 2, kStartTint, "start",
                        [this](eng::Ref* s) { PushOk(s); });
    std::string shuffle = state->GetSystemString("CARD_SHUFFLE");
    ReplaceString(shuffle, "{N}", RESHUFFLE_COST);
    reshuffle_ = MakeButton(menu_, shuffle, w / 2 + 100, h / 2, eng::Color3B::YELLOW, "reshuffle",
                            [this](eng::Ref* s) { PushReshuffle(s); });
    forgive_ = MakeButton(menu_, state->GetSystemString("CARD_FORGIVE"), w / 2 + 350, h / 2, kForgiveTint,
                          "forgive", [this](eng::Ref* s) { PushBack(s); });
    if (!start_ || !reshuffle_ || !forgive_) return false;

    selectLabel_ = CreateLabel(this, state->GetSystemString("SELECT_CARD"), 700,
                               GetHorizontalPosition(1, 4) + 120, 32, kLabelZ, -1);
    playerScoreLabel_ = CreateLabel(this, "0", 100, GetHorizontalPosition(2, 6), 80, kLabelZ, -1);
    opponentScoreLabel_ = CreateLabel(this, "0", 100, GetHorizontalPosition(5, 6), 80, kLabelZ, -1);
    resultLabel_ = CreateLabel(this, "", w / 2, h / 2, 120, kLabelZ + 5, -1);
    if (selectLabel_) selectLabel_->setName("select");
    if (playerScoreLabel_) playerScoreLabel_->setName("player_score");
    if (opponentScoreLabel_) opponentScoreLabel_->setName("opponent_score");
    if (resultLabel_) resultLabel_->setName("result");
    // Whose score is whose: the player's sits on the player's side of the table.
    CreateLabel(this, state->GetSystemString("CARD_YOU"), 100, GetHorizontalPosition(2, 6) + 62, 24, kLabelZ,
                -1);
    CreateLabel(this, state->GetSystemString("CARD_RIVAL"), 100, GetHorizontalPosition(5, 6) + 62, 24,
                kLabelZ, -1);

    CreateScale9Sprite(this, state->GetResource("BOX2"), 135, h / 2, 200, 60, kLabelZ - 1, -1);
    goldLabel_ = CreateLabel(this, "", 135, h / 2, 24, kLabelZ, -1);
    if (goldLabel_) goldLabel_->setName("gold");
    rateLabel_ = CreateLabel(this, "", 135, h / 2 - 55, 22, kLabelZ, -1);
    if (rateLabel_) rateLabel_->setName("rate");
    if (type_ == TYPE_FESTIVAL) {
        gamesLabel_ = CreateLabel(this, "", w / 2 + 350, h / 2 - 60, 24, kLabelZ, -1);
        if (gamesLabel_) gamesLabel_->setName("games");
    }

    for (int i = 0; i < HAND; ++i) {
        playerCards_[i] = CardSprite::create();
        opponentCards_[i] = CardSprite::create();
        if (!playerCards_[i] || !opponentCards_[i]) return false;
        playerCards_[i]->setName("card" + std::to_string(i));
        opponentCards_[i]->setName("opponent" + std::to_string(i));
        addChild(playerCards_[i], kCardZ);
        addChild(opponentCards_[i], kCardZ);
        // The touch area of the hand's i-th place, which the i-th card leaves from.
        eng::MenuItem* area = eng::MenuItem::create([this](eng::Ref* s) { PushCard(s); });
        if (!area) return false;
        eng::Size size = playerCards_[i]->getContentSize();
        // An empty card size, as when no picture was found, would leave nothing to touch, so a
        // fixed area is used instead.
        if (size.width <= 0.0f) size = eng::Size(100.0f, 140.0f);
        area->setContentSize(size);
        area->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        area->setPosition(400.0f + 150.0f * i, GetHorizontalPosition(1, 4));
        area->setName("hand" + std::to_string(i));
        // The tag is the hand index: PushCard reads it back to find the card, and OnKey finds the
        // area by it.
        menu_->addChild(area, 0, i);
    }

    if (eng::MenuItem* help = CreateScale9TextMenuItem(menu_, state->GetResource("BOX"), "?", w - 50, h - 50,
                                                       36, eng::Size(64, 64), eng::Color3B::BLACK, 10, -1)) {
        help->setName("help");
        help->setCallback([this](eng::Ref*) { ShowHowTo(); });
    }

    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](eng::EventKeyboard::KeyCode code, eng::Event*) { OnKey(code); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    state->LoadEffect("CARD");
    state->LoadEffect("SHUFFLE");
    // This deals and reports "ready" while create is still running, so the owner's callback is
    // called before it has the layer pointer. The rate is still 1 and the game count 0 at this
    // point; SetRate and SetExtraGame come later.
    ChangeMode(MODE_READY);
    // The rules show the first time the table is actually in front of the player: at the bar the
    // layer is made with the town and stays hidden until the player sits down; at the festival
    // they follow the hostess's word.
    if (IsFirstFestivalGame(TUTORIAL_CARD_GAME))
        schedule(
            [this](float) {
                // After whatever the owner shows first (the festival's hostess).
                if (!IsShown() || IsCovered()) return;
                // Until this line is reached the check keeps repeating; stopping it first makes
                // the rules open once.
                unschedule("first_rules");
                // Asked again because the tutorial may have been marked as seen while the table
                // was waiting to be shown.
                if (!IsFirstFestivalGame(TUTORIAL_CARD_GAME)) return;
                MarkFestivalGameSeen(TUTORIAL_CARD_GAME);
                ShowHowTo();
            },
            0.0f, "first_rules");
    return true;
}

CardSprite* CardGameLayer::GetPlayerCard(int i) const {
    return i >= 0 && i < HAND ? playerCards_[i] : nullptr;
}
CardSprite* CardGameLayer::GetOpponentCard(int i) const {
    return i >= 0 && i < HAND ? opponentCards_[i] : nullptr;
}

void CardGameLayer::SetRate(int rate) {
    rate_ = rate;
    Refresh();
}

void CardGameLayer::SetExtraGame(int games) {
    gamesLeft_ = games;
    Refresh();
}

void CardGameLayer::SetOpponentSeed(unsigned int seed) {
    opponentGenerator_ = std::make_unique<std::mt19937>(seed);
}

void CardGameLayer::Report(const char* key) {
    if (callback_) callback_(eng::String::create(key));
}

// Hides everything that depends on the mode first, so that Start and Ready need to show just their
// own nodes. The result label is among them, which is how the text from Judge disappears when the
// next game is dealt. Any mode but MODE_PLAY leads to Ready.
void CardGameLayer::ChangeMode(int mode) {
    mode_ = mode;
    for (eng::Node* node : {static_cast<eng::Node*>(start_), static_cast<eng::Node*>(reshuffle_),
                            static_cast<eng::Node*>(forgive_), static_cast<eng::Node*>(selectLabel_),
                            static_cast<eng::Node*>(resultLabel_), static_cast<eng::Node*>(gamesLabel_)})
        SetShown(node, false);
    if (mode == MODE_PLAY)
        Start();
    else
        Ready();
    Refresh();
}

void CardGameLayer::PushOk(eng::Ref*) {
    // OnKey and the button both end here, so the gold check is made here as well as in Ready's
    // choice of buttons.
    if (mode_ != MODE_READY || Gold() <= 0) return;
    Shared()->PlayEffect("BUTTON");
    ChangeMode(MODE_PLAY);
}

void CardGameLayer::Ready() {
    const int gold = Gold();
    SetShown(start_, gold > 0);
    // Strictly more than the cost: with 11 gold a reshuffle leaves 1 and the game can still be
    // started, while with 10 it would leave nothing to play for.
    SetShown(reshuffle_, gold > RESHUFFLE_COST);
    SetShown(forgive_, true);
    menu_->setEnabled(true);
    SetShown(gamesLabel_, true);

    std::vector<int> deck(DECK);
    for (int i = 0; i < DECK; ++i) deck[i] = i + 1;
    std::shuffle(deck.begin(), deck.end(), std::mt19937(static_cast<unsigned int>(std::rand())));
    // A fixed deck replaces the shuffle on each deal as long as it has exactly twelve entries; any
    // other length is ignored.
    if (fixedDeck_.size() == DECK) deck = fixedDeck_;
    Deal(deck);
    playerScore_ = opponentScore_ = 0;
    playerPile_ = opponentPile_ = 0;
    playerPlayed_ = opponentPlayed_ = nullptr;
    // Reported last, so the owner finds the new hands dealt and the scores at zero.
    Report("ready");
}

// Takes the first five entries for the player and the next five for the opponent, so the deck
// needs at least ten. In the order 1 to 12 the player holds 1 to 5, the opponent 6 to 10, and 11
// and 12 stay out.
void CardGameLayer::Deal(const std::vector<int>& deck) {
    for (int i = 0; i < HAND; ++i) {
        CardSprite* mine = playerCards_[i];
        CardSprite* theirs = opponentCards_[i];
        // The same sprites are used for each game. After the last one they lie shrunk on a pile,
        // marked as used and perhaps still moving, so all of that is undone before they are
        // placed.
        for (CardSprite* card : {mine, theirs}) {
            card->stopAllActions();
            card->setScale(1.0f);
            card->setLocalZOrder(kCardZ);
            card->SetUsed(false);
        }
        mine->SetPoint(deck[static_cast<size_t>(i)]);
        theirs->SetPoint(deck[static_cast<size_t>(HAND + i)]);
        mine->setPosition(400.0f + 150.0f * i, GetHorizontalPosition(1, 4));
        theirs->setPosition(400.0f + 150.0f * i, GetHorizontalPosition(4, 4));
        // A preview of two cards; at the festival the opponent shows two as well.
        if (i < 2)
            mine->Open();
        else
            mine->Close();
        if (i < 2 && type_ == TYPE_FESTIVAL)
            theirs->Open();
        else
            theirs->Close();
    }
}

// Turns the preview into the real game: the player sees the whole hand, while the opponent's cards
// are covered, including the two shown at the festival. Scores and piles were already cleared by
// Ready.
void CardGameLayer::Start() {
    for (int i = 0; i < HAND; ++i) {
        playerCards_[i]->SetUsed(false);
        opponentCards_[i]->SetUsed(false);
        // The two preview cards are already open and need no turning.
        if (!playerCards_[i]->IsOpen()) Flip(playerCards_[i]);
        opponentCards_[i]->Close();
    }
    trick_ = 0;
    playerPlayed_ = opponentPlayed_ = nullptr;
    SetShown(selectLabel_, true);
    menu_->setEnabled(true);
    // The opponent lays its card after a second whether or not the player has moved, so either
    // side can be first in a trick.
    scheduleOnce([this](float) { AIPushCard(); }, 1.0f, "ai_card");
    Refresh();
}

// Returns an index from 0 to count - 1, so count must be at least 1; AIPushCard returns early on
// an empty hand. With a seeded generator the picks repeat from run to run, otherwise a new
// generator is seeded for each draw.
int CardGameLayer::DrawOpponentIndex(int count) {
    if (opponentGenerator_) return std::uniform_int_distribution<int>(0, count - 1)(*opponentGenerator_);
    std::random_device device;
    std::mt19937 generator(device());
    return std::uniform_int_distribution<int>(0, count - 1)(generator);
}

// Picks blindly among the unused cards, without looking at points or at what the player has laid.
// The card stays face down until Check turns it, so a player who moves second learns nothing from
// it.
void CardGameLayer::AIPushCard() {
    if (mode_ != MODE_PLAY || opponentPlayed_) return;
    std::vector<CardSprite*> unused;
    for (CardSprite* card : opponentCards_)
        if (!card->IsUsed()) unused.push_back(card);
    if (unused.empty()) return;
    CardSprite* card = unused[static_cast<size_t>(DrawOpponentIndex(static_cast<int>(unused.size())))];
    opponentPlayed_ = card;
    card->setLocalZOrder(kPlayedZ);
    card->runAction(eng::MoveTo::create(kCardMove, eng::Vec2(700.0f, GetHorizontalPosition(3, 4))));
    Shared()->PlayEffect("CARD");
    Check();
}

void CardGameLayer::PushCard(eng::Ref* item) {
    // The menu flag is tested too because number keys call this directly and would otherwise get
    // past a disabled menu.
    if (mode_ != MODE_PLAY || playerPlayed_ || !menu_->isEnabled()) return;
    auto* area = dynamic_cast<eng::Node*>(item);
    CardSprite* card = area ? GetPlayerCard(area->getTag()) : nullptr;
    if (!card || card->IsUsed()) return;
    playerPlayed_ = card;
    // The player's card is marked as used when laid; the opponent's is marked later, in Check.
    card->SetUsed(true);
    card->setLocalZOrder(kPlayedZ);
    card->runAction(eng::MoveTo::create(kCardMove, eng::Vec2(700.0f, GetHorizontalPosition(2, 4))));
    SetShown(selectLabel_, false);
    // Blocks further touches until NextTurn enables the menu again.
    menu_->setEnabled(false);
    Shared()->PlayEffect("CARD");
    Check();
}

// Narrows the card to zero width, opens it while nothing can be seen, and widens it again. The
// height is read as the target scale because it does not change during a turn. IsOpen stays false
// for the first 0.08 seconds.
void CardGameLayer::Flip(CardSprite* card) {
    // Turned over edge-on: the face appears half-way.
    const float scale = card->getScaleY();
    card->runAction(eng::Sequence::create(eng::ScaleTo::create(0.08f, 0.0f, scale),
                                          eng::CallFunc::create([card] { card->Open(); }),
                                          eng::ScaleTo::create(0.08f, scale, scale), nullptr));
}

// Called after each laid card; the call that finds both cards on the table settles the trick,
// whichever side was last.
void CardGameLayer::Check() {
    if (!playerPlayed_ || !opponentPlayed_) return;
    const int p = playerPlayed_->GetPoint();
    const int o = opponentPlayed_->GetPoint();
    opponentPlayed_->SetUsed(true);
    Flip(opponentPlayed_);

    const eng::Size size = playerPlayed_->getContentSize();
    const float w = size.width / 3.0f, h = size.height / 3.0f;
    const float top = visibleSize_.height;
    eng::Vec2 mineTo, theirsTo;
    eng::Label* scoreLabel = nullptr;
    // A shuffled deck has no equal points. With a fixed deck that repeats a value, a tie goes to
    // the opponent. Example: 9 against 4 gives the player 13.
    if (p > o) {
        playerScore_ += p + o;
        // The pile counter counts cards, not tricks. The first pair won lands at w and 2w, the
        // next at 3w and 4w, so the cards overlap in a row along the winner's edge.
        mineTo = eng::Vec2(w + w * playerPile_, h);
        theirsTo = eng::Vec2(w + w * (playerPile_ + 1), h);
        playerPile_ += 2;
        scoreLabel = playerScoreLabel_;
    } else {
        opponentScore_ += p + o;
        mineTo = eng::Vec2(w + w * opponentPile_, top - h);
        theirsTo = eng::Vec2(w + w * (opponentPile_ + 1), top - h);
        opponentPile_ += 2;
        scoreLabel = opponentScoreLabel_;
    }
    Refresh();
    if (scoreLabel) {
        Pop(scoreLabel->getPositionX() + 110, scoreLabel->getPositionY(), "+" + Number2String(p + o),
            p > o ? kWinColour : kLoseColour);
        scoreLabel->setScale(1.3f);
        scoreLabel->runAction(eng::ScaleTo::create(0.25f, 1.0f));
    }

    CardSprite* mine = playerPlayed_;
    CardSprite* theirs = opponentPlayed_;
    // Both counters already include this trick, so later pairs lie over earlier ones: 7 and 8
    // after the first trick, 9 and 10 after the second.
    const int pileZ = kPileZ + playerPile_ + opponentPile_;
    auto toPile = [](CardSprite* card, const eng::Vec2& to, int z) {
        card->runAction(eng::Sequence::create(
            eng::DelayTime::create(1.0f), eng::CallFunc::create([card, z] { card->setLocalZOrder(z); }),
            eng::Spawn::create(eng::MoveTo::create(kPileMove, to),
                               eng::ScaleTo::create(kPileMove, kPileScale), nullptr),
            nullptr));
    };
    toPile(mine, mineTo, pileZ);
    toPile(theirs, theirsTo, pileZ + 1);
    // Leaves time to see the opened card and the move to the pile before the next trick begins.
    scheduleOnce([this](float) { NextTurn(); }, 2.0f, "next_turn");
}

void CardGameLayer::NextTurn() {
    // Both pointers must be cleared before the next trick, since AIPushCard and PushCard refuse to
    // act while their own is set.
    playerPlayed_ = opponentPlayed_ = nullptr;
    const int done = trick_;
    ++trick_;
    // trick_ counts from 0, so the fifth trick finishes with done at 4. The menu then stays
    // disabled until Ready enables it.
    if (done >= HAND - 1) {
        Judge();
        return;
    }
    SetShown(selectLabel_, true);
    menu_->setEnabled(true);
    scheduleOnce([this](float) { AIPushCard(); }, 1.0f, "ai_card");
}

// Settles the stake from the totals of points, not from their difference. With 40 against 25 at
// rate 10 the player gains 400; with 25 against 40 the player is charged 400.
void CardGameLayer::Judge() {
    GameState* state = Shared();
    std::string text;
    int change = 0;
    if (playerScore_ > opponentScore_) {
        text = state->GetSystemString("CARD_WIN");
        change = playerScore_ * rate_;
        AddGold(change);
        state->PlayEffect("SUCCESS");
    } else if (playerScore_ < opponentScore_) {
        text = state->GetSystemString("CARD_LOSE");
        change = -opponentScore_ * rate_;
        const int before = Gold();
        AddGold(change);
        // The popup shows what was really taken: with 30 gold, a loss of 50 and a minimum of 0 it
        // reads -30.
        change = Gold() - before;  // the purse never goes below its minimum
        state->PlayEffect("FAILED");
    } else {
        text = state->GetSystemString("CARD_DRAW");
    }
    if (resultLabel_) {
        resultLabel_->setString(text);
        FitLabel(resultLabel_, visibleSize_.width - 100);
        resultLabel_->setVisible(true);
    }
    SetShown(selectLabel_, false);
    Refresh();
    // Nothing pops up on a draw, or when a loss found the purse already at its minimum. A negative
    // number brings its own sign, so only the plus is added.
    if (change != 0 && goldLabel_)
        Pop(goldLabel_->getPositionX(), goldLabel_->getPositionY() + 50,
            (change > 0 ? "+" : "") + Number2String(change) + "G", change > 0 ? kWinColour : kLoseColour);
    scheduleOnce([this](float) { End(); }, 2.0f, "end");
}

void CardGameLayer::End() {
    Restart();
}

// Ends one game and decides whether another is dealt. Bar games are not counted.
void CardGameLayer::Restart() {
    if (type_ == TYPE_FESTIVAL) {
        const int before = gamesLeft_;
        --gamesLeft_;
        // Tests the count before the decrement: starting from 3, two games lead back to the ready
        // state and the third reports "end". Nothing is dealt after that report.
        if (before <= 1) {
            Refresh();
            Report("end");
            return;
        }
    }
    ChangeMode(MODE_READY);
}

void CardGameLayer::PushReshuffle(eng::Ref*) {
    if (mode_ != MODE_READY || Gold() <= RESHUFFLE_COST) return;
    AddGold(-RESHUFFLE_COST);
    Shared()->PlayEffect("SHUFFLE");
    if (goldLabel_) Pop(goldLabel_->getPositionX(), goldLabel_->getPositionY() + 50, "-10G", kLoseColour);
    // Goes through Restart, so at the festival a reshuffle also takes one off the games left and
    // can bring the "end" report.
    Restart();
}

// Changes nothing at the table; what happens on "back" is up to the owner.
void CardGameLayer::PushBack(eng::Ref*) {
    Shared()->PlayEffect("BUTTON");
    Report("back");
}

// Rewrites the texts from the current fields and the run's gold, so it can be called after any
// change. It shows or hides nothing; that is left to ChangeMode, Start, Ready and Judge.
void CardGameLayer::Refresh() {
    if (goldLabel_) {
        std::string gold = Shared()->GetSystemString("INFO_GOLD");
        ReplaceString(gold, "{N}", Gold());
        goldLabel_->setString(gold);
        FitLabel(goldLabel_, 180);
    }
    if (playerScoreLabel_) playerScoreLabel_->setString(Number2String(playerScore_));
    if (opponentScoreLabel_) opponentScoreLabel_->setString(Number2String(opponentScore_));
    if (gamesLabel_) gamesLabel_->setString(FestivalText("CARD_EXTRA_GAME", gamesLeft_));
    if (rateLabel_) {
        rateLabel_->setString(FestivalText("CARD_RATE", rate_));
        FitLabel(rateLabel_, 200);
    }
}

// The label lives for 1.15 seconds (0.15 growing, 0.5 still, 0.5 rising and fading) and then
// removes itself, so no pointer to it is kept.
void CardGameLayer::Pop(float x, float y, const std::string& text, const eng::Color3B& color) {
    eng::Label* pop = CreateLabel(this, text, x, y, 44, color, kPopZ, -1);
    if (!pop) return;
    pop->setName("pop");
    pop->setScale(0.6f);
    pop->runAction(eng::Sequence::create(eng::ScaleTo::create(0.15f, 1.1f), eng::DelayTime::create(0.5f),
                                         eng::Spawn::create(eng::MoveTo::create(0.5f, eng::Vec2(x, y + 40)),
                                                            eng::FadeOut::create(0.5f), nullptr),
                                         eng::RemoveSelf::create(), nullptr));
}

// howTo_ doubles as the "rules are open" flag: it blocks a second copy, makes OnKey send keys to
// the rules, and is cleared by the layer's close callback.
void CardGameLayer::ShowHowTo() {
    if (howTo_) return;
    howTo_ =
        HowToPlayLayer::create("HOWTO_CARD_TITLE", "HOWTO_CARD_RULES", "HOWTO_CARD_KEYS",
                               {"#card_12.png", "#card_7.png", "CARD_BACK"}, [this] { howTo_ = nullptr; });
    if (!howTo_) return;
    howTo_->setPosition(0.0f, 0.0f);
    addChild(howTo_, kHelpZ);
}

// Looks at siblings only: a visible TouchBlockLayer with a higher z order under the same parent
// counts as cover, one with an equal z order does not.
bool CardGameLayer::IsCovered() const {
    if (!getParent()) return false;
    for (const eng::Node* sibling : getParent()->getChildren())
        if (sibling != this && sibling->isVisible() && sibling->getLocalZOrder() > getLocalZOrder() &&
            dynamic_cast<const TouchBlockLayer*>(sibling))
            return true;
    return false;
}

// A node's own flag says nothing about its ancestors, so the whole chain is checked; a table
// inside a hidden parent must not react to keys.
bool CardGameLayer::IsShown() const {
    for (const eng::Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return isRunning();
}

void CardGameLayer::OnKey(eng::EventKeyboard::KeyCode code) {
    using Key = eng::EventKeyboard::KeyCode;
    if (!IsShown()) return;
    const bool confirm = code == Key::KEY_ENTER || code == Key::KEY_SPACE;
    if (howTo_) {
        if (confirm) howTo_->Close();
        return;
    }
    // A modal layer of the owner over the table (a question, a story page) takes the keys.
    if (IsCovered()) return;
    const int first = static_cast<int>(Key::KEY_1);
    // Relies on the codes of the number keys being consecutive: KEY_1 gives 0 and KEY_5 gives 4,
    // the tags of the hand areas.
    const int index = static_cast<int>(code) - first;
    if (mode_ == MODE_PLAY && index >= 0 && index < HAND) {
        if (eng::Node* area = menu_->getChildByTag(index)) PushCard(area);
        return;
    }
    if (mode_ != MODE_READY) return;
    // Visibility stands for the gold conditions that Ready applied when it showed the buttons.
    if (confirm && start_ && start_->isVisible()) PushOk(start_);
    if (code == Key::KEY_R && reshuffle_ && reshuffle_->isVisible()) PushReshuffle(reshuffle_);
}
