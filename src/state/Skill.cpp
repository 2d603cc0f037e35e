/*
 * Raises a skill's level and builds its display texts. GetHelp and GetShortHelp both start from
 * HelpWithSkill, and a skill without data gives empty texts.
 */
#include "state/Skill.h"

#include <algorithm>
#include <limits>

#include "catalog/GameSystem.h"
#include "catalog/SkillData.h"
#include "frame/text/StringUtil.h"

void Skill::LevelUp(int n) {
    // Added in a wider type, so a level of 2147483647 raised by 1 stays there instead of
    // overflowing.
    const long long sum = static_cast<long long>(level_) + n;
    level_ = static_cast<int>(std::min<long long>(sum, std::numeric_limits<int>::max()));
}

std::string Skill::GetSkillString() const {
    if (!data_) return std::string();
    std::string text = data_->GetName();
    if (data_->IsExistLevel()) text += " Lv." + Number2String(level_);
    return text;
}

std::string Skill::HelpWithSkill() const {
    if (!data_) return std::string();
    std::string help = data_->GetHelp();
    const GameSystem* system = GameSystem::Current();
    const SkillData* related = system ? system->FindSkillData(data_->GetRelateSkill()) : nullptr;
    // Without a current GameSystem or a related skill, "{SKILL}" stays in the text.
    if (related) ReplaceString(help, "{SKILL}", related->GetName());
    return help;
}

std::string Skill::GetHelp() const {
    std::string help = HelpWithSkill();
    if (data_ && data_->GetSp() > 0) {
        help += "\n(SP - {P})";
        ReplaceString(help, "{P}", data_->GetSp());
    }
    return help;
}

std::string Skill::GetShortHelp() const {
    std::string help = HelpWithSkill();
    const size_t at = help.find('\n');
    // "A\nB" becomes "A", but "\nA\nB" stays whole, because only the first break is looked for.
    if (at != std::string::npos && at > 0) help.erase(at);
    return help;
}
