/*
 * Shows a modal rules box over a dimmed screen: title, a row of pictures, rules text, a line of
 * keys and a start button. The create call stores the close callback and then builds everything in
 * initWithTexts, looking texts up by key in GameState. Pressing the button runs Close, which takes
 * the layer off its parent and then calls the callback once.
 */
#include "festival/HowToPlayLayer.h"

#include <algorithm>

#include "engine/render/Label.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "frame/core/GameState.h"
#include "story/text/CustomText.h"
#include "ui/WidgetBuilder.h"

namespace {
constexpr float kBoxWidth = 900.0f;
constexpr float kBoxHeight = 540.0f;
constexpr float kPictureSize = 96.0f;
const eng::Color3B kStartTint(125, 127, 255);
const eng::Color3B kKeysColour(90, 70, 60);
}  // namespace

HowToPlayLayer* HowToPlayLayer::create(const std::string& titleKey, const std::string& rulesKey,
                                       const std::string& keysKey, const std::vector<std::string>& pictures,
                                       const std::function<void()>& onClose) {
    // The callback is stored before the build. A failed build deletes the layer at once and
    // returns nullptr; a finished one is autoreleased, so the caller must add it to a parent or
    // retain it to keep it.
    auto* layer = new HowToPlayLayer();
    layer->onClose_ = onClose;
    if (!layer->initWithTexts(titleKey, rulesKey, keysKey, pictures)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool HowToPlayLayer::initWithTexts(const std::string& titleKey, const std::string& rulesKey,
                                   const std::string& keysKey, const std::vector<std::string>& pictures) {
    if (!initWithBlockColor(eng::Color4B(0, 0, 0, 160))) return false;
    setName("howto");
    GameState* state = GameState::getInstance();
    const float w = visibleSize_.width, h = visibleSize_.height;
    // The box keeps a margin on the low wide screen too.
    const float boxHeight = std::min(kBoxHeight, h - 40.0f);
    eng::Scale9Sprite* box =
        CreateScale9Sprite(this, state->GetResource("BOX"), w / 2, h / 2, kBoxWidth, boxHeight, 0, -1);
    // The box, the menu and the start button are required, as the player closes the layer with
    // that button; a missing title, picture, rules text or key line is just left out.
    if (!box) return false;
    const float top = boxHeight;

    if (eng::Label* title =
            CreateLabel(box, state->GetSystemString(titleKey), kBoxWidth / 2, top - 45, 40, 10, -1))
        title->setName("title");

    // Pictures of the game's pieces, evenly across the box.
    const float pictureY = top - 45 - 90;
    const size_t count = pictures.size();
    for (size_t i = 0; i < count; ++i) {
        // Dividing by count + 1 leaves equal gaps at both edges: three pictures stand at 225, 450
        // and 675 of 900.
        const float x = kBoxWidth * static_cast<float>(i + 1) / static_cast<float>(count + 1);
        // A name starting with '#' is used directly as resource data; other names, a lone '#'
        // included, are looked up in GameState.
        const ResourceData picture = pictures[i].size() > 1 && pictures[i][0] == '#'
                                         ? ResourceData(pictures[i])
                                         : state->GetResource(pictures[i]);
        if (eng::Sprite* sprite = CreateSprite(box, picture, x, pictureY, 5, -1))
            FitSprite(sprite, kPictureSize * 1.4f, kPictureSize);
    }

    // The rules fill what is left between pictures and keys. In a 540 high box pictureY is 405 and
    // rulesTop 347, giving 197 of height; a lower box shrinks only this area.
    const float rulesTop = pictureY - kPictureSize / 2 - 10;
    const float rulesBottom = 150.0f;
    if (CustomText* rules = CustomText::create(state->GetSystemString(rulesKey), kBoxWidth - 80,
                                               rulesTop - rulesBottom, 28, eng::Color3B::BLACK)) {
        rules->Align(0.0f, 1.0f);
        rules->setPosition(40.0f, rulesBottom);
        rules->setName("rules");
        box->addChild(rules, 10);
    }
    if (eng::Label* keys =
            CreateLabel(box, state->GetSystemString(keysKey), kBoxWidth / 2, 120, 22, kKeysColour, 10, -1)) {
        keys->setName("keys");
        FitLabel(keys, kBoxWidth - 60);
    }

    eng::Menu* menu = eng::Menu::create();
    if (!menu) return false;
    menu->setPosition(0.0f, 0.0f);
    box->addChild(menu, 20);
    eng::MenuItem* start =
        CreateScale9TextMenuItem(menu, state->GetResource("BOX"), state->GetSystemString("START"),
                                 kBoxWidth / 2, 55, 30, eng::Size(240, 76), eng::Color3B::BLACK, 10, -1);
    if (!start) return false;
    start->setName("howto_ok");
    if (eng::Node* back = start->getChildByTag(SCALE9_BACK_TAG)) back->setColor(kStartTint);
    start->setCallback([this](eng::Ref*) { Close(); });
    return true;
}

void HowToPlayLayer::Close() {
    // A second press in the same frame must not run the callback again.
    if (closed_) return;
    closed_ = true;
    GameState::getInstance()->PlayEffect("BUTTON");
    // The callback may start the game and the owner may drop the layer: keep it for this frame.
    retain();
    autorelease();
    // The callback is copied and the layer detached first, so the callback finds the layer already
    // gone from its parent.
    std::function<void()> done = onClose_;
    removeFromParent();
    if (done) done();
}
