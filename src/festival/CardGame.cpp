/*
 * Hosts the card duel and the story pages shown over it. The duel layer reports through string
 * messages to CardCallback, which plays the game page on "ready", asks before quitting on the back
 * message and leaves on the end message. Leaving goes through MoveToBackScene, which leads to the
 * same result page however the games went. Without story_ the pages are skipped, but without
 * cards_ init fails.
 */
#include "festival/CardGame.h"

#include "engine/core/Scene.h"
#include "engine/core/String.h"
#include "engine/render/Sprite.h"
#include "festival/CardGameLayer.h"
#include "festival/FestivalCommon.h"
#include "frame/core/GameState.h"
#include "story/StoryLayer.h"
#include "ui/Messages.h"
#include "ui/WidgetBuilder.h"

namespace {
constexpr int kResultPage = 1201;
constexpr int kGamePage = 1200;
constexpr int kStoryZ = 10;
const char kBack[] = "BG_NATION3";
}  // namespace

eng::Scene* CardGame::scene() {
    CardGame* layer = create();
    if (!layer) return nullptr;
    layer->setName("card_festival");
    return SceneBase::WrapInScene(layer);
}

bool CardGame::init() {
    if (!SceneBase::init()) return false;
    GameState* state = GameState::getInstance();
    const float w = visibleSize_.width, h = visibleSize_.height;
    state->LoadSpriteFrame(state->GetResourcePath("CARD_PLIST").c_str());
    if (eng::Sprite* table = CreateSprite(this, state->GetResource("BG_TABLE"), w / 2, h / 2, 0, -1)) {
        // Drawn for the tall design; the wide one shows its middle band.
        const float pictureHeight = table->getContentSize().height;
        // Only enlarges: a picture 640 high on a screen of 1280 is doubled, a taller one keeps its
        // size.
        if (pictureHeight > 0.0f && pictureHeight < h) table->setScale(h / pictureHeight);
    }
    // The hostess's word before each game; hidden again when it is over.
    story_ = StoryLayer::create();
    if (story_) {
        story_->setName("story");
        story_->setVisible(false);
        addChild(story_, kStoryZ);
    }
    // Made after story_, so that a "ready" message finds the story layer in place however early it
    // comes.
    cards_ = CardGameLayer::create(CardGameLayer::TYPE_FESTIVAL, [this](eng::Ref* m) { CardCallback(m); });
    if (!cards_) return false;
    cards_->SetRate(FESTIVAL_RATE);
    cards_->SetExtraGame(FESTIVAL_GAMES);
    addChild(cards_, 1);
    state->PlayMusic("BGM_FESTIVAL", true);
    return true;
}

void CardGame::CardCallback(eng::Ref* message) {
    auto* key = dynamic_cast<eng::String*>(message);
    if (!key) return;
    if (key->isEqual("ready")) {
        ShowPage(kGamePage);
    } else if (key->isEqual(msg::kBack)) {
        QuitPopup(GameState::getInstance()->GetSystemString("CARD_QUIT"));
    } else if (key->isEqual(msg::kEnd)) {
        MoveToBackScene();
    }
}

void CardGame::ShowPage(int page) {
    // Once the scene is being left, a late "ready" must not open a page.
    if (!story_ || leaving_) return;
    story_->setVisible(true);
    // Set before Goto, so the callback is in place when the page starts.
    story_->SetEndCallback([this] {
        if (story_) story_->setVisible(false);
    });
    story_->Goto(page);
}

void CardGame::PushBack() {
    QuitPopup(GameState::getInstance()->GetSystemString("CARD_QUIT"));
}

void CardGame::MoveToBackScene() {
    // Keeps the page change from being requested twice.
    if (leaving_) return;
    leaving_ = true;
    LeaveFestival(this, kResultPage, kBack);
}
