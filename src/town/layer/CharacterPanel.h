#pragma once

#include <string>

#include "catalog/Handle.h"
#include "engine/render/Scale9Sprite.h"

class Character;
class GaugeBar;
class SkillListNode;
namespace eng {
class Label;
class Sprite;
}  // namespace eng

// A family member's card (248 x 120): face, name and level, and by display kind the gauges, a
// skill's level, the member's skill list or a check box. The card's user data is the invisible
// menu item laid over it by its panel list, so that disabling the card disables the item.
class CharacterPanel : public eng::Scale9Sprite {
public:
    enum Type {
        TYPE_GAUGE = 0,       // hit points, spell points, experience
        TYPE_SATIETY = 1,     // hit points, spell points, satiety
        TYPE_SKILL = 2,       // the level of the skill named by the panel text
        TYPE_SKILL_LIST = 3,  // hit points, spell points, experience (eaters only) and the skill list
        TYPE_CHECK = 4,       // a check box, then as TYPE_GAUGE
    };
    static constexpr float kWidth = 248.0f;
    static constexpr float kHeight = 120.0f;
    static const eng::Color3B kDisabledColor;

    static CharacterPanel* create(Character* member, Type kind);

    void Reset(Character* member);
    void Reset(Character* member, Type kind);
    void Reset(Character* member, Type kind, const std::string& text);
    void Refresh();
    void Check(bool checked);
    bool IsChecked() const { return checked_; }
    void SetEnable(bool enabled);
    bool IsEnable() const { return enabled_; }
    Character* GetCharacter() const { return member_; }
    eng::Sprite* GetFaceSprite() const { return face_; }
    Type GetType() const { return kind_; }
    const std::string& GetText() const { return text_; }

    // The parts, for the screens that read them back.
    eng::Label* GetNameLabel() const { return name_; }
    eng::Label* GetSkillLabel() const { return skillLabel_; }
    GaugeBar* GetHpGauge() const { return hp_; }
    GaugeBar* GetSpGauge() const { return sp_; }
    GaugeBar* GetSatietyGauge() const { return satiety_; }
    GaugeBar* GetExpGauge() const { return exp_; }
    SkillListNode* GetSkillList() const { return skills_; }
    eng::Sprite* GetCheckBox() const { return checkBox_; }
    eng::Sprite* GetCheckMark() const { return checkMark_; }
    eng::Sprite* GetFoodMark() const { return foodMark_; }
    eng::Sprite* GetAngerMark() const { return angerMark_; }

    const char* getDescription() const override { return "CharacterPanel"; }

protected:
    bool initWithCharacter(Character* member, Type kind);

private:
    GaugeBar* MakeGauge(const char* fillKey, const char* markKey, float y, bool thin, eng::Label** number);
    void RefreshFace();
    void RefreshName();
    void RefreshGauges();
    void RefreshMarks();
    void RefreshSkillLabel();

    Handle<Character> member_;
    Type kind_ = TYPE_GAUGE;
    std::string text_;
    bool enabled_ = true;
    bool checked_ = false;

    eng::Sprite* face_ = nullptr;
    eng::Label* name_ = nullptr;
    GaugeBar* hp_ = nullptr;
    GaugeBar* sp_ = nullptr;
    GaugeBar* satiety_ = nullptr;
    GaugeBar* exp_ = nullptr;
    eng::Label* hpNumber_ = nullptr;
    eng::Label* spNumber_ = nullptr;
    eng::Label* skillLabel_ = nullptr;
    SkillListNode* skills_ = nullptr;
    eng::Sprite* foodMark_ = nullptr;
    eng::Sprite* angerMark_ = nullptr;
    eng::Sprite* checkBox_ = nullptr;
    eng::Sprite* checkMark_ = nullptr;

    // What the labels show now; a refresh that would write the same text leaves them alone.
    const Character* shownMember_ = nullptr;
    int shownLevel_ = -1;
    int shownHp_ = -1, shownHpMax_ = -1, shownSp_ = -1, shownSpMax_ = -1;
    int shownSatiety_ = -1, shownSatietyMax_ = -1, shownExp_ = -1;
};
