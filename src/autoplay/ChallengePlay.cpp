// The bot in the challenge: the title's way in (a new challenger, or the saved climb), the
// challenger selection, and the climb itself: the floor's way up, its fights, the save points, the
// red boxes, the warp board, downtown's shop and the item menu for food and potions.
#include <algorithm>
#include <cstdio>
#include <set>

#include "autoplay/Autoplay.h"
#include "autoplay/BattleSense.h"
#include "autoplay/BotUtil.h"
#include "autoplay/MapPlan.h"
#include "catalog/CharacterData.h"
#include "catalog/ItemData.h"
#include "catalog/UnitData.h"
#include "challenge/Challenge.h"
#include "dungeon/battle/BattleLayer.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/Label.h"
#include "frame/core/GameState.h"
#include "state/Character.h"
#include "state/GameData.h"
#include "state/Item.h"
#include "ui/WidgetBuilder.h"

namespace autoplay {

namespace {

constexpr int kHealBelowPercent = 45;      // a potion below this share of the hit points
constexpr int kEatBelowPercent = 25;       // a meal below this share of the belly
constexpr int kEatNearToiletPercent = 65;  // the same with a toilet in reach
constexpr int kFightMarginPercent = 30;    // a fight is sought when this share of HP is left after it
constexpr int kSeekEnemyDistance = 4;      // how far the bot walks for a fight it expects to win
constexpr int kMaxItemPages = 6;
constexpr int kShopFood = 5;     // meals bought at one visit, at most
constexpr int kShopPotions = 8;  // potions bought at one visit, at most (the next shop is 30 floors up)
const char* const kRedBoxItems[] = {"ITEM2", "ITEM9", "FOOD7"};

::Challenge* ClimbOf(const Screen& screen) {
    return screen.scene ? dynamic_cast<::Challenge*>(screen.scene->getChildByName("challenge")) : nullptr;
}

Character* Challenger() {
    GameData* game = Game();
    if (!game || game->GetDungeonInfo().party.empty()) return nullptr;
    return game->GetDungeonInfo().party.front();
}

int BellyPercent(const Character& member) {
    const int full = member.GetData() ? member.GetData()->GetSatietyMax() : 0;
    return full > 0 ? member.GetSatiety() * 100 / full : 100;
}

bool Heals(const ItemData* data) {
    return data && data->GetType() == ItemData::TYPE_ITEM && data->GetSkill() == "HEAL_MAGIC";
}
bool Feeds(const ItemData* data) {
    return data && data->GetType() == ItemData::TYPE_FOOD;
}

int Holding(bool (*kind)(const ItemData*)) {
    int n = 0;
    if (GameData* game = Game())
        for (const auto& item : game->GetItemList())
            if (kind(item->GetData())) n += item->GetCount();
    return n;
}

// How much a weapon or an armour piece adds for the challenger: a weapon only for an attack
// skill the challenger has.
int GearValue(const Character& me, const Item* item) {
    const ItemData* data = item ? item->GetData() : nullptr;
    if (!data) return 0;
    if (data->GetType() == ItemData::TYPE_ARMOR) return item->GetPoint();
    if (data->GetType() == ItemData::TYPE_WEAPON && me.GetSkill(data->GetSkill())) return item->GetPoint();
    return 0;
}

// The held piece that beats what the challenger wears in its slot ("weapon" or "armor"), if any.
const Item* BetterGear(const Character& me, std::string* slot) {
    GameData* game = Game();
    if (!game) return nullptr;
    const Item* best = nullptr;
    int gain = 0;
    for (const auto& item : game->GetItemList()) {
        const ItemData* data = item->GetData();
        if (!data || (data->GetType() != ItemData::TYPE_WEAPON && data->GetType() != ItemData::TYPE_ARMOR))
            continue;
        const bool weapon = data->GetType() == ItemData::TYPE_WEAPON;
        const int worn = GearValue(me, weapon ? me.GetEquipedWeapon() : me.GetEquipedArmor());
        const int value = GearValue(me, item.get());
        if (value - worn > gain) {
            best = item.get();
            gain = value - worn;
            *slot = weapon ? "weapon" : "armor";
        }
    }
    return best;
}

int RedBoxItemsHeld() {
    int n = 0;
    if (GameData* game = Game())
        for (const auto& item : game->GetItemList())
            for (const char* id : kRedBoxItems)
                if (item->GetData() && item->GetData()->GetID() == id) n += item->GetCount();
    return n;
}

// The floor as first seen, into the log: walls, the hero, and one letter per figure.
void LogFloor(int floor, const Floor& f) {
    std::vector<std::string> rows(static_cast<size_t>(f.h), std::string(static_cast<size_t>(f.w), '.'));
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x)
            if (f.landCost[Floor::Idx(x, y)] >= kInf) rows[y][x] = '#';
    for (const Figure& fig : f.figures)
        if (f.Inside(fig.x, fig.y) && !fig.id.empty())
            rows[fig.y][fig.x] = fig.id == "ENEMY"    ? 'e'
                                 : fig.id == "ENEMY2" ? 'E'
                                 : fig.id == "ENEMY3" ? 'X'
                                 : fig.id == "STAIR"  ? 'S'
                                 : fig.id == "TOILET" ? 'W'
                                                      : fig.id[0];
    rows[f.hy][f.hx] = '@';
    std::string map;
    for (const std::string& row : rows) map += "\n  " + row;
    eng::log("[Autoplay] floor %d as first seen:%s", floor, map.c_str());
}

std::string RowText(const Tappable& row) {
    auto* label = dynamic_cast<eng::Label*>(row.node->getChildByTag(TEXT_LABEL_TAG));
    return label ? label->getString() : std::string();
}

}  // namespace

// ---------------------------------------------------------------- following the climb

void Bot::TrackChallenge(const Screen& screen) {
    GameData* game = Game();
    ::Challenge* climb = IsScene(screen, "14") ? ClimbOf(screen) : nullptr;
    if (climb && game && game->GetAsset("GAME_MODE") == 1) {
        const int floor = game->GetAsset("LAST_FLOOR");
        if (!started_) {
            started_ = true;
            if (climb_.continued) {
                climb_.resumedFloor = floor;
                eng::log("[Autoplay] the saved climb goes on from floor %d", floor);
            }
        }
        // A new scene is a new floor, even the same floor again after a warp.
        if (screen.scene != climb_.scene || floor != climb_.floor) {
            if (climb_.floor > 0) ++climb_.floorsEntered;
            climb_.scene = screen.scene;
            climb_.floor = floor;
            climb_.saved = climb_.shopped = climb_.warpSeen = climb_.redBoxAnswered = false;
            climb_.redBoxItemsBefore = -1;
            climb_.itemPlan.clear();
            climb_.refused.clear();
            climb_.visited.clear();
            climb_.trail.Clear();
            ignored_.clear();
            beatable_.clear();
            taken_.clear();
            turnSince_ = frames_;
            eng::log("[Autoplay] floor %d", floor);
        }
        result_.bestFloor = std::max(result_.bestFloor, floor);
        result_.days = floor;
        result_.floorsClimbed = climb_.floorsEntered;
        if (screen.Shows("game_over")) climb_.sawGameOver = true;
        if (screen.Shows("cleared")) climb_.sawCleared = true;
        if (options_.maxDays > 0 && floor >= options_.maxDays && !climb_.sawGameOver && !climb_.sawCleared) {
            Finish("floor cap", "reached floor " + std::to_string(floor));
            return;
        }
    }
    // The selection's OK could not build the tower: it says so, and the climb cannot begin.
    if (!started_ && IsScene(screen, "15") && screen.Shows("warning")) {
        const std::string closed = GameState::getInstance()->GetSystemString("NOT_OPEN_YET");
        if (!closed.empty() && screen.ShowsText(closed)) {
            result_.notes.push_back("the challenge tower could not be built");
            Finish("not open", "the challenge tower could not be built");
            return;
        }
    }
    if (started_ && IsScene(screen, "0")) {
        const std::string where = "floor " + std::to_string(climb_.floor);
        if (climb_.sawCleared) {
            result_.ending = "challenge";
            Finish("ending", "the challenge cleared on " + where);
        } else if (climb_.sawGameOver) {
            result_.climbEnd = true;
            Finish("game over", "the challenger fell on " + where);
        } else {
            Finish("quit", "the climb was left for the title on " + where);
        }
    }
}

std::string Bot::ChallengeSummary() const {
    const Character* me = Challenger();
    const std::string who = me ? IdOf(*me) : std::string("-");
    const int level = result_.levels.empty() ? (me ? me->GetLevel() : 0) : result_.levels.front();
    char line[640];
    std::snprintf(
        line, sizeof line,
        "autoplay: seed %u challenge %s, floor %d best %d, %d floors entered, level %d, gold %d, "
        "saves %d, red boxes %d paid %d, warps %d, shops %d, fights %d ran %d, potions %d meals %d gear %d, "
        "%.1f s (%ld frames)%s, %s: %s",
        options_.seed, who.c_str(), climb_.floor, result_.bestFloor, climb_.floorsEntered, level,
        result_.gold, climb_.saves, climb_.redBoxes, climb_.redBoxRewards, climb_.warps, climb_.shopping,
        climb_.fights, climb_.ran, climb_.potions, climb_.meals, climb_.equipped, result_.seconds,
        result_.frames,
        climb_.resumedFloor >= 0 ? (", resumed on floor " + std::to_string(climb_.resumedFloor)).c_str() : "",
        result_.outcome.c_str(), result_.detail.c_str());
    return line;
}

// ---------------------------------------------------------------- the way in

Bot::Act Bot::Challenge(const Screen& screen) {
    if (IsScene(screen, "0")) return ChallengeTitle(screen);
    if (IsScene(screen, "15")) return ChallengeSelect(screen);
    if (IsScene(screen, "14")) return Climb(screen);
    return Act{};
}

Bot::Act Bot::ChallengeTitle(const Screen& screen) {
    // A saved climb goes on, as a player continues it; a new challenger otherwise.
    if (!climb_.continued && !started_) {
        if (const Tappable* go_on = screen.Find("continue", "menu")) {
            climb_.continued = true;
            return Tap(go_on);
        }
    }
    return Act{};  // the title's own way: start (and the overwrite question's OK)
}

Bot::Act Bot::ChallengeSelect(const Screen& screen) {
    if (screen.Shows("detail")) return Pick(screen, {screen.Find("ok", "detail")});
    // The seed chooses among the six open challengers; the next one when a place does not answer.
    std::vector<const Tappable*> places;
    for (int i = 0; i < 6; ++i)
        places.push_back(screen.Find("place" + std::to_string((options_.seed + i) % 6), "main"));
    return Pick(screen, places);
}

// ---------------------------------------------------------------- the climb

Bot::Act Bot::Climb(const Screen& screen) {
    ::Challenge* climb = ClimbOf(screen);
    if (!climb) return Wait(kIdleFrames);
    // The house ad's card over everything: its close button once it may be closed.
    if (screen.Shows("house_ad")) {
        if (const Tappable* close = screen.Find("close", "house_ad")) return Tap(close);
        return Wait(30);
    }
    // The question whether to leave the climb for the title, which only a stray back key brings up
    // (the bot's fallback, random presses): taken back, as on any screen.
    if (screen.Shows("quit_question")) return Overlays(screen);
    // A message box (a warning, the save's message, game over, the conquest).
    if (const Tappable* close = screen.Find("CLOSE")) return Tap(close);
    if (climb->IsStoryShown()) {
        Act act = Overlays(screen);
        return act.kind != Act::NONE ? act : Wait(kIdleFrames);
    }
    if (climb->IsBattleShown()) return ClimbBattle(screen);
    if (climb->IsEventShown()) return ClimbPrompt(screen);
    if (screen.Shows("downtown_holder")) return ClimbDowntown(screen);
    if (screen.Shows("warp")) return ClimbWarp(screen);
    if (screen.Shows("status_layer")) {
        // The family status page: the slot to change, then closed again.
        if (climb_.itemPlan == "equip" && !climb_.itemUsed) {
            Act act = Pick(screen, {screen.Find(climb_.gearSlot, "status_layer")});
            if (act.kind != Act::NONE) return act;
            climb_.refused.insert("equip");
        }
        climb_.itemPlan.clear();
        return Pick(screen, {screen.Find("close", "status_layer")});
    }
    if (screen.Shows("item_menu") &&
        (screen.Find("close", "item_menu") || screen.Find("cancel", "item_menu")))
        return ClimbItems(screen);
    if (climb->GetMode() == Dungeon::MODE_MAP && !climb->IsMoving()) return ClimbFloor(screen);
    // A cell choice (the pickaxe, the raft) the bot did not ask for.
    if (climb->GetMode() >= Dungeon::MODE_SELECT_WALL)
        return Pick(screen, {screen.Find("cancel", "buttons")});
    return Wait(kIdleFrames);  // walking, or the floor on its way
}

Bot::Act Bot::ClimbPrompt(const Screen& screen) {
    ::Challenge* climb = ClimbOf(screen);
    const std::string id = climb ? climb->GetEventID() : std::string();
    const Tappable* yes = screen.Find("YES", "event");
    const Tappable* no = screen.Find("NO", "event");
    const Tappable* ok = screen.Find("OK", "event");
    if (id == "RED_BOX") {
        // YES once: the video plays over the open question and its reward replaces it. A question
        // still open after the video paid nothing: NO closes it (the box is gone either way).
        if (!climb_.redBoxAnswered && yes) {
            climb_.redBoxAnswered = true;
            climb_.redBoxItemsBefore = RedBoxItemsHeld();
            ++climb_.redBoxes;
            eng::log("[Autoplay] floor %d: the red box's video", climb_.floor);
            return Tap(yes);
        }
        return Pick(screen, {no, ok});
    }
    if (id == "GET_ITEM" && climb_.redBoxItemsBefore >= 0) {
        if (RedBoxItemsHeld() > climb_.redBoxItemsBefore) ++climb_.redBoxRewards;
        climb_.redBoxItemsBefore = -1;
    }
    if (id == "PORTAL") return Pick(screen, {no, ok});
    if ((id == "LOCK" || id == "LOCK_BOX") && Asset("KEY") < 1) return Pick(screen, {no, ok});
    // The stair, the fake stair, a lock with a key, an item's question; the item messages.
    return Pick(screen, {yes, ok, no});
}

Bot::Act Bot::ClimbBattle(const Screen& screen) {
    ::Challenge* climb = ClimbOf(screen);
    BattleLayer* layer = climb ? climb->GetBattleLayer() : nullptr;
    const Tappable* fight = screen.Find("fight", "battle");
    if (!layer || !fight) return Wait(kIdleFrames);  // the blows are being played
    const Character* me = layer->GetFighter();
    const Character* enemy = layer->GetEnemy();
    // One challenger: the battle picked it. A fight it would lose is run from while it can run.
    const Odds odds = me && enemy ? PredictFight(*me, *enemy) : Odds{};
    if (me && enemy && !odds.win) {
        Act act = Pick(screen, {screen.Find("run", "battle")});
        if (act.kind != Act::NONE) {
            ++climb_.ran;
            return act;
        }
    }
    ++climb_.fights;
    if (me && enemy)
        eng::log("[Autoplay] floor %d: fight, HP %d/%d against %s level %d HP %d, expected to keep %d",
                 climb_.floor, me->GetHp(), me->GetHpMax(), IdOf(*enemy).c_str(), enemy->GetLevel(),
                 enemy->GetHp(), odds.hpLeft);
    return Tap(fight);
}

Bot::Act Bot::ClimbItems(const Screen& screen) {
    const Tappable* close = screen.Find("close", "item_menu");
    const Tappable* cancel = screen.Find("cancel", "item_menu");
    Character* me = Challenger();
    if (climb_.itemPlan.empty() || climb_.itemUsed || !me) {
        climb_.itemPlan.clear();
        return Pick(screen, {cancel, close});
    }
    // The item chosen: the challenger's card takes it.
    if (cancel) {
        if (const Tappable* card = screen.Find(IdOf(*me), "item_menu")) {
            climb_.itemUsed = true;
            ++(climb_.itemPlan == "heal" ? climb_.potions : climb_.meals);
            eng::log("[Autoplay] floor %d: %s from the item menu", climb_.floor,
                     climb_.itemPlan == "heal" ? "a potion" : "a meal");
            return Tap(card);
        }
        return Tap(cancel);
    }
    if (climb_.itemPlan == "equip") {
        // The equipment list: the row of the piece that beats the one worn.
        std::string slot;
        const Item* wanted = BetterGear(*me, &slot);
        for (const Tappable* row : screen.FindPrefix("row", "item_menu"))
            if (wanted && row->node->getUserData() == wanted && !Tried(screen, row->path)) {
                climb_.itemUsed = true;
                ++climb_.equipped;
                eng::log("[Autoplay] floor %d: puts on %s", climb_.floor, wanted->GetItemString().c_str());
                return Tap(row);
            }
        if (climb_.itemPages < kMaxItemPages) {
            ++climb_.itemPages;
            Act act = Pick(screen, {screen.Find("next", "item_menu")});
            if (act.kind != Act::NONE) return act;
        }
        climb_.refused.insert("equip");
        climb_.itemUsed = true;
        return Pick(screen, {close});
    }
    // The list: the potion that fits the wound best, or the meal least likely to upset the belly.
    const bool heal = climb_.itemPlan == "heal";
    const int missing = me->GetHpMax() - me->GetHp();
    const Tappable* best = nullptr;
    long bestScore = 0;
    for (const Tappable* row : screen.FindPrefix("row", "item_menu")) {
        const auto* item = static_cast<const Item*>(row->node->getUserData());
        const ItemData* data = item ? item->GetData() : nullptr;
        if (!(heal ? Heals(data) : Feeds(data))) continue;
        const long score =
            heal ? (data->GetPoint1() >= missing ? 100000 - data->GetPoint1() : data->GetPoint1())
                 : 1000L * (100 - data->GetPoint2()) + data->GetPoint1();
        if (!best || score > bestScore) {
            best = row;
            bestScore = score;
        }
    }
    if (best && !Tried(screen, best->path)) return Tap(best);
    if (climb_.itemPages < kMaxItemPages) {
        ++climb_.itemPages;
        Act act = Pick(screen, {screen.Find("next", "item_menu")});
        if (act.kind != Act::NONE) return act;
    }
    climb_.refused.insert(climb_.itemPlan);
    climb_.itemUsed = true;
    return Pick(screen, {close});
}

Bot::Act Bot::ClimbDowntown(const Screen& screen) {
    GameData* game = Game();
    const int gold = Asset("GOLD");
    for (const char* layer : {"sell_layer", "forge_layer", "upgrade_layer"})
        if (screen.Shows(layer))
            return Pick(screen, {screen.Find("close", layer), screen.Find("ok", "keypad")});
    if (screen.Shows("shop_layer")) {
        if (!climb_.shopped && game) {
            // A weapon for one of the challenger's attack skills and an armour that beat what it
            // has, then food and potions, into the basket while the purse holds them; then buy.
            Character* me = Challenger();
            std::string slot;
            int bestWeapon = 0, bestArmor = 0;
            if (me) {
                bestWeapon = GearValue(*me, me->GetEquipedWeapon());
                bestArmor = GearValue(*me, me->GetEquipedArmor());
                for (const auto& item : game->GetItemList()) {
                    const int value = GearValue(*me, item.get());
                    int& best = item->GetData() && item->GetData()->GetType() == ItemData::TYPE_WEAPON
                                    ? bestWeapon
                                    : bestArmor;
                    if (item->GetData() && (item->GetData()->GetType() == ItemData::TYPE_WEAPON ||
                                            item->GetData()->GetType() == ItemData::TYPE_ARMOR))
                        best = std::max(best, value);
                }
            }
            const auto fits = [&](const ItemData* kind) {
                if (!me) return false;
                if (kind->GetType() == ItemData::TYPE_WEAPON)
                    return me->GetSkill(kind->GetSkill()) && kind->GetPoint1() > bestWeapon;
                return kind->GetType() == ItemData::TYPE_ARMOR && kind->GetPoint1() > bestArmor;
            };
            int food = 0, potions = 0, weapons = 0, armor = 0;
            for (const Tappable* row : screen.FindPrefix("basket", "shop_layer")) {
                const std::string name = RowText(*row);
                for (const ItemData* kind : game->GetShopItemList())
                    if (kind->GetName() == name) {
                        food += Feeds(kind);
                        potions += Heals(kind);
                        weapons += kind->GetType() == ItemData::TYPE_WEAPON;
                        armor += kind->GetType() == ItemData::TYPE_ARMOR;
                        break;
                    }
            }
            for (int round = 0; round < 2; ++round)
                for (const Tappable* row : screen.FindPrefix("stock", "shop_layer")) {
                    const std::string name = RowText(*row);
                    for (const ItemData* kind : game->GetShopItemList()) {
                        if (kind->GetName() != name) continue;
                        const bool gear = (kind->GetType() == ItemData::TYPE_WEAPON && weapons == 0) ||
                                          (kind->GetType() == ItemData::TYPE_ARMOR && armor == 0);
                        const bool wanted = round == 0 ? gear && fits(kind)
                                                       : (Feeds(kind) && food < kShopFood) ||
                                                             (Heals(kind) && potions < kShopPotions);
                        if (wanted && climb_.basketCost + kind->GetPrice() <= gold &&
                            !Tried(screen, row->path)) {
                            climb_.basketCost += kind->GetPrice();
                            return Tap(row);
                        }
                        break;
                    }
                }
            climb_.shopped = true;
            if (const Tappable* buy = screen.Find("buy", "shop_layer")) {
                ++climb_.shopping;
                eng::log("[Autoplay] floor %d: bought %d G of gear, food and potions downtown", climb_.floor,
                         climb_.basketCost);
                return Tap(buy);
            }
        }
        return Pick(screen, {screen.Find("clear", "shop_layer"), screen.Find("close", "shop_layer")});
    }
    if (!climb_.shopped && gold >= 20) {
        climb_.basketCost = 0;
        Act act = Pick(screen, {screen.Find("shop_buy", "downtown"), screen.Find("shop", "downtown")});
        if (act.kind != Act::NONE) return act;
    }
    climb_.shopped = true;
    return Pick(screen, {screen.Find("main", "downtown"), screen.Find("back", "downtown")});
}

Bot::Act Bot::ClimbWarp(const Screen& screen) {
    // The highest floor reached above this one whose common enemies (level (floor + 3) / 4) are at
    // most one level above the challenger; CANCEL when the board offers none.
    climb_.warpSeen = true;
    const Character* me = Challenger();
    const int highest = me ? 4 * me->GetLevel() + 4 : 0;
    const Tappable* best = nullptr;
    int bestFloor = climb_.floor;
    for (const Tappable* button : screen.FindPrefix("floor", "warp")) {
        int f = 0;
        if (std::sscanf(button->name.c_str(), "floor%d", &f) == 1 && f > bestFloor && f <= highest) {
            best = button;
            bestFloor = f;
        }
    }
    if (best && !Tried(screen, best->path)) {
        ++climb_.warps;
        eng::log("[Autoplay] floor %d: the warp board to floor %d", climb_.floor, bestFloor);
        return Tap(best);
    }
    return Pick(screen, {screen.Find("cancel", "warp")});
}

Bot::Act Bot::ClimbFloor(const Screen& screen) {
    ::Challenge* climb = ClimbOf(screen);
    Character* me = Challenger();
    if (!climb || !climb->GetHero() || !me) return Wait(kIdleFrames);
    const Floor f = ReadFloor(climb);
    if (climb_.visited.empty()) LogFloor(climb_.floor, f);
    climb_.visited.insert({f.hx, f.hy});

    // The floor's plan for the challenger alone. An enemy it would lose to catches it by stepping
    // onto its cell: the plan keeps off the cells such an enemy steps onto next.
    const Grades grades = GradeEnemies(f, {me}, beatable_, false, kFightMarginPercent);
    const CellMap danger = Danger(f, grades);
    // An enemy that keeps stepping into the way is fought rather than walked round: a good fight is
    // the climb's growth, and the cell the hero just left is dearer than the way on.
    climb_.trail.Follow(f.Hero());
    PlanRules rules;
    rules.grades = &grades;
    rules.danger = &danger;
    rules.keys = Asset("KEY");
    rules.goodFightCost = 4;
    rules.lastHeroCell = climb_.trail.lastCell;
    Plan plan = Search(f, rules, false);

    // A meal may upset the belly, and only a toilet settles it: with one in reach the bot eats early.
    bool toilet = false;
    for (const Figure& fig : f.figures) toilet = toilet || (fig.id == "TOILET" && plan.Reach(fig) < kInf);
    // Potions and meals first, from the item menu.
    const bool wounded = HpPercent(*me) < kHealBelowPercent && Holding(Heals) > 0;
    const bool hungry = BellyPercent(*me) < (toilet ? kEatNearToiletPercent : kEatBelowPercent) &&
                        Holding(Feeds) > 0 && !me->IsDung();
    // A better weapon or armour from the pack, through the family status page.
    std::string slot;
    if (BetterGear(*me, &slot) && !climb_.refused.count("equip")) {
        if (const Tappable* status = screen.Find("family_status", "buttons");
            status && !Tried(screen, status->path)) {
            climb_.itemPlan = "equip";
            climb_.gearSlot = slot;
            climb_.itemUsed = false;
            climb_.itemPages = 0;
            return Tap(status);
        }
    }
    for (const char* use : {"heal", "eat"}) {
        const bool need = std::string(use) == "heal" ? wounded : hungry;
        if (!need || climb_.refused.count(use)) continue;
        if (const Tappable* item = screen.Find("item", "buttons"); item && !Tried(screen, item->path)) {
            climb_.itemPlan = use;
            climb_.itemUsed = false;
            climb_.itemPages = 0;
            return Tap(item);
        }
    }
    // Standing on the save point: the climb was saved here (or loaded here).
    for (const Figure& fig : f.figures)
        if (fig.x == f.hx && fig.y == f.hy && fig.id == "SAVE_POINT" && !climb_.saved) {
            climb_.saved = true;
            if (climb_.resumedFloor != climb_.floor || climb_.floorsEntered > 0) ++climb_.saves;
        }

    // The goal: the most wanted reachable figure, the nearest of its kind.
    bool hunted = false;
    for (const Figure& fig : f.figures)
        hunted = hunted || (fig.enemy && fig.moves && GradeOf(grades, fig.enemy) == 0);
    const auto rank = [&](const Figure& fig) {
        const std::string& id = fig.id;
        const int near = std::abs(fig.x - f.hx) + std::abs(fig.y - f.hy);
        // A full belly of dung ends the climb 66 steps after it began: the toilet before anything,
        // or without one the stair, towards a floor that has one.
        if (me->IsDung() && (id == "TOILET" || (id == "STAIR" && !toilet))) return 0;
        // An enemy it would run from closes in while the bot gathers: the stair first.
        if (hunted && id == "STAIR") return 1;
        // A fight next door that leaves enough standing: its experience is the climb's growth. One it
        // wins only narrowly as well when it walks: it follows the challenger wherever it goes.
        const int grade = fig.enemy ? GradeOf(grades, fig.enemy) : 0;
        if (fig.enemy && near == 1 && (grade == 2 || (grade == 1 && fig.moves))) return 2;
        // The rest floor's places, each once a visit: the save point, downtown with gold, the warp board.
        if ((id == "SAVE_POINT" && !climb_.saved) ||
            (id == "TOWN" && !climb_.shopped && Asset("GOLD") >= 20) || (id == "WARP" && !climb_.warpSeen))
            return 3;
        // What lies about: the red box, gold, pouches, keys, treasure; a lock with a key in hand.
        if (id == "RED_BOX") return climb_.redBoxAnswered ? kInf : 4;
        if (fig.type == UnitData::TYPE_ITEM || id == "GOLD" || id == "TREASURE") return 5;
        if ((id == "LOCK" || id == "LOCK_BOX") && Asset("KEY") >= 1) return 6;
        // A fight worth walking a little for.
        if (fig.enemy && near <= kSeekEnemyDistance && grade == 2 &&
            PredictFight(*me, *fig.enemy).Margin() >= kFightMarginPercent + 20)
            return 7;
        if (id == "STAIR") return 8;
        return kInf;
    };
    const auto choose = [&](const auto& wanted) -> const Figure* {
        const Figure* best = nullptr;
        long bestScore = 0;
        for (const Figure& fig : f.figures) {
            const int d = plan.Reach(fig), r = wanted(fig);
            if (d <= 0 || d >= kInf || r >= kInf || climb_.trail.refused.count(Floor::Idx(fig.x, fig.y)))
                continue;
            // The goal of the last look keeps its pull: no dithering between two.
            const long score = r * 100000L + d - (Floor::Idx(fig.x, fig.y) == climb_.trail.goalCell ? 8 : 0);
            if (!best || score < bestScore) {
                best = &fig;
                bestScore = score;
            }
        }
        return best;
    };
    const Figure* goal = choose(rank);
    // Nothing in reach: the way up past an enemy it would lose to.
    const auto up = [&](const Figure& fig) {
        if (me->IsDung() && fig.id == "TOILET") return 0;
        return fig.id == "STAIR" ? 1 : kInf;
    };
    if (!goal) {
        plan = Search(f, rules, true);
        goal = choose(up);
    }
    // A fake stair goes one floor down: only when nothing else is left.
    if (!goal) goal = choose([](const Figure& fig) { return fig.id == "FAKE_STAIR" ? 0 : kInf; });

    if (goal) {
        climb_.trail.goalCell = Floor::Idx(goal->x, goal->y);
        if (Act away = Pick(screen, BreakDither(screen, climb_.trail, *goal, rng_, "climb"));
            away.kind != Act::NONE)
            return away;
        const std::vector<int> path = plan.PathTo(f, Floor::Idx(goal->x, goal->y));
        const size_t open = plan.Walkable(path);
        LogGoal(lastGoal_, ("floor " + std::to_string(climb_.floor)).c_str(), f, plan, *goal, path, open);
        // A fight or a lock on the way: its cell, once the hero stands beside it. An enemy it would
        // lose to anywhere on the floor makes it walk one cell at a time.
        const size_t walkTo =
            open == 0 ? 0
                      : WalkTo(open, Careful(f, path, open, danger, grades, kMapCells), climb_.trail.dither);
        Act act = Pick(screen, WalkOrder(screen, path, walkTo));
        if (act.kind != Act::NONE) return act;
    }
    // Nothing known to head for: the cells not stood on yet, the far ones first (the hero's own cell
    // is no way anywhere, and a toilet nobody needs only says so).
    std::set<int> skip{f.Hero()};
    for (const Figure& fig : f.figures)
        if (fig.id == "TOILET" && !me->IsDung()) skip.insert(Floor::Idx(fig.x, fig.y));
    Act act = Pick(screen, ExploreOrder(screen, climb_.visited, rng_, &f, skip));
    return act.kind != Act::NONE ? act : Wait(kIdleFrames);
}

}  // namespace autoplay
