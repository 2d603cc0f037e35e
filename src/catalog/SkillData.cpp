/*
 * Builds a skill from its JSON record and answers its texts through the owning catalog. Only keys
 * are stored, so each call for a name or help text looks it up afresh.
 */
#include "catalog/SkillData.h"

#include <utility>

#include "catalog/GameSystem.h"
#include "catalog/JsonRead.h"

SkillData::Type SkillData::TypeFromText(const std::string& text) {
    static const std::pair<const char*, Type> kTypes[] = {
        {"ATTACK", TYPE_ATTACK}, {"ACTIVE", TYPE_ACTIVE}, {"PASSIVE", TYPE_PASSIVE}, {"ENDURE", TYPE_ENDURE},
        {"TALENT", TYPE_TALENT}, {"KNOW", TYPE_KNOW},     {"FINAL", TYPE_FINAL},
    };
    for (const auto& [word, type] : kTypes)
        if (text == word) return type;
    // An empty or misspelt TYPE ends here too, as the comparison is exact.
    return TYPE_PASSIVE;
}

SkillData::SkillData(const Json::Value& r)
    : id_(JsonText(r, "ID")),
      help_(JsonText(r, "HELP")),
      type_(TypeFromText(JsonText(r, "TYPE"))),
      sp_(JsonInt(r, "SP")),
      level_(JsonFlag(r, "LEVEL")),
      effect_(JsonText(r, "EFFECT")),
      effectFrame_(JsonInt(r, "EFFECT_FRAME")),
      sound_(JsonText(r, "SOUND")),
      relate_(JsonText(r, "SKILL")) {}

std::string SkillData::GetName() const {
    // The ID doubles as the text key, so renaming an ID in the data also needs its system string
    // renamed.
    return GameSystem::OwnerOf(catalog_)->GetText(id_);
}

std::string SkillData::GetHelp() const {
    return GameSystem::OwnerOf(catalog_)->GetText(help_);
}
