/*
 * Builds a keypad panel in the middle of the visible area and edits a number with it. The text of
 * numberLabel_ is the only store of that number: each edit reads it back, works out a new value
 * and writes it again, and values that could leave the range go through ShowNumber. The digit,
 * backspace and clear keys then call Report, whereas the OK button gets the owner's callback
 * directly in SetCallback.
 */
#include "ui/InputNumberLayer.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/core/Director.h"
#include "engine/render/Label.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "frame/core/GameState.h"
#include "ui/WidgetBuilder.h"

namespace {

const eng::Size kPanelSize(520.0f, 480.0f);
const eng::Vec2 kDisplayOrigin(40.0f, 390.0f);
const eng::Size kDisplaySize(440.0f, 60.0f);
// The middle of the 440 x 60 display, in the display's own coordinates.
const eng::Vec2 kNumberPosition(220.0f, 30.0f);
constexpr int kNumberFontSize = 48;
constexpr int kKeyFontSize = 32;

enum class KeyKind { DIGIT, BACKSPACE, CLEAR };

// One key of the pad. The digit becomes the menu item's tag; the keys that are not digits carry
// -1, which is not used as a tag.
struct Key {
    const char* text;
    float x, y;
    KeyKind kind;
    int digit;
    const char* name;
};

// The keypad in the menu's coordinates: three rows of four keys.
constexpr Key kKeys[] = {
    {"0", -192, 330, KeyKind::DIGIT, 0, "num0"},     {"1", -64, 330, KeyKind::DIGIT, 1, "num1"},
    {"2", 64, 330, KeyKind::DIGIT, 2, "num2"},       {"3", 192, 330, KeyKind::DIGIT, 3, "num3"},
    {"4", -192, 240, KeyKind::DIGIT, 4, "num4"},     {"5", -64, 240, KeyKind::DIGIT, 5, "num5"},
    {"6", 64, 240, KeyKind::DIGIT, 6, "num6"},       {"7", 192, 240, KeyKind::DIGIT, 7, "num7"},
    {"8", -192, 150, KeyKind::DIGIT, 8, "num8"},     {"9", -64, 150, KeyKind::DIGIT, 9, "num9"},
    {"<-", 64, 150, KeyKind::BACKSPACE, -1, "back"}, {"C", 192, 150, KeyKind::CLEAR, -1, "clear"},
};

// The keypad background: a 9-slice box of its own size when the data gives one, a picture otherwise.
void AddBackground(eng::Node* panel) {
    const ResourceData& back = GameState::getInstance()->GetResource("CALC_BACK");
    const float x = kPanelSize.width * 0.5f;
    const float y = kPanelSize.height * 0.5f;
    if (back.width > 0.0f)
        CreateScale9Sprite(panel, back, x, y, back.width, back.height, 0, -1);
    else
        CreateSprite(panel, back, x, y, 0, -1);
}

}  // namespace

InputNumberLayer* InputNumberLayer::create() {
    auto* layer = new InputNumberLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool InputNumberLayer::init() {
    if (!Layer::init()) return false;
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    // The panel would be fully transparent: a plain node of its size centres the keypad.
    eng::Node* panel = eng::Node::create();
    if (!panel) return false;
    panel->setContentSize(kPanelSize);
    // The position is the panel's lower left corner, hence half the panel is taken off: a visible
    // width of 960 gives x = 480 - 260 = 220.
    panel->setPosition(visible.width * 0.5f - kPanelSize.width * 0.5f,
                       visible.height * 0.5f - kPanelSize.height * 0.5f);
    addChild(panel);
    AddBackground(panel);

    eng::LayerColor* display =
        eng::LayerColor::create(eng::Color4B(192, 192, 192, 255), kDisplaySize.width, kDisplaySize.height);
    if (!display) return false;
    display->setPosition(kDisplayOrigin);
    panel->addChild(display);
    numberLabel_ = CreateLabel(display, "0", kNumberPosition.x, kNumberPosition.y, kNumberFontSize, 20, -1);
    // The other methods use the label without a check, so a layer without it must not come into
    // being.
    if (!numberLabel_) return false;
    numberLabel_->setName("number");
    // Adds up the nested offsets, which works because neither panel nor display is scaled or
    // turned. With the panel at x = 220 this gives 220 + 40 + 220 = 480.
    answerPosition_ = panel->getPosition() + kDisplayOrigin + kNumberPosition;

    eng::Menu* menu = eng::Menu::create();
    if (!menu) return false;
    // Puts the menu's origin at the panel's middle, so the key columns at -192, -64, 64 and 192
    // lie evenly around it.
    menu->setPosition(kPanelSize.width * 0.5f, 0.0f);
    panel->addChild(menu);
    CreateKeys(menu);
    return true;
}

void InputNumberLayer::CreateKeys(eng::Menu* menu) {
    GameState* state = GameState::getInstance();
    const ResourceData& numpad = state->GetResource("NUMPAD");
    for (const Key& key : kKeys) {
        eng::MenuItem* item = CreateTextMenuItem(menu, numpad, key.text, key.x, key.y, kKeyFontSize,
                                                 eng::Color3B::BLACK, 10, -1);
        if (!item) continue;
        item->setName(key.name);
        switch (key.kind) {
            case KeyKind::DIGIT:
                // PushNumpad reads the digit back from this tag.
                item->setTag(key.digit);
                item->setCallback([this](eng::Ref* sender) { PushNumpad(sender); });
                break;
            case KeyKind::BACKSPACE:
                item->setCallback([this](eng::Ref* sender) { PushBackspace(sender); });
                break;
            case KeyKind::CLEAR:
                item->setCallback([this](eng::Ref* sender) { PushClear(sender); });
                break;
        }
    }
    // Made without a callback; SetCallback supplies it. The button may be missing, so later uses
    // check the pointer.
    okButton_ = CreateTextMenuItem(menu, state->GetResource("OK_BUTTON"), state->GetSystemString("SELL"),
                                   0.0f, 50.0f, kKeyFontSize, eng::Color3B::BLACK, 10, -1);
    if (okButton_) okButton_->setName("ok");
}

void InputNumberLayer::ShowNumber(long long value) {
    // The upper bound is raised to at least 0 because std::clamp needs its bounds in order. With a
    // maximum of 99, 120 becomes 99 and -5 becomes 0.
    const long long shown = std::clamp<long long>(value, 0, std::max(inputMax_, 0));
    numberLabel_->setString(std::to_string(shown));
}

void InputNumberLayer::SetInputNumber(int value) {
    ShowNumber(value);
}

void InputNumberLayer::SetInputMax(int maximum) {
    // The maximum is stored as given, so GetInputMax can answer a negative number; the places that
    // compare with it raise it to 0.
    inputMax_ = maximum;
    if (GetInputNumber() > std::max(inputMax_, 0)) ShowNumber(GetInputNumber());
}

int InputNumberLayer::GetInputNumber() const {
    // The text fits an int, since ShowNumber never writes more than inputMax_.
    return std::atoi(numberLabel_->getString().c_str());
}

// Keeps a copy for the keys and gives the OK button its own. Calling it again replaces both.
void InputNumberLayer::SetCallback(const Callback& callback) {
    callback_ = callback;
    if (okButton_) okButton_->setCallback(callback);
}

// Called after the label has changed, so a callback that asks for GetInputNumber gets the new
// value.
void InputNumberLayer::Report(eng::Ref* sender) {
    if (callback_) callback_(sender);
}

// Appends a digit on the right: 12 and key 3 give 123, or 100 when that is the maximum. A leading
// zero disappears by itself, as 0 * 10 + 5 is 5.
void InputNumberLayer::PushNumpad(eng::Ref* sender) {
    auto* key = dynamic_cast<eng::Node*>(sender);
    if (!key) return;
    // Worked out in 64 bits: a shown number near the largest int times ten must not overflow.
    ShowNumber(static_cast<long long>(GetInputNumber()) * 10 + key->getTag());
    Report(sender);
}

void InputNumberLayer::PushBackspace(eng::Ref* sender) {
    std::string text = numberLabel_->getString();
    // Removing the last digit of "7" leaves an empty text, which atoll reads as 0, so the display
    // shows "0" and not nothing.
    if (!text.empty()) text.pop_back();
    ShowNumber(std::atoll(text.c_str()));
    Report(sender);
}

void InputNumberLayer::PushClear(eng::Ref* sender) {
    // Written directly, since 0 is within the range for any maximum.
    numberLabel_->setString("0");
    Report(sender);
}
