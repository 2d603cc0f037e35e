/*
 * Builds a modal box from a BoxData and closes it on the first valid button push. The background
 * is made first, then the menu inside it, then the message and the buttons, which are placed by
 * the measured size of the background. Each button carries its index in data_.buttons as its tag,
 * and PusButton uses that index to find the key it reports.
 */
#include "ui/MessageBoxBase.h"

#include "engine/core/Log.h"
#include "engine/core/String.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "engine/render/Scale9Sprite.h"
#include "frame/core/GameState.h"
#include "story/text/CustomText.h"
#include "ui/WidgetBuilder.h"

namespace {

constexpr int kMessageFontSize = 24;
// Used when a button picture is missing, so that the box can still be closed.
const eng::Size kPlainButtonSize(160.0f, 64.0f);

// Falls back to an item without a picture of its own; the caption that CreateButton adds is then
// what the player sees.
eng::MenuItem* MakeButtonItem(eng::Menu* menu, const ButtonData& button, float x, float y) {
    eng::MenuItem* item =
        CreateMenuItem(menu, GameState::getInstance()->GetResource(button.pictureKey), x, y, 10, -1);
    if (item) return item;
    eng::log("[MessageBoxBase] button picture '%s' missing, plain button used", button.pictureKey.c_str());
    item = eng::MenuItem::create();
    if (!item) return nullptr;
    item->setContentSize(kPlainButtonSize);
    item->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    item->setPosition(x, y);
    menu->addChild(item, 10, -1);
    return item;
}

}  // namespace

bool MessageBoxBase::initWithBoxData(const BoxData& data) {
    if (!initWithBlockColor(eng::Color4B(0, 0, 0, 192))) return false;
    // Copied, because the keys and the callback are needed at a push, long after the caller's data
    // may be gone.
    data_ = data;

    const std::string key = data_.boxPictureKey.empty() ? "BOX" : data_.boxPictureKey;
    box_ = CreateScale9Sprite(this, GameState::getInstance()->GetResource(key), visibleSize_.width * 0.5f,
                              visibleSize_.height * 0.5f, data_.width, data_.height, 0, -1);
    if (!box_) {
        eng::log("[MessageBoxBase] box picture '%s' missing, box not shown", key.c_str());
        return false;
    }
    boxSize_ = box_->getContentSize();

    menu_ = eng::Menu::create();
    if (!menu_) return false;
    menu_->setPosition(0.0f, 0.0f);
    box_->addChild(menu_);

    // Both calls are virtual and rely on box_, menu_ and boxSize_, so they come after all three
    // are set.
    CreateMessage();
    CreateButton();
    return true;
}

void MessageBoxBase::CreateMessage() {
    // The standard 480 x 300 box leaves 480 - 20 - 20 = 440 by 300 - 20 - 120 = 160 for the text,
    // whose lower left corner is at (20, 120).
    const float width = boxSize_.width - data_.leftMargin - data_.rightMargin;
    const float height = boxSize_.height - data_.topMargin - data_.bottomMargin;
    CustomText* text =
        CustomText::create(data_.message, width, height, kMessageFontSize, eng::Color3B::BLACK);
    if (!text) return;
    text->Align(0.5f, 0.5f);
    text->setPosition(data_.leftMargin, data_.bottomMargin);
    text->setName("message");
    box_->addChild(text);
}

void MessageBoxBase::CreateButton() {
    const size_t count = data_.buttons.size();
    for (size_t i = 0; i < count; ++i) {
        const ButtonData& button = data_.buttons[i];
        // Divides the width into count + 1 equal gaps: on a width of 480 one button stands at 240,
        // two at 160 and 320.
        const float x = boxSize_.width * static_cast<float>(i + 1) / static_cast<float>(count + 1);
        eng::MenuItem* item = MakeButtonItem(menu_, button, x, data_.buttonRow);
        if (!item) continue;
        item->setCallback([this](eng::Ref* sender) { PusButton(sender); });
        item->setName(button.key);

        const eng::Size size = item->getContentSize();
        CustomText* text =
            CustomText::create(button.text, size.width, size.height, kMessageFontSize, eng::Color3B::BLACK);
        if (text) {
            text->Align(0.5f, 0.5f);
            text->setPosition(0.0f, 0.0f);
            item->addChild(text);
        }
        // The tag is the index in data_.buttons, not a count of the items made, so it stays right
        // when an earlier button was skipped.
        item->setTag(static_cast<int>(i));
        // Tints the 9-slice background child where there is one, otherwise the item itself.
        eng::Node* back = item->getChildByTag(SCALE9_BACK_TAG);
        (back ? back : item)->setColor(button.color);
    }
}

void MessageBoxBase::PusButton(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item || closed_) return;
    const int index = item->getTag();
    // Guards the lookup below against a sender whose tag is not a button index.
    if (index < 0 || static_cast<size_t>(index) >= data_.buttons.size()) return;

    // Set before the callback runs, so a further push, even one made from within the callback, is
    // ignored and one key at most is reported.
    closed_ = true;
    // The push runs inside one of the box's own buttons, and the owner's callback may drop its
    // reference to the box: keep the box alive until the frame is over.
    retain();
    autorelease();
    if (data_.callback) data_.callback(eng::String::create(data_.buttons[static_cast<size_t>(index)].key));
    // Comes after the callback, and uses the box again, which the retain above makes possible.
    removeFromParent();
}
