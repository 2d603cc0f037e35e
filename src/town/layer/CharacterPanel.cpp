/*
 * Builds a card once with the parts of every display kind and afterwards only shows, hides and
 * refills them. Each Reset overload stores its arguments and ends in the one-argument version,
 * which updates the skill list, then the face and the rest. Refresh hides what depends on the
 * kind, then shows what kind_ asks for. The shown fields remember what was last written, so
 * repeated calls cost little. RefreshName must run before RefreshGauges, because it invalidates
 * the remembered numbers when the member or level changes.
 */
#include "town/layer/CharacterPanel.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "catalog/CharacterData.h"
#include "catalog/SkillData.h"
#include "engine/core/ActionInterval.h"
#include "engine/render/Label.h"
#include "engine/render/MenuItem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "frame/core/GameState.h"
#include "frame/core/ScreenUtil.h"
#include "state/Character.h"
#include "state/Skill.h"
#include "town/layer/SkillListNode.h"
#include "town/layer/SpritePicture.h"
#include "ui/GaugeBar.h"
#include "ui/WidgetBuilder.h"

const eng::Color3B CharacterPanel::kDisabledColor(128, 128, 128);

namespace {
constexpr const char* kNumberFont = "font/hp_text.fnt";
constexpr float kGaugeX = 125.0f;

// Whole percent with the fraction dropped: 50 of 120 gives 41. A maximum of zero or less gives 0
// instead of a division by zero. The result is not clamped, so 150 of 100 gives 150.
int Percent(int value, int maximum) {
    if (maximum <= 0) return 0;
    // Widened before the multiplication, since a 32-bit int would overflow from a value of
    // 21474837 on.
    return static_cast<int>(static_cast<long long>(value) * 100 / maximum);
}

// Grows to 1.5 and snaps back, for ever: the mark that asks the player to look.
void Pulse(eng::Node* node) {
    // The marks are optional sprites, so a missing one is simply not animated.
    if (!node) return;
    node->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(0.5f, 1.5f), eng::ScaleTo::create(0.1f, 1.0f), nullptr)));
}
}  // namespace

// The card comes back autoreleased: the caller has to add it to a parent or retain it. When a
// required part cannot be made the half-built card is deleted and the result is nullptr.
CharacterPanel* CharacterPanel::create(Character* member, Type kind) {
    auto* panel = new CharacterPanel();
    if (panel->initWithCharacter(member, kind)) {
        panel->autorelease();
        return panel;
    }
    delete panel;
    return nullptr;
}

// The frame, face, name, gauges and skill list are required, and later code uses them unchecked.
// The skill label, both marks and the check box may be missing, so each use of them tests for
// null. The refreshes come last because they touch the required parts.
bool CharacterPanel::initWithCharacter(Character* member, Type kind) {
    GameState* state = GameState::getInstance();
    eng::SpriteFrame* frame =
        eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(state->GetResourcePath("BOX"));
    if (!frame || !initWithSpriteFrame(frame, eng::Rect::ZERO)) return false;
    setContentSize(eng::Size(kWidth, kHeight));
    member_ = member;
    kind_ = kind;

    face_ = eng::Sprite::create();
    if (!face_) return false;
    face_->setPosition(60.0f, 60.0f);
    face_->setName("face");
    addChild(face_, 5);

    name_ = CreateLabel(this, "", 100, 95, 18, 20, -1);
    if (!name_) return false;
    name_->setAnchorPoint(eng::Vec2(0.0f, 0.5f));
    name_->setName("name");

    hp_ = MakeGauge("GAUGE_BAR_RED", "HP_MARK", 55.0f, false, &hpNumber_);
    sp_ = MakeGauge("GAUGE_BAR_BLUE", "SP_MARK", 25.0f, false, &spNumber_);
    // Satiety and experience share the row at 15, which works because no kind shows both.
    satiety_ = MakeGauge("GAUGE_BAR_BROWN", "FP_MARK", 15.0f, true, nullptr);
    exp_ = MakeGauge("GAUGE_BAR_GREEN", "EXP_MARK", 15.0f, true, nullptr);
    if (!hp_ || !sp_ || !satiety_ || !exp_) return false;

    skillLabel_ = CreateLabel(this, "", 180, 50, 18, 20, -1);
    if (skillLabel_) skillLabel_->setName("skill");

    skills_ = SkillListNode::create(member, false);
    if (!skills_) return false;
    skills_->setPosition(0.0f, 0.0f);
    addChild(skills_, 30);

    // Both marks take the same corner; RefreshMarks lets at most one of them be seen.
    foodMark_ = CreateSprite(this, state->GetResource("FOOD_MARK"), 30, kHeight - 30, 10, -1);
    angerMark_ = CreateSprite(this, state->GetResource("ANGER_MARK"), 30, kHeight - 30, 10, -1);
    Pulse(foodMark_);
    Pulse(angerMark_);
    checkBox_ = CreateSprite(this, state->GetResource("CHECK_BOX"), 20, kHeight - 20, 11, -1);
    checkMark_ = CreateSprite(this, state->GetResource("CHECK"), 25, kHeight - 15, 12, -1);
    if (checkMark_) checkMark_->setName("check");

    RefreshFace();
    Refresh();
    return true;
}

// Returns nullptr, with number untouched, when the gauge cannot be made. A failed number label
// does not fail the gauge: *number is then null, which RefreshGauges allows for.
GaugeBar* CharacterPanel::MakeGauge(const char* fillKey, const char* markKey, float y, bool thin,
                                    eng::Label** number) {
    GaugeBar* gauge = GaugeBar::create(fillKey, false);
    if (!gauge) return nullptr;
    gauge->setAnchorPoint(eng::Vec2::ANCHOR_BOTTOM_LEFT);
    gauge->setPosition(kGaugeX, y);
    // Named after its mark ("hp" for HP_MARK) so that scripts and tests can read its number.
    std::string name(markKey);
    name = name.substr(0, name.find('_'));
    // Taken as unsigned char because tolower is undefined for negative char values.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    gauge->setName(name);
    addChild(gauge, 10);
    const eng::Size size = gauge->getContentSize();
    const ResourceData& mark = GameState::getInstance()->GetResource(markKey);
    if (thin) {
        // Children inherit this scale. The mark's 5.0 cancels it (0.2 x 5 = 1), but its offset of
        // 2 still shrinks to 0.4 on the card.
        gauge->setScaleY(0.2f);
        // The mark keeps its own size under the flattened gauge.
        if (eng::Sprite* sprite = CreateSprite(gauge, mark, -13.0f, 2.0f, 1, -1)) sprite->setScaleY(5.0f);
    } else {
        CreateSprite(gauge, mark, -15.0f, size.height / 2, 1, -1);
    }
    if (number) {
        *number = eng::Label::createWithBMFont(kNumberFont, "");
        if (*number) {
            (*number)->setPosition(size.width / 2, size.height / 2);
            (*number)->setName("number");
            gauge->addChild(*number, 5);
        }
    }
    return gauge;
}

void CharacterPanel::Reset(Character* member) {
    member_ = member;
    // Refresh updates the list only for TYPE_SKILL_LIST, so the new member is handed over here
    // whatever the kind.
    skills_->Refresh(member);
    RefreshFace();
    Refresh();
}

void CharacterPanel::Reset(Character* member, Type kind) {
    // Stored before the call below, which already draws by it.
    kind_ = kind;
    Reset(member);
}

void CharacterPanel::Reset(Character* member, Type kind, const std::string& text) {
    // The shorter overloads leave this text alone, so a skill named earlier stays in force until
    // another one is given.
    text_ = text;
    Reset(member, kind);
}

// Called on creation and Reset only, not by Refresh. The face is hidden when there is no member,
// no data or no usable picture.
void CharacterPanel::RefreshFace() {
    const CharacterData* data = member_ ? member_->GetData() : nullptr;
    face_->setVisible(data && SetSpritePicture(face_, data->GetImage()));
}

// Starts from everything hidden, so that nothing of an earlier kind remains. Without a member it
// stops after the name and marks, leaving a blank card; the code after that return relies on
// member_ being set.
void CharacterPanel::Refresh() {
    for (eng::Node* node :
         {static_cast<eng::Node*>(hp_), static_cast<eng::Node*>(sp_), static_cast<eng::Node*>(satiety_),
          static_cast<eng::Node*>(exp_), static_cast<eng::Node*>(skills_)})
        node->setVisible(false);
    for (eng::Node* node : {static_cast<eng::Node*>(skillLabel_), static_cast<eng::Node*>(checkBox_),
                            static_cast<eng::Node*>(checkMark_)})
        if (node) node->setVisible(false);

    setColor(enabled_ ? eng::Color3B::WHITE : kDisabledColor);
    RefreshName();
    RefreshMarks();
    if (!member_) return;

    const bool eater = member_->GetData() && member_->GetData()->GetSatietyMax() > 0;
    switch (kind_) {
        case TYPE_CHECK:
            // A disabled card hides box and tick but keeps checked_, so enabling it again brings
            // the tick back.
            if (checkBox_) checkBox_->setVisible(enabled_);
            if (checkMark_) checkMark_->setVisible(enabled_ && checked_);
            [[fallthrough]];
        case TYPE_GAUGE:
            hp_->setVisible(true);
            sp_->setVisible(true);
            exp_->setVisible(true);
            break;
        case TYPE_SATIETY:
            hp_->setVisible(true);
            sp_->setVisible(true);
            satiety_->setVisible(true);
            break;
        case TYPE_SKILL:
            RefreshSkillLabel();
            break;
        case TYPE_SKILL_LIST:
            hp_->setVisible(true);
            sp_->setVisible(true);
            exp_->setVisible(eater);
            skills_->setVisible(true);
            skills_->Refresh(member_);
            break;
    }
    // Runs for every kind, hidden gauges included, so the bars and the remembered numbers stay in
    // step.
    RefreshGauges();
}

// shownMember_ is only compared, never dereferenced. The starting level of -1 differs from the 0
// used for no member, so the first call on an empty card still writes the blank name.
void CharacterPanel::RefreshName() {
    const int level = member_ ? member_->GetLevel() : 0;
    if (member_ == shownMember_ && level == shownLevel_) return;
    shownMember_ = member_;
    shownLevel_ = level;
    const CharacterData* data = member_ ? member_->GetData() : nullptr;
    name_->setString(data ? data->GetName() + " Lv." + std::to_string(level) : std::string());
    FitLabel(name_, 140);
    // A new member invalidates every number shown.
    shownHp_ = shownHpMax_ = shownSp_ = shownSpMax_ = shownSatiety_ = shownSatietyMax_ = shownExp_ = -1;
}

// Needs a member. Value and maximum are both compared, since either moves the bar: 50 hit points
// with the maximum raised from 100 to 120 drop from 50 to 41 percent.
void CharacterPanel::RefreshGauges() {
    const int hp = member_->GetHp(), hpMax = member_->GetHpMax();
    if (hp != shownHp_ || hpMax != shownHpMax_) {
        shownHp_ = hp;
        shownHpMax_ = hpMax;
        hp_->SetPercent(Percent(hp, hpMax));
        if (hpNumber_) hpNumber_->setString(std::to_string(hp) + "/" + std::to_string(hpMax));
    }
    const int sp = member_->GetSp(), spMax = member_->GetSpMax();
    if (sp != shownSp_ || spMax != shownSpMax_) {
        shownSp_ = sp;
        shownSpMax_ = spMax;
        sp_->SetPercent(Percent(sp, spMax));
        if (spNumber_) spNumber_->setString(std::to_string(sp) + "/" + std::to_string(spMax));
    }
    const int satiety = member_->GetSatiety();
    const int satietyMax = member_->GetData() ? member_->GetData()->GetSatietyMax() : 0;
    if (satiety != shownSatiety_ || satietyMax != shownSatietyMax_) {
        shownSatiety_ = satiety;
        shownSatietyMax_ = satietyMax;
        satiety_->SetPercent(Percent(satiety, satietyMax));
    }
    const int exp = member_->GetExp();
    if (exp != shownExp_) {
        shownExp_ = exp;
        exp_->SetPercent(Percent(exp, Character::kExpPerLevel));
    }
}

// Also runs without a member: eater is then false and cuts off the calls on member_. Dung takes
// precedence over hunger, so a member with both shows only the anger mark.
void CharacterPanel::RefreshMarks() {
    const bool eater = member_ && member_->GetData() && member_->GetData()->GetSatietyMax() > 0;
    const bool dung = eater && member_->IsDung();
    if (angerMark_) angerMark_->setVisible(dung);
    if (foodMark_) foodMark_->setVisible(eater && !dung && member_->IsHungry());
}

void CharacterPanel::RefreshSkillLabel() {
    if (!skillLabel_) return;
    skillLabel_->setVisible(true);
    // Looked up by text_. A skill with levels shows for example "Lv.3", one without levels the
    // known text, and one the member lacks the unknown text.
    const Skill* skill = member_->GetSkill(text_);
    std::string text;
    if (!skill)
        text = SystemText("SKILL_UNKNOWN");
    else if (skill->GetData() && skill->GetData()->IsExistLevel())
        text = "Lv." + std::to_string(skill->GetLevel());
    else
        text = SystemText("SKILL_KNOWN");
    skillLabel_->setString(text);
    FitLabel(skillLabel_, 120);
}

// The state is stored for any kind but drawn only by TYPE_CHECK, so it survives a switch to
// another kind and back.
void CharacterPanel::Check(bool checked) {
    checked_ = checked;
    Refresh();
}

void CharacterPanel::SetEnable(bool enabled) {
    enabled_ = enabled;
    // The cast is unchecked: the user data must be a menu item or null.
    if (auto* item = static_cast<eng::MenuItem*>(getUserData())) item->setEnabled(enabled);
    Refresh();
}
