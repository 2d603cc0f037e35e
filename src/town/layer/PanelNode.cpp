/*
 * Builds a card and a touch item for each member and ties the two by their user data, so a touch
 * on the item finds its card. The cards stay in panels_ in member order, and layout, checking and
 * look-up all walk that list. The member list is read once at creation; the later calls here
 * change the kind, text, check marks or enabled state of the cards, not which members they stand
 * for.
 */
#include "town/layer/PanelNode.h"

#include "catalog/CharacterData.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "frame/core/ScreenUtil.h"
#include "state/Character.h"

PanelNode* PanelNode::create(const std::vector<Character*>& members, int kind) {
    auto* node = new PanelNode();
    if (node->initWithMembers(members, kind)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool PanelNode::initWithMembers(const std::vector<Character*>& members, int kind) {
    if (!eng::Node::init()) return false;
    kind_ = kind;
    menu_ = AddMenu(this, 100);
    if (!menu_) return false;
    int index = 0;
    for (Character* member : members) {
        CharacterPanel* panel = CharacterPanel::create(member, static_cast<CharacterPanel::Type>(kind));
        if (!panel) return false;
        panel->setAnchorPoint(eng::Vec2::ANCHOR_BOTTOM_LEFT);
        // A null member, or one without data, is named by its index: at index 1 the card becomes
        // "panel_1" and its touch item "1".
        const std::string id =
            member && member->GetData() ? member->GetData()->GetID() : std::to_string(index);
        panel->setName("panel_" + id);
        addChild(panel, 0);

        eng::MenuItem* item = eng::MenuItem::create([this](eng::Ref* sender) { PushPanel(sender); });
        if (!item) return false;
        item->setContentSize(panel->getContentSize());
        item->setAnchorPoint(eng::Vec2::ANCHOR_BOTTOM_LEFT);
        item->setName(id);
        item->setUserData(panel);
        panel->setUserData(item);
        menu_->addChild(item, 0, index);
        panels_.push_back(panel);
        ++index;
    }
    AlignPanel(ALIGN_TWO_COLUMNS);
    return true;
}

void PanelNode::AlignPanel(Align) {
    const int n = static_cast<int>(panels_.size());
    const float w = CharacterPanel::kWidth, h = CharacterPanel::kHeight;
    for (int i = 0; i < n; ++i) {
        // Up to three cards share one column in the middle; more are dealt left and right in turn.
        // The row is counted in card heights from the bottom: two cards get 1.5 and 0.5, which
        // centres them in a height of three, and for six the integer division (5 - i) / 2 gives 2,
        // 2, 1, 1, 0, 0.
        const float x = n <= 3 ? w / 2 : w * static_cast<float>(i % 2);
        float rows = 0.0f;
        if (n == 1)
            rows = 1.0f;
        else if (n == 2)
            rows = 1.5f - static_cast<float>(i);
        else if (n == 3)
            rows = 2.0f - static_cast<float>(i);
        else if (n == 4)
            rows = static_cast<float>((3 - i) / 2) + 0.5f;
        else
            rows = static_cast<float>((n - 1 - i) / 2);
        CharacterPanel* panel = panels_[static_cast<size_t>(i)];
        panel->setPosition(x, rows * h);
        // The touch item copies the card's place and visibility at this moment, so a card moved or
        // hidden later needs another alignment.
        if (auto* item = static_cast<eng::MenuItem*>(panel->getUserData())) {
            item->setPosition(panel->getPosition());
            item->setVisible(panel->isVisible());
        }
    }
}

void PanelNode::Reset(int kind, const std::string& text) {
    kind_ = kind;
    for (CharacterPanel* panel : panels_)
        panel->Reset(panel->GetCharacter(), static_cast<CharacterPanel::Type>(kind), text);
}

void PanelNode::Refresh() {
    for (CharacterPanel* panel : panels_) panel->Refresh();
}

void PanelNode::CheckAll() {
    for (CharacterPanel* panel : panels_) panel->Check(true);
}

void PanelNode::UnCheckAll() {
    for (CharacterPanel* panel : panels_) panel->Check(false);
}

void PanelNode::CheckArray(const std::vector<Character*>& members) {
    for (Character* member : members)
        if (CharacterPanel* panel = FindPanel(member)) panel->Check(true);
}

void PanelNode::EnableAll(bool enabled) {
    for (CharacterPanel* panel : panels_) panel->SetEnable(enabled);
}

CharacterPanel* PanelNode::FindPanel(const Character* member) const {
    for (CharacterPanel* panel : panels_)
        if (panel->GetCharacter() == member) return panel;
    return nullptr;
}

std::vector<Character*> PanelNode::GetCheckedFamily() const {
    std::vector<Character*> checked;
    // A disabled card is left out whatever its check mark says, so callers need not uncheck the
    // cards they disable.
    for (CharacterPanel* panel : panels_)
        if (panel->IsEnable() && panel->IsChecked()) checked.push_back(panel->GetCharacter());
    return checked;
}

int PanelNode::GetCheckedCount() const {
    return static_cast<int>(GetCheckedFamily().size());
}

void PanelNode::PushPanel(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::MenuItem*>(sender);
    auto* panel = item ? static_cast<CharacterPanel*>(item->getUserData()) : nullptr;
    if (!panel || !panel->IsEnable() || !callback_) return;
    // The call goes through a copy, because the handler may set another callback or remove this
    // node, which would destroy the function while it runs.
    Callback callback = callback_;
    callback(panel);
}
