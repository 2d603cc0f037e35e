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
//   balance [--assets DIR] [--fights N] [--seed S] [--check]
// --check exits 1 when a scripted battle or a boss is won less often than 60 %.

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

// The fighter of the record at the run's sensible level on that day, equipped from the shops of
// nations 0 .. nation.
std::unique_ptr<Character> Fighter(GameSystem& system, const char* id, int turn, int nation,
                                   int extraLevels = 0, bool finalSkill = false) {
    CharacterData* data = system.FindCharacterData(id);
    if (!data) return nullptr;
    auto c = std::make_unique<Character>(data, 1);
    c->AddExp((SensibleLevel(turn) + extraLevels - 1) * 100);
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
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--assets") && i + 1 < argc)
            assets = argv[++i];
        else if (!std::strcmp(argv[i], "--fights") && i + 1 < argc)
            fights = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc)
            seed = static_cast<unsigned>(std::atol(argv[++i]));
        else if (!std::strcmp(argv[i], "--check"))
            check = true;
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
        }
    }
    GameSystem::SetCurrent(nullptr);
    if (check && failed) {
        std::fprintf(stderr, "balance: a scripted battle is won less often than %.0f %%\n",
                     100 * kScriptedFloor);
        return 1;
    }
    return 0;
}
