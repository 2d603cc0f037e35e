/*
 * Fetches system text through the GameState singleton and hangs new menus on a parent node,
 * answering nullptr without a parent or menu.
 */
#include "frame/core/ScreenUtil.h"

#include "engine/render/Menu.h"
#include "frame/core/GameState.h"

std::string SystemText(const char* key) {
    return GameState::getInstance()->GetSystemString(key);
}

eng::Menu* AddMenu(eng::Node* parent, int z) {
    if (!parent) return nullptr;
    auto* menu = eng::Menu::create();
    if (!menu) return nullptr;
    menu->setPosition(eng::Vec2(0.0f, 0.0f));
    parent->addChild(menu, z);
    return menu;
}
