/*
 * Makes sprites, labels and menu items and hands them to a parent. The sprite, label and picture
 * item builders share one path: a Make helper asks the engine for the node, a nullptr ends the
 * call, and Attach places and adds the rest. Text items are built in layers: first the item, then
 * a caption inside it from AddCaption, then FitLabel to squeeze the caption to the item's width.
 * The fitting functions work from the content size, which scaling does not change, so a repeated
 * call does not compound the earlier scale.
 */
#include "ui/WidgetBuilder.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "engine/render/MenuItemSprite.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"

namespace {

// Places the new node and hands it to the parent, when there is one.
void Attach(eng::Node* parent, eng::Node* node, float x, float y, int z, int tag) {
    // Without a parent the tag is still stored but z is dropped, so whoever adds the node later
    // must give the z order again.
    node->setPosition(x, y);
    if (parent)
        parent->addChild(node, z, tag);
    else
        node->setTag(tag);
}

// A frame resource is looked up by its sprite frame name, so its atlas must be loaded first; any
// other name is opened as a picture of its own.
eng::Sprite* MakeSprite(const ResourceData& resource) {
    return resource.isFrame ? eng::Sprite::createWithSpriteFrameName(resource.name)
                            : eng::Sprite::create(resource.name);
}

eng::Scale9Sprite* MakeScale9Sprite(const ResourceData& resource) {
    return resource.isFrame ? eng::Scale9Sprite::createWithSpriteFrameName(resource.name)
                            : eng::Scale9Sprite::create(resource.name);
}

eng::Label* MakeSystemLabel(const std::string& text, int fontSize, const eng::Size& box,
                            eng::TextHAlignment alignment) {
    // A font size of zero or less never reaches the engine. It ends in the same log line and
    // nullptr as a label the engine could not make.
    eng::Label* label =
        fontSize > 0 ? eng::Label::createWithSystemFont(text, GetFontPath(), static_cast<float>(fontSize),
                                                        box, alignment, eng::TextVAlignment::TOP)
                     : nullptr;
    if (!label) eng::log("Label '%s' create failed!", text.c_str());
    return label;
}

// A new label never runs off the screen: it is squeezed to the visible width less a margin.
void ShrinkToScreen(eng::Label* label) {
    // With a visible width of 852 the limit is 832, so a label 1040 wide gets a horizontal scale
    // of 0.8. The height is left alone.
    const float limit = eng::Director::getInstance()->getVisibleSize().width - 20.0f;
    if (limit <= 0.0f) return;
    const float width = label->getContentSize().width;
    label->setScaleX(width > limit ? limit / width : 1.0f);
}

// The caption of a text menu item, centred in the item's bounding box.
eng::Label* AddCaption(eng::MenuItem* item, const std::string& text, int fontSize,
                       const eng::Color3B& color) {
    // Half the box serves as a position in the item's own space. That is the centre only while the
    // item is unscaled, as it is right after it was built.
    const eng::Rect box = item->getBoundingBox();
    // This overload has already squeezed the label to the screen. A later FitLabel replaces that
    // scale; if the caller skips the fit, the screen limit still holds.
    eng::Label* label = CreateLabel(item, text, box.size.width * 0.5f, box.size.height * 0.5f, fontSize,
                                    color, TEXT_LABEL_Z, TEXT_LABEL_TAG);
    if (!label) return nullptr;
    label->setHorizontalAlignment(eng::TextHAlignment::CENTER);
    label->setName(TEXT_LABEL_NAME);
    return label;
}

}  // namespace

eng::Sprite* CreateSprite(eng::Node* parent, const char* resource, float x, float y, int z, int tag) {
    // A null name becomes an empty one, so ResourceData is not built from a null pointer.
    return CreateSprite(parent, ResourceData(resource ? resource : ""), x, y, z, tag);
}

eng::Sprite* CreateSprite(eng::Node* parent, const ResourceData& resource, float x, float y, int z, int tag) {
    eng::Sprite* sprite = MakeSprite(resource);
    if (sprite) Attach(parent, sprite, x, y, z, tag);
    return sprite;
}

eng::Scale9Sprite* CreateScale9Sprite(eng::Node* parent, const ResourceData& resource, float x, float y,
                                      float width, float height, int z, int tag) {
    eng::Scale9Sprite* sprite = MakeScale9Sprite(resource);
    if (!sprite) return nullptr;
    sprite->setContentSize(eng::Size(width, height));
    Attach(parent, sprite, x, y, z, tag);
    return sprite;
}

void FitSprite(eng::Node* sprite, float maxWidth, float maxHeight) {
    if (!sprite) return;
    const eng::Size size = sprite->getContentSize();
    // The smaller ratio wins, so both sides fit and the proportions stay. A 200 x 150 sprite in a
    // 100 x 60 box gets 0.5 from the width and 0.4 from the height, and ends at 0.4. A limit of 0
    // gives scale 0, where FitLabel would do nothing.
    float scale = 1.0f;
    if (size.width > maxWidth) scale = maxWidth / size.width;
    if (size.height > maxHeight) scale = std::min(scale, maxHeight / size.height);
    sprite->setScale(scale);
}

std::string GetFontPath() {
    return std::string();
}

eng::Label* CreateLabel(eng::Node* parent, const std::string& text, float x, float y, int fontSize, int z,
                        int tag) {
    return CreateLabel(parent, text, x, y, fontSize, eng::Color3B::BLACK, z, tag);
}

eng::Label* CreateLabel(eng::Node* parent, const std::string& text, float x, float y, int fontSize,
                        const eng::Color3B& color, int z, int tag) {
    eng::Label* label = MakeSystemLabel(text, fontSize, eng::Size::ZERO, eng::TextHAlignment::CENTER);
    if (!label) return nullptr;
    label->setColor(color);
    Attach(parent, label, x, y, z, tag);
    ShrinkToScreen(label);
    return label;
}

eng::Label* CreateLabel(eng::Node* parent, const std::string& text, float x, float y, int fontSize,
                        float boxWidth, float boxHeight, eng::TextHAlignment alignment,
                        const eng::Color3B& color, int z, int tag) {
    eng::Label* label = MakeSystemLabel(text, fontSize, eng::Size(boxWidth, boxHeight), alignment);
    if (!label) return nullptr;
    label->setColor(color);
    Attach(parent, label, x, y, z, tag);
    return label;
}

void FitLabel(eng::Label* label, float maxWidth) {
    if (!label || maxWidth <= 0.0f) return;
    // Text 120 wide under a limit of 90 is scaled to 0.75; when the text is later cut to 60 wide,
    // the same call sets 1 again.
    const float width = label->getContentSize().width;
    label->setScaleX(width > maxWidth ? maxWidth / width : 1.0f);
}

void FitLabel(eng::Label* label, float maxWidth, float maxHeight) {
    if (!label || maxWidth <= 0.0f || maxHeight <= 0.0f) return;
    const eng::Size size = label->getContentSize();
    // The directions are independent, so the text may be distorted: 300 x 50 in a 150 x 60 box
    // becomes 0.5 wide and keeps its vertical scale.
    if (size.width > maxWidth) label->setScaleX(maxWidth / size.width);
    if (size.height > maxHeight) label->setScaleY(maxHeight / size.height);
}

eng::MenuItem* CreateMenuItem(eng::Menu* menu, const ResourceData& picture, float x, float y, int z,
                              int tag) {
    return CreateMenuItem(menu, picture, picture, x, y, z, tag);
}

eng::MenuItem* CreateMenuItem(eng::Menu* menu, const ResourceData& normal, const ResourceData& selected,
                              float x, float y, int z, int tag) {
    // Only the size of the normal resource is looked at, and both sides must be positive: 120 x 0
    // still makes a picture item. On this path the selected resource is not used.
    if (normal.width > 0.0f && normal.height > 0.0f) {
        return CreateScale9MenuItem(menu, normal, x, y, eng::Size(normal.width, normal.height), z, tag);
    }
    eng::Sprite* normalImage = MakeSprite(normal);
    if (!normalImage) return nullptr;
    // The normal picture is required, but a selected picture that cannot be made is passed on as
    // nullptr and does not stop the item.
    eng::MenuItemSprite* item = eng::MenuItemSprite::create(normalImage, MakeSprite(selected));
    if (item) Attach(menu, item, x, y, z, tag);
    return item;
}

eng::MenuItem* CreateScale9MenuItem(eng::Menu* menu, const ResourceData& resource, float x, float y,
                                    const eng::Size& size, int z, int tag) {
    eng::MenuItem* item = eng::MenuItem::create();
    if (!item) return nullptr;
    item->setContentSize(size);
    Attach(menu, item, x, y, z, tag);
    // The position is half the size because the background lives in the item's space. Its z of -1
    // keeps it under a caption at TEXT_LABEL_Z. If it cannot be made, the item is still returned
    // with its full size.
    eng::Scale9Sprite* back = CreateScale9Sprite(item, resource, size.width * 0.5f, size.height * 0.5f,
                                                 size.width, size.height, -1, -1);
    if (back) back->setTag(SCALE9_BACK_TAG);
    return item;
}

eng::MenuItemSprite* InitMenuItem(eng::MenuItemSprite* item, const ResourceData& normal,
                                  const ResourceData& selected) {
    if (!item) return nullptr;
    // Made before the item is changed, so a failure here leaves the pictures it already had.
    eng::Sprite* normalImage = MakeSprite(normal);
    if (!normalImage) return nullptr;
    item->setNormalImage(normalImage);
    item->setSelectedImage(MakeSprite(selected));
    return item;
}

eng::MenuItem* CreateTextMenuItem(eng::Menu* menu, const ResourceData& picture, const std::string& text,
                                  float x, float y, int fontSize, const eng::Color3B& color, int z, int tag) {
    return CreateTextMenuItem(menu, picture, picture, text, x, y, fontSize, color, z, tag);
}

eng::MenuItem* CreateTextMenuItem(eng::Menu* menu, const ResourceData& normal, const ResourceData& selected,
                                  const std::string& text, float x, float y, int fontSize,
                                  const eng::Color3B& color, int z, int tag) {
    eng::MenuItem* item = CreateMenuItem(menu, normal, selected, x, y, z, tag);
    if (!item) return nullptr;
    eng::Label* label = AddCaption(item, text, fontSize, color);
    // Truncated on purpose: a picture under 11 units wide leaves no room and the caption keeps its size.
    const int limit = static_cast<int>(item->getContentSize().width - 10.0f);
    // An item 130.5 wide gives a limit of 120, which leaves about 5 units free on either side of
    // the centred caption.
    if (label && limit >= 1) FitLabel(label, static_cast<float>(limit));
    return item;
}

eng::MenuItem* CreateScale9TextMenuItem(eng::Menu* menu, const ResourceData& resource,
                                        const std::string& text, float x, float y, int fontSize,
                                        const eng::Size& size, const eng::Color3B& color, int z, int tag) {
    eng::MenuItem* item = CreateScale9MenuItem(menu, resource, x, y, size, z, tag);
    if (!item) return nullptr;
    eng::Label* label = AddCaption(item, text, fontSize, color);
    // No margin is taken off here: the caption may be as wide as the whole item.
    const float limit = item->getBoundingBox().size.width;
    if (label && limit > 0.0f) FitLabel(label, limit);
    return item;
}
