#pragma once

#include <json/json.h>

#include <string>

#include "catalog/Handle.h"

class GameSystem;

// One skill (data/skill.json). The ID is also the system-string key of its name.
class SkillData : public Trackable {
public:
    enum Type {
        TYPE_ATTACK = 0,
        TYPE_ACTIVE = 1,
        TYPE_PASSIVE = 2,
        TYPE_ENDURE = 3,
        TYPE_TALENT = 4,
        TYPE_KNOW = 5,
        TYPE_FINAL = 6,
    };
    explicit SkillData(const Json::Value& record);
    // The catalog the record belongs to answers its texts (set when the catalog reads the record).
    void SetCatalog(const GameSystem* catalog) { catalog_ = catalog; }

    const std::string& GetID() const { return id_; }
    std::string GetName() const;
    std::string GetHelp() const;
    const std::string& GetHelpKey() const { return help_; }
    Type GetType() const { return type_; }
    int GetSp() const { return sp_; }
    bool IsExistLevel() const { return level_; }
    const std::string& GetEffectPath() const { return effect_; }
    int GetEffectFrame() const { return effectFrame_; }
    const std::string& GetSoundID() const { return sound_; }
    const std::string& GetRelateSkill() const { return relate_; }

    // A TYPE word of the data; a word that is none of the seven reads as PASSIVE, which does nothing
    // by itself.
    static Type TypeFromText(const std::string& text);

private:
    std::string id_, help_;
    Type type_ = TYPE_PASSIVE;
    int sp_ = 0;
    bool level_ = false;
    std::string effect_;
    int effectFrame_ = 0;
    std::string sound_, relate_;
    const GameSystem* catalog_ = nullptr;
};
