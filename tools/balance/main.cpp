// Fights the game's battles with the battle rules alone and prints the win rates as
// `name: value unit` lines: every scripted story battle (the road bandit, the battle festival's
// three rounds) and, for every tower stage, its strongest enemies and its boss, each against the
// fighter a sensible run has by then.
//
// A sensible run, as this tool models it: the fighter trains or climbs most days and stands at
// level 1 + TURN / 4 (about one level every four days, which the town's training alone gives a
// member trained every fourth day), with the best weapon for one of its attack skills and the best
// armour that the shops of the nations reached so far sell, full HP and SP.
//
//   balance [--assets DIR] [--fights N] [--seed S] [--check] [--climber-level N]
// --climber-level sets the level of the sensible run's last climber (what a designer asks of a run).
// --check exits 1 when a scripted battle or a boss is won less often than 60 %, or when no member
// of the sensible run climbs the whole last tower that often; the same climb from where the bot's
// runs stand is shown beside it.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catalog/CharacterData.h"
#include "catalog/GameSetting.h"
#include "catalog/GameSystem.h"
#include "catalog/ItemData.h"
#include "catalog/NationData.h"
#include "catalog/SkillData.h"
#include "catalog/StageData.h"
#include "dungeon/battle/BattleRules.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "frame/text/StringUtil.h"
#include "state/Character.h"
#include "state/Item.h"
#include "state/Skill.h"

namespace {

constexpr double kScriptedFloor = 0.6;

int SensibleLevel(int turn) {
    return 1 + turn / 4;
}
// What the climber of the last tower gains on its nineteen floors below the top.
constexpr int kLastTowerLevels = 8;

// The climber of the last tower as the bot's full story runs bring it there: a member at the
// level those runs reach by day 180 (8 to 10 in December 2026), with no gear (they equip none yet)
// and the healing potions they carry (10 elixirs and more). It climbs alone and grows on the way.
constexpr int kRunClimberLevel = 9;
constexpr int kRunPotions = 10;
constexpr int kRunPotionHp = 500;  // the elixir (ITEM2) the later shops sell
constexpr int kEnemiesPerFloor = 2;
// The whole climb is won at least this often by the best of the family.
constexpr double kClimbFloor = 0.6;

// The fighter of the record at the run's sensible level on that day, equipped from the shops of
// nations 0 .. nation (level > 0: at that level instead; gear false: with no gear).
std::unique_ptr<Character> Fighter(GameSystem& system, const char* id, int turn, int nation,
                                   int extraLevels = 0, bool finalSkill = false, int level = 0,
                                   bool gear = true) {
    CharacterData* data = system.FindCharacterData(id);
    if (!data) return nullptr;
    auto c = std::make_unique<Character>(data, 1);
    c->AddExp(((level > 0 ? level : SensibleLevel(turn) + extraLevels) - 1) * 100);
    if (!gear) {
        c->RecoverAll();
        return c;
    }
    if (SkillData* skill = finalSkill ? system.FindSkillData(data->GetFinalSkill()) : nullptr)
        c->GetSkillList().push_back(std::make_unique<Skill>(skill, 1));
    ItemData* weapon = nullptr;
    ItemData* armor = nullptr;
    for (int n = 0; n <= nation; ++n) {
        NationData* record = system.GetNationData(n);
        if (!record) continue;
        for (const std::string& itemId : record->GetItemList()) {
            ItemData* item = system.FindItemData(itemId);
            if (!item) continue;
            if (item->GetType() == ItemData::TYPE_WEAPON && c->HasSkill(item->GetSkill()) &&
                (!weapon || item->GetPoint1() > weapon->GetPoint1()))
                weapon = item;
            if (item->GetType() == ItemData::TYPE_ARMOR && (!armor || item->GetPoint1() > armor->GetPoint1()))
                armor = item;
        }
    }
    if (weapon) c->EquipWeapon(std::make_unique<Item>(weapon, 1));
    if (armor) c->EquipArmor(std::make_unique<Item>(armor, 1));
    c->RecoverAll();
    return c;
}

// An enemy as the tower and the story pages make it.
std::unique_ptr<Character> Enemy(GameSystem& system, const std::string& id, int level) {
    CharacterData* data = system.FindCharacterData(id);
    if (!data) return nullptr;
    auto c = std::make_unique<Character>(data, level);
    c->RandomLevelUp(level - 1);
    c->RecoverAll();
    return c;
}

struct Result {
    double winRate = 0;
    double hpLeft = 0;  // the fighter's HP left after a won fight, as a share of its maximum
    int fighterLevel = 0;
};

Result Fights(GameSystem& system, const char* fighterId, int turn, int nation, const std::string& enemyId,
              int level, int fights, int extraLevels = 0, bool finalSkill = false) {
    Result r;
    int wins = 0;
    for (int i = 0; i < fights; ++i) {
        auto fighter = Fighter(system, fighterId, turn, nation, extraLevels, finalSkill);
        auto enemy = Enemy(system, enemyId, level);
        if (!fighter || !enemy) return r;
        r.fighterLevel = fighter->GetLevel();
        if (battle::Fight(*fighter, *enemy) > 0) {
            ++wins;
            r.hpLeft += static_cast<double>(fighter->GetHp()) / std::max(fighter->GetHpMax(), 1);
        }
    }
    r.winRate = fights > 0 ? static_cast<double>(wins) / fights : 0;
    r.hpLeft = wins > 0 ? r.hpLeft / wins : 0;
    return r;
}

// The last tower climbed by one member from floor 1, as the bot climbs it: on each floor below the
// top it meets kEnemiesPerFloor enemies of the stage's kinds on its way to the stair and must get
// past one of them: it fights the first it beats (healing with a potion below half HP first, and
// keeping the experience) and walks around the others; a floor where it beats none shuts it in.
// Then the boss at full HP. Answers the share of climbs won.
double LastClimb(GameSystem& system, const StageData& stage, const char* climberId, const char* boss,
                 int bossFloor, int fights, int climberLevel, bool gear) {
    const std::vector<std::string> kinds = SplitString(stage.GetEnemy());
    if (kinds.empty()) return 0;
    const auto wins = [](const Character& fighter, const Character& enemy) {
        Character f(fighter.ToJsonData()), e(enemy.ToJsonData());
        return battle::Fight(f, e, 1000, [] { return 99; }) > 0;
    };
    int won = 0;
    for (int i = 0; i < fights; ++i) {
        auto climber = Fighter(system, climberId, 180, 5, 0, true, climberLevel, gear);
        if (!climber) return 0;
        int potions = kRunPotions;
        bool alive = true;
        const auto heal = [&](int below) {
            while (potions > 0 && climber->GetHp() * 100 < climber->GetHpMax() * below) {
                climber->AddHp(kRunPotionHp);
                --potions;
            }
        };
        for (int floor = 1; floor < bossFloor && alive; ++floor) {
            // Of the enemies in its way it has to get past one: the first it beats.
            heal(50);
            const int level = stage.GetEnemyLevel() + floor - 1;
            std::unique_ptr<Character> foe;
            for (int k = 0; k < kEnemiesPerFloor && !foe; ++k) {
                auto enemy = Enemy(system, kinds[static_cast<size_t>(std::rand()) % kinds.size()], level);
                if (enemy && wins(*climber, *enemy)) foe = std::move(enemy);
            }
            if (!foe || battle::Fight(*climber, *foe) <= 0) {
                alive = false;
                break;
            }
            climber->AddExp(battle::VictoryExperience(climber->GetLevel(), foe->GetLevel(), false));
        }
        heal(100);
        auto devil = Enemy(system, boss, stage.GetEnemyLevel() + bossFloor - 1);
        if (alive && devil && battle::Fight(*climber, *devil) > 0) ++won;
    }
    return fights > 0 ? static_cast<double>(won) / fights : 0;
}

void Print(const std::string& name, const Result& r, int enemyLevel) {
    std::printf("%s: %.1f %% (fighter level %d, enemy level %d, %.0f %% HP left after a win)\n", name.c_str(),
                100.0 * r.winRate, r.fighterLevel, enemyLevel, 100.0 * r.hpLeft);
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets = HT_DEFAULT_ASSET_DIR;
    int fights = 1000;
    unsigned seed = 1;
    bool check = false;
    int climberLevel = SensibleLevel(180);  // the last climber of the sensible run
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--assets") && i + 1 < argc)
            assets = argv[++i];
        else if (!std::strcmp(argv[i], "--fights") && i + 1 < argc)
            fights = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc)
            seed = static_cast<unsigned>(std::atol(argv[++i]));
        else if (!std::strcmp(argv[i], "--check"))
            check = true;
        else if (!std::strcmp(argv[i], "--climber-level") && i + 1 < argc)
            climberLevel = std::atoi(argv[++i]);
    }
    auto* files = eng::FileUtils::getInstance();
    files->setSearchPaths({assets + "/"});
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "hearthtower-balance";
    std::filesystem::create_directories(scratch);
    files->setWritablePath(scratch.string() + "/");
    eng::Log::SetQuiet(true);
    GameSetting::getInstance()->SetLanguage(GameSetting::LANGUAGE_ENGLISH);
    auto system = std::make_unique<GameSystem>();
    GameSystem::SetCurrent(system.get());
    system->Init();
    if (system->GetCharacterTable().empty()) {
        std::fprintf(stderr, "balance: no catalog under %s\n", assets.c_str());
        return 2;
    }
    std::srand(seed);

    bool failed = false;
    // The road bandit of the town events (a level of TURN / 5) against the hero, early, mid and late.
    for (int turn : {10, 60, 120, 175}) {
        const int level = std::max(turn / 5, 1);
        const Result r = Fights(*system, "HERO", turn, turn / 30, "BANDIT", level, fights);
        Print("scripted.bandit.turn" + std::to_string(turn), r, level);
        failed |= r.winRate < kScriptedFloor;
    }
    // The battle festival of the desert nation (its festival day), three rounds for the daughter.
    const int festivalTurn = 2 * 30 + 18;
    const struct {
        const char* enemy;
        int level;
    } rounds[] = {{"SOLDIER", 10}, {"WIZARD", 20}, {"GRANDMA", 30}};
    for (const auto& round : rounds) {
        const Result r = Fights(*system, "DAUGHTER", festivalTurn, 2, round.enemy, round.level, fights);
        Print(std::string("scripted.festival.") + round.enemy, r, round.level);
        failed |= r.winRate < kScriptedFloor;
    }
    // The towers: the strongest enemy of each stage's last random floors (floor 14, the stronger
    // kind) and the stage's boss, against the hero at the end of the stage's nation.
    const struct {
        int stage;
        const char* boss;
        int bossFloor;
    } bosses[] = {{2, "TOMAS", 15}, {4, "GRANDMA", 15}, {6, "DEVIL", 20}};
    for (const auto& [stageId, stage] : system->GetStageTable()) {
        if (stageId > 6) continue;
        const int turn = std::min(stageId * 30 + 29, 180);
        const int nation = std::min(stageId, 5);
        const int floor = stageId == 6 ? 19 : 14;
        for (const std::string& enemyId : SplitString(stage->GetEnemy())) {
            const int level = stage->GetEnemyLevel() + floor - 1 + 10;
            Print("tower" + std::to_string(stageId) + "." + enemyId,
                  Fights(*system, "HERO", turn, nation, enemyId, level, fights), level);
        }
        for (const auto& b : bosses) {
            if (b.stage != stageId) continue;
            const int level = stage->GetEnemyLevel() + b.bossFloor - 1;
            // The last tower is climbed alone by the member the final answer chose: the bond at its
            // fullest (the final skill) and the levels of the floors below the top.
            const bool last = stageId == 6;
            const Result r = Fights(*system, "HERO", turn, nation, b.boss, level, fights,
                                    last ? kLastTowerLevels : 0, last);
            Print("tower" + std::to_string(stageId) + ".boss." + b.boss, r, level);
            failed |= r.winRate < kScriptedFloor;
            if (!last) continue;
            // The whole last climb by the member a run would send: from the level and with the gear
            // of this tool's sensible run (checked), and from where the bot's runs stand (shown).
            for (const bool sensible : {true, false}) {
                double best = 0;
                std::string bestId;
                const char* model = sensible ? "sensible" : "run";
                for (const char* id : {"HERO", "DAUGHTER", "SON", "BABY", "FATHER", "WIFE"}) {
                    const double rate = LastClimb(*system, *stage, id, b.boss, b.bossFloor, fights,
                                                  sensible ? climberLevel : kRunClimberLevel, sensible);
                    std::printf("tower6.climb.%s.%s: %.1f %%\n", model, id, 100.0 * rate);
                    if (rate > best) {
                        best = rate;
                        bestId = id;
                    }
                }
                std::printf("tower6.climb.%s: %.1f %% (%s)\n", model, 100.0 * best, bestId.c_str());
                if (sensible) failed |= best < kClimbFloor;
            }
        }
    }
    GameSystem::SetCurrent(nullptr);
    if (check && failed) {
        std::fprintf(stderr,
                     "balance: a scripted battle, a boss or the last climb is won less often than %.0f %%\n",
                     100 * kScriptedFloor);
        return 1;
    }
    return 0;
}
