#pragma once

#include <memory>
#include <vector>

class Character;
class Skill;

// The numbers and choices of the town's activities, apart from any screen: who may be chosen, what
// a rest, a training, a lesson or a job gives and costs.
class TownRule {
public:
    // Job tags of the two part-time job panels.
    static constexpr int ALBA_CART = 100;
    static constexpr int ALBA_BOOK = 101;
    // Hit points a training takes, spell points a lesson takes.
    static constexpr int TRAINING_HP = 20;
    static constexpr int STUDY_SP = 5;
    // Ticks of the animations that hand out experience, and of the rest.
    static constexpr int EXP_STEPS = 20;
    static constexpr int REST_STEPS = 10;

    struct RestAmount {
        int hp = 0;
        int sp = 0;
    };
    // A day of rest: 1000 HP and 100 SP for a member with FULL_SLEEP, else 500 and 50.
    static RestAmount RestFor(const Character& member);

    // A panel of the selection lists is enabled unless the member is the hero (when excluded) or
    // lacks the hit or spell points the activity needs.
    static bool IsSelectable(const Character& member, bool isHero, int minHp, int minSp, bool excludeHero);
    // A member above the hero's level refuses to be trained by him.
    static bool CanTrain(const Character& hero, const Character& trainee);

    // Training: the base experience from the level gap, and the total handed out over the ticks.
    static int TrainingBase(int heroLevel, int traineeLevel);
    static int TrainingTotal(float condition, int base, int love);
    // One tick of the experience hand-out: adds total / steps to the remainder and answers the
    // whole points to give now (only while the remainder exceeds 1), taking them off it.
    static int ShareExp(float& remainder, int total, int steps);

    // Whether a pupil may learn the taught skill, and if not, which page says why.
    enum StudyChoice {
        STUDY_SELECT = 0,     // may be chosen
        STUDY_REFUSE = 1,     // refuses with the page
        STUDY_FULL_WARN = 2,  // the skill list is full and the record has no page: a warning
    };
    struct StudyCheck {
        StudyChoice choice = STUDY_SELECT;
        int page = 0;
    };
    static StudyCheck CheckPupil(const Skill& taught, const Character& pupil);

    // The outcome of a lesson: a known skill with levels goes up one, an unknown one is appended at
    // level 1 (only while the list has room). A known skill without levels is only reviewed.
    struct StudyResult {
        int level = 0;          // the skill's level afterwards (0 when nothing was learned)
        bool reviewed = false;  // the pupil already knew the skill, which has no levels
    };
    static StudyResult Teach(const Skill& taught, Character& pupil);

    // Job 100 takes the son, the daughter or the wife along, job 101 the baby or the father; each
    // only at love 2 or more and with the hit points the job costs.
    static std::vector<Character*> AlbaCandidates(const std::vector<std::unique_ptr<Character>>& family,
                                                  int job);
    static int AlbaCost(int job);
    static int AlbaPay(int job, bool withPartner);
};
