#pragma once

#include <functional>
#include <string>
#include <vector>

#include "downtown/Crafting.h"
#include "downtown/TradeList.h"
#include "engine/core/Layer.h"
#include "frame/core/GameProtocol.h"

namespace eng {
class Label;
class Menu;
class MenuItem;
class Node;
class Sprite;
}  // namespace eng
class Item;

// What the forge, the kitchen and the upgrade bench share: the list on the right, the gold box,
// the information panel (cost, up to eight materials with owned / needed, the status line), the
// close button and the short show of an animation after each piece of work.
class CraftLayerBase : public eng::Layer, public GameProtocol {
public:
    using Callback = std::function<void(const std::string& key)>;
    static constexpr int kMaterialLines = 8;
    static constexpr int kStatusTag = 1029;
    static constexpr float kShowSeconds = 0.5f;

    // Selects the entry of the list and redraws.
    virtual void PushItem(int index) = 0;
    // Clears the selection; the callback hears "back".
    void PushBack();
    void PushPrevItem();
    void PushNextItem();
    // Hides the animations and redraws.
    void AnimEndCallback();
    // Runs the three frames of the resource's picture ("{N}" = 0, 1, 2), 0.1 s each, forever.
    static void PlayAnimation(eng::Sprite* sprite, const std::string& resourceKey);

    eng::Sprite* GetCookSprite() const { return cookSprite_; }
    eng::Sprite* GetMakeSprite() const { return makeSprite_; }
    bool IsShowing() const { return showing_; }

protected:
    bool InitBase(const Callback& callback, bool withCooking);
    virtual void Redraw() = 0;
    virtual void ClearSelection() = 0;
    // Fills the panel for a cost and its materials; answers whether the work can be done.
    bool ShowInfo(int cost, const std::vector<crafting::Need>& needs, const Item* except);
    void HideInfo();
    void RefreshGold();
    // Shows the sprite and, after the show, redraws.
    void StartShow(eng::Sprite* sprite, const std::string& sound);
    eng::Menu* GetMenu() const { return menu_; }
    float ListCenterX() const;

    TradeList list_;
    int rows_ = 1;
    Callback callback_;

private:
    eng::Menu* menu_ = nullptr;
    eng::Label* goldLabel_ = nullptr;
    eng::Node* panel_ = nullptr;
    eng::Label* priceLabel_ = nullptr;
    eng::Label* nameLabels_[kMaterialLines] = {};
    eng::Label* countLabels_[kMaterialLines] = {};
    eng::Label* statusLabel_ = nullptr;
    eng::Sprite* cookSprite_ = nullptr;
    eng::Sprite* makeSprite_ = nullptr;
    bool showing_ = false;
};
