// The bot in the tower: the battles (who fights, when to run), the floor's way (a plan around the
// enemies it would lose to, through locks, walls and water it can open, to the stair), the item
// menu (food and healing), the way home, and the final answer's choice of the last climber.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>

#include "autoplay/Autoplay.h"
#include "autoplay/BattleSense.h"
#include "autoplay/BotUtil.h"
#include "autoplay/MapPlan.h"
#include "catalog/CharacterData.h"
#include "catalog/GameSystem.h"
#include "catalog/ItemData.h"
#include "catalog/SkillData.h"
#include "catalog/StageData.h"
#include "dungeon/Dungeon.h"
#include "dungeon/battle/BattleLayer.h"
#include "dungeon/grid/Unit.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "frame/core/GameState.h"
#include "frame/text/StringUtil.h"
#include "state/Character.h"
#include "state/GameData.h"
#include "state/Item.h"
#include "state/Skill.h"
#include "town/layer/MenuLayer.h"

namespace autoplay {

namespace {

constexpr int kLastStage = 6;
// A fight is taken gladly when the fighter keeps this share of its HP, at all when it wins.
constexpr int kGoodMargin = 30;

Dungeon* DungeonOf(const Screen& screen) {
    if (!screen.scene) return nullptr;
    for (eng::Node* child : screen.scene->getChildren())
        if (auto* dungeon = dynamic_cast<Dungeon*>(child)) return dungeon;
    return nullptr;
}

// The battle panel shown on this screen (in the tower, or over a story page), if any.
BattleLayer* ShownBattle(eng::Node* root) {
    std::vector<eng::Node*> stack{root};
    while (!stack.empty()) {
        eng::Node* node = stack.back();
        stack.pop_back();
        if (!node || !node->isVisible()) continue;
        if (auto* layer = dynamic_cast<BattleLayer*>(node)) return layer;
        for (eng::Node* child : node->getChildren()) stack.push_back(child);
    }
    return nullptr;
}

bool HasRunAway(const Character& member) {
    const Skill* skill = member.GetSkill("RUN_AWAY");
    return skill && skill->GetData() && member.GetSp() >= skill->GetData()->GetSp();
}

int CountItem(const char* id) {
    GameData* game = Game();
    if (!game) return 0;
    int count = 0;
    for (const auto& item : game->GetItemList())
        if (item && item->GetData() && item->GetData()->GetID() == id) count += item->GetCount();
    return count;
}

bool IsBoss(const std::string& id) {
    return id == "TOMAS" || id == "GRANDMA" || id == "DEVIL" || id == "DEVIL2";
}

// The HP share (percent) with which the party's best member beats the enemy, with a little to
// spare (100 when only a full HP does); 0 when nobody beats it at all (it is walked around, and
// potions are not spent on it).
int NeedToWin(const std::vector<Character*>& party, const Character& enemy) {
    int need = 101;
    for (const Character* member : party)
        if (member && member->GetHp() > 0) need = std::min(need, HpToWin(*member, enemy));
    return need > 100 ? 0 : std::min(need + 5, 100);
}

// The steps (as the crow walks) from the hero to the nearest toilet shown on the floor.
int ToiletDistance(Dungeon* dungeon) {
    Unit* hero = dungeon ? dungeon->GetHero() : nullptr;
    eng::Node* objects = dungeon ? dungeon->GetObjectNode() : nullptr;
    int best = kInf;
    if (!hero || !objects) return best;
    for (eng::Node* child : objects->getChildren()) {
        auto* unit = dynamic_cast<Unit*>(child);
        if (!unit || !unit->isVisible() || !unit->GetData() || unit->GetData()->GetUnitID() != "TOILET")
            continue;
        best = std::min(
            best, std::abs(unit->GetMapX() - hero->GetMapX()) + std::abs(unit->GetMapY() - hero->GetMapY()));
    }
    return best;
}
}  // namespace

// ---------------------------------------------------------------- the party's state

bool Bot::PartyWorn() const {
    GameData* game = Game();
    if (!game) return false;
    int worn = 0, party = 0;
    bool hungry = false;
    for (Character* member : game->GetDungeonInfo().party) {
        ++party;
        if (HpPercent(*member) < 25) ++worn;
        const int full = member->GetData() ? member->GetData()->GetSatietyMax() : 0;
        if (full > 0 && member->GetSatiety() * 4 < full) hungry = true;
    }
    const bool heals = CountItem("ITEM0") + CountItem("ITEM1") + CountItem("ITEM2") > 0;
    const bool food = TowerFood(nullptr) != nullptr;
    return party > 0 && ((worn * 2 >= party && !heals) || (hungry && !food));
}

// The food to give a member now: the one that fills best without spilling over and with the least
// chance of a full belly of dung; nullptr when there is none (or no member given: any food).
Item* Bot::TowerFood(const Character* member) const {
    GameData* game = Game();
    if (!game) return nullptr;
    const int room =
        member && member->GetData() ? member->GetData()->GetSatietyMax() - member->GetSatiety() : 999;
    Item* best = nullptr;
    // In the last tower a full belly of dung ends the run: there the least chance of it per point
    // of satiety decides.
    const bool last = Asset("STAGE") == kLastStage;
    auto score = [&](const Item* item) {
        const ItemData* d = item->GetData();
        const int fill = std::min(d->GetPoint1(), room);
        if (last) return -(d->GetPoint2() * 1000 / std::max(fill, 1));
        return fill * 10 - d->GetPoint2() * 8 - std::max(0, d->GetPoint1() - room);
    };
    for (const auto& owned : game->GetItemList()) {
        Item* item = owned.get();
        if (!item || !item->GetData() || item->GetData()->GetType() != ItemData::TYPE_FOOD) continue;
        if (!item->GetData()->IsEnableDungeon()) continue;
        if (!best || score(item) > score(best)) best = item;
    }
    return best;
}

// ---------------------------------------------------------------- battles

Bot::Act Bot::Battle(const Screen& screen) {
    BattleLayer* layer = ShownBattle(screen.scene);
    if (!layer || !layer->GetEnemy()) return Act{};
    if (layer->IsFighting()) {
        // The blows fly: once at double speed, then wait.
        if (!layer->IsFastForward() && battleFastTurn_ != frames_ / 600) {
            battleFastTurn_ = frames_ / 600;
            Act act;
            act.kind = Act::TAP;
            act.key = "battle_speed";
            act.at = layer->convertToWorldSpace(eng::Vec2(BattleLayer::kWidth / 2, BattleLayer::kHeight / 2));
            return act;
        }
        return Wait(kIdleFrames * 4);
    }
    Dungeon* dungeon = DungeonOf(screen);
    std::vector<Character*> party = dungeon ? dungeon->GetParty() : std::vector<Character*>();
    const Character& enemy = *layer->GetEnemy();
    const Tappable* fight = screen.Find("fight", "battle");
    const Tappable* run = screen.Find("run", "battle");
    Odds best;
    Character* chosen = party.empty() ? nullptr : BestFighter(party, enemy, &best);
    // A safe win goes to the party's strongest member: one member grown far climbs the last tower.
    if (chosen && best.win) {
        Character* lead = nullptr;
        for (Character* member : party)
            if (!lead || member->GetLevel() > lead->GetLevel()) lead = member;
        if (lead && lead != chosen) {
            const Odds o = PredictFight(*lead, enemy);
            if (o.win && o.Margin() >= kGoodMargin) {
                chosen = lead;
                best = o;
            }
        }
    }
    // Where running helps (home from an ordinary tower; step by step to the last tower's stair, the
    // enemy at the heels), but not in the war, which only its enemies' defeat ends.
    // (The story's tower only: a challenger's climb keeps its own ways.)
    const bool story = IsScene(screen, "3");
    const bool canHome = story && dungeon && dungeon->GetStageData() && dungeon->GetStageData()->IsEscape();
    const bool mayRun = canHome || (story && Asset("STAGE") == kLastStage);
    // Nobody wins: a member who can run away takes the fight, and runs.
    if (chosen && !best.win && mayRun)
        for (Character* member : party)
            if (HasRunAway(*member)) chosen = member;
    if (chosen && party.size() > 1 && chosen != layer->GetFighter()) {
        bool pick = !layer->GetFighter();
        if (!pick) {
            const Odds now = PredictFight(*layer->GetFighter(), enemy);
            const Odds then = PredictFight(*chosen, enemy);
            pick = (then.win && !now.win) || (then.win && then.Margin() > now.Margin() + 10) ||
                   (!now.win && !then.win && mayRun && HasRunAway(*chosen) && !run);
            // The strongest member takes a safe win unless the one shown wins it as well.
            if (!pick && then.win && then.Margin() >= kGoodMargin && now.Margin() < kGoodMargin) pick = true;
        }
        if (pick) {
            Act act = Pick(screen, {screen.Find(IdOf(*chosen), "party")});
            if (act.kind != Act::NONE) {
                eng::log("[Autoplay] battle with %s: %s fights (%s, %d %% HP left)",
                         enemy.GetData() ? enemy.GetData()->GetID().c_str() : "?", IdOf(*chosen).c_str(),
                         best.win ? "a win" : "a loss", best.Margin());
                return act;
            }
        }
    }
    if (!fight) {
        // Nobody stands in the fight yet and the choice above was refused (a press the screen
        // ignored): the others, by how they would fare, so the battle is never left waiting.
        std::vector<const Tappable*> order;
        for (Character* member : FightersByOdds(party, enemy))
            order.push_back(screen.Find(IdOf(*member), "party"));
        Act act = Pick(screen, order);
        return act.kind != Act::NONE ? act : Wait(kIdleFrames);
    }
    if (layer->GetFighter() && !PredictFight(*layer->GetFighter(), enemy).win) {
        // A lost fight: run; and out of the tower, where it has a way home, before the enemy
        // strikes again.
        if (canHome) fleeHome_ = true;
        if (run && mayRun) {
            eng::log("[Autoplay] battle: %s would lose, runs", IdOf(*layer->GetFighter()).c_str());
            return Tap(run);
        }
        if (fleeHome_) {
            Act act = GoHome(screen, "a lost fight");
            if (act.kind != Act::NONE && !Tried(screen, act.key)) return act;
        }
        if (!Tried(screen, fight->path))
            eng::log(
                "[Autoplay] battle with %s (level %d) on floor %d: %s fights on at %d %% HP, though it "
                "would lose",
                enemy.GetData() ? enemy.GetData()->GetID().c_str() : "?", enemy.GetLevel(),
                Asset("LAST_FLOOR"), IdOf(*layer->GetFighter()).c_str(), HpPercent(*layer->GetFighter()));
    }
    return Tap(fight);
}

// ---------------------------------------------------------------- the item menu

// Chooses what the party needs from the item menu now: food for a hungry member, healing for a
// hurt one. Answers false when nothing is needed (or nothing can be had).
bool Bot::PlanTowerTask(Dungeon* dungeon, bool beforeBoss, int need) {
    GameData* game = Game();
    if (!game) return false;
    const bool last = Asset("STAGE") == kLastStage;
    // In the last tower a meal's upset belly ends the climb unless a toilet is reached in time, and
    // most floors have none: with a toilet near, the climber eats early, so the chance falls there.
    const int eatBelow = last ? (ToiletDistance(dungeon) <= 8 ? 60 : 35) : 30;
    for (Character* member : dungeon->GetParty()) {
        const int full = member->GetData() ? member->GetData()->GetSatietyMax() : 0;
        if (full <= 0 || member->IsDung()) continue;
        if (member->GetSatiety() * 100 < full * eatBelow) {
            if (Item* food = TowerFood(member)) {
                task_ = {TowerTask::EAT, IdOf(*member), food->GetData()->GetID(), "", 0, 0};
                return true;
            }
        }
    }
    // The last tower's potions are many and its fights hard: its climber keeps near full HP.
    const int want = std::max(beforeBoss ? 90 : last ? 75 : 45, need);
    for (Character* member : dungeon->GetParty()) {
        if (HpPercent(*member) >= want) continue;
        int missing = member->GetHpMax() - member->GetHp();
        // A healer's skill first: it costs only SP.
        for (Character* caster : dungeon->GetParty()) {
            const Skill* heal = caster->GetSkill("HEAL_MAGIC");
            if (!heal || heal->IsLock() || !heal->GetData() || caster->GetSp() < heal->GetData()->GetSp())
                continue;
            if (heal->GetLevel() * (caster->HasSkill("KNOW_HEAL") ? 10 : 5) < std::min(missing, 20)) continue;
            task_ = {TowerTask::HEAL_SKILL, IdOf(*member), "HEAL_MAGIC", IdOf(*caster), 0, 0};
            return true;
        }
        // The smallest potion that covers what is missing, else the largest. In the last tower, where
        // every point of healing counts, what is missing is only what lies below the wanted share.
        if (last) missing = std::max(member->GetHpMax() * want / 100 - member->GetHp(), 1);
        Item* chosen = nullptr;
        for (const auto& owned : game->GetItemList()) {
            Item* item = owned.get();
            const ItemData* d = item ? item->GetData() : nullptr;
            if (!d || d->GetType() != ItemData::TYPE_ITEM || d->GetSkill() != "HEAL_MAGIC" ||
                !d->IsEnableDungeon())
                continue;
            const ItemData* c = chosen ? chosen->GetData() : nullptr;
            const bool covers = d->GetPoint1() >= missing, chosenCovers = c && c->GetPoint1() >= missing;
            if (!c || (covers && (!chosenCovers || d->GetPoint1() < c->GetPoint1())) ||
                (!covers && !chosenCovers && d->GetPoint1() > c->GetPoint1()))
                chosen = item;
        }
        if (chosen) {
            task_ = {TowerTask::HEAL_ITEM, IdOf(*member), chosen->GetData()->GetID(), "", 0, 0};
            return true;
        }
    }
    return false;
}

// Inside the item and skill menu (and the cell choices it leads to): one step of the task.
Bot::Act Bot::TowerMenu(const Screen& screen, Dungeon* dungeon) {
    MenuLayer* menu = dungeon->GetMenuLayer();
    const int mode = menu ? menu->GetMode() : 0;
    const Tappable* close = screen.Find("close", "item_menu");
    const Tappable* cancel = screen.Find("cancel", "item_menu");
    const auto leave = [&]() -> Act {
        task_ = TowerTask{};
        Act act = Pick(screen, {cancel, close});
        if (act.kind != Act::NONE) return act;
        act.kind = Act::BACK;
        act.key = "back";
        return act;
    };
    if (task_.kind == TowerTask::NONE || taskApplied_) {
        taskApplied_ = false;
        return leave();
    }
    // The rows of the list: the item or the skill the task wants.
    const auto row = [&](bool skills) -> const Tappable* {
        for (const Tappable* r : screen.FindPrefix("row", "item_menu")) {
            void* data = r->node->getUserData();
            if (!data) continue;
            if (skills) {
                const Skill* skill = static_cast<const Skill*>(data);
                if (skill->GetData() && skill->GetData()->GetID() == task_.item) return r;
            } else {
                const Item* item = static_cast<const Item*>(data);
                if (item->GetData() && item->GetData()->GetID() == task_.item) return r;
            }
        }
        return nullptr;
    };
    switch (mode) {
        case MenuLayer::MODE_ITEM_LIST:
        case MenuLayer::MODE_SKILL_LIST: {
            const bool skills = mode == MenuLayer::MODE_SKILL_LIST;
            if (skills != (task_.kind == TowerTask::HEAL_SKILL)) return leave();
            if (const Tappable* r = row(skills)) {
                Act act = Pick(screen, {r});
                if (act.kind != Act::NONE) return act;
            }
            if (const Tappable* next = screen.Find("next", "item_menu"))
                if (menuPages_++ < 6) return Tap(next);
            return leave();
        }
        case MenuLayer::MODE_ITEM_TARGET:
        case MenuLayer::MODE_SKILL_TARGET: {
            Act act = Pick(screen, {screen.Find(task_.member, "item_menu")});
            if (act.kind == Act::NONE) return leave();
            eng::log("[Autoplay] tower menu: %s %s for %s", task_.kind == TowerTask::EAT ? "food" : "healing",
                     task_.item.c_str(), task_.member.c_str());
            taskApplied_ = true;
            // The same menu may be needed again on this very screen (the next meal, the next potion):
            // its presses so far are forgotten.
            taken_.clear();
            ignored_.clear();
            return act;
        }
        default:
            return leave();
    }
}

// ---------------------------------------------------------------- the floor

// One tower floor in the map mode: eat and heal when needed, fight what it beats, keep away from
// what it would lose to, open the way (keys and locks, a pickaxe on a wall, a plank over water) and
// take the stair; home when the party is worn out or the way is shut.
Bot::Act Bot::Tower(const Screen& screen) {
    Dungeon* dungeon = DungeonOf(screen);
    if (!dungeon || dungeon->IsEnded()) return Act{};
    if (dungeon->IsBattleShown() || dungeon->IsStoryShown() || dungeon->IsEventShown()) return Act{};
    const int mode = dungeon->GetMode();
    if (mode == Dungeon::MODE_ITEM || mode == Dungeon::MODE_SKILL) return TowerMenu(screen, dungeon);
    if (mode >= Dungeon::MODE_SELECT_WALL && mode <= Dungeon::MODE_SELECT_TRAP) {
        if ((task_.kind == TowerTask::BREAK || task_.kind == TowerTask::BRIDGE) && !taskApplied_) {
            Act act = Pick(
                screen,
                {screen.Find("tile_" + std::to_string(task_.x) + "_" + std::to_string(task_.y), "tiles")});
            task_ = TowerTask{};
            if (act.kind != Act::NONE) return act;
        }
        return Pick(screen, {screen.Find("cancel", "buttons")});
    }
    if (mode != Dungeon::MODE_MAP) return Act{};
    if (fleeHome_) return GoHome(screen, "a lost fight");
    task_ = TowerTask{};
    taskApplied_ = false;
    menuPages_ = 0;

    const bool last = Asset("STAGE") == kLastStage;
    // The last tower and the war cannot be left: no way home, and the war is won by its enemies.
    const bool canHome = dungeon->GetStageData() && dungeon->GetStageData()->IsEscape();
    const bool war = !canHome && !last;
    const std::vector<Character*> party = dungeon->GetParty();
    Floor f = ReadFloor(dungeon);
    const int floorKey = Asset("LAST_FLOOR") + 1000 * Asset("STAGE");
    if (floorKey != visitedFloor_) {
        visited_.clear();
        visitedFloor_ = floorKey;
        beatable_.clear();
        trail_.Clear();
        // A new floor: the last tower's twenty are all one day, so the presses of the floors below are
        // forgotten.
        taken_.clear();
        ignored_.clear();
        if (last) {
            // The climber's state on each floor of the last tower: what a fall is read from.
            int potions = 0, heal = 0, food = 0;
            if (GameData* game = Game())
                for (const auto& item : game->GetItemList()) {
                    const ItemData* d = item ? item->GetData() : nullptr;
                    if (!d) continue;
                    if (d->GetType() == ItemData::TYPE_ITEM && d->GetSkill() == "HEAL_MAGIC") {
                        potions += item->GetCount();
                        heal += item->GetCount() * d->GetPoint1();
                    }
                    if (d->GetType() == ItemData::TYPE_FOOD) food += item->GetCount();
                }
            for (Character* member : party)
                eng::log(
                    "[Autoplay] last tower floor %d: %s level %d, HP %d/%d, satiety %d, dung %d; %d potions "
                    "(%d HP), %d meals",
                    Asset("LAST_FLOOR"), IdOf(*member).c_str(), member->GetLevel(), member->GetHp(),
                    member->GetHpMax(), member->GetSatiety(), member->GetDung(), potions, heal, food);
        }
    }
    visited_.insert({f.hx, f.hy});

    // Food and healing first.
    bool bossNear = false;
    // The last tower's climber keeps the HP it needs to beat every enemy that may reach it: its
    // enemies follow it, and its red gargoyles leave it a third of its HP from full, so 75 % is not
    // enough there. (No healing is lost by drinking early: HP is not restored on the way up.)
    int need = 0;
    for (const Figure& fig : f.figures) {
        const int d = std::abs(fig.x - f.hx) + std::abs(fig.y - f.hy);
        // Next to a boss, or in the last tower with an enemy closing in: to full strength first.
        if (fig.enemy && ((IsBoss(fig.id) && d <= 1) || (last && fig.moves && d <= 3))) bossNear = true;
        if (last && fig.enemy && (fig.moves || d <= 1)) need = std::max(need, NeedToWin(party, *fig.enemy));
    }
    if (PlanTowerTask(dungeon, bossNear, need)) {
        eng::log("[Autoplay] tower menu for %s: %s (%s)", task_.member.c_str(), task_.item.c_str(),
                 task_.kind == TowerTask::EAT ? "hungry" : "hurt");
        const Tappable* open = task_.kind == TowerTask::HEAL_SKILL ? screen.Find(task_.caster, "party")
                                                                   : screen.Find("item", "buttons");
        Act act = Pick(screen, {open});
        if (act.kind != Act::NONE) return act;
        task_ = TowerTask{};
    }

    const int potions = CountItem("ITEM0") + CountItem("ITEM1") + CountItem("ITEM2");
    // What each enemy is to the party. In the last tower the climber heals before a fight it walks
    // into: it is judged at full HP while potions last.
    Grades grade = GradeEnemies(f, party, beatable_, last && potions > 0, kGoodMargin);
    // Cells a moving enemy the party would lose to reaches in its next step.
    const CellMap danger = Danger(f, grade);
    const int keys = Asset("KEY");
    const int pickaxes = CountItem("ITEM4"), planks = CountItem("ITEM5");
    int dungMax = 0;
    for (Character* member : party) dungMax = std::max(dungMax, member->GetDung());

    PlanRules rules;
    rules.grades = &grade;
    rules.danger = &danger;
    rules.keys = keys;
    rules.pickaxes = pickaxes;
    rules.planks = planks;
    rules.trapCost = last ? 40 : 12;
    rules.lastHeroCell = trail_.lastCell;
    // The last tower's master and the war's enemies are fought whatever the odds.
    rules.fightAnyway = [&](const Figure& fig) { return (last && IsBoss(fig.id)) || war; };
    const auto search = [&](bool brave) { return Search(f, rules, brave); };

    // The goal: the toilet when dung builds up, what lies near, the stair, then anything left.
    Plan plan = search(false);
    const auto reach = [&](const Figure& fig) { return plan.Reach(fig); };
    const Figure* goal = nullptr;
    int goalScore = kInf;
    bool weak = false;
    for (Character* member : party)
        if (HpPercent(*member) < (last ? 40 : 30)) weak = true;
    // A full belly of dung ends the climb once it reaches 66: no detours until a toilet is found.
    if (dungMax > 0) weak = true;
    const int detour = weak ? 0 : last ? 14 : 8;
    const Figure* stair = nullptr;
    // Keys are worth a walk while locks (doors or boxes) outnumber them.
    int locks = 0;
    for (const Figure& fig : f.figures) locks += fig.id == "LOCK" || fig.id == "LOCK_BOX";
    for (const Figure& fig : f.figures) {
        const int d = reach(fig);
        if (d >= kInf) continue;
        int score = kInf;
        if (trail_.refused.count(Floor::Idx(fig.x, fig.y)) && fig.id != "STAIR" && !fig.enemy) continue;
        if (fig.id == "STAIR") {
            score = d + detour;
            if (!stair || d < reach(*stair)) stair = &fig;
        } else if (fig.id == "TOILET" && dungMax > 0) {
            score = d - 40;
        } else if (fig.id == "TREASURE" || fig.id == "POCKET2" || fig.id == "POCKET" || fig.id == "PICKAX" ||
                   (fig.id == "KEY" && keys < locks) || (fig.id == "LOCK_BOX" && keys > 0)) {
            score = d + (weak ? 30 : 0);
            // The last tower's climber takes only what is near: its enemies follow him, so a walk
            // across the floor for a pouch (an elixir one time in five) costs fights.
            if (last && d > 4) score += 30;
        } else if (fig.enemy && IsBoss(fig.id) && (last || grade[fig.enemy] > 0)) {
            score = d;
        } else if (fig.enemy && war) {
            score = d + (grade[fig.enemy] == 0 ? 40 : 0);
        } else if (fig.enemy && grade[fig.enemy] == 2 && !last) {
            // A good fight nearby: experience for the family.
            score = d + 4;
        }
        // The goal of the last look keeps its pull: no dithering between two.
        if (score < kInf && Floor::Idx(fig.x, fig.y) == trail_.goalCell) score -= 8;
        if (score < goalScore) {
            goalScore = score;
            goal = &fig;
        }
    }
    if (!goal) {
        // Shut in by enemies it would lose to: the brave way, or home.
        if (canHome && PartyWorn()) return GoHome(screen, "worn out and shut in");
        plan = search(true);
        for (const Figure& fig : f.figures)
            if ((fig.id == "STAIR" || (last && IsBoss(fig.id)) || (war && fig.enemy)) && reach(fig) < kInf &&
                (!goal || reach(fig) < reach(*goal)))
                goal = &fig;
        if (!goal && canHome) return GoHome(screen, "no way on");
        if (goal && canHome) {
            // Through a loss only when nothing else is left and the party is fresh: else home.
            bool fresh = true;
            for (Character* member : party) fresh = fresh && HpPercent(*member) >= 70;
            if (!fresh) return GoHome(screen, "the way on is past an enemy it would lose to");
        }
    }
    if (canHome && PartyWorn()) return GoHome(screen, "worn out");
    if (!goal) {
        // Nothing to head for: the cells not stood on yet; home when the floor takes none of them.
        Act explore = Pick(screen, ExploreOrder(screen, visited_, rng_));
        if (explore.kind == Act::NONE && canHome) return GoHome(screen, "no cell answers");
        return explore;
    }

    trail_.goalCell = Floor::Idx(goal->x, goal->y);
    trail_.Follow(f.Hero());
    if (trail_.dither >= 6 && canHome) return GoHome(screen, "the way on keeps closing");
    if (Act away = Pick(screen, BreakDither(screen, trail_, *goal, rng_, "tower")); away.kind != Act::NONE)
        return away;
    // The way to the goal, from its end back to the hero: the first cell that must be opened.
    const std::vector<int> path = plan.PathTo(f, Floor::Idx(goal->x, goal->y));
    if (path.empty()) return Act{};
    const size_t open = plan.Walkable(path);
    LogGoal(lastGoal_, "tower", f, plan, *goal, path, open);
    const auto tile = [&](int i) { return TileAt(screen, i); };
    if (open == 0) {
        const int i = path[0];
        switch (plan.how[i]) {
            case Step::FIGHT:
                // A fight it goes to: at full strength, when a potion or a healer can give it.
                if (PlanTowerTask(dungeon, true, last ? need : 0) && task_.kind != TowerTask::EAT) {
                    eng::log("[Autoplay] tower menu for %s: %s (before a fight)", task_.member.c_str(),
                             task_.item.c_str());
                    const Tappable* menu = task_.kind == TowerTask::HEAL_SKILL
                                               ? screen.Find(task_.caster, "party")
                                               : screen.Find("item", "buttons");
                    Act act = Pick(screen, {menu});
                    if (act.kind != Act::NONE) return act;
                }
                task_ = TowerTask{};
                [[fallthrough]];
            case Step::UNLOCK:
                if (Act act = Pick(screen, {tile(i)}); act.kind != Act::NONE) return act;
                return WayRefused(screen, *goal, canHome);
            case Step::BREAK:
            case Step::BRIDGE:
                task_ = {plan.how[i] == Step::BREAK ? TowerTask::BREAK : TowerTask::BRIDGE,
                         "",
                         plan.how[i] == Step::BREAK ? "ITEM4" : "ITEM5",
                         "",
                         i % 10,
                         i / 10};
                taskApplied_ = false;
                {
                    Act act = Pick(screen, {screen.Find("item", "buttons")});
                    if (act.kind != Act::NONE) return act;
                }
                task_ = TowerTask{};
                return Act{};
            default:
                break;
        }
    }
    // Walk: one cell at a time while an enemy it would lose to is about, else a few cells on.
    const bool careful = Careful(f, path, open, danger, grade);
    // The last tower: into an enemy's reach only at full strength.
    if (last && careful && !path.empty() && danger[path[0]] > 0 && PlanTowerTask(dungeon, true, need) &&
        task_.kind != TowerTask::EAT) {
        eng::log("[Autoplay] tower menu for %s: %s (before an enemy's reach)", task_.member.c_str(),
                 task_.item.c_str());
        const Tappable* menu = task_.kind == TowerTask::HEAL_SKILL ? screen.Find(task_.caster, "party")
                                                                   : screen.Find("item", "buttons");
        Act act = Pick(screen, {menu});
        if (act.kind != Act::NONE) return act;
        task_ = TowerTask{};
    }
    Act walk = Pick(screen, WalkOrder(screen, path, WalkTo(open, careful, trail_.dither)));
    return walk.kind != Act::NONE ? walk : WayRefused(screen, *goal, canHome);
}

// Every press on the way to the goal was refused on this screen (the floor would not walk there):
// a pick-up is given up for this floor; for the stair or an enemy, home where there is a way home,
// else the cells not stood on yet. It never waits on a way that does not open.
Bot::Act Bot::WayRefused(const Screen& screen, const Figure& goal, bool canHome) {
    // Once a floor and goal: the same refusal comes back on every decision while it lasts.
    const int key = Asset("STAGE") * 100000 + Asset("LAST_FLOOR") * 100 + Floor::Idx(goal.x, goal.y);
    if (key != refusedLogged_)
        eng::log("[Autoplay] tower: the way to %s %d,%d is refused", goal.id.c_str(), goal.x, goal.y);
    refusedLogged_ = key;
    if (goal.id != "STAIR" && !goal.enemy)
        trail_.refused.insert(Floor::Idx(goal.x, goal.y));
    else if (canHome)
        return GoHome(screen, "the way on is refused");
    return Pick(screen, ExploreOrder(screen, visited_, rng_));
}

// Home from the tower: the back key and its question.
Bot::Act Bot::GoHome(const Screen& screen, const char* why) {
    // The last tower and the war have no way home.
    Dungeon* dungeon = DungeonOf(screen);
    if (!dungeon || !dungeon->GetStageData() || !dungeon->GetStageData()->IsEscape()) return Act{};
    if (const Tappable* ok = screen.Find("OK", "quit_question")) return Tap(ok);
    Act act;
    act.kind = Act::BACK;
    act.key = "back";
    homeAsked_ = true;
    eng::log("[Autoplay] the party goes home from floor %d: %s", Asset("LAST_FLOOR"), why);
    return act;
}

// ---------------------------------------------------------------- the final answer

// The member who climbs the last tower alone: the one who fares best against its enemies and its
// master, as the tower makes them (half-way up, and at the top).
Bot::Act Bot::FinalAnswer(const Screen& screen) {
    GameData* game = Game();
    GameSystem* system = GameState::getSystem();
    if (!game || !system) return Act{};
    if (finalChoice_.empty()) {
        std::vector<std::unique_ptr<Character>> foes;
        const StageData* stage = system->GetStageData(kLastStage);
        const int base = stage ? stage->GetEnemyLevel() : 0;
        std::vector<std::pair<std::string, int>> kinds;
        if (stage)
            for (const std::string& id : SplitString(stage->GetEnemy())) kinds.emplace_back(id, base + 9);
        kinds.emplace_back("DEVIL", base + 19);
        for (const auto& [id, level] : kinds)
            if (CharacterData* data = system->FindCharacterData(id)) {
                auto foe = std::make_unique<Character>(data, level);
                foe->RandomLevelUp(level - 1);
                foe->RecoverAll();
                foes.push_back(std::move(foe));
            }
        const Character* best = nullptr;
        long bestScore = 0;
        for (auto& member : game->GetFamily()) {
            long score = member->GetLevel() * 10L + member->GetHpMax() / 50;
            for (const auto& foe : foes) {
                const Odds odds = PredictFight(*member, *foe);
                score += odds.win ? 100000L + odds.Margin() * 100L
                                  : (100 - odds.enemyHpLeft * 100 / odds.enemyHpMax) * 50L;
            }
            if (!best || score > bestScore) {
                bestScore = score;
                best = member.get();
            }
        }
        if (best) finalChoice_ = IdOf(*best);
        eng::log("[Autoplay] the final answer: %s climbs the last tower", finalChoice_.c_str());
    }
    if (finalMarked_)
        if (const Tappable* ok = screen.Find("ok")) return Tap(ok);
    Act act = Pick(screen, {screen.Find(finalChoice_, "panels")});
    if (act.kind != Act::NONE) finalMarked_ = true;
    return act;
}

}  // namespace autoplay
