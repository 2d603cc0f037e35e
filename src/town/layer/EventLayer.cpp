/*
 * Builds a popup with its three standard buttons at once and afterwards only switches which of
 * them are visible. Standard and added buttons alike end in PushButton, which passes the button's
 * node name to the callback, so the names are the answers. Nothing here hides the layer or clears
 * the callback, ID or tag after an answer; they stay until the owner changes them.
 */
#include "town/layer/EventLayer.h"

#include "engine/core/String.h"
#include "engine/render/Label.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "frame/core/GameState.h"
#include "frame/core/ScreenUtil.h"
#include "ui/WidgetBuilder.h"

namespace {
constexpr float kButtonWidth = 170.0f;
constexpr float kButtonHeight = 80.0f;
constexpr float kButtonRow = 60.0f;
constexpr float kLeftHalf = 640.0f;
}  // namespace

EventLayer* EventLayer::create() {
    auto* layer = new EventLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool EventLayer::init() {
    if (!initWithBlockColor(eng::Color4B(0, 0, 0, 0))) return false;
    const float w = visibleSize_.width, h = visibleSize_.height;
    GameState* state = GameState::getInstance();

    popup_ = CreateScale9Sprite(this, state->GetResource("BOX"), kLeftHalf / 2, h / 2, kPopupWidth,
                                kPopupHeight, 10, -1);
    if (!popup_) return false;
    popup_->setName("popup");
    // The layer's own colour is fully transparent, so this strip alone darkens the right side. A
    // width of 1136 gives a strip of 496; at 640 or less there is nothing to cover and the width
    // would not be positive.
    if (w > kLeftHalf) {
        if (auto* shade = eng::LayerColor::create(eng::Color4B(0, 0, 0, 192), w - kLeftHalf, h)) {
            shade->setPosition(kLeftHalf, 0.0f);
            addChild(shade, 0);
        }
    }
    menu_ = AddMenu(popup_, 10);
    if (!menu_) return false;
    detail_ = CreateLabel(popup_, "", kPopupWidth / 2, 210, 24, 20, -1);
    if (detail_) detail_->setName("detail");

    // OK is centred at 200, YES at 100 and NO at 300. At 170 wide OK overlaps both others, so the
    // Show calls never show it together with them.
    ok_ = MakeButton("COMMAND_OK", "OK", "OK", kPopupWidth / 2);
    yes_ = MakeButton("COMMAND_OK", "YES", "YES", kPopupWidth / 4);
    no_ = MakeButton("COMMAND_CANCEL", "NO", "NO", kPopupWidth * 3 / 4);
    if (!ok_ || !yes_ || !no_) return false;
    const eng::Size yesSize = yes_->getContentSize();
    // A child of the YES button, so it disappears along with it.
    movieIcon_ =
        CreateSprite(yes_, state->GetResource("MOVIE_ICON"), yesSize.width - 30, yesSize.height / 2, 200, -1);
    if (movieIcon_) movieIcon_->setName("MOVIE_ICON");
    ShowButtons(true, false, false);
    return true;
}

eng::MenuItem* EventLayer::MakeButton(const char* picture, const char* caption, const char* name, float x) {
    eng::MenuItem* item = GameState::getInstance()->CreateCommandButton(
        menu_, x, kButtonRow, picture, SystemText(caption), eng::Size(kButtonWidth, kButtonHeight));
    if (!item) return nullptr;
    item->setName(name);
    // Captures a plain this, so the button must not outlive the layer whose menu holds it.
    item->setCallback([this](eng::Ref* sender) { PushButton(sender); });
    return item;
}

void EventLayer::SetDetail(const std::string& text) {
    if (!detail_) return;
    detail_->setString(text);
    // Fitted after each change of text, to 380 of the popup's 400.
    FitLabel(detail_, kPopupWidth - 20);
}

std::string EventLayer::GetDetail() const {
    return detail_ ? detail_->getString() : std::string();
}

void EventLayer::ShowButtons(bool ok, bool yesNo, bool movie) {
    if (ok_) ok_->setVisible(ok);
    if (yes_) yes_->setVisible(yesNo);
    if (no_) no_->setVisible(yesNo);
    if (movieIcon_) movieIcon_->setVisible(movie);
}

void EventLayer::ShowOK() {
    ShowButtons(true, false, false);
}
void EventLayer::ShowYesNo() {
    ShowButtons(false, true, false);
}
void EventLayer::ShowAdsYesNo() {
    ShowButtons(false, true, true);
}

// The caption key doubles as the node name and so is what the callback hears. ShowButtons does not
// know this button: its owner has to show and hide it.
eng::MenuItem* EventLayer::CreateCommandButton(const std::string& pictureKey, const std::string& caption) {
    eng::MenuItem* item = GameState::getInstance()->CreateCommandButton(
        menu_, kButtonWidth, kButtonHeight, pictureKey, SystemText(caption.c_str()),
        eng::Size(kButtonWidth, kButtonHeight));
    if (!item) return nullptr;
    item->setName(caption);
    item->setCallback([this](eng::Ref* sender) { PushButton(sender); });
    return item;
}

void EventLayer::PushButton(eng::Ref* button) {
    auto* node = dynamic_cast<eng::Node*>(button);
    // Without a callback, or with a sender that is not a node, the touch is ignored.
    if (!node || !callback_) return;
    // The callback usually hides this layer or replaces itself: keep both alive for the call.
    Callback callback = callback_;
    eng::String* name = eng::String::create(node->getName());
    retain();
    callback(name);
    release();
}
