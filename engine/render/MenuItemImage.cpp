/*
 * Turns image names into sprites and passes them to MenuItemSprite, which shows and switches them;
 * an item whose normal picture could not be made is deleted and nullptr returned.
 */
#include "engine/render/MenuItemImage.h"

#include "engine/render/Sprite.h"

namespace eng {

namespace {
// A name starting with '#' is a frame of a loaded atlas; any other an image file.
Sprite* PictureOf(const std::string& name) {
    // The selected and disabled pictures may be missing, while an empty normal name makes the
    // whole init fail.
    if (name.empty()) return nullptr;
    // "#ok" looks up the frame "ok"; a lone "#" has no frame name left and is tried as a file.
    if (name.size() > 1 && name[0] == '#') return Sprite::createWithSpriteFrameName(name.substr(1));
    return Sprite::create(name);
}
}  // namespace

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const Callback& callback) {
    return create(normalImage, selectedImage, "", callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, const Callback& callback) {
    auto* item = new MenuItemImage();
    if (item->initWithImages(normalImage, selectedImage, disabledImage, callback)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool MenuItemImage::initWithImages(const std::string& normalImage, const std::string& selectedImage,
                                   const std::string& disabledImage, const Callback& callback) {
    return initWithNormalSprite(PictureOf(normalImage), PictureOf(selectedImage), PictureOf(disabledImage),
                                callback);
}

}  // namespace eng
