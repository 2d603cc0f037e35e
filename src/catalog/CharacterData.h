/*
 * Holds the fixed values of one character kind, read from one JSON record, and hands them out
 * through getters. Plain values come straight from the fields, while the localised name and
 * relation depend on the catalog pointer, which is null until SetCatalog is called. The event
 * pages share one table indexed by EventPage, so the named page getters and GetEventPage read the
 * same slots.
 */
#pragma once

#include <json/json.h>

#include <string>
#include <vector>

#include "catalog/Handle.h"
#include "catalog/ResourceData.h"

// A forward declaration is enough because this header only stores and passes a pointer to the
// catalog.
class GameSystem;

// One character kind: a family member, a challenger, a rival or a boss (data/character.json).
class CharacterData : public Trackable {
public:
    explicit CharacterData(const Json::Value& record);
    // The catalog the record belongs to answers its texts (set when the catalog reads the record).
    void SetCatalog(const GameSystem* catalog) { catalog_ = catalog; }

    // The reference points into this record, which the catalog destroys when it reads another
    // character with the same ID or is released; copy the text to keep it longer.
    const std::string& GetID() const { return id_; }
    std::string GetName() const;      // localised NAME
    std::string GetRelation() const;  // localised RELATION
    // The key getters give the stored text itself, not the localised one.
    const std::string& GetNameKey() const { return name_; }
    const std::string& GetRelationKey() const { return relation_; }
    const ResourceData& GetImage() const { return image_; }
    const ResourceData& GetBigImage() const { return bigImage_; }
    const ResourceData& GetDevilImage() const { return devilImage_; }
    const std::string& GetRestImagePath() const { return restImage_; }
    const std::string& GetTeachImagePath() const { return teachImage_; }
    const std::string& GetTrainingImagePath() const { return trainingImage_; }
    const std::string& GetWorkImagePath() const { return workImage_; }
    const std::string& GetBookWorkImagePath() const { return bookWorkImage_; }
    int GetBaseLevel() const { return level_; }
    int GetBaseHp() const { return hp_; }
    int GetHpUp() const { return hpUp_; }
    int GetBaseSp() const { return sp_; }
    int GetSpUp() const { return spUp_; }
    int GetSatietyMax() const { return satiety_; }
    int GetSatietyDown() const { return satietyDown_; }
    int GetSkillMax() const { return skillMax_; }
    const std::string& GetBaseSkill() const { return skill_; }
    const std::vector<std::string>& GetDropList() const { return drop_; }
    // An item ID this character may drop, or "" when it drops nothing.
    std::string GetRandomDropItem() const;
    int GetHpMax(int level) const;
    int GetSpMax(int level) const;
    const std::string& GetFinalSkill() const { return finalSkill_; }

    // Story pages of the character's events (0 = none).
    int GetHungryEventPage() const { return pages_[HUNGRY]; }
    int GetHungryEndEventPage() const { return pages_[HUNGRY_END]; }
    int GetDungEventPage() const { return pages_[DUNG]; }
    int GetDungEndEventPage() const { return pages_[DUNG_END]; }
    int GetDungClearEventPage() const { return pages_[DUNG_CLEAR]; }
    int GetRetireyEventPage() const { return pages_[RETIRE]; }
    int GetUpperLevelEventPage() const { return pages_[UPPER_LEVEL]; }
    int GetUpperSkillEventPage() const { return pages_[UPPER_SKILL]; }
    int GetKnowSkillEventPage() const { return pages_[KNOW_SKILL]; }
    int GetFullSkillEventPage() const { return pages_[FULL_SKILL]; }
    int GetGoodConditionEventPage() const { return pages_[GOOD_CONDITION]; }
    int GetBadConditionEventPage() const { return pages_[BAD_CONDITION]; }
    int GetAlbaHelpEventPage() const { return pages_[ALBA_HELP]; }
    int GetTrainingEventPage() const { return pages_[TRAINING]; }
    int GetStudyEventPage() const { return pages_[STUDY]; }
    int GetAlbaEventPage() const { return pages_[ALBA]; }
    int GetDowntownEventPage() const { return pages_[DOWNTOWN]; }
    int GetTowerEventPage() const { return pages_[TOWER]; }

    // The event page keys in the order of the page table (for the data linter).
    enum EventPage {
        // The values index pages_ and kEventPageKeys alike, so a new entry needs its key at the
        // same position in that table. They run from HUNGRY = 0 to TOWER = 17, which makes the
        // count 18.
        HUNGRY,
        HUNGRY_END,
        DUNG,
        DUNG_END,
        DUNG_CLEAR,
        RETIRE,
        UPPER_LEVEL,
        UPPER_SKILL,
        KNOW_SKILL,
        FULL_SKILL,
        GOOD_CONDITION,
        BAD_CONDITION,
        ALBA_HELP,
        TRAINING,
        STUDY,
        ALBA,
        DOWNTOWN,
        TOWER,
        // Must stay last, since it gives the size of both arrays.
        EVENT_PAGE_COUNT
    };
    static const char* const kEventPageKeys[EVENT_PAGE_COUNT];
    // The argument indexes the table directly, so it must be a real page below EVENT_PAGE_COUNT.
    int GetEventPage(EventPage which) const { return pages_[which]; }

private:
    std::string id_, name_, relation_;
    ResourceData image_, bigImage_, devilImage_;
    std::string restImage_, teachImage_, trainingImage_, workImage_, bookWorkImage_;
    int level_ = 0, hp_ = 0, hpUp_ = 0, sp_ = 0, spUp_ = 0, satiety_ = 0, satietyDown_ = 0, skillMax_ = 0;
    std::string skill_;
    std::vector<std::string> drop_;
    // Zeroed at the start, so a page that is never filled in reads as no event.
    int pages_[EVENT_PAGE_COUNT] = {};
    std::string finalSkill_;
    // Not owned. The catalog owns this record and passes itself in right after constructing it.
    const GameSystem* catalog_ = nullptr;
};
