/*
 * Shows one family member in full: portrait, title, points, skills, equipment and love. init
 * builds all widgets empty, and SetCharacter stores the member and calls Refresh, which copies the
 * values into them; later changes to the member appear only after another Refresh. Pushing a skill
 * row shows its help, and pushing an equipment button tints it and reports its name through the
 * callback. The member is borrowed, so it must outlive its display here.
 */
#include "town/layer/CharacterDetailLayer.h"

#include <map>
#include <string>

#include "catalog/CharacterData.h"
#include "catalog/SkillData.h"
#include "engine/core/String.h"
#include "engine/render/Label.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "engine/render/Sprite.h"
#include "frame/core/GameState.h"
#include "frame/core/ScreenUtil.h"
#include "frame/text/StringUtil.h"
#include "state/Character.h"
#include "state/Item.h"
#include "state/Skill.h"
#include "town/layer/LoveLayer.h"
#include "town/layer/SkillListNode.h"
#include "town/layer/SpritePicture.h"
#include "ui/WidgetBuilder.h"

// Marks the equipment button pushed last; ResetEquipButton paints the backs white again.
const eng::Color3B CharacterDetailLayer::kChosenButtonColor(125, 127, 255);

namespace {
constexpr float kButtonWidth = 200.0f;
constexpr float kButtonHeight = 60.0f;
constexpr float kPageWidth = 640.0f;
}  // namespace

CharacterDetailLayer* CharacterDetailLayer::create() {
    auto* layer = new CharacterDetailLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

// Fails when a widget is missing that Refresh uses without a check, such as the portrait or the
// labels. The shade and the equipment marks are optional.
bool CharacterDetailLayer::init() {
    if (!eng::Layer::init()) return false;
    const float h = visibleSize_.height;
    if (auto* shade = eng::LayerColor::create(eng::Color4B(0, 0, 0, 192), kPageWidth, h)) {
        shade->setPosition(0.0f, 0.0f);
        addChild(shade, 0);
    }
    portrait_ = eng::Sprite::create();
    if (!portrait_) return false;
    portrait_->setAnchorPoint(eng::Vec2::ANCHOR_BOTTOM_LEFT);
    portrait_->setPosition(0.0f, 0.0f);
    portrait_->setName("portrait");
    addChild(portrait_, 5);

    auto white = [this](float x, float y, int size, const eng::Vec2& anchor) {
        eng::Label* label = CreateLabel(this, "", x, y, size, eng::Color3B::WHITE, 20, -1);
        if (label) label->setAnchorPoint(anchor);
        return label;
    };
    name_ = white(20, h - 20, 32, eng::Vec2::ANCHOR_TOP_LEFT);
    title_ = white(0, 0, 24, eng::Vec2::ANCHOR_BOTTOM_LEFT);
    level_ = white(20, h - 70, 24, eng::Vec2::ANCHOR_TOP_LEFT);
    hp_ = white(20, h - 100, 24, eng::Vec2::ANCHOR_TOP_LEFT);
    sp_ = white(20, h - 130, 24, eng::Vec2::ANCHOR_TOP_LEFT);
    if (!name_ || !title_ || !level_ || !hp_ || !sp_) return false;
    name_->setName("name");
    title_->setName("title");

    skills_ = SkillListNode::create(nullptr, true);
    if (!skills_) return false;
    skills_->setPosition(372.0f, 320.0f);
    skills_->SetCallback([this](eng::Ref* row) { PushSkill(row); });
    addChild(skills_, 10);

    menu_ = AddMenu(this, 10);
    if (!menu_) return false;
    weapon_ = MakeEquipButton("weapon", "WEAPON_MARK", h - 100);
    armor_ = MakeEquipButton("armor", "ARMOR_MARK", h - 180);
    weapon2_ = MakeEquipButton("weapon2", "WEAPON_MARK", h - 260);
    if (!weapon_ || !armor_ || !weapon2_) return false;
    // Found by the name MakeEquipButton gives the mark, the button's name plus "_mark". It may be
    // null, so Refresh tests it.
    weapon2Mark_ = dynamic_cast<eng::Sprite*>(getChildByName("weapon2_mark"));

    love_ = LoveLayer::create();
    if (!love_) return false;
    love_->setPosition(630.0f, h - 40);
    addChild(love_, 20);
    return true;
}

// The button goes into the menu, but its mark is a child of the layer. Hiding a button therefore
// does not hide its mark, and Refresh has to switch both.
eng::MenuItem* CharacterDetailLayer::MakeEquipButton(const char* name, const char* markKey, float y) {
    GameState* state = GameState::getInstance();
    eng::MenuItem* button =
        CreateScale9TextMenuItem(menu_, state->GetResource("BOX"), "", 520, y, 18,
                                 eng::Size(kButtonWidth, kButtonHeight), eng::Color3B::BLACK, 10, -1);
    if (!button) return nullptr;
    // PushEquip hands this name to the callback, so whoever listens depends on these exact words.
    button->setName(name);
    button->setCallback([this](eng::Ref* sender) { PushEquip(sender); });
    if (eng::Sprite* mark = CreateSprite(this, state->GetResource(markKey), 380, y, 10, -1))
        mark->setName(std::string(name) + "_mark");
    return button;
}

void CharacterDetailLayer::SetButtonText(eng::MenuItem* button, const std::string& text) {
    auto* label = button ? button->getChildByTag<eng::Label*>(TEXT_LABEL_TAG) : nullptr;
    if (!label) return;
    label->setString(text);
    // Fitted after the text is set, with 5 units of the button's width left over.
    FitLabel(label, kButtonWidth - 5);
}

void CharacterDetailLayer::SetCharacter(Character* member) {
    member_ = member;
    Refresh();
}

// The order of the tests decides: ending 2 wins in both modes, ending 1 counts only outside the
// challenge. In the challenge the title comes from the table, so SON gets the text of SOLDIER, and
// an ID that is not listed falls back to the relation.
std::string CharacterDetailLayer::TitleOf(const Character* member) {
    const CharacterData* data = member ? member->GetData() : nullptr;
    if (!data) return "";
    if (member->GetEnding() == 2) return SystemText("TITLE_DEVIL");
    if (!member->IsChallenge()) {
        if (member->GetEnding() == 1) return SystemText("TITLE_HERO");
        return data->GetRelation();
    }
    static const std::map<std::string, const char*> kClasses = {
        {"HERO", "RELATION_HERO"}, {"DAUGHTER", "FIGHTER"}, {"SON", "SOLDIER"},        {"BABY", "SORCERESS"},
        {"WIFE", "HOUSE_KEEPER"},  {"FATHER", "CHALDEAN"},  {"PLAYER_DEVIL", "DEVIL"},
    };
    auto it = kClasses.find(data->GetID());
    return it == kClasses.end() ? data->GetRelation() : SystemText(it->second);
}

// Without a member or its data the texts are emptied and the portrait and love are hidden, so
// nothing of the previous member remains in them.
void CharacterDetailLayer::Refresh() {
    const CharacterData* data = member_ ? member_->GetData() : nullptr;
    if (!data) {
        for (eng::Label* label : {name_, title_, level_, hp_, sp_}) label->setString("");
        portrait_->setVisible(false);
        love_->setVisible(false);
        skills_->Refresh(nullptr);
        return;
    }
    const ResourceData& picture = member_->GetEnding() == 2 ? data->GetDevilImage() : data->GetBigImage();
    // The portrait is hidden when its picture cannot be set, which keeps the previous member's
    // picture from showing.
    portrait_->setVisible(SetSpritePicture(portrait_, picture));

    name_->setString(data->GetName());
    FitLabel(name_, 330);
    title_->setString(TitleOf(member_));
    // Measured after the name was fitted, so the box has its final width. The title starts 20 to
    // the right on the same lower edge and gets the rest of the page less a margin of 20: a name
    // ending at 220 puts it at 240 with 380 to fill.
    const eng::Rect box = name_->getBoundingBox();
    title_->setPosition(box.getMaxX() + 20, box.getMinY());
    FitLabel(title_, kPageWidth - 20 - (box.getMaxX() + 20));

    std::string level = SystemText("DETAIL_LEVEL");
    ReplaceString(level, "{N}", member_->GetLevel());
    ReplaceString(level, "{P}", member_->GetExp());
    level_->setString(level);
    hp_->setString("HP " + std::to_string(member_->GetHp()) + " / " + std::to_string(member_->GetHpMax()));
    sp_->setString("SP " + std::to_string(member_->GetSp()) + " / " + std::to_string(member_->GetSpMax()));

    skills_->Refresh(member_);

    const Item* weapon = member_->GetEquipedWeapon();
    SetButtonText(weapon_, weapon ? weapon->GetItemString() : SystemText("NONE"));
    // The second weapon slot and its mark appear only with this skill, though the button's text is
    // kept current either way.
    const bool twoHands = member_->HasSkill("TWO_HAND");
    weapon2_->setVisible(twoHands);
    if (weapon2Mark_) weapon2Mark_->setVisible(twoHands);
    const Item* weapon2 = member_->GetEquipedWeapon2();
    SetButtonText(weapon2_, weapon2 ? weapon2->GetItemString() : SystemText("NONE"));
    const Item* armor = member_->GetEquipedArmor();
    SetButtonText(armor_, armor ? armor->GetItemString() + "(" + std::to_string(armor->GetPoint()) + ")"
                                : SystemText("NONE"));

    love_->Refresh(member_->GetLove());
    // The hero has no love value to show toward himself, and the challenge shows none for anybody.
    love_->setVisible(!member_->IsChallenge() && data->GetID() != "HERO");
}

void CharacterDetailLayer::ResetEquipButton() {
    for (eng::MenuItem* button : {weapon_, armor_, weapon2_})
        if (eng::Node* back = button->getChildByTag(SCALE9_BACK_TAG)) back->setColor(eng::Color3B::WHITE);
}

// The row must carry a Skill pointer as its user data, because the cast cannot check the type. The
// help appears on the parent layer when one is set, else on this layer.
void CharacterDetailLayer::PushSkill(eng::Ref* row) {
    auto* item = dynamic_cast<eng::MenuItem*>(row);
    const Skill* skill = item ? static_cast<const Skill*>(item->getUserData()) : nullptr;
    if (!skill) return;
    GameState::getInstance()->Warning(parentLayer_ ? parentLayer_ : this, skill->GetHelp().c_str());
}

void CharacterDetailLayer::PushEquip(eng::Ref* button) {
    auto* item = dynamic_cast<eng::MenuItem*>(button);
    // Without a parent layer the push is ignored entirely, tint and callback included.
    if (!item || !parentLayer_) return;
    // All backs are reset before the pushed one is tinted, so one button at most looks chosen.
    ResetEquipButton();
    if (eng::Node* back = item->getChildByTag(SCALE9_BACK_TAG)) back->setColor(kChosenButtonColor);
    if (!callback_) return;
    // Called through a copy, so the listener may replace callback_ during the call without
    // destroying the function that is running.
    Callback callback = callback_;
    callback(eng::String::create(item->getName()));
}
