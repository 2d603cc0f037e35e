#pragma once

#include <functional>

#include "catalog/Handle.h"
#include "engine/core/Node.h"
#include "engine/core/Types.h"

class Character;
class Skill;
namespace eng {
class Menu;
class MenuItem;
class Ref;
}  // namespace eng

// Up to ten skill rows of a member, hanging down from the node's origin: the skill's text and, for
// an attack skill, its power. Touching a row with a skill calls the callback with the row's menu
// item, whose user data is the skill.
class SkillListNode : public eng::Node {
public:
    static constexpr int kRows = 10;
    static constexpr int kRowTag = 100;        // rows are kRowTag + i
    static constexpr int kNameTag = 101;       // inside a row
    static constexpr int kPowerMarkTag = 102;  // inside a row
    static constexpr int kPowerTag = 103;      // inside a row
    static constexpr int kItemTag = 104;       // the row's menu item is kItemTag + i
    static constexpr float kRowWidth = 248.0f;
    static constexpr float kRowHeight = 30.0f;

    using Callback = std::function<void(eng::Ref*)>;

    // showEmpty: rows for free skill places are shown empty and grey.
    static SkillListNode* create(Character* member, bool showEmpty);

    void Refresh();
    void Refresh(Character* member);
    void SetCallback(const Callback& callback) { callback_ = callback; }
    Character* GetCharacter() const { return member_; }

    eng::Node* GetRow(int i) const { return getChildByTag(kRowTag + i); }
    eng::MenuItem* GetRowItem(int i) const;
    // The skill shown in row i (nullptr for an empty or hidden row).
    Skill* GetRowSkill(int i) const;

    static const eng::Color3B kWeaponPowerColor;
    static const eng::Color3B kLockedColor;
    static const eng::Color3B kFinalColor;

    const char* getDescription() const override { return "SkillListNode"; }

protected:
    bool initWithCharacter(Character* member, bool showEmpty);

private:
    void PushRow(eng::Ref* sender);

    Handle<Character> member_;
    bool showEmpty_ = false;
    Callback callback_;
    eng::Menu* menu_ = nullptr;
};
