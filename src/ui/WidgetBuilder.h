#pragma once

#include <string>

#include "catalog/ResourceData.h"
#include "engine/core/Types.h"
#include "engine/render/Label.h"

namespace eng {
class Menu;
class MenuItem;
class MenuItemSprite;
class Node;
class Scale9Sprite;
class Sprite;
}  // namespace eng

// The building calls every screen is assembled from. Each makes one node, places it at (x, y) in
// the parent's space and adds it with the z order and tag; a null parent makes the node without
// adding it. A node the engine cannot make (a missing picture or font) yields nullptr and adds
// nothing.

// The caption of a text menu item, command button or menu button.
inline constexpr int TEXT_LABEL_TAG = 100;
inline constexpr int TEXT_LABEL_Z = 10;
inline constexpr const char* TEXT_LABEL_NAME = "Text";
// The 9-slice background inside a 9-slice menu item.
inline constexpr int SCALE9_BACK_TAG = 101;

eng::Sprite* CreateSprite(eng::Node* parent, const char* resource, float x, float y, int z, int tag);
eng::Sprite* CreateSprite(eng::Node* parent, const ResourceData& resource, float x, float y, int z, int tag);
eng::Scale9Sprite* CreateScale9Sprite(eng::Node* parent, const ResourceData& resource, float x, float y,
                                      float width, float height, int z, int tag);
// Uniform shrink into the box; the scale is always set (1 when the sprite fits).
void FitSprite(eng::Node* sprite, float maxWidth, float maxHeight);

// The font of every system-font label: empty, the platform's default font.
std::string GetFontPath();
// Black, centred, shrunk to the screen width.
eng::Label* CreateLabel(eng::Node* parent, const std::string& text, float x, float y, int fontSize, int z,
                        int tag);
// Centred, shrunk to the screen width.
eng::Label* CreateLabel(eng::Node* parent, const std::string& text, float x, float y, int fontSize,
                        const eng::Color3B& color, int z, int tag);
// Laid out in a box, top aligned, never shrunk.
eng::Label* CreateLabel(eng::Node* parent, const std::string& text, float x, float y, int fontSize,
                        float boxWidth, float boxHeight, eng::TextHAlignment alignment,
                        const eng::Color3B& color, int z, int tag);
// Horizontal fit; a label that fits gets scale 1 again, so a refit after a shorter text restores it.
void FitLabel(eng::Label* label, float maxWidth);
// Fits each direction that overflows; a direction that fits keeps its scale.
void FitLabel(eng::Label* label, float maxWidth, float maxHeight);

// A resource with a positive size makes a 9-slice item of that size, any other a picture item.
eng::MenuItem* CreateMenuItem(eng::Menu* menu, const ResourceData& picture, float x, float y, int z, int tag);
eng::MenuItem* CreateMenuItem(eng::Menu* menu, const ResourceData& normal, const ResourceData& selected,
                              float x, float y, int z, int tag);
// A plain item of the size with a 9-slice background (tag SCALE9_BACK_TAG) centred inside it.
eng::MenuItem* CreateScale9MenuItem(eng::Menu* menu, const ResourceData& resource, float x, float y,
                                    const eng::Size& size, int z, int tag);
// Sets both pictures; nullptr when the item is missing or its normal picture cannot be made.
eng::MenuItemSprite* InitMenuItem(eng::MenuItemSprite* item, const ResourceData& normal,
                                  const ResourceData& selected);
// A menu item with a centred caption (tag TEXT_LABEL_TAG, name TEXT_LABEL_NAME). When only the
// caption fails the item comes back without one.
eng::MenuItem* CreateTextMenuItem(eng::Menu* menu, const ResourceData& picture, const std::string& text,
                                  float x, float y, int fontSize, const eng::Color3B& color, int z, int tag);
eng::MenuItem* CreateTextMenuItem(eng::Menu* menu, const ResourceData& normal, const ResourceData& selected,
                                  const std::string& text, float x, float y, int fontSize,
                                  const eng::Color3B& color, int z, int tag);
eng::MenuItem* CreateScale9TextMenuItem(eng::Menu* menu, const ResourceData& resource,
                                        const std::string& text, float x, float y, int fontSize,
                                        const eng::Size& size, const eng::Color3B& color, int z, int tag);
