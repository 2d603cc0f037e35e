// GameState's widget-making members. They build ui widgets, so they are defined here in the ui
// layer: GameState (below ui) declares them and never includes a widget; every caller is a screen
// of ui level or above and links this library.
#include "engine/render/Label.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "frame/core/GameState.h"
#include "frame/core/ZOrder.h"
#include "ui/CustomMessageBox.h"
#include "ui/WidgetBuilder.h"

void GameState::Warning(eng::Node* parent, const char* text) {
    if (!parent) return;
    auto* box = CustomMessageBox::create(CustomMessageBox::BOX_CLOSE, text ? text : "");
    if (!box) return;
    box->setName("warning");
    box->setPosition(eng::Vec2(0.0f, 0.0f));
    parent->addChild(box, Z_WARNING);
}

namespace {
// The "BOX" item of a standard button with its icon and caption placed by the caller's layout.
eng::MenuItem* CreateBoxButton(eng::Menu* menu, float x, float y, const std::string& icon,
                               const std::string& text, const eng::Size& size, const eng::Vec2& iconAt,
                               const eng::Vec2& textAt, const eng::Vec2& textAnchor, float textWidth) {
    GameState* state = GameState::getInstance();
    eng::MenuItem* item = CreateScale9MenuItem(menu, state->GetResource("BOX"), x, y, size, 10, -1);
    if (!item) return nullptr;
    CreateSprite(item, state->GetResource(icon), iconAt.x, iconAt.y, 100, -1);
    eng::Label* label = CreateLabel(item, text, textAt.x, textAt.y, 24, 20, -1);
    if (label) {
        label->setAnchorPoint(textAnchor);
        FitLabel(label, textWidth);
        label->setTag(TEXT_LABEL_TAG);
    }
    return item;
}
}  // namespace

eng::MenuItem* GameState::CreateCommandButton(eng::Menu* menu, float x, float y, const std::string& icon,
                                              const std::string& text, const eng::Size& size) {
    const float w = size.width, h = size.height;
    return CreateBoxButton(menu, x, y, icon, text, size, eng::Vec2(h / 2, h / 2), eng::Vec2(h, h / 2),
                           eng::Vec2(0.0f, 0.5f), w - h - 5);
}

eng::MenuItem* GameState::CreateMenuButton(eng::Menu* menu, float x, float y, const std::string& icon,
                                           const std::string& text, const eng::Size& size) {
    const float w = size.width, h = size.height;
    return CreateBoxButton(menu, x, y, icon, text, size, eng::Vec2(w / 2, h / 2 + 15), eng::Vec2(w / 2, 30),
                           eng::Vec2(0.5f, 0.5f), w - 20);
}
