/*
 * Turns a unit's JSON record into a UnitData, mapping its type word to an enum value.
 */
#include "catalog/UnitData.h"

#include <utility>

#include "catalog/JsonRead.h"

// The match is exact and case-sensitive: "DOOR" gives TYPE_DOOR, while "door" or any other
// unlisted word ends at TYPE_OTHER, so a record with an odd type still loads.
UnitData::Type UnitData::TypeFromText(const std::string& text) {
    static const std::pair<const char*, Type> kTypes[] = {
        {"PLAYER", TYPE_PLAYER}, {"ITEM", TYPE_ITEM}, {"ENEMY", TYPE_ENEMY}, {"STAIR", TYPE_STAIR},
        {"TRAP", TYPE_TRAP},     {"DOOR", TYPE_DOOR}, {"NPC", TYPE_NPC},     {"TORNADO", TYPE_TORNADO},
    };
    for (const auto& [word, type] : kTypes)
        if (text == word) return type;
    return TYPE_OTHER;
}

UnitData::UnitData(const Json::Value& r, int tileNumber)
    : id_(JsonText(r, "ID")),
      file_(JsonText(r, "FILENAME")),
      down_(JsonText(r, "DOWN")),
      up_(JsonText(r, "UP")),
      left_(JsonText(r, "LEFT")),
      right_(JsonText(r, "RIGHT")),
      type_(TypeFromText(JsonText(r, "TYPE"))),
      move_(JsonFlag(r, "MOVE")),
      tile_(tileNumber) {}
