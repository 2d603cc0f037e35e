#pragma once

#include <string>

#include "catalog/Handle.h"

class SkillData;

// A learned skill with its level. A locked skill is forgotten until the run is next loaded.
class Skill : public Trackable {
public:
    Skill(SkillData* data, int level) : data_(data), level_(level) {}

    SkillData* GetData() const { return data_; }
    int GetLevel() const { return level_; }
    void LevelUp() { LevelUp(1); }
    void LevelUp(int n);
    void Lock() { locked_ = true; }
    bool IsLock() const { return locked_; }

    // The name, with " Lv." and the level for skills that have levels.
    std::string GetSkillString() const;
    // The help text with the related skill's name and, when it costs SP, the cost.
    std::string GetHelp() const;
    // The help text's first line (a break at the very start is kept).
    std::string GetShortHelp() const;

private:
    std::string HelpWithSkill() const;

    SkillData* data_ = nullptr;
    int level_ = 0;
    bool locked_ = false;
};
