/*
 * Puts close, cancel and OK buttons into a menu owned by the caller and shows the set that a type
 * asks for. The buttons are built once; Refresh then hides them all and places and shows the ones
 * needed. A push on one of them goes through PushButton to the one callback, which receives the
 * button itself and can tell it by its name.
 */
#include "ui/ButtonNode.h"

#include "catalog/CatalogKey.h"
#include "engine/core/Director.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "frame/core/GameState.h"

namespace {

const eng::Size kButtonSize(170.0f, 80.0f);
constexpr float kButtonY = 80.0f;

// The middle of the part of the screen right of the 640-unit play area.
float StripX() {
    // For a visible width of 1280 this is 320 + 640 = 960.
    return (eng::Director::getInstance()->getVisibleSize().width - 640.0f) * 0.5f + 640.0f;
}

struct StripButton {
    const char* icon;
    const char* textKey;
    const char* name;
};
constexpr StripButton kClose{PictureKey("COMMAND_CANCEL"), TextKey("CLOSE"), "close"};
constexpr StripButton kCancel{PictureKey("COMMAND_CANCEL"), TextKey("CANCEL"), "cancel"};
constexpr StripButton kOk{PictureKey("COMMAND_OK"), TextKey("OK"), "ok"};

}  // namespace

ButtonNode* ButtonNode::create(eng::Menu* menu, const Callback& callback) {
    auto* node = new ButtonNode();
    if (!node->initWithMenu(menu, callback)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

ButtonNode::~ButtonNode() {
    // The buttons may outlive the strip in the caller's menu: they must not call back into it.
    for (eng::MenuItem* button : {closeButton_, cancelButton_, okButton_}) {
        // A button is null here when initWithMenu failed before or while making it.
        if (!button) continue;
        button->setCallback(nullptr);
        button->release();
    }
}

bool ButtonNode::initWithMenu(eng::Menu* menu, const Callback& callback) {
    if (!menu || !Node::init()) return false;
    callback_ = callback;
    GameState* state = GameState::getInstance();
    auto make = [&](const StripButton& button, float x, float y) {
        eng::MenuItem* item = state->CreateCommandButton(menu, x, y, button.icon,
                                                         state->GetSystemString(button.textKey), kButtonSize);
        if (!item) return static_cast<eng::MenuItem*>(nullptr);
        item->setName(button.name);
        item->setCallback([this](eng::Ref* sender) { PushButton(sender); });
        // The strip holds its own reference, given back in the destructor, so the pointers stay
        // valid even if the menu drops the buttons first.
        item->retain();
        return item;
    };
    closeButton_ = make(kClose, StripX(), kButtonY);
    cancelButton_ = make(kCancel, 0.0f, 0.0f);
    okButton_ = make(kOk, 0.0f, 0.0f);
    if (closeButton_ && cancelButton_ && okButton_) return true;

    // The buttons already made are taken out of the caller's menu; create then deletes the node,
    // whose destructor releases them.
    for (eng::MenuItem* button : {closeButton_, cancelButton_, okButton_}) {
        if (button) button->removeFromParent();
    }
    return false;
}

void ButtonNode::PushButton(eng::Ref* sender) {
    if (callback_) callback_(sender);
}

void ButtonNode::Refresh(int type) {
    // None of the three can be null here, because create gives out a strip only when all were
    // made. An unknown type leaves them all hidden.
    for (eng::MenuItem* button : {closeButton_, cancelButton_, okButton_}) button->setVisible(false);
    const float x = StripX();
    auto show = [](eng::MenuItem* button, float bx, float by) {
        button->setPosition(bx, by);
        button->setVisible(true);
    };
    switch (type) {
        case TYPE_OK:
            show(okButton_, x, kButtonY);
            break;
        case TYPE_CLOSE:
            // The close button keeps the place it got when it was built; the other two are placed
            // anew on each call.
            closeButton_->setVisible(true);
            break;
        case TYPE_OK_CANCEL:
            // With the middle at 960 the buttons stand at 860 and 1060; being 170 wide, they leave
            // a gap of 30.
            show(okButton_, x - 100.0f, kButtonY);
            show(cancelButton_, x + 100.0f, kButtonY);
            break;
        case TYPE_CANCEL:
            show(cancelButton_, x, kButtonY);
            break;
        default:
            break;
    }
}
