#pragma once

#include <string>

#include "engine/render/MenuItemSprite.h"

namespace eng {

// A picture button made from image files (or from atlas frames when a name starts with '#').
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const Callback& callback);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage, const Callback& callback);
    bool initWithImages(const std::string& normalImage, const std::string& selectedImage,
                        const std::string& disabledImage, const Callback& callback);
    const char* getDescription() const override { return "MenuItemImage"; }
};

}  // namespace eng
