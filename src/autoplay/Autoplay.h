#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "autoplay/MapPlan.h"
#include "autoplay/RunReport.h"
#include "autoplay/Screen.h"

namespace eng {
class ApplicationProtocol;
}
class Character;
class Dungeon;
class Item;

namespace autoplay {

// What the bot is asked to play.
struct Options {
    unsigned int seed = 1;
    bool challenge = false;    // a challenger's climb instead of a story run
    int maxDays = 0;           // stop after this many days, or in a challenge on this floor (0: play on)
    long frameCap = 0;         // the global cap on frames (0: a cap fitting the run)
    int decisionFrames = 900;  // frames one screen may stay unchanged before the bot tries another way
    double monkey = 0.0;       // share of decisions that press anything visible (the soak's monkey)
    std::string reportCsv;     // the per-day report ("" none)
    std::string reportPng;     // the picture of its curves ("" none)
};

// How a run ended.
struct Result {
    std::string outcome;  // "ending", "game over", "day cap", "floor cap", "stuck", "frame cap", "quit"
    std::string detail;   // what the bot saw when it stopped
    std::string ending;   // the ending reached, as the climber and its ending ("DAUGHTER:1"; "" none)
    int days = 0;
    int gold = 0;
    int bestFloor = 0;
    int floorsClimbed = 0;
    int resumedDay = -1;  // the day of the daily save the run went on from (-1: a new run)
    std::vector<int> levels;
    long frames = 0;
    double seconds = 0.0;
    std::map<std::string, double> slowestFrame;   // per scene ID, in seconds
    std::map<std::string, double> slowestSwitch;  // the frames that built that scene
    // The same in the process's processor time (with the frame's presentation and any decoding
    // threads), steadier on a busy machine.
    std::map<std::string, double> slowestFrameCpu;
    std::map<std::string, double> slowestSwitchCpu;
    std::vector<std::string> notes;  // screens that were not open yet, faults seen
    // A challenge climb ends in game over as a rule: that, its floor cap and the conquest are its ends.
    bool ok() const {
        return outcome == "ending" || outcome == "day cap" || outcome == "floor cap" || climbEnd;
    }
    bool climbEnd = false;  // a challenge climb that ended at its game over
};

// Plays the game as a player would: it reads the running scene (its buttons, texts and visible
// nodes, and the run's counters for its choices) and presses buttons through the engine's input
// dispatcher, or the back key, one decision at a time between frames. It never calls the game
// behind its screens. A screen that does not react to a press makes it try another way, a screen
// that stays the same too long makes it note that and end the run, so it never hangs.
class Bot {
public:
    explicit Bot(const Options& options);

    // Before each frame. Answers false once the run is over.
    bool Tick();
    // After each frame: notes the frame's time for the running scene.
    void AfterFrame();
    bool Finished() const { return finished_; }
    const Result& GetResult() const { return result_; }
    const RunReport& Report() const { return report_; }
    // seed, days played, ending, levels, gold, floors, time taken.
    std::string SummaryLine() const;

    // Plays a whole run on an initialised Application: the delegate's start, frames until the bot
    // or the game ends, the delegate's end; writes the report and prints the summary line.
    // Answers the exit code (0 when the run reached an ending or its day cap).
    static int Run(eng::ApplicationProtocol& delegate, const Options& options);

private:
    struct Act {
        enum Kind { NONE, TAP, BACK, WAIT } kind = NONE;
        std::string key;  // what failed presses are remembered by
        eng::Vec2 at;
        int frames = 0;
        std::string said;  // the text of the box the press answers
    };

    bool TickWork();  // Tick without its frame mark
    template <typename Press>
    void TimeInput(Press press);
    void Finish(const std::string& outcome, const std::string& detail);
    void Track(const Screen& screen);
    void RecordDay(int turn);
    Act Decide(const Screen& screen);
    bool Tried(const Screen& screen, const std::string& key) const;
    Act Tap(const Tappable* item) const;
    Act Wait(int frames) const;
    Act Pick(const Screen& screen, const std::vector<const Tappable*>& candidates);
    Act Monkey(const Screen& screen, bool allowBack);
    void Apply(const Act& act);

    Act Overlays(const Screen& screen);
    Act Title(const Screen& screen);
    Act Town(const Screen& screen);
    Act TownQuestion(const Screen& screen);
    Act Downtown(const Screen& screen);
    Act Tower(const Screen& screen);
    Act Festival(const Screen& screen);
    Act Anything(const Screen& screen, const std::set<std::string>& avoid);
    std::string ChoosePlan(const Screen& screen);
    std::vector<std::string> FamilyByLevel(bool strongestFirst, int minHpPercent) const;
    // Half the tower party below a quarter of its hit points, or someone starving.
    bool PartyWorn() const;
    int Random(int n);

    Options options_;
    Result result_;
    RunReport report_;
    std::mt19937 rng_;
    bool finished_ = false;
    long frames_ = 0;
    int waitFrames_ = 0;
    bool touchDown_ = false;
    eng::Vec2 touchAt_;
    double startSeconds_ = 0.0;
    double inputSeconds_ = 0.0;  // the presses handled before this frame: wall time
    double inputCpu_ = 0.0;      // and processor time
    double frameCpuMark_ = 0.0;  // the processor clock when the frame began

    // What the last decision did, to learn which presses a screen ignores.
    uint64_t lastSignature_ = 0;
    std::string lastKey_;
    std::map<std::pair<uint64_t, std::string>, int> ignored_;
    std::map<std::pair<uint64_t, std::string>, int> taken_;
    long sameSince_ = 0;  // the frame the screen last changed
    long turnSince_ = 0;  // the frame the day last changed
    int fallbacks_ = 0;

    // The run as seen.
    bool started_ = false;
    bool sawNewFame_ = false;
    bool resume_ = false;  // the data folder holds a daily save: load it instead of a new run
    int lastTurn_ = -1;
    std::string lastScene_;
    std::string frameScene_;  // the scene the last frame ran
    std::string plan_;        // the day's activity
    int planTurn_ = -1;
    std::set<std::string> failedPlans_;
    std::set<std::string> triedMembers_;
    int buys_ = 0;
    int floorToday_ = 0;
    int festivalTurn_ = -1;
    std::set<std::pair<int, int>> visited_;  // the cells the hero stood on, on this floor
    int visitedFloor_ = -1;                  // the floor those cells are of

    // ---- the tower and its battles (TowerPlay.cpp) ----
    // What the item and skill menu is opened for.
    struct TowerTask {
        enum Kind { NONE, EAT, HEAL_ITEM, HEAL_SKILL, BREAK, BRIDGE } kind = NONE;
        std::string member;  // who eats or is healed
        std::string item;    // the item (or skill) to use
        std::string caster;  // who casts the healing skill
        int x = 0, y = 0;    // the cell a pickaxe or a plank is for
    };
    Act Battle(const Screen& screen);
    Act TowerMenu(const Screen& screen, Dungeon* dungeon);
    Act GoHome(const Screen& screen, const char* why);
    Act WayRefused(const Screen& screen, const Figure& goal, bool canHome);
    Act FinalAnswer(const Screen& screen);
    // need: the share of HP (percent) each member should have before the next step, at least.
    bool PlanTowerTask(Dungeon* dungeon, bool beforeBoss, int need = 0);
    Item* TowerFood(const Character* member) const;
    TowerTask task_;
    bool taskApplied_ = false;
    int menuPages_ = 0;
    long battleFastTurn_ = -1;
    std::string finalChoice_;
    bool finalMarked_ = false;
    std::string lastGoal_;
    MapTrail trail_;          // the hero's last moves on this floor, the pick-ups given up there
    bool fleeHome_ = false;   // a lost fight was run from: out of the tower
    int refusedLogged_ = -1;  // the last refused way logged (stage, floor and cell)
    bool homeAsked_ = false;  // the bot's own back key asked to leave (the tower, a festival)
    GradeCache beatable_;     // per enemy: the state seen, its grade (the tower's and the climb's floor)
    // Town errands (TownPlay.cpp): the day's trainee; the equipment and books handed out through
    // the status screen and the item menu; what a visit downtown buys, makes, upgrades and sells.
    Act MainMenuErrand(const Screen& screen);
    Act StatusErrand(const Screen& screen);
    Act BookErrand(const Screen& screen);
    Act ShopErrand(const Screen& screen, bool bookstore);
    Act ForgeErrand(const Screen& screen);
    Act UpgradeErrand(const Screen& screen);
    Act SellErrand(const Screen& screen);
    std::string ChooseTrainee() const;
    void LogGear() const;
    // Festivals (FestivalPlay.cpp): the food-eating contest's walk and the card game's card.
    Act FoodMove(const Screen& screen);
    Act CardMove(const Screen& screen);
    double CardDealValue(const Screen& screen) const;
    std::set<int> cardPreview_;  // the opponent's cards shown before the card game began
    std::string trainee_;        // today's trainee
    int trainings_ = 0;          // training days so far
    std::string errand_;         // "equip" or "book" while the status screen or the pocket is open for it
    int errandTurn_ = -1;        // the day the errands below were counted for
    int errandTaps_ = 0;         // presses spent on errands today (a cap, so they never loop)
    bool equipDone_ = false, bookDone_ = false;
    std::string errandMember_;          // the member whose card was last pressed on an errand
    std::string errandItem_;            // the item row last pressed on an errand
    std::map<std::string, int> wants_;  // item ID -> units the visit downtown buys
    std::map<std::string, int> books_;  // item ID -> units the bookstore sells the bot
    std::string forgeWant_;             // an item ID the forge makes on this visit
    int downtownTurn_ = -1;             // the day the visit was planned
    int lastDowntown_ = -100;           // the day of the last visit
    int towerTurn_ = -100;              // the day of the last climb
    std::set<std::string> tradeDone_;   // the downtown screens finished on this visit
    int shopPages_ = 0;                 // pages turned on the open trade list
    // ---- the challenge climb (ChallengePlay.cpp)
    struct ClimbState {
        bool continued = false;       // the title's continue was pressed: the climb goes on from a save
        int floor = 0;                // LAST_FLOOR of the floor being played (0: none yet)
        const void* scene = nullptr;  // the scene of that floor
        int resumedFloor = -1;        // the floor of the save the climb went on from (-1: a new climb)
        int floorsEntered = 0;        // floors entered after the first
        int saves = 0, redBoxes = 0, redBoxRewards = 0, warps = 0, shopping = 0;
        int fights = 0, ran = 0, potions = 0, meals = 0, equipped = 0;
        bool sawGameOver = false, sawCleared = false;
        // On this floor.
        bool saved = false, shopped = false, warpSeen = false, redBoxAnswered = false;
        int redBoxItemsBefore = -1;  // the reward items held when YES was pressed
        std::string itemPlan;        // "heal", "eat" or "equip": the item menu is open for it
        std::string gearSlot;        // "weapon" or "armor" for "equip"
        bool itemUsed = false;
        int itemPages = 0;
        int basketCost = 0;
        std::set<std::string> refused;  // item plans that failed on this floor
        std::set<std::pair<int, int>> visited;
        MapTrail trail;  // the hero's last moves on this floor
    };
    Act Challenge(const Screen& screen);
    Act ChallengeTitle(const Screen& screen);
    Act ChallengeSelect(const Screen& screen);
    Act Climb(const Screen& screen);
    Act ClimbPrompt(const Screen& screen);
    Act ClimbBattle(const Screen& screen);
    Act ClimbItems(const Screen& screen);
    Act ClimbDowntown(const Screen& screen);
    Act ClimbWarp(const Screen& screen);
    Act ClimbFloor(const Screen& screen);
    void TrackChallenge(const Screen& screen);
    std::string ChallengeSummary() const;
    ClimbState climb_;
};

}  // namespace autoplay
