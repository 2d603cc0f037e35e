#pragma once

#include <functional>

#include "engine/core/Layer.h"

class Character;
class CharacterDetailLayer;
namespace eng {
class Ref;
}

// The status screen: a member's detail page, and equipping through the item menu's weapon and
// armour lists. The town and the item menu live above this layer, so the status screen reaches
// them through the hooks its owner gives it.
class StatusLayer : public eng::Layer {
public:
    enum Mode {
        MODE_DETAIL = 0,
        MODE_WEAPON = 1,
        MODE_WEAPON2 = 2,
        MODE_ARMOR = 3,
    };
    // The item menu's list modes the equipment choice opens.
    static constexpr int kMenuModeWeapon = 6;
    static constexpr int kMenuModeArmor = 7;

    // What the status screen asks of the town.
    struct TownHooks {
        std::function<void()> hideAll;             // hide every town container
        std::function<void(int mode)> changeMode;  // the town's own mode (2: the family screen)
    };
    // What it asks of the item menu: open a list mode for a member with the callback that hears the
    // touched row (a node whose user data is the row's Item), and refresh the list shown.
    struct MenuHooks {
        std::function<void(Character* member, int menuMode, std::function<void(eng::Ref*)> equip)>
            showEquipList;
        std::function<void()> refresh;
    };
    // Hears an eng::Integer holding the new mode.
    using Callback = std::function<void(eng::Ref*)>;

    static StatusLayer* create();

    void Set(eng::Node* parentLayer, const TownHooks& town, const MenuHooks& menu);
    void SetCallback(const Callback& callback) { callback_ = callback; }
    void ChangeMode(int mode);
    int GetMode() const { return mode_; }
    // The item menu's messages: "main" while an equipment list is open closes it (answers true).
    bool MenuLayerCallback(eng::Ref* message);
    CharacterDetailLayer* GetCharacterDetailLayer() const { return detail_; }
    void Refresh();

    void CharacterDetailCallback(eng::Ref* message);
    void MenuLayerEquipCallbackWeapon(eng::Ref* row);
    void MenuLayerEquipCallbackWeapon2(eng::Ref* row);
    void MenuLayerEquipCallbackArmor(eng::Ref* row);

    const char* getDescription() const override { return "StatusLayer"; }

protected:
    bool init() override;

private:
    void Equip(eng::Ref* row, Mode slot);

    CharacterDetailLayer* detail_ = nullptr;
    int mode_ = MODE_DETAIL;
    TownHooks town_;
    MenuHooks menu_;
    Callback callback_;
};
