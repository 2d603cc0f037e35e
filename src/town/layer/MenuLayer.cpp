/*
 * Runs the item, equipment and skill menus as one state machine: mode_ picks which list, target
 * panels and question line are shown, and Refresh redraws them from the game data. A tapped row or
 * character panel stores the choice in item_, skill_ or member_ and then moves to another mode
 * through ChangeMode, so those fields must be set before the move. Uses that need a yes or no go
 * through ShowEvent and finish in CloseEvent. Rows carry raw pointers to items and skills owned
 * elsewhere, so the list has to be redrawn after a piece is spent or a skill is removed. The owner
 * hears about progress through short text messages sent by Tell.
 */
#include "town/layer/MenuLayer.h"

#include <algorithm>
#include <memory>

#include "catalog/CharacterData.h"
#include "catalog/GameSystem.h"
#include "catalog/ItemData.h"
#include "catalog/SkillData.h"
#include "engine/core/Log.h"
#include "engine/core/String.h"
#include "engine/render/Label.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "frame/core/GameState.h"
#include "frame/core/ScreenUtil.h"
#include "frame/text/Hangul.h"
#include "frame/text/StringUtil.h"
#include "state/Character.h"
#include "state/GameData.h"
#include "state/Item.h"
#include "state/Skill.h"
#include "town/layer/CharacterPanel.h"
#include "town/layer/EventLayer.h"
#include "town/layer/PanelNode.h"
#include "ui/TouchBlockLayer.h"
#include "ui/WidgetBuilder.h"

namespace {

GameState* State() {
    return GameState::getInstance();
}
std::string Text(const char* key) {
    return SystemText(key);
}

// The row backgrounds: usable here, not usable here, a FINAL skill.
const eng::Color3B kUsableColor = eng::Color3B::WHITE;
// Tints the row's background. The tint is a hint and doesn't stop a touch: a grey row still
// reaches PushItem, which may answer with the help text.
const eng::Color3B kDisabledColor(150, 150, 150);
const eng::Color3B kFinalColor(255, 230, 90);
const eng::Color3B kHelpColor(70, 70, 70);

constexpr float kIconSize = 40.0f;
// The icon is centred at half this value, so a 40 wide icon at 28 covers 8 to 48 and leaves 8 free
// before the text starts at 56.
constexpr float kTextLeft = 56.0f;
constexpr int kNameSize = 22;
constexpr int kHelpSize = 15;
// The touch block sits at this depth, above the list at 10, while the panels and the question line
// sit 10 higher so that they stay touchable.
constexpr int kLayerZ = 100;
constexpr int kIconTag = 102;
constexpr int kHelpTag = 103;
constexpr float kInfoWidth = 600.0f;
constexpr float kInfoHeight = 80.0f;
// These two IDs travel with a question: ShowEvent stores one in the event layer and CloseEvent
// compares it to know what a YES confirms.
constexpr const char* kUseItemEvent = "USE_ITEM";
constexpr const char* kUseSkillEvent = "USE_SKILL";

// Item skills that are applied to a chosen character. UseItem sends a TYPE_ITEM item on to the
// target panels if its skill is one of these.
bool IsItemSkill(const std::string& id) {
    return id == "FORGET" || id == "FORGET_PLUS" || id == "HEAL_MAGIC" || id == "RECOVER_SP";
}

// A row's icon: one picture for each kind of item and skill (the resources ICON_...).
const char* ItemIcon(const Item* item) {
    const ItemData* data = item ? item->GetData() : nullptr;
    // An empty name tells FillRow to draw no icon.
    if (!data) return "";
    // The two take-off entries are recognised by ID before the type is looked at, so their icon
    // doesn't depend on the type their data carries.
    if (data->GetID() == "TAKE_OFF_WEAPON") return "ICON_WEAPON";
    if (data->GetID() == "TAKE_OFF_ARMOR") return "ICON_ARMOR";
    switch (data->GetType()) {
        case ItemData::TYPE_ITEM:
            if (data->GetSkill() == "HEAL_MAGIC") return "ICON_POTION";
            if (data->GetSkill() == "RECOVER_SP") return "ICON_SP_CANDY";
            if (data->GetSkill() == "FORGET" || data->GetSkill() == "FORGET_PLUS") return "ICON_FORGET";
            return "ICON_TOOL";
        case ItemData::TYPE_FOOD:
            return "ICON_FOOD";
        case ItemData::TYPE_BOOK:
            return "ICON_BOOK";
        case ItemData::TYPE_WEAPON:
            return "ICON_WEAPON";
        case ItemData::TYPE_ARMOR:
            return "ICON_ARMOR";
        default:
            return "ICON_MATERIAL";
    }
}

// Maps the skill's type to a picture, with the passive icon for types not listed and an empty
// name, meaning no icon, when there is no data.
const char* SkillIcon(const Skill* skill) {
    const SkillData* data = skill ? skill->GetData() : nullptr;
    if (!data) return "";
    switch (data->GetType()) {
        case SkillData::TYPE_ATTACK:
            return "ICON_SKILL_ATTACK";
        case SkillData::TYPE_ACTIVE:
            return "ICON_SKILL_ACTIVE";
        case SkillData::TYPE_ENDURE:
            return "ICON_SKILL_ENDURE";
        case SkillData::TYPE_TALENT:
            return "ICON_SKILL_TALENT";
        case SkillData::TYPE_KNOW:
            return "ICON_SKILL_KNOW";
        case SkillData::TYPE_FINAL:
            return "ICON_SKILL_FINAL";
        default:
            return "ICON_SKILL_PASSIVE";
    }
}

// Returns a reference, with a static empty string standing in when there is no skill or no data,
// so the reference is valid in that case too. A caller that goes on to remove the skill should
// hold a copy, as ExecuteSkill does.
const std::string& SkillID(const Skill* skill) {
    static const std::string none;
    return skill && skill->GetData() ? skill->GetData()->GetID() : none;
}

}  // namespace

MenuLayer* MenuLayer::create(const std::vector<Character*>& members, EventLayer* eventLayer,
                             const PlayStory& playStory, const Callback& callback) {
    return eng::CreateAutoreleased<MenuLayer>(members, eventLayer, playStory, callback);
}

bool MenuLayer::init(const std::vector<Character*>& members, EventLayer* eventLayer,
                     const PlayStory& playStory, const Callback& callback) {
    if (!eng::Layer::init()) return false;
    members_ = members;
    event_ = eventLayer;
    playStory_ = playStory;
    callback_ = callback;
    const float w = visibleSize_.width, h = visibleSize_.height;
    // The 140 keeps room for the page label and the buttons at the bottom: a height of 720 leaves
    // 580 for rows. The integer division drops a partial row, and the lower bound of 1 keeps at
    // least one row on a very low screen.
    rows_ = std::max(1, static_cast<int>(h - 140) / static_cast<int>(kRowHeight));

    // Covers the list's area while a target is being chosen, so the rows and buttons below it look
    // dimmed. It starts at kListLeft, which leaves the area to the left uncovered.
    block_ = TouchBlockLayer::create(eng::Color4B(0, 0, 0, 192));
    if (!block_) return false;
    block_->setName("block");
    block_->setContentSize(eng::Size(w - kListLeft, h));
    block_->setPosition(eng::Vec2(kListLeft, 0.0f));
    addChild(block_, kLayerZ);

    panelContainer_ = eng::Node::create();
    listContainer_ = eng::Node::create();
    infoContainer_ = eng::Node::create();
    // Refresh and ShowTarget use these containers without a null check, so a failed creation has
    // to end init here.
    if (!panelContainer_ || !listContainer_ || !infoContainer_) return false;
    panelContainer_->setName("panels");
    listContainer_->setName("list");
    infoContainer_->setName("info");
    addChild(listContainer_, 10);
    addChild(panelContainer_, kLayerZ + 10);
    addChild(infoContainer_, kLayerZ + 10);

    panels_ = PanelNode::create(members_, CharacterPanel::TYPE_GAUGE);
    if (!panels_) return false;
    panels_->setName("family");
    panels_->setPosition(eng::Vec2(72.0f, h - 450.0f));
    // One callback serves all the modes; PushCharacterPanel decides from mode_ what a tapped
    // character means.
    panels_->SetCallBack([this](eng::Ref* panel) { PushCharacterPanel(panel); });
    panelContainer_->addChild(panels_);

    // Both must succeed before the first Refresh, since the redraw uses the rows, buttons and
    // labels they create.
    if (!BuildList() || !BuildInfo()) return false;
    // Closed, without telling the owner, which is still being built.
    mode_ = MODE_CLOSED;
    Refresh();
    return true;
}

bool MenuLayer::BuildList() {
    const float w = visibleSize_.width, h = visibleSize_.height;
    // The horizontal centre of the list area: with the list running from 640 to 1280 it would be
    // 960.
    const float middle = (w - kListLeft) / 2 + kListLeft;
    listMenu_ = AddMenu(listContainer_, 10);
    if (!listMenu_) return false;
    listMenu_->setName("menu");
    listMenu_->setTag(kRowTag);
    const ResourceData& box = State()->GetResource("BOX");
    // Rows are made once and reused for each page. Counting from 1 suits the bottom left anchor:
    // row 1 has its bottom at h - kRowHeight and so its top at the screen's upper edge.
    for (int i = 1; i <= rows_; ++i) {
        eng::MenuItem* row =
            CreateScale9TextMenuItem(listMenu_, box, "", 0, 0, 24, eng::Size(w - kListLeft, kRowHeight),
                                     eng::Color3B::BLACK, 10, kRowTag + i);
        if (!row) return false;
        row->setAnchorPoint(eng::Vec2::ANCHOR_BOTTOM_LEFT);
        row->setPosition(eng::Vec2(kListLeft, h - kRowHeight * static_cast<float>(i)));
        row->setName("row" + Number2String(i));
        row->setCallback([this](eng::Ref* sender) { PushItem(sender); });
        // The name and count on top, the help below, both left of the icon's column.
        if (auto* label = dynamic_cast<eng::Label*>(row->getChildByTag(TEXT_LABEL_TAG))) {
            label->setSystemFontSize(static_cast<float>(kNameSize));
            label->setAnchorPoint(eng::Vec2(0.0f, 0.5f));
            label->setPosition(eng::Vec2(kTextLeft, kRowHeight * 0.66f));
        }
        if (eng::Label* help =
                CreateLabel(row, "", kTextLeft, kRowHeight * 0.25f, kHelpSize, kHelpColor, 20, kHelpTag)) {
            help->setAnchorPoint(eng::Vec2(0.0f, 0.5f));
            help->setName("help");
        }
        // Stored from top to bottom, the order in which ShowRows hands out indices.
        rowItems_.push_back(row);
    }
    close_ = State()->CreateCommandButton(listMenu_, middle, 50, "COMMAND_CANCEL", Text("CLOSE"),
                                          eng::Size(170, 80));
    if (!close_) return false;
    close_->setName("close");
    // On the close and cancel buttons the tag is the mode to return to, read by PushBack. This is
    // a starting value; the Refresh methods for the lists set it again on each redraw.
    close_->setTag(MODE_CLOSED);
    close_->setCallback([this](eng::Ref* sender) { PushBack(sender); });
    prev_ = CreateMenuItem(listMenu_, State()->GetResource("PREVIOUS_BUTTON"), 690, 50, 10, -1);
    next_ = CreateMenuItem(listMenu_, State()->GetResource("NEXT_BUTTON"), w - 50, 50, 10, -1);
    if (!prev_ || !next_) return false;
    prev_->setName("prev");
    next_->setName("next");
    prev_->setCallback([this](eng::Ref* sender) { PushPrevItem(sender); });
    next_->setCallback([this](eng::Ref* sender) { PushNextItem(sender); });
    pageLabel_ = CreateLabel(listContainer_, "", middle, 115, 18, 20, -1);
    emptyLabel_ = CreateLabel(listContainer_, "", middle, h / 2 + 50, 32, eng::Color3B::WHITE, 20, -1);
    if (!pageLabel_ || !emptyLabel_) return false;
    pageLabel_->setName("page");
    emptyLabel_->setName("empty");
    // The shadow is a child of the label with a negative depth, so it is drawn behind its parent
    // and moves with it. Its failure is tolerated, which is why RefreshItemPageInfo checks it for
    // null.
    emptyShadow_ = CreateLabel(emptyLabel_, "", 2, -2, 32, eng::Color3B::BLACK, -1, -1);
    if (emptyShadow_) emptyShadow_->setAnchorPoint(eng::Vec2::ANCHOR_BOTTOM_LEFT);
    return true;
}

bool MenuLayer::BuildInfo() {
    const float h = visibleSize_.height;
    infoMenu_ = AddMenu(infoContainer_, 10);
    if (!infoMenu_) return false;
    infoMenu_->setName("menu");
    infoBox_ = CreateScale9Sprite(infoContainer_, State()->GetResource("BOX"), 320, h - 50, kInfoWidth,
                                  kInfoHeight, 5, -1);
    if (!infoBox_) return false;
    infoBox_->setName("box");
    infoLabel_ = CreateLabel(infoBox_, "", kInfoWidth / 2, kInfoHeight / 2, 24, 20, -1);
    if (!infoLabel_) return false;
    infoLabel_->setName("text");
    // The cancel button gets no return mode here; ShowTarget tags it whenever the question line is
    // shown.
    cancel_ = State()->CreateCommandButton(infoMenu_, 320, 50, "COMMAND_CANCEL", Text("CANCEL"),
                                           eng::Size(170, 80));
    if (!cancel_) return false;
    cancel_->setName("cancel");
    cancel_->setCallback([this](eng::Ref* sender) { PushBack(sender); });
    return true;
}

// --- modes ---

namespace {
// The list a mode shows: the bag (1, 2), a member's skills (3, 4, 5, 8), weapons, armour.
int ListOf(int mode) {
    // Modes with the same number share page_ in ChangeMode. ITEM_LIST and ITEM_TARGET both give 1,
    // so picking an item and cancelling returns to the same page, while going on to FORGET_SKILL
    // gives 4 and resets it.
    switch (mode) {
        case MenuLayer::MODE_ITEM_LIST:
        case MenuLayer::MODE_ITEM_TARGET:
            return 1;
        case MenuLayer::MODE_WEAPON:
            return 2;
        case MenuLayer::MODE_ARMOR:
            return 3;
        case MenuLayer::MODE_CLOSED:
            return 0;
        default:
            return 4;
    }
}
}  // namespace

void MenuLayer::ChangeMode(int mode) {
    // The mode can come from a button's tag, so a value outside the known range, such as -1, is
    // ignored and the current mode stays.
    if (mode < MODE_CLOSED || mode > MODE_TEACH_SKILL) return;
    // Going back and forth on one list keeps its page; another list starts on its first.
    if (ListOf(mode) != ListOf(mode_)) page_ = 0;
    mode_ = mode;
    Refresh();
    // The owner is told after the redraw, so it finds the menu already hidden when it handles the
    // message.
    if (mode == MODE_CLOSED) Tell("main");
}

void MenuLayer::Refresh() {
    // Everything is hidden first and each mode shows what it needs, so nothing is left over from
    // the previous mode. MODE_CLOSED falls to the default case and leaves all four hidden.
    block_->setVisible(false);
    panelContainer_->setVisible(false);
    listContainer_->setVisible(false);
    infoContainer_->setVisible(false);
    switch (mode_) {
        case MODE_ITEM_LIST:
            RefreshItem(MODE_CLOSED);
            break;
        case MODE_ITEM_TARGET: {
            // The list stays visible under the block while the character is chosen, so it is
            // redrawn here as well and shows the new count after a piece is spent.
            RefreshItem(MODE_CLOSED);
            const ItemData* data = item_ ? item_->GetData() : nullptr;
            // The panels show the value the item will change: the skill for a book, satiety for
            // food, the gauges for the rest. A missing item falls back to the gauges.
            const int panelKind = !data                                    ? CharacterPanel::TYPE_GAUGE
                                  : data->GetType() == ItemData::TYPE_BOOK ? CharacterPanel::TYPE_SKILL
                                  : data->GetType() == ItemData::TYPE_FOOD ? CharacterPanel::TYPE_SATIETY
                                                                           : CharacterPanel::TYPE_GAUGE;
            ResetPanel(panelKind, panelKind == CharacterPanel::TYPE_SKILL ? bookSkill_ : "");
            ShowTarget(item_ ? item_->GetHelp() : "", "USET_ITEM_QUESTION", MODE_ITEM_LIST);
            break;
        }
        case MODE_FORGET_SKILL:
            // Closing this list goes back one step, to choosing the character for the forgetting
            // item, and not out of the menu.
            RefreshSkill(MODE_ITEM_TARGET);
            break;
        case MODE_SKILL_LIST:
        case MODE_TEACH_SKILL:
            RefreshSkill(MODE_CLOSED);
            break;
        case MODE_SKILL_TARGET:
            RefreshSkill(MODE_SKILL_LIST);
            ResetPanel(CharacterPanel::TYPE_SATIETY, "");
            ShowTarget(skill_ ? skill_->GetShortHelp() : "", "USET_SKILL_QUESTION", MODE_SKILL_LIST);
            break;
        case MODE_WEAPON:
            RefreshWeapon(MODE_CLOSED);
            break;
        case MODE_ARMOR:
            RefreshArmor(MODE_CLOSED);
            break;
        default:
            break;
    }
}

void MenuLayer::ShowTarget(const std::string& help, const char* questionKey, int cancelTo) {
    const float h = visibleSize_.height;
    block_->setVisible(true);
    panelContainer_->setVisible(true);
    infoContainer_->setVisible(true);
    infoBox_->setPosition(eng::Vec2(320, h - 50));
    cancel_->setPosition(eng::Vec2(320, 50));
    cancel_->setTag(cancelTo);
    // The help goes on the first line and the question below it, then both are shrunk to fit a box
    // area of 580 by 72, which leaves a margin inside the 600 by 80 frame.
    infoLabel_->setString(help + "\n" + Text(questionKey));
    FitLabel(infoLabel_, kInfoWidth - 20, kInfoHeight - 8);
    RefreshPanel();
}

void MenuLayer::Back() {
    if (mode_ == MODE_CLOSED) return;
    if (event_ && event_->isVisible()) return;  // the question answers first
    // Acts as a press on the button that is in front: cancel while a target is being chosen, close
    // otherwise. The button's tag then decides the mode, so this path can't drift from the touch
    // path.
    PushBack(infoContainer_->isVisible() ? cancel_ : close_);
}

void MenuLayer::Close() {
    if (mode_ == MODE_CLOSED) return;
    // Sets the mode directly instead of calling ChangeMode, so the owner gets no "main" message
    // when it closes the menu itself.
    mode_ = MODE_CLOSED;
    Refresh();
}

void MenuLayer::ShowItemList(eng::Ref*) {
    ChangeMode(MODE_ITEM_LIST);
}

// --- lists ---

void MenuLayer::RefreshItemPageInfo(int count) {
    // The page asked for may be outside the list, after a step past an end or after the list
    // became shorter. page_ is therefore replaced by the page QueryPageInfo settles on, and first_
    // is the index of that page's top row.
    const PageInfo info = QueryPageInfo(page_, count, rows_);
    page_ = info.current;
    first_ = info.first;
    // With a single page the arrows and the page number are hidden.
    const bool paged = info.count >= 2;
    pageLabel_->setVisible(paged);
    prev_->setVisible(paged);
    next_->setVisible(paged);
    if (paged) pageLabel_->setString(Number2String(page_ + 1) + "/" + Number2String(info.count));
    std::string empty;
    // An empty list explains itself by mode. The skill list, skill target and teaching modes are
    // left out and show no text.
    if (count == 0) {
        if (mode_ == MODE_WEAPON)
            empty = Text("NO_WEAPON");
        else if (mode_ == MODE_ARMOR)
            empty = Text("NO_ARMOR");
        else if (mode_ != MODE_SKILL_LIST && mode_ != MODE_SKILL_TARGET && mode_ != MODE_TEACH_SKILL)
            empty = Text("NO_ITEM");
    }
    emptyLabel_->setString(empty);
    if (emptyShadow_) {
        emptyShadow_->setString(empty);
        // The text may have changed the label's size, so the shadow is pinned again by its bottom
        // left corner, 2 to the right and 2 down from the label's own corner.
        emptyShadow_->setAnchorPoint(eng::Vec2::ANCHOR_BOTTOM_LEFT);
        emptyShadow_->setPosition(eng::Vec2(2, -2));
    }
}

void MenuLayer::ShowRows(int count, const std::function<void(eng::MenuItem* row, int index)>& fill) {
    listContainer_->setVisible(true);
    // Must run before the loop, which relies on the first_ it works out.
    RefreshItemPageInfo(count);
    for (int i = 0; i < rows_; ++i) {
        eng::MenuItem* row = rowItems_[static_cast<size_t>(i)];
        const int index = first_ + i;
        row->setVisible(index < count);
        // Cleared on hidden rows too, so a reused row can't keep a pointer to an item or skill
        // that has since been freed. With first_ at 8 and a count of 10, the top two rows get
        // indices 8 and 9 and the others are hidden and emptied.
        row->setUserData(nullptr);
        if (index < count) fill(row, index);
    }
}

void MenuLayer::FillRow(eng::MenuItem* row, const std::string& icon, const std::string& text,
                        const std::string& help, const eng::Color3B& color, void* userData) {
    const float width = row->getContentSize().width;
    // The row only borrows this pointer. PushItem casts it back by mode, so it must be an Item in
    // the item modes and a Skill in the skill modes.
    row->setUserData(userData);
    if (eng::Node* back = row->getChildByTag(SCALE9_BACK_TAG)) back->setColor(color);
    if (auto* label = dynamic_cast<eng::Label*>(row->getChildByTag(TEXT_LABEL_TAG))) {
        label->setString(text);
        // A row without help centres its name; one with help moves the name up to make room for
        // the second line.
        label->setPosition(eng::Vec2(kTextLeft, help.empty() ? kRowHeight * 0.5f : kRowHeight * 0.66f));
        FitLabel(label, width - kTextLeft - 10);
    }
    if (auto* label = dynamic_cast<eng::Label*>(row->getChildByTag(kHelpTag))) {
        label->setString(help);
        FitLabel(label, width - kTextLeft - 10);
    }
    // The old icon is removed even when no new one follows, otherwise a reused row would show the
    // picture of its previous entry.
    row->removeChildByTag(kIconTag);
    if (!icon.empty()) {
        if (eng::Sprite* sprite =
                CreateSprite(row, State()->GetResource(icon), kTextLeft / 2, kRowHeight / 2, 15, kIconTag))
            FitSprite(sprite, kIconSize, kIconSize);
    }
}

void MenuLayer::FillItemRows(const std::vector<Item*>& items) {
    // The lambda captures the vector by reference, which holds because ShowRows calls it before
    // returning and doesn't store it.
    ShowRows(static_cast<int>(items.size()), [&](eng::MenuItem* row, int index) {
        Item* item = items[static_cast<size_t>(index)];
        // The equipment lists skip the place check, so weapons and armour are white both in the
        // town and elsewhere.
        const bool usable = IsUsableItem(item) || mode_ == MODE_WEAPON || mode_ == MODE_ARMOR;
        FillRow(row, ItemIcon(item), GetItemString(item), item->GetHelp(),
                usable ? kUsableColor : kDisabledColor, item);
    });
}

void MenuLayer::RefreshItem(int listKind) {
    // Sets where the close button leads for this list.
    close_->setTag(listKind);
    std::vector<Item*> items;
    if (GameData* game = GameState::getGame())
        for (const auto& item : game->GetItemList()) items.push_back(item.get());
    FillItemRows(items);
}

void MenuLayer::RefreshWeapon(int listKind) {
    close_->setTag(listKind);
    std::vector<Item*> items;
    if (GameData* game = GameState::getGame()) {
        // Taking the weapon off is offered as the first row, and only if the member has one
        // equipped and the game supplies the entry for it.
        if (member_ && member_->GetEquipedWeapon() && game->GetTakeOffWeaponItem())
            items.push_back(game->GetTakeOffWeaponItem());
        for (Item* item : game->QueryWeaponList(member_)) items.push_back(item);
    }
    FillItemRows(items);
}

void MenuLayer::RefreshArmor(int listKind) {
    close_->setTag(listKind);
    std::vector<Item*> items;
    if (GameData* game = GameState::getGame()) {
        // Same arrangement as for weapons, but the armour query isn't given the member.
        if (member_ && member_->GetEquipedArmor() && game->GetTakeOffArmorItem())
            items.push_back(game->GetTakeOffArmorItem());
        for (Item* item : game->QueryArmorList()) items.push_back(item);
    }
    FillItemRows(items);
}

void MenuLayer::RefreshSkill(int listKind) {
    close_->setTag(listKind);
    // One row per skill place: the member's skills, then empty places up to the maximum.
    const int places =
        member_ ? std::max(member_->GetSkillMax(), static_cast<int>(member_->GetSkillList().size())) : 0;
    ShowRows(places, [&](eng::MenuItem* row, int index) {
        const auto& skills = member_->GetSkillList();
        if (index >= static_cast<int>(skills.size())) {
            // A null pointer marks a free place, and PushItem ignores a touch on it.
            FillRow(row, "", "", "", kDisabledColor, nullptr);
            return;
        }
        Skill* skill = skills[static_cast<size_t>(index)].get();
        const SkillData* data = skill->GetData();
        std::string text = skill->GetSkillString();
        if (kind_ == KIND_TOWER && data && data->GetType() == SkillData::TYPE_ACTIVE)
            text += "(SP :" + Number2String(data->GetSp()) + ")";
        // Healing is the one skill the town can use, so its row is not grey there.
        const bool selectable = IsUsableSkill(skill) || mode_ == MODE_TEACH_SKILL ||
                                mode_ == MODE_FORGET_SKILL ||
                                (mode_ == MODE_SKILL_LIST && SkillID(skill) == "HEAL_MAGIC");
        // The FINAL colour comes first, so such a skill keeps it even when it could be selected.
        // While forgetting, the other skills are white and UseSkill turns the FINAL ones down.
        const eng::Color3B color = data && data->GetType() == SkillData::TYPE_FINAL ? kFinalColor
                                   : selectable                                     ? kUsableColor
                                                                                    : kDisabledColor;
        FillRow(row, SkillIcon(skill), text, skill->GetShortHelp(), color, skill);
    });
}

void MenuLayer::RefreshPanel() {
    if (panels_) panels_->Refresh();
}

void MenuLayer::ResetPanel(int kind, const std::string& text) {
    if (panels_) panels_->Reset(kind, text);
}

std::string MenuLayer::GetItemString(const Item* item) const {
    if (!item) return "";
    std::string text = item->GetItemString();
    const ItemData* data = item->GetData();
    if (!data) return text;
    // An armour point of 5 adds " (DEF + 5)"; with 0 or less nothing is added.
    if (mode_ == MODE_ARMOR && item->GetPoint() > 0)
        text += " (DEF + " + Number2String(item->GetPoint()) + ")";
    if (mode_ == MODE_WEAPON) {
        const GameSystem* system = GameState::getSystem();
        // A weapon's bonus is shown under the name of the skill its data points to. If that skill
        // has no record, the plain item text stays.
        const SkillData* skill = system ? system->FindSkillData(data->GetSkill()) : nullptr;
        if (skill) text += " (" + skill->GetName() + " + " + Number2String(item->GetPoint()) + ")";
    }
    return text;
}

// --- touches ---

void MenuLayer::PushItem(eng::Ref* sender) {
    auto* row = dynamic_cast<eng::Node*>(sender);
    // While a question is open its answer still depends on item_ and skill_, so touches on rows
    // are ignored until it closes.
    if (!row || (event_ && event_->isVisible())) return;
    switch (mode_) {
        case MODE_FORGET_SKILL:
        case MODE_SKILL_LIST:
        case MODE_TEACH_SKILL: {
            // A free skill place holds no skill: nothing to use.
            auto* skill = static_cast<Skill*>(row->getUserData());
            if (!skill) return;
            skill_ = skill;
            UseSkill(skill);
            break;
        }
        case MODE_WEAPON:
        case MODE_ARMOR:
            item_ = static_cast<Item*>(row->getUserData());
            if (item_ && equipCallback_) {
                // Called through a copy, so the function being run stays alive even if the owner
                // replaces equipCallback_ during the call.
                Callback equip = equipCallback_;
                equip(sender);
            }
            break;
        case MODE_ITEM_LIST:
            item_ = static_cast<Item*>(row->getUserData());
            if (item_) UseItem(item_);
            break;
        default:
            break;
    }
}

void MenuLayer::PushBack(eng::Ref* button) {
    auto* node = dynamic_cast<eng::Node*>(button);
    // ChangeMode checks the range of the tag, so a button with an unknown tag does nothing.
    if (node) ChangeMode(node->getTag());
}

void MenuLayer::PushPrevItem(eng::Ref*) {
    // May step to -1; Refresh brings page_ back to a real page through RefreshItemPageInfo, before
    // any row is filled.
    --page_;
    Refresh();
}

void MenuLayer::PushNextItem(eng::Ref*) {
    ++page_;
    Refresh();
}

void MenuLayer::PushCharacterPanel(eng::Ref* sender) {
    auto* panel = dynamic_cast<CharacterPanel*>(sender);
    Character* target = panel ? panel->GetCharacter() : nullptr;
    if (!target || (event_ && event_->isVisible())) return;
    switch (mode_) {
        case MODE_CLOSED:
            // The tapped character becomes the member whose skills RefreshSkill lists, so it is
            // set before the mode changes.
            member_ = target;
            ChangeMode(MODE_SKILL_LIST);
            break;
        case MODE_SKILL_TARGET: {
            // Here member_ is the caster and stays so, while the tapped character is the one
            // healed. The two may be the same.
            if (!member_ || !skill_) return;
            if (target->GetHp() >= target->GetHpMax()) {
                Warn(Text("FULL_HP"));
                return;
            }
            // The healing is the skill's level times 5, or times 10 if the caster has KNOW_HEAL:
            // level 3 restores 15 or 30.
            const int perLevel = member_->HasSkill("KNOW_HEAL") ? 10 : 5;
            target->AddHp(skill_->GetLevel() * perLevel);
            State()->PlayEffect("MAGIC");
            SpendSp();
            const int cost = skill_->GetData() ? skill_->GetData()->GetSp() : 0;
            // Healing can be repeated while the SP left covers another cast. With a cost of 3,
            // having 4 left stays on the panels and having 2 left returns to the skill list.
            if (member_->GetSp() < cost)
                ChangeMode(MODE_SKILL_LIST);
            else
                Refresh();
            break;
        }
        case MODE_ITEM_TARGET:
            // Unlike in the skill case, the target becomes member_, because UseFood and the
            // forgetting steps work on that field.
            member_ = target;
            UseItemOn(target);
            break;
        default:
            break;
    }
}

void MenuLayer::UseItemOn(Character* target) {
    const ItemData* data = item_ ? item_->GetData() : nullptr;
    if (!data) return;
    // Everything needed is read before a piece is spent: the last piece frees the item.
    const std::string skillId = data->GetSkill();
    const ItemData::Type type = data->GetType();
    bool used = false;
    if (type == ItemData::TYPE_ITEM && (skillId == "FORGET" || skillId == "FORGET_PLUS")) {
        // Nothing is spent yet. The item goes in CloseEvent, after a skill has been picked and the
        // question answered with YES, so backing out costs nothing.
        ChangeMode(MODE_FORGET_SKILL);
        return;
    }
    if (type == ItemData::TYPE_ITEM && skillId == "HEAL_MAGIC") {
        // A refused use returns before the item is spent; the same holds for the other warnings in
        // this method.
        if (target->GetHp() >= target->GetHpMax()) return Warn(Text("FULL_HP"));
        target->AddHp(item_->GetPoint());
        used = true;
    } else if (type == ItemData::TYPE_ITEM && skillId == "RECOVER_SP") {
        if (target->GetSp() >= target->GetSpMax()) return Warn(Text("FULL_SP"));
        target->AddSp(target->GetSpMax());
        used = true;
    } else if (type == ItemData::TYPE_BOOK) {
        const std::string name = target->GetData() ? han_GetNameUn(target->GetData()->GetName()) : "";
        // A known skill is looked for before the free places are checked, so a character with a
        // full skill list can still raise a skill by reading its book.
        if (Skill* known = target->GetSkill(bookSkill_)) {
            // IsExistLevel decides whether the skill may rise. If it says no, or the skill has no
            // data, the book is kept and a warning is shown.
            if (!known->GetData() || !known->GetData()->IsExistLevel()) {
                std::string text = Text("DUPLICATE_SKILL");
                ReplaceString(text, "{WHO}", name);
                return Warn(text);
            }
            known->LevelUp();
            used = true;
        } else if (target->IsSkillFull()) {
            std::string text = Text("FULL_SKILL");
            ReplaceString(text, "{WHO}", name);
            return Warn(text);
        } else if (SkillData* record =
                       GameState::getSystem() ? GameState::getSystem()->FindSkillData(bookSkill_) : nullptr) {
            // A new skill starts at level 1, and the character's list takes ownership of it. If no
            // record is found this branch is skipped, used stays false and the book isn't spent.
            target->GetSkillList().push_back(std::make_unique<Skill>(record, 1));
            used = true;
        }
    } else if (type == ItemData::TYPE_FOOD) {
        // UseFood gives its own warnings and sound, which is why food is left out of the ITEM
        // effect below.
        used = UseFood();
    }
    if (!used) return;
    if (type != ItemData::TYPE_FOOD) State()->PlayEffect("ITEM");
    SpendItem();
}

void MenuLayer::SpendItem() {
    GameData* game = GameState::getGame();
    if (!game || !item_) return;
    // Read before DropItem, since the last piece frees the item and its count couldn't be asked
    // afterwards.
    const bool last = item_->GetCount() <= 1;
    game->DropItem(item_);
    if (last) {
        // The pointer is cleared before the mode changes, because the redraw may read item_. With
        // pieces left, the mode stays so that the next one can be used at once.
        item_ = nullptr;
        ChangeMode(MODE_ITEM_LIST);
    } else {
        Refresh();
    }
}

void MenuLayer::UseItem(Item* item) {
    const ItemData* data = item ? item->GetData() : nullptr;
    if (!data) return;
    const std::string skillId = data->GetSkill();
    if (IsUsableItem(item) || mode_ == MODE_WEAPON || mode_ == MODE_ARMOR) {
        const ItemData::Type type = data->GetType();
        // Must be set before ChangeMode, whose redraw passes it to the panels; UseItemOn later
        // reads it to teach or raise the skill.
        if (type == ItemData::TYPE_BOOK) bookSkill_ = skillId;
        if ((type == ItemData::TYPE_ITEM && IsItemSkill(skillId)) || type == ItemData::TYPE_BOOK ||
            type == ItemData::TYPE_FOOD)
            ChangeMode(MODE_ITEM_TARGET);
    } else {
        Warn(item->GetHelp());
    }
    // Sent whether or not the item was usable, and after any mode change. It uses the copied ID,
    // so it doesn't depend on the item still being there.
    Tell("USE_ITEM:" + skillId);
}

// Returns true just when a target still has to be chosen, which happens for HEAL_MAGIC from the
// skill list.
bool MenuLayer::UseSkill(Skill* skill) {
    const SkillData* data = skill ? skill->GetData() : nullptr;
    if (!data) return false;
    switch (mode_) {
        case MODE_FORGET_SKILL: {
            // The item that opened this list decides the question, and without one of the two
            // forgetting items nothing happens.
            const std::string itemSkill = item_ && item_->GetData() ? item_->GetData()->GetSkill() : "";
            if (itemSkill != "FORGET" && itemSkill != "FORGET_PLUS") return false;
            if (data->GetType() == SkillData::TYPE_FINAL) {
                Warn(Text("FORGET_DISABLE"));
                return false;
            }
            std::string text = Text(itemSkill == "FORGET" ? "FORGET_QUESTION" : "FORGET_PLUS_QUESTION");
            ReplaceString(text, "{SKILL}", han_GetNameUr(data->GetName()));
            // Only asks. The removal happens in CloseEvent, which relies on skill_ having been set
            // by PushItem.
            ShowEvent(kUseItemEvent, text, 1);
            return false;
        }
        case MODE_TEACH_SKILL:
            skill_ = skill;
            // skill_ is set first, so the choice is in place when the owner reacts to the message.
            Tell("study");
            return false;
        case MODE_SKILL_LIST: {
            if (!member_) return false;
            // The SP check comes before the kind of skill is looked at, so a skill that would only
            // show its help is also refused when its cost is higher than the SP left.
            if (member_->GetSp() < data->GetSp()) {
                Warn(Text("NO_SP"));
                return false;
            }
            const std::string id = data->GetID();
            bool target = false;
            if (id == "HEAL_MAGIC") {
                ChangeMode(MODE_SKILL_TARGET);
                // Healing goes to the target panels in the town and the tower alike. Other active
                // skills in the tower give no warning and are left to the owner through the
                // message below; the rest show their help.
                target = true;
            } else if (!(kind_ == KIND_TOWER && data->GetType() == SkillData::TYPE_ACTIVE)) {
                Warn(skill->GetHelp());
            }
            Tell("USE_SKILL:" + id);
            return target;
        }
        default:
            return false;
    }
}

bool MenuLayer::UseFood() {
    const ItemData* data = item_ ? item_->GetData() : nullptr;
    if (!member_ || !data) return false;
    const std::string name = member_->GetData() ? han_GetNameUn(member_->GetData()->GetName()) : "";
    if (member_->IsDung()) {
        Warn(Text("DISABLE_EAT_FOOD"));
        return false;
    }
    // Without character data the limit is 0, so any satiety of 0 or more counts as full and the
    // food is refused.
    const int most = member_->GetData() ? member_->GetData()->GetSatietyMax() : 0;
    if (member_->GetSatiety() >= most) {
        std::string text = Text("NOT_HUNGRY");
        ReplaceString(text, "{WHO}", name);
        Warn(text);
        return false;
    }
    // Satiety and the dung check come first, because DungEvent reads the alarm as it stands after
    // them. The piece itself is spent by UseItemOn once this returns true.
    member_->AddSatiety(data->GetPoint1());
    member_->CheckDung(data->GetPoint2());
    DungEvent(member_);
    State()->PlayEffect("ITEM");
    return true;
}

void MenuLayer::DungEvent(Character* member) {
    if (!member || !member->IsDungAlarm()) return;
    // Switched off before the story is looked up, so one alarm is handled once even if there is no
    // story to play.
    member->DungAlarmOff();
    const int page = member->GetData() ? member->GetData()->GetDungEventPage() : 0;
    if (!playStory_ || page <= 0) {
        eng::log("[MenuLayer::DungEvent] No story to play for page %d\n", page);
        return;
    }
    // The ending callback holds this layer's pointer, so the layer must still exist when the story
    // finishes.
    playStory_(page, [this] { StoryEnd(); });
}

void MenuLayer::StoryEnd() {
    // The character may have changed during the story, so the panels are read again.
    RefreshPanel();
}

void MenuLayer::ShowEvent(const std::string& eventId, const std::string& detail, int buttons) {
    if (!event_) return;
    // Visibility doubles as the lock: PushItem, PushCharacterPanel and Back do nothing while the
    // event layer is visible.
    event_->setVisible(true);
    event_->SetDetail(detail);
    event_->SetEventID(eventId);
    event_->SetUnitTag(-1);
    // Set for each question, together with the ID, so the answer comes back to this menu.
    event_->SetCallBack([this](eng::Ref* answer) { CloseEvent(answer); });
    if (buttons == 0)
        event_->ShowOK();
    else if (buttons == 1)
        event_->ShowYesNo();
    else
        event_->ShowAdsYesNo();
}

void MenuLayer::CloseEvent(eng::Ref* answer) {
    auto* text = dynamic_cast<eng::String*>(answer);
    const std::string id = event_ ? event_->GetEventID() : "";
    // Hidden for any answer, which also releases the lock on touches. Anything but the text YES
    // ends here with nothing spent.
    if (event_) event_->setVisible(false);
    if (!text || !text->isEqual("YES")) return;
    if (id == kUseItemEvent && item_ && item_->GetData()) {
        // The skill ID is read before the piece goes: the last piece frees the item.
        const std::string skillId = item_->GetData()->GetSkill();
        GameData* game = GameState::getGame();
        const bool last = item_->GetCount() <= 1;
        if (game) game->DropItem(item_);
        // Cleared before ExecuteSkill, whose mode change makes the owner react, so no one finds a
        // pointer to the freed item.
        if (last) item_ = nullptr;
        ExecuteSkill(skillId);
        // ExecuteSkill has already closed the menu if it removed a skill; this redraw covers the
        // cases where it returned early and the list is still open with an old count.
        Refresh();
    } else if (id == kUseSkillEvent && skill_) {
        const std::string skillId = SkillID(skill_);
        SpendSp();
        ExecuteSkill(skillId);
        Refresh();
    }
}

void MenuLayer::ExecuteSkill(const std::string& id) {
    if (id != "FORGET" && id != "FORGET_PLUS") return;
    if (!member_ || !skill_) return;
    // The ID is copied and skill_ cleared before the removal, because the member's list owns the
    // skill and removing it would leave the pointer dangling.
    const std::string forgotten = SkillID(skill_);
    skill_ = nullptr;
    const int level = member_->RemoveSkill(forgotten);
    // FORGET_PLUS gives back a fifth of the value RemoveSkill returned, rounded down but at least
    // 1: 4 gives 1 and 12 gives 2. Plain FORGET gives nothing back.
    if (id == "FORGET_PLUS") member_->RandomLevelUp(std::max(level / 5, 1));
    ChangeMode(MODE_CLOSED);
    State()->PlayEffect("FORGET");
}

void MenuLayer::SpendSp() {
    if (!member_ || !skill_ || !skill_->GetData()) return;
    // The cost is taken as a negative addition. Nothing is checked against the SP left here, so
    // callers have to make sure it is enough, as UseSkill does before healing starts.
    member_->AddSp(-skill_->GetData()->GetSp());
}

bool MenuLayer::IsUsableItem(const Item* item) const {
    const ItemData* data = item ? item->GetData() : nullptr;
    if (!data) return false;
    // Any kind other than the town follows the dungeon rule.
    return kind_ == KIND_TOWN ? data->IsEnableTown() : data->IsEnableDungeon();
}

bool MenuLayer::IsUsableSkill(const Skill* skill) const {
    const SkillData* data = skill ? skill->GetData() : nullptr;
    // Holds for active skills in the tower. Healing in the town is let through separately by
    // RefreshSkill and UseSkill.
    return kind_ == KIND_TOWER && data && data->GetType() == SkillData::TYPE_ACTIVE;
}

void MenuLayer::Warn(const std::string& text) {
    // An empty text shows no warning, so an item or skill without help stays silent.
    if (!text.empty()) State()->Warning(this, text.c_str());
}

void MenuLayer::Tell(const std::string& message) {
    if (!callback_) return;
    // Runs from a copy, so the owner may replace callback_ while handling the message without
    // destroying the function being run.
    Callback callback = callback_;
    callback(eng::String::create(message));
}
