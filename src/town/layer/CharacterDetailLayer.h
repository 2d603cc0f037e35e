#pragma once

#include <functional>

#include "catalog/Handle.h"
#include "engine/core/Layer.h"
#include "frame/core/GameProtocol.h"

class Character;
class LoveLayer;
class SkillListNode;
namespace eng {
class Label;
class Menu;
class MenuItem;
class Ref;
class Sprite;
}  // namespace eng

// A member's page on the left 640 points of the screen: portrait, name and title, level, hit and
// spell points, the skill list (a touched skill shows its help), the three equipment buttons and
// the bond gauge. An equipment button tells the callback "weapon", "armor" or "weapon2".
class CharacterDetailLayer : public eng::Layer, public GameProtocol {
public:
    using Callback = std::function<void(eng::Ref*)>;
    static const eng::Color3B kChosenButtonColor;

    static CharacterDetailLayer* create();

    // Shows the member.
    void SetCharacter(Character* member);
    Character* GetCharacter() const { return member_; }
    void Refresh();
    // All three equipment buttons unchosen.
    void ResetEquipButton();
    void SetCallBack(const Callback& callback) { callback_ = callback; }
    // The layer warnings are shown over; the equipment buttons answer only while one is set.
    void SetParentLayer(eng::Node* layer) { parentLayer_ = layer; }

    void PushSkill(eng::Ref* row);
    void PushEquip(eng::Ref* button);

    eng::Label* GetNameLabel() const { return name_; }
    eng::Label* GetTitleLabel() const { return title_; }
    eng::Label* GetLevelLabel() const { return level_; }
    eng::Label* GetHpLabel() const { return hp_; }
    eng::Label* GetSpLabel() const { return sp_; }
    eng::Sprite* GetPortrait() const { return portrait_; }
    SkillListNode* GetSkillList() const { return skills_; }
    LoveLayer* GetLoveLayer() const { return love_; }
    eng::MenuItem* GetWeaponButton() const { return weapon_; }
    eng::MenuItem* GetArmorButton() const { return armor_; }
    eng::MenuItem* GetWeapon2Button() const { return weapon2_; }
    // The title the page shows for a member (relation, hero, challenger class or the dark title).
    static std::string TitleOf(const Character* member);

    const char* getDescription() const override { return "CharacterDetailLayer"; }

protected:
    bool init() override;

private:
    eng::MenuItem* MakeEquipButton(const char* name, const char* markKey, float y);
    void SetButtonText(eng::MenuItem* button, const std::string& text);

    Handle<Character> member_;
    eng::Node* parentLayer_ = nullptr;
    Callback callback_;
    eng::Sprite* portrait_ = nullptr;
    eng::Label* name_ = nullptr;
    eng::Label* title_ = nullptr;
    eng::Label* level_ = nullptr;
    eng::Label* hp_ = nullptr;
    eng::Label* sp_ = nullptr;
    SkillListNode* skills_ = nullptr;
    eng::Menu* menu_ = nullptr;
    eng::MenuItem* weapon_ = nullptr;
    eng::MenuItem* armor_ = nullptr;
    eng::MenuItem* weapon2_ = nullptr;
    eng::Sprite* weapon2Mark_ = nullptr;
    LoveLayer* love_ = nullptr;
};
