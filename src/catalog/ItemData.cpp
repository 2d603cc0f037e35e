/*
 * Turns one JSON record into an item kind. The constructor keeps keys and raw text only; the name,
 * help and materials are looked up through the owning catalog when asked for, so a record can be
 * built before the skills and items it refers to.
 */
#include "catalog/ItemData.h"

#include <cstdlib>

#include "catalog/GameSystem.h"
#include "catalog/JsonRead.h"
#include "catalog/SkillData.h"
#include "frame/text/StringUtil.h"

ItemData::Type ItemData::TypeFromText(const std::string& text) {
    static const std::pair<const char*, Type> kTypes[] = {
        {"ITEM", TYPE_ITEM},     {"FOOD", TYPE_FOOD},   {"BOOK", TYPE_BOOK},
        {"WEAPON", TYPE_WEAPON}, {"ARMOR", TYPE_ARMOR}, {"MATERIAL", TYPE_MATERIAL},
    };
    for (const auto& [word, type] : kTypes)
        if (text == word) return type;
    // The comparison is exact, so a word in lower case or an empty TYPE also ends here.
    return TYPE_OTHER;
}

ItemData::ItemData(const Json::Value& r)
    : id_(JsonText(r, "ID")),
      name_(JsonText(r, "NAME")),
      help_(JsonText(r, "HELP")),
      type_(TypeFromText(JsonText(r, "TYPE"))),
      price_(JsonInt(r, "PRICE")),
      skill_(JsonText(r, "SKILL")),
      point1_(JsonInt(r, "POINT1")),
      point2_(JsonInt(r, "POINT2")),
      dungeon_(JsonFlag(r, "DUNGEON")),
      town_(JsonFlag(r, "TOWN")),
      material_(JsonText(r, "MATERIAL")) {}

const std::string& ItemData::GetName() const {
    // Empty means "not looked up yet", so a name whose text is empty is looked up again on each
    // call.
    if (cachedName_.empty()) {
        cachedName_ = GameSystem::OwnerOf(catalog_)->GetText(name_);
        const GameSystem* system = GameSystem::OwnerOf(catalog_);
        const SkillData* taught = system && type_ == TYPE_BOOK ? system->FindSkillData(skill_) : nullptr;
        // A book whose skill is unknown keeps the literal "{N}" in its cached name.
        if (taught) ReplaceString(cachedName_, "{N}", taught->GetName());
    }
    return cachedName_;
}

std::string ItemData::GetHelp() const {
    return GameSystem::OwnerOf(catalog_)->GetText(help_);
}

std::vector<std::pair<ItemData*, int>> ItemData::GetMaterialList() const {
    std::vector<std::pair<ItemData*, int>> list;
    const GameSystem* system = GameSystem::OwnerOf(catalog_);
    for (const auto& entry : SplitString(material_)) {
        const auto parts = SplitString(entry, ":");
        if (parts.empty()) continue;
        ItemData* kind = system ? system->FindItemData(parts[0]) : nullptr;
        // "X:3" gives (X, 3) and a plain "X" gives (X, 1); a count that is not a number becomes 0
        // through atoi.
        list.emplace_back(kind, parts.size() > 1 ? std::atoi(parts[1].c_str()) : 1);
    }
    return list;
}
