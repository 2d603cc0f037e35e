/*
 * Covers the running scene with a touch-blocking card that shows a tip and a countdown. Show()
 * builds it with the close button disabled, Tick() updates the text and enables the button at
 * zero, and Hide() takes it down. The button only calls the callback given to Show(); the card
 * stays until Hide() is called, the next Show() replaces it or this object is destroyed.
 */
#include "frame/HouseAdCard.h"

#include <cmath>

#include "catalog/GameSystem.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Label.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "frame/core/GameState.h"
#include "frame/core/ZOrder.h"
#include "frame/text/StringUtil.h"
#include "ui/TouchBlockLayer.h"
#include "ui/WidgetBuilder.h"

namespace {
constexpr int kCardZ = Z_AD_CARD;  // above the scene switch's touch guard

// A rewarded card prefers a challenge tip and falls back to a general one when there is none.
// Without a catalog or a tip the text is empty.
std::string CardTip(HouseAdService::CardKind kind) {
    GameSystem* system = GameState::getSystem();
    if (!system) return {};
    TipData* tip = kind == HouseAdService::CardKind::Rewarded ? system->GetChallengeRandomTip() : nullptr;
    if (!tip) tip = system->GetRandomTip();
    return tip ? tip->GetText() : std::string();
}
}  // namespace

// The card must leave the scene with this object, because its button's callback holds a pointer to
// it.
HouseAdCard::~HouseAdCard() {
    if (card_) {
        card_->removeFromParent();
        card_->release();
    }
}

void HouseAdCard::Show(HouseAdService::CardKind kind, std::function<void()> close) {
    Hide();
    kind_ = kind;
    close_ = std::move(close);
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    auto* layer = TouchBlockLayer::create(eng::Color4B(24, 30, 52, 240));
    // Without a running scene or a layer no card exists, and Tick() and Hide() then do nothing.
    if (!scene || !layer) return;
    GameState* state = GameState::getInstance();
    const eng::Size size = layer->GetVisibleSize();
    layer->setPosition(eng::Director::getInstance()->getVisibleOrigin());
    layer->setName("house_ad");

    CreateLabel(layer, state->GetSystemString("HOUSE_AD_TITLE"), size.width / 2, size.height - 90, 40,
                eng::Color3B(255, 214, 120), 10, -1);
    CreateLabel(layer, CardTip(kind), size.width / 2, size.height / 2 + 20, 30, size.width - 200, 260,
                eng::TextHAlignment::CENTER, eng::Color3B::WHITE, 10, -1);
    status_ = CreateLabel(layer, "", size.width / 2, 200, 26, eng::Color3B(200, 210, 230), 10, -1);

    auto* menu = eng::Menu::create();
    if (menu) {
        menu->setPosition(eng::Vec2(0.0f, 0.0f));
        layer->addChild(menu, 20);
        closeItem_ = CreateTextMenuItem(menu, state->GetResource("TITLE_BUTTON"),
                                        state->GetSystemString("HOUSE_AD_CLOSE"), size.width / 2, 110, 28,
                                        eng::Color3B::BLACK, 10, -1);
        if (closeItem_) {
            closeItem_->setName("close");
            closeItem_->setCallback([this](eng::Ref*) {
                if (close_) close_();
            });
            closeItem_->setEnabled(false);
        }
    }
    card_ = layer;
    // This extra reference keeps the card and its children alive even if the scene goes first, so
    // the stored pointers stay valid until Hide().
    card_->retain();
    scene->addChild(card_, kCardZ);
    // No countdown value from 0 up equals -1, so the first Tick() writes the label.
    shownSeconds_ = -1;
}

void HouseAdCard::Tick(float secondsLeft) {
    if (!card_) return;
    // Rounded up, so 4.2 shows 5 and 0.3 still shows 1; the button is not enabled while time
    // remains.
    const int seconds = static_cast<int>(std::ceil(secondsLeft));
    if (seconds == shownSeconds_) return;  // the label only changes once a second
    shownSeconds_ = seconds;
    GameState* state = GameState::getInstance();
    // Stays empty for a card without a reward once the wait is over, which clears the countdown
    // text.
    std::string text;
    if (seconds > 0) {
        text = state->GetSystemString("HOUSE_AD_WAIT");
        ReplaceString(text, "{N}", Number2String(seconds));
    } else if (kind_ == HouseAdService::CardKind::Rewarded) {
        text = state->GetSystemString("HOUSE_AD_REWARD");
    }
    if (status_) status_->setString(text);
    if (closeItem_) closeItem_->setEnabled(seconds == 0);
}

void HouseAdCard::Hide() {
    if (!card_) return;
    // The label and button belong to the card's tree, so their pointers are cleared together with
    // it.
    card_->removeFromParent();
    card_->release();
    card_ = nullptr;
    status_ = nullptr;
    closeItem_ = nullptr;
}
