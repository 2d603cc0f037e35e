/*
 * Works out who may take part in the town's activities and what these cost and yield. It keeps no
 * state: results depend on the arguments and, for a newly learned skill, on the catalog. The
 * checks and candidate lists are meant to be asked before an activity, while Teach and AlbaPay
 * settle it afterwards. Teach is the one function that changes a character, and ShareExp changes
 * only the remainder its caller holds between ticks.
 */
#include "town/TownRule.h"

#include <algorithm>
#include <string>

#include "catalog/CharacterData.h"
#include "catalog/GameSystem.h"
#include "catalog/SkillData.h"
#include "frame/core/GameState.h"
#include "state/Character.h"
#include "state/Skill.h"

TownRule::RestAmount TownRule::RestFor(const Character& member) {
    if (member.HasSkill("FULL_SLEEP")) return {1000, 100};
    return {500, 50};
}

bool TownRule::IsSelectable(const Character& member, bool isHero, int minHp, int minSp, bool excludeHero) {
    if (excludeHero && isHero) return false;
    // Both limits are inclusive: a member with exactly the needed points passes.
    return member.GetHp() >= minHp && member.GetSp() >= minSp;
}

bool TownRule::CanTrain(const Character& hero, const Character& trainee) {
    return hero.GetLevel() >= trainee.GetLevel();
}

int TownRule::TrainingBase(int heroLevel, int traineeLevel) {
    // Each level of lead is worth 5 points, capped at 50 and added to 49, with 10 as the floor.
    // Equal levels give 49, a lead of ten or more gives 99, and a hero eight levels behind gets 9,
    // raised to 10. The wide type keeps the subtraction from overflowing.
    const long long gap = (static_cast<long long>(heroLevel) - traineeLevel) * 5;
    return static_cast<int>(std::max<long long>(std::min<long long>(gap, 50) + 49, 10));
}

int TownRule::TrainingTotal(float condition, int base, int love) {
    // The fraction is cut off and the love bonus comes after the condition, so the mood does not
    // scale it: a base of 49 at 0.5 gives 24, and 34 with love.
    int total = static_cast<int>(condition * static_cast<float>(base));
    if (love >= 1) total += 10;
    return total;
}

int TownRule::ShareExp(float& remainder, int total, int steps) {
    if (steps <= 0) return 0;
    remainder += static_cast<float>(total) / static_cast<float>(steps);
    // The comparison is strict, so a remainder of exactly 1 waits. With 49 points over 20 steps
    // each tick adds 2.45: the first gives 2 and keeps 0.45, the second gives 2 and keeps 0.9, the
    // third gives 3.
    if (remainder <= 1.0f) return 0;
    const int whole = static_cast<int>(remainder);
    remainder -= static_cast<float>(whole);
    return whole;
}

// A refusal needs a page that explains it; where the record has none, a known skill may still be
// chosen. Past the first block the skill is known, which also proves that kind is not null.
TownRule::StudyCheck TownRule::CheckPupil(const Skill& taught, const Character& pupil) {
    const SkillData* kind = taught.GetData();
    const CharacterData* record = pupil.GetData();
    const int fullPage = record ? record->GetFullSkillEventPage() : 0;
    const Skill* known = kind ? pupil.GetSkill(kind->GetID()) : nullptr;
    if (!known) {
        // A full list never takes a new skill: it could be neither seen nor forgotten.
        if (pupil.IsSkillFull())
            return fullPage ? StudyCheck{STUDY_REFUSE, fullPage} : StudyCheck{STUDY_FULL_WARN, 0};
        return {};
    }
    if (kind->IsExistLevel()) {
        // An equal level may still be taught: level 3 passes for a pupil at 3 and is refused by
        // one at 4, if there is a page.
        if (taught.GetLevel() >= known->GetLevel()) return {};
        const int page = record ? record->GetUpperSkillEventPage() : 0;
        return page ? StudyCheck{STUDY_REFUSE, page} : StudyCheck{};
    }
    const int page = record ? record->GetKnowSkillEventPage() : 0;
    return page ? StudyCheck{STUDY_REFUSE, page} : StudyCheck{};
}

TownRule::StudyResult TownRule::Teach(const Skill& taught, Character& pupil) {
    StudyResult result;
    const SkillData* kind = taught.GetData();
    if (!kind) return result;
    if (Skill* known = pupil.GetSkill(kind->GetID())) {
        if (known->GetData() && known->GetData()->IsExistLevel()) {
            known->LevelUp();
            result.level = known->GetLevel();
        } else {
            // A second copy of a skill without levels would only take a slot.
            result.reviewed = true;
            result.level = 1;
        }
        return result;
    }
    GameSystem* catalog = GameState::getSystem();
    SkillData* record = catalog ? catalog->FindSkillData(kind->GetID()) : nullptr;
    // Checked again before appending; without a record or a free slot the result keeps level 0.
    if (!record || pupil.IsSkillFull()) return result;
    pupil.GetSkillList().push_back(std::make_unique<Skill>(record, 1));
    result.level = 1;
    return result;
}

// The pointers are borrowed from the family and valid only while it keeps those members. An
// unknown job fits nobody and gives an empty list.
std::vector<Character*> TownRule::AlbaCandidates(const std::vector<std::unique_ptr<Character>>& family,
                                                 int job) {
    static const char* const kCart[] = {"SON", "DAUGHTER", "WIFE"};
    static const char* const kBook[] = {"BABY", "FATHER"};
    std::vector<Character*> found;
    const int cost = AlbaCost(job);
    for (const auto& member : family) {
        if (!member || !member->GetData()) continue;
        const std::string& id = member->GetData()->GetID();
        bool fits = false;
        if (job == ALBA_CART) fits = std::find(std::begin(kCart), std::end(kCart), id) != std::end(kCart);
        if (job == ALBA_BOOK) fits = std::find(std::begin(kBook), std::end(kBook), id) != std::end(kBook);
        if (fits && member->GetLove() >= 2 && member->GetHp() >= cost) found.push_back(member.get());
    }
    return found;
}

int TownRule::AlbaCost(int job) {
    if (job == ALBA_CART) return 50;
    if (job == ALBA_BOOK) return 10;
    return 0;
}

int TownRule::AlbaPay(int job, bool withPartner) {
    const int pay = job == ALBA_CART ? 500 : job == ALBA_BOOK ? 400 : 0;
    return withPartner ? pay * 2 : pay;
}
