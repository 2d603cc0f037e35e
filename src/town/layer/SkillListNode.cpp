/*
 * Builds a fixed set of rows once and then only refills them: Refresh reads the member's skills
 * and sets the text, colour and visibility of the rows already there. A row is a box with its
 * labels plus a separate menu item at the same place, and the item's user data carries the skill
 * to GetRowSkill and PushRow. Nothing here watches the member, so a change to its skills, locks or
 * weapons shows after the next Refresh.
 */
#include "town/layer/SkillListNode.h"

#include <string>

#include "catalog/ItemData.h"
#include "catalog/SkillData.h"
#include "engine/render/Label.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "frame/core/GameState.h"
#include "frame/core/ScreenUtil.h"
#include "state/Character.h"
#include "state/Item.h"
#include "state/Skill.h"
#include "ui/WidgetBuilder.h"

const eng::Color3B SkillListNode::kWeaponPowerColor(40, 90, 230);
const eng::Color3B SkillListNode::kLockedColor(150, 150, 150);
const eng::Color3B SkillListNode::kFinalColor(255, 230, 90);

namespace {
bool IsWeaponSkill(const Character* member, const SkillData* data) {
    // Either weapon slot may be empty, and a match in one of them is enough. The member and the
    // data are used unchecked, so neither may be null.
    for (const Item* weapon : {member->GetEquipedWeapon(), member->GetEquipedWeapon2()})
        if (weapon && weapon->GetData() && weapon->GetData()->GetSkill() == data->GetID()) return true;
    return false;
}
}  // namespace

SkillListNode* SkillListNode::create(Character* member, bool showEmpty) {
    auto* node = new SkillListNode();
    if (node->initWithCharacter(member, showEmpty)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool SkillListNode::initWithCharacter(Character* member, bool showEmpty) {
    if (!eng::Node::init()) return false;
    member_ = member;
    showEmpty_ = showEmpty;
    menu_ = AddMenu(this, 10);
    if (!menu_) return false;
    const ResourceData& box = GameState::getInstance()->GetResource("BOX");
    for (int i = 0; i < kRows; ++i) {
        // The y is the row's bottom edge below the origin: row 0 lies at -30 and row 9 at -300.
        const float y = -kRowHeight * static_cast<float>(i + 1);
        eng::Scale9Sprite* row =
            CreateScale9Sprite(this, box, 0.0f, y, kRowWidth, kRowHeight, 0, kRowTag + i);
        if (!row) return false;
        row->setAnchorPoint(eng::Vec2::ANCHOR_BOTTOM_LEFT);
        row->setVisible(false);
        if (eng::Label* name = CreateLabel(row, "", 10, kRowHeight / 2, 18, 20, kNameTag))
            name->setAnchorPoint(eng::Vec2(0.0f, 0.5f));
        CreateSprite(row, GameState::getInstance()->GetResource("POWER_MARK"), kRowWidth - 50, kRowHeight / 2,
                     10, kPowerMarkTag);
        // The power starts at 208 of the row's 248 units, which leaves the 40 that Refresh fits it
        // into.
        if (eng::Label* power = CreateLabel(row, "", kRowWidth - 40, kRowHeight / 2, 12, 20, kPowerTag))
            power->setAnchorPoint(eng::Vec2(0.0f, 0.5f));

        eng::MenuItem* item = eng::MenuItem::create([this](eng::Ref* sender) { PushRow(sender); });
        if (!item) return false;
        item->setContentSize(eng::Size(kRowWidth, kRowHeight));
        item->setAnchorPoint(eng::Vec2::ANCHOR_BOTTOM_LEFT);
        item->setPosition(0.0f, y);
        item->setVisible(false);
        item->setName("skill" + std::to_string(i));
        menu_->addChild(item, 0, kItemTag + i);
    }
    Refresh();
    return true;
}

eng::MenuItem* SkillListNode::GetRowItem(int i) const {
    return menu_ ? dynamic_cast<eng::MenuItem*>(menu_->getChildByTag(kItemTag + i)) : nullptr;
}

Skill* SkillListNode::GetRowSkill(int i) const {
    eng::MenuItem* item = GetRowItem(i);
    // Refresh hides the item of a row without a skill, so visibility is tested before the user
    // data is used.
    return item && item->isVisible() ? static_cast<Skill*>(item->getUserData()) : nullptr;
}

void SkillListNode::Refresh(Character* member) {
    member_ = member;
    Refresh();
}

void SkillListNode::Refresh() {
    // With 3 skills, 5 places and showEmpty_ set, rows 0 to 2 show skills, 3 and 4 are grey and 5
    // to 9 are hidden. Without a member both numbers are 0 and all rows are hidden. Skills past
    // the tenth get no row.
    const int count = member_ ? static_cast<int>(member_->GetSkillList().size()) : 0;
    const int places = member_ ? member_->GetSkillMax() : 0;
    for (int i = 0; i < kRows; ++i) {
        eng::Node* row = GetRow(i);
        eng::MenuItem* item = GetRowItem(i);
        if (!row || !item) continue;
        auto* name = row->getChildByTag<eng::Label*>(kNameTag);
        auto* power = row->getChildByTag<eng::Label*>(kPowerTag);
        eng::Node* mark = row->getChildByTag(kPowerMarkTag);
        // Each row is emptied before it is filled, so a row that loses its skill keeps no old
        // text, power mark or pointer.
        item->setUserData(nullptr);
        item->setVisible(false);
        if (mark) mark->setVisible(false);
        if (power) power->setString("");
        if (name) name->setString("");

        if (i < count) {
            Skill* skill = member_->GetSkillList()[static_cast<size_t>(i)].get();
            const SkillData* data = skill ? skill->GetData() : nullptr;
            row->setVisible(true);
            if (name && skill) {
                name->setString(skill->GetSkillString());
                FitLabel(name, 198);
            }
            if (data && data->GetType() == SkillData::TYPE_ATTACK) {
                if (mark) mark->setVisible(true);
                if (power) {
                    power->setString(std::to_string(member_->GetPower(skill)));
                    power->setColor(IsWeaponSkill(member_, data) ? kWeaponPowerColor : eng::Color3B::BLACK);
                    FitLabel(power, 40);
                }
            }
            // The lock is tested before the type, so a locked final skill is grey and not yellow.
            if (skill && skill->IsLock())
                row->setColor(kLockedColor);
            else if (data && data->GetType() == SkillData::TYPE_FINAL)
                row->setColor(kFinalColor);
            else
                row->setColor(eng::Color3B::WHITE);
            // This is a plain pointer, so after a skill is removed from the member, Refresh must
            // run before the row is used again.
            item->setUserData(skill);
            item->setVisible(true);
        } else if (showEmpty_ && i < places) {
            row->setVisible(true);
            row->setColor(kLockedColor);
        } else {
            row->setVisible(false);
        }
    }
}

void SkillListNode::PushRow(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::MenuItem*>(sender);
    // A row whose list entry is null still has a visible item, but its user data is null and the
    // touch ends here.
    if (!item || !item->getUserData() || !callback_) return;
    // A copy is called, so the handler may replace the callback or remove the node while it runs.
    Callback callback = callback_;
    callback(sender);
}
