/*
 * Shows the party's condition as a column of tappable rows, and story text in a message box. The
 * column is built once from the party it is given; Refresh then rewrites the row texts and colours
 * from the live characters, so it has to be called after their values change. The story box
 * gathers lines from the game system's talk list and hands control back through its end function
 * when the box is answered.
 */
#include "dungeon/DungeonSeams.h"

#include "catalog/CharacterData.h"
#include "catalog/GameSystem.h"
#include "catalog/TalkData.h"
#include "engine/core/Log.h"
#include "engine/core/String.h"
#include "engine/render/Label.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "frame/core/GameState.h"
#include "state/Character.h"
#include "ui/CustomMessageBox.h"
#include "ui/Messages.h"
#include "ui/WidgetBuilder.h"

namespace {
constexpr float kRowHeight = 74.0f;
constexpr float kWidth = 496.0f;
constexpr int kFirstRowTag = 10;

// A character without a record still gets a row, headed by "?". The percentage is left out when
// the record's satiety maximum is zero or less.
std::string RowText(const Character* c) {
    const CharacterData* data = c->GetData();
    std::string text = data ? data->GetName() : std::string("?");
    text += "  Lv " + std::to_string(c->GetLevel());
    text += "\nHP " + std::to_string(c->GetHp()) + "/" + std::to_string(c->GetHpMax());
    text += "  SP " + std::to_string(c->GetSp()) + "/" + std::to_string(c->GetSpMax());
    if (data && data->GetSatietyMax() > 0) text += "  " + std::to_string(c->GetSatiety()) + "%";
    return text;
}
}  // namespace

PartyStatusNode* PartyStatusNode::create(const std::vector<Character*>& party) {
    auto* node = new PartyStatusNode();
    if (node->initWithParty(party)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool PartyStatusNode::initWithParty(const std::vector<Character*>& party) {
    if (!eng::Node::init()) return false;
    party_ = party;
    auto* menu = eng::Menu::create();
    if (!menu) return false;
    menu->setPosition(0.0f, 0.0f);
    menu->setName("rows");
    addChild(menu, 1);
    for (size_t i = 0; i < party_.size(); ++i) {
        Character* member = party_[i];
        // Row centres step down by 74 from 470: 470, 396, 322. The rows are 68 high, which leaves
        // a gap of 6 between them.
        const float y = 470.0f - kRowHeight * static_cast<float>(i);
        // The row keeps the raw member pointer, so the characters must outlive this node.
        // callback_ is read at the moment of the tap, which lets SetCallback come after create.
        auto* row = eng::MenuItem::create([this, member](eng::Ref*) {
            if (callback_) callback_(member);
        });
        if (!row) continue;
        row->setContentSize(eng::Size(kWidth, kRowHeight - 6.0f));
        row->setAnchorPoint(eng::Vec2(0.0f, 0.5f));
        row->setPosition(20.0f, y);
        row->setName("member" + std::to_string(i));
        menu->addChild(row, 0, kFirstRowTag + static_cast<int>(i));
        // Made empty because the Refresh at the end of this method fills it; Refresh finds it by
        // tag 1.
        CreateLabel(row, "", 8.0f, (kRowHeight - 6.0f) / 2, 22, kWidth - 16.0f, kRowHeight - 6.0f,
                    eng::TextHAlignment::LEFT, eng::Color3B::BLACK, 1, 1);
    }
    Refresh();
    return true;
}

void PartyStatusNode::Refresh() {
    auto* menu = getChildByName("rows");
    if (!menu) return;
    for (size_t i = 0; i < party_.size(); ++i) {
        eng::Node* row = menu->getChildByTag(kFirstRowTag + static_cast<int>(i));
        auto* label = row ? dynamic_cast<eng::Label*>(row->getChildByTag(1)) : nullptr;
        if (!label) continue;
        label->setString(RowText(party_[i]));
        label->setAnchorPoint(eng::Vec2(0.0f, 0.5f));
        label->setPosition(8.0f, (kRowHeight - 6.0f) / 2);
        const bool down = party_[i]->GetHp() < 1;
        label->setColor(down ? eng::Color3B(170, 40, 30) : eng::Color3B::BLACK);
    }
}

bool StoryPageBox::Show(eng::Node* parent, int page, std::function<void()> end) {
    GameSystem* system = GameState::getSystem();
    std::string text;
    // Counts shown lines only: the emptiness test short-circuits before the increment, so blank
    // entries do not use up the four places.
    int lines = 0;
    // The box holds a few lines; the opening of the page says what happens.
    if (system)
        for (const TalkData& line : system->GetTalkList(page))
            if (!line.text.empty() && lines++ < 4) text += (text.empty() ? "" : "\n") + line.text;
    // end is not called on this path, so a caller that gets false has to carry on by itself.
    if (!parent || text.empty()) {
        eng::log("[Dungeon] Story page %d has no line to show", page);
        return false;
    }
    // The lambda holds its own copy of end, since the box outlives this call. A kPopup message, or
    // one that is not a string, does not end the page.
    auto* box = CustomMessageBox::create(CustomMessageBox::BOX_CLOSE, text, [end](eng::Ref* message) {
        auto* key = dynamic_cast<eng::String*>(message);
        if (key && !key->isEqual(msg::kPopup) && end) end();
    });
    if (!box) return false;
    box->setName("story_page");
    box->setPosition(0.0f, 0.0f);
    parent->addChild(box, 1);
    return true;
}
