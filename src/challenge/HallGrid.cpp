/*
 * Builds the common pieces of a portrait wall for the screens that call it, and keeps no state of
 * its own. The layout argument supplies the screen size and the grid positions, and the parent or
 * menu passed in receives the new nodes. AddContainer comes first for a wall, because portraits
 * and buttons need its menu while captions and the detail page need its node.
 */
#include "challenge/HallGrid.h"

#include "engine/render/Label.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "engine/render/Sprite.h"
#include "frame/core/GameProtocol.h"
#include "frame/core/GameState.h"
#include "frame/core/ScreenUtil.h"
#include "town/layer/CharacterDetailLayer.h"
#include "ui/WidgetBuilder.h"

namespace hallgrid {
namespace {
constexpr float kDesignHeight = 640.0f;
constexpr int kPictureZ = 10;
constexpr int kCaptionZ = 20;
}  // namespace

void AddBackground(eng::Node* parent, const GameProtocol& layout, const char* pictureKey, bool stretch) {
    const eng::Size size = layout.GetVisibleSize();
    eng::Sprite* back = CreateSprite(parent, GameState::getInstance()->GetResource(pictureKey),
                                     size.width / 2, size.height / 2, 0, -1);
    if (!back) return;
    back->setName("background");
    // The picture is drawn for its own height: fill the screen's height, keep it centred.
    const float pictureHeight = back->getContentSize().height;
    // Pictures exactly 640 high are scaled in height alone, so on a screen 768 high they get a
    // vertical scale of 1.2 and keep their width. The other branch enlarges a lower picture
    // evenly: 512 on 640 gives 1.25. A picture that fits neither case stays unscaled.
    if (stretch && pictureHeight > 0 && pictureHeight == kDesignHeight && size.height != kDesignHeight)
        back->setScaleY(size.height / kDesignHeight);
    else if (pictureHeight > 0 && pictureHeight < size.height)
        back->setScale(size.height / pictureHeight);
}

eng::Node* AddHeading(eng::Node* parent, const GameProtocol& layout, const std::string& text) {
    const eng::Size size = layout.GetVisibleSize();
    eng::Label* label =
        CreateLabel(parent, text, size.width / 2, size.height - 25, 32, eng::Color3B::WHITE, 20, -1);
    if (label) label->setName("heading");
    return label;
}

eng::MenuItem* AddPlace(eng::Menu* menu, eng::Node* parent, const GameProtocol& layout, int index,
                        int columns, float scale, const Place& place) {
    const float x =
        layout.GetVerticalPosition(static_cast<float>(index % columns + 1), static_cast<float>(columns));
    // The integer division must happen before the cast, or the portraits of one line would sit at
    // different heights. Index 7 with 6 columns gives column 2 and row 2.4 - 1 = 1.4.
    const float y = layout.GetHorizontalPosition(2.4f - static_cast<float>(index / columns), 3.0f);
    eng::MenuItem* item =
        CreateMenuItem(menu, GameState::getInstance()->GetResource(place.picture), x, y, kPictureZ, index);
    if (!item) return nullptr;
    item->setName("place" + std::to_string(index));
    // With the anchor at the foot, y is where the portrait stands, so the caption at y - 20 keeps
    // its distance whatever the height or scale of the picture.
    item->setAnchorPoint(eng::Vec2(0.5f, 0.0f));
    item->setPosition(x, y);
    item->setScale(scale);
    if (place.open) {
        item->setCallback(place.onTap);
    } else {
        // The tint turns the portrait into a silhouette, and onTap is not installed at all for a
        // locked place.
        item->setColor(eng::Color3B::BLACK);
        item->setEnabled(false);
    }
    // A caption never runs into its neighbours' columns.
    const float column = layout.GetVisibleSize().width / static_cast<float>(columns);
    if (eng::Label* caption =
            CreateLabel(parent, place.caption, x, y - 20, 24, eng::Color3B::WHITE, kCaptionZ, -1)) {
        caption->setName("caption" + std::to_string(index));
        // With 6 columns on a screen 1136 wide, a column has about 189 points and the caption may
        // use 177.
        FitLabel(caption, column - 12);
    }
    return item;
}

eng::Menu* AddContainer(eng::Node* parent, const char* name, int z, bool visible, eng::Node** node) {
    *node = eng::Node::create();
    if (!*node) return nullptr;
    (*node)->setName(name);
    (*node)->setVisible(visible);
    parent->addChild(*node, z);
    // When the menu fails, the container is already attached and *node is set. A non-null *node
    // therefore does not prove that there is a menu; the return value does.
    eng::Menu* menu = AddMenu(*node, 10);
    if (menu) menu->setName("menu");
    return menu;
}

CharacterDetailLayer* AddDetailPage(eng::Node* container, eng::Node* owner) {
    CharacterDetailLayer* page = CharacterDetailLayer::create();
    if (!page) return nullptr;
    page->setName("page");
    page->setPosition(0, 0);
    page->SetParentLayer(owner);
    container->addChild(page, 1);
    return page;
}

eng::MenuItem* AddButton(eng::Menu* menu, float x, float y, const char* icon, const std::string& caption,
                         const char* name, std::function<void(eng::Ref*)> onTap, float width) {
    eng::MenuItem* item =
        GameState::getInstance()->CreateCommandButton(menu, x, y, icon, caption, eng::Size(width, 80));
    if (!item) return nullptr;
    item->setName(name);
    item->setCallback(std::move(onTap));
    return item;
}

}  // namespace hallgrid
