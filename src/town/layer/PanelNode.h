#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "town/layer/CharacterPanel.h"

class Character;
namespace eng {
class Menu;
class Ref;
}  // namespace eng

// One family card per member, laid out in two columns, each covered by an invisible menu item of
// its size (the item's user data is its panel, the panel's user data the item). A touched card
// calls the callback with the panel.
class PanelNode : public eng::Node {
public:
    enum Align {
        ALIGN_TWO_COLUMNS = 0,  // the town's and the tower's layout
    };
    using Callback = std::function<void(eng::Ref*)>;

    static PanelNode* create(const std::vector<Character*>& members, int kind);

    void Reset(int kind, const std::string& text);
    void Refresh();
    void AlignPanel(Align align);
    void SetCallBack(const Callback& callback) { callback_ = callback; }
    void CheckAll();
    void UnCheckAll();
    // Checks the panels of the listed members and leaves the others as they are.
    void CheckArray(const std::vector<Character*>& members);
    void EnableAll(bool enabled);
    const std::vector<CharacterPanel*>& GetPanelList() const { return panels_; }
    // The panel of a member (nullptr when the member has none).
    CharacterPanel* FindPanel(const Character* member) const;
    // The members whose panels are enabled and checked, in member order.
    std::vector<Character*> GetCheckedFamily() const;
    int GetCheckedCount() const;
    int GetType() const { return kind_; }

    const char* getDescription() const override { return "PanelNode"; }

protected:
    bool initWithMembers(const std::vector<Character*>& members, int kind);

private:
    void PushPanel(eng::Ref* sender);

    int kind_ = 0;
    std::vector<CharacterPanel*> panels_;
    eng::Menu* menu_ = nullptr;
    Callback callback_;
};
