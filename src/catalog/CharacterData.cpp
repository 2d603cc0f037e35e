/*
 * Turns one JSON row into a character's data and answers questions about it. The constructor
 * copies the fields once; name and relation stay text keys, resolved through the catalog's owner
 * when asked for, while maximum HP and SP are worked out from the level passed in.
 */
#include "catalog/CharacterData.h"

#include <cstdlib>

#include "catalog/GameSystem.h"
#include "catalog/JsonRead.h"
#include "frame/text/StringUtil.h"

// An entry's position is its index in pages_, so the order must match the event page numbering.
const char* const CharacterData::kEventPageKeys[EVENT_PAGE_COUNT] = {
    "HUNGRY",      "HUNGRY_END",  "DUNG",       "DUNG_END",   "DUNG_CLEAR",     "RETIRE",
    "UPPER_LEVEL", "UPPER_SKILL", "KNOW_SKILL", "FULL_SKILL", "GOOD_CONDITION", "BAD_CONDITION",
    "ALBA_HELP",   "TRAINING",    "STUDY",      "ALBA",       "DOWNTOWN",       "TOWER"};

CharacterData::CharacterData(const Json::Value& r)
    : id_(JsonText(r, "ID")),
      name_(JsonText(r, "NAME")),
      relation_(JsonText(r, "RELATION")),
      image_(JsonText(r, "IMAGE")),
      bigImage_(JsonText(r, "BIG_IMAGE")),
      devilImage_(JsonText(r, "DEVIL_IMAGE")),
      restImage_(JsonText(r, "REST_IMAGE")),
      teachImage_(JsonText(r, "TEACH_IMAGE")),
      trainingImage_(JsonText(r, "TRAINING_IMAGE")),
      workImage_(JsonText(r, "WORK_IMAGE")),
      bookWorkImage_(JsonText(r, "BOOK_WORK_IMAGE")),
      level_(JsonInt(r, "LV")),
      hp_(JsonInt(r, "HP")),
      hpUp_(JsonInt(r, "HP_UP")),
      sp_(JsonInt(r, "SP")),
      spUp_(JsonInt(r, "SP_UP")),
      satiety_(JsonInt(r, "SATIETY")),
      satietyDown_(JsonInt(r, "SATIETY_DOWN")),
      skillMax_(JsonInt(r, "SKILL_MAX")),
      skill_(JsonText(r, "SKILL")),
      drop_(SplitString(JsonText(r, "DROP"))),
      finalSkill_(JsonText(r, "FINAL_SKILL")) {
    for (int i = 0; i < EVENT_PAGE_COUNT; ++i) pages_[i] = JsonInt(r, kEventPageKeys[i]);
}

std::string CharacterData::GetName() const {
    return GameSystem::OwnerOf(catalog_)->GetText(name_);
}

std::string CharacterData::GetRelation() const {
    return GameSystem::OwnerOf(catalog_)->GetText(relation_);
}

// Picks by remainder, so an item listed twice is twice as likely; with 3 entries, a roll of 7
// gives index 1. An empty list yields an empty string.
std::string CharacterData::GetRandomDropItem() const {
    if (drop_.empty()) return std::string();
    return drop_[static_cast<size_t>(std::rand()) % drop_.size()];
}

// Growth is computed in 64 bits and clamped so that odd data cannot overflow.
namespace {
// Level 1 gives the plain base: base 100, up 20 at level 5 is 100 + 4 * 20 = 180. Callers turn
// away levels below 1, which also keeps level - 1 from overflowing.
int Grow(int base, int level, int up) {
    const long long v = static_cast<long long>(base) + static_cast<long long>(level - 1) * up;
    return v > 2000000000LL ? 2000000000 : (v < -2000000000LL ? -2000000000 : static_cast<int>(v));
}
}  // namespace

// Levels below 1 give 1 here, but 0 in GetSpMax.
int CharacterData::GetHpMax(int level) const {
    return level <= 0 ? 1 : Grow(hp_, level, hpUp_);
}

int CharacterData::GetSpMax(int level) const {
    return level <= 0 ? 0 : Grow(sp_, level, spUp_);
}
