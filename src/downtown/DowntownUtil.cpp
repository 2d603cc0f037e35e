/*
 * Builds the texts, boxes and buttons that the trade screens have in common. The factories attach
 * what they make to the given parent or menu and return a pointer to it. The buttons get a name
 * here but no action, so the calling screen sets the callback itself.
 */
#include "downtown/DowntownUtil.h"

#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "engine/render/Scale9Sprite.h"
#include "frame/core/GameState.h"
#include "frame/core/ScreenUtil.h"
#include "frame/text/StringUtil.h"
#include "state/GameData.h"
#include "ui/WidgetBuilder.h"

namespace downtown {

std::string TextWithNumber(const char* key, long long number) {
    std::string text = SystemText(key);
    ReplaceString(text, "{N}", std::to_string(number));
    return text;
}

std::string GoldText() {
    GameData* game = GameState::getGame();
    // Without a running game the label reads as 0 gold, so a screen can be built and drawn before
    // a run exists.
    return TextWithNumber("INFO_GOLD", game ? game->GetAsset("GOLD") : 0);
}

eng::Node* CreateBox(eng::Node* parent, float x, float y, float width, float height) {
    return CreateScale9Sprite(parent, GameState::getInstance()->GetResource("BOX2"), x, y, width, height, 0,
                              -1);
}

eng::MenuItem* CreateTintedButton(eng::Menu* menu, const std::string& text, float x, float y, float width,
                                  float height, int red, int green, int blue, const std::string& name) {
    eng::MenuItem* item =
        CreateScale9TextMenuItem(menu, GameState::getInstance()->GetResource("BOX"), text, x, y, 24,
                                 eng::Size(width, height), eng::Color3B::BLACK, 10, -1);
    // A null result reaches the caller, whose init then fails instead of setting a callback on
    // nothing.
    if (!item) return nullptr;
    // Only the background child is tinted, which leaves the caption black.
    if (eng::Node* back = item->getChildByTag(SCALE9_BACK_TAG))
        back->setColor(
            eng::Color3B(static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue)));
    item->setName(name);
    return item;
}

eng::MenuItem* CreateCloseButton(eng::Menu* menu, float x, float y) {
    eng::MenuItem* item = GameState::getInstance()->CreateCommandButton(
        menu, x, y, "COMMAND_CANCEL", SystemText("CLOSE"), eng::Size(170, 80));
    if (item) item->setName("close");
    return item;
}

}  // namespace downtown
