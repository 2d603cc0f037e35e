// The bot in town: the title, the day's plan, the town's questions, the errands on the status
// screen and in the pocket, and downtown (what it buys, makes, upgrades and sells).
//
// The plan grows the hero first: only one member climbs the last tower, and the others can be
// trained only up to the hero's level. So the hero trains himself on most training days and
// teaches the weakest member on every fourth; the purse pays for the hero's spear skills (the
// spear, its talent and its knowledge: the talent doubles the spear's growth per level), the best
// weapon and armour the shop and the forge offer, their upgrades, and the potions and food the
// tower (and the last tower, which has no way home) needs.
#include <algorithm>
#include <cstdio>

#include "autoplay/Autoplay.h"
#include "autoplay/BotUtil.h"
#include "catalog/CharacterData.h"
#include "catalog/GameSystem.h"
#include "catalog/ItemData.h"
#include "catalog/NationData.h"
#include "catalog/SkillData.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/Label.h"
#include "frame/core/GameState.h"
#include "state/Character.h"
#include "state/GameData.h"
#include "state/Item.h"
#include "state/Skill.h"
#include "town/layer/MenuLayer.h"

namespace autoplay {

namespace {

constexpr int kReserve = 150;      // gold kept back on every visit downtown
constexpr int kErrandTapCap = 60;  // presses one day's errands may take
constexpr int kShopPageCap = 4;    // pages turned looking for one list's wants
constexpr int kLastMonth = 150;    // the last nation's first day: its shop is the last before the last tower
constexpr int kLastClimbHealing = 10000;  // the HP of the potions carried into the last tower
constexpr int kLastSaving = 172;          // until this day gold is put by for the hero's last book
const char* const kHeroSkills[] = {"SPEAR", "TALENT_SPEAR", "KNOW_SPEAR"};
// The last tower's gargoyles endure the spear (they take a fifth of it), so the hero's first skill,
// the sword, strikes them: its knowledge doubles it (a hero of level 50 who knows the sword leaves a
// red gargoyle of floor 19 with 57 % of his HP, one of 55 who does not with 30 %). His five skill
// places are full by then; the feeling for traps (which only counts a floor's traps) is forgotten
// for it.
const char* const kHeroSecond = "KNOW_SWORD";
const char* const kHeroSpare = "FEEL_TRAP";

// The text a player reads on a list row: its name label.
std::string RowText(const Tappable* row) {
    if (!row || !row->node) return std::string();
    auto* label = dynamic_cast<eng::Label*>(row->node->getChildByTag(100));
    return label ? label->getString() : std::string();
}

GameSystem* Catalog() {
    return GameState::getInstance()->getSystem();
}

// Whether the hero still wants the sword's knowledge (and has or can make the room for it).
bool WantsSecond(const Character& hero) {
    return hero.HasSkill("SWORD") && !hero.HasSkill(kHeroSecond) && hero.HasSkill(kHeroSkills[2]) &&
           (!hero.IsSkillFull() || hero.HasSkill(kHeroSpare));
}

// A piece of the pocket that makes a member forget a skill.
Item* ForgetItem(GameData& game) {
    for (const auto& item : game.GetItemList()) {
        const ItemData* kind = item ? item->GetData() : nullptr;
        if (kind && kind->GetType() == ItemData::TYPE_ITEM && kind->IsEnableTown() &&
            (kind->GetSkill() == "FORGET" || kind->GetSkill() == "FORGET_PLUS"))
            return item.get();
    }
    return nullptr;
}

// The menu panel shown on this screen, if any.
const MenuLayer* ShownMenu(eng::Node* root) {
    std::vector<eng::Node*> stack{root};
    while (!stack.empty()) {
        eng::Node* node = stack.back();
        stack.pop_back();
        if (!node || !node->isVisible()) continue;
        if (auto* menu = dynamic_cast<const MenuLayer*>(node)) return menu;
        for (eng::Node* child : node->getChildren()) stack.push_back(child);
    }
    return nullptr;
}

// The power a member's skill brings to a blow, without weapons (Character::GetPower's first step).
int SkillPower(const Character& member, const std::string& skill) {
    const Skill* own = member.GetSkill(skill);
    if (!own) return -1;
    return own->GetLevel() * (member.HasKnowSkill(skill) ? 2 : 1);
}

// The member's strongest blow with these weapons in the hands.
int BestAttack(const Character& member, const ItemData* w1, int p1, const ItemData* w2, int p2) {
    int best = 0;
    for (const Skill* skill : member.GetAttackSkillList()) {
        if (!skill->GetData()) continue;
        const std::string& id = skill->GetData()->GetID();
        int power = SkillPower(member, id);
        if (w1 && w1->GetSkill() == id) power += p1;
        if (w2 && w2->GetSkill() == id) power += p2;
        best = std::max(best, power);
    }
    return best;
}

int CurrentAttack(const Character& member) {
    const Item* w1 = member.GetEquipedWeapon();
    const Item* w2 = member.GetEquipedWeapon2();
    return BestAttack(member, w1 ? w1->GetData() : nullptr, w1 ? w1->GetPoint() : 0,
                      w2 ? w2->GetData() : nullptr, w2 ? w2->GetPoint() : 0);
}

int ArmorPoint(const Character& member) {
    return member.GetEquipedArmor() ? member.GetEquipedArmor()->GetPoint() : 0;
}

// The family in the order it is equipped: the hero, then the strongest.
std::vector<Character*> Priority(GameData& game) {
    std::vector<Character*> members;
    for (auto& member : game.GetFamily()) members.push_back(member.get());
    std::stable_sort(members.begin(), members.end(), [&](const Character* a, const Character* b) {
        if ((a == game.GetMe()) != (b == game.GetMe())) return a == game.GetMe();
        return a->GetLevel() > b->GetLevel();
    });
    return members;
}

struct Equip {
    Character* member = nullptr;
    std::string slot;  // the detail page's button: "weapon", "weapon2" or "armor"
    Item* item = nullptr;
};

// The next piece of the pocket that makes a member stronger, for the one it helps first.
Equip NextEquip(GameData& game) {
    for (Character* member : Priority(game)) {
        const int now = CurrentAttack(*member);
        const Item* w1 = member->GetEquipedWeapon();
        const Item* w2 = member->GetEquipedWeapon2();
        Item* best = nullptr;
        int bestValue = now;
        std::string slot;
        for (Item* item : game.QueryWeaponList(member)) {
            const int first = BestAttack(*member, item->GetData(), item->GetPoint(),
                                         w2 ? w2->GetData() : nullptr, w2 ? w2->GetPoint() : 0);
            if (first > bestValue) {
                best = item, bestValue = first, slot = "weapon";
            }
            if (member->HasSkill("TWO_HAND")) {
                const int second = BestAttack(*member, w1 ? w1->GetData() : nullptr, w1 ? w1->GetPoint() : 0,
                                              item->GetData(), item->GetPoint());
                if (second > bestValue) best = item, bestValue = second, slot = "weapon2";
            }
        }
        if (best) return {member, slot, best};
        for (Item* item : game.QueryArmorList())
            if (item->GetPoint() > ArmorPoint(*member)) return {member, "armor", item};
    }
    return {};
}

// Whether a member should read a book: it raises a levelled skill the member has, or teaches one
// of the hero's spear skills, or the talent or knowledge of an attack skill the member has.
bool WantsBook(const Character& member, bool hero, const std::string& skill) {
    const SkillData* data = Catalog()->FindSkillData(skill);
    if (!data) return false;
    if (const Skill* own = member.GetSkill(skill)) return data->IsExistLevel() && own;
    if (member.IsSkillFull()) return false;
    if (skill == kHeroSecond) return hero && WantsSecond(member);
    if (hero)
        return std::find(std::begin(kHeroSkills), std::end(kHeroSkills), skill) != std::end(kHeroSkills);
    const bool related = data->GetType() == SkillData::TYPE_TALENT || data->GetType() == SkillData::TYPE_KNOW;
    return related && member.HasSkill(data->GetRelateSkill()) &&
           member.GetSkillList().size() + 1 < static_cast<size_t>(member.GetSkillMax());
}

struct BookUse {
    Item* book = nullptr;
    Character* member = nullptr;
};

BookUse NextBook(GameData& game) {
    for (const auto& item : game.GetItemList()) {
        if (!item->GetData() || item->GetData()->GetType() != ItemData::TYPE_BOOK) continue;
        for (Character* member : Priority(game))
            if (WantsBook(*member, member == game.GetMe(), item->GetData()->GetSkill()))
                return {item.get(), member};
    }
    return {};
}

// The piece that makes the hero forget his feeling for traps: when he holds the sword's knowledge
// and has no room to read it.
Item* NextForget(GameData& game) {
    Character* hero = game.GetMe();
    const ItemData* book = Catalog()->FindItemData(std::string("BOOK_") + kHeroSecond);
    if (!hero || !book || !hero->IsSkillFull() || !WantsSecond(*hero) || !game.FindItem(book)) return nullptr;
    return ForgetItem(game);
}

// Whether an unequipped piece would make nobody stronger, or a book nobody should read (so it
// may be sold).
bool Useless(GameData& game, const Item& piece) {
    const ItemData* kind = piece.GetData();
    if (kind && kind->GetType() == ItemData::TYPE_BOOK) {
        if (kind->GetSkill() == kHeroSecond && game.GetMe() && WantsSecond(*game.GetMe())) return false;
        for (auto& member : game.GetFamily())
            if (WantsBook(*member, member.get() == game.GetMe(), kind->GetSkill())) return false;
        return true;
    }
    if (!kind || !kind->IsEquipment()) return false;
    for (auto& member : game.GetFamily()) {
        if (kind->GetType() == ItemData::TYPE_ARMOR) {
            if (piece.GetPoint() > ArmorPoint(*member)) return false;
            continue;
        }
        if (!member->HasSkill(kind->GetSkill())) continue;
        const Item* w2 = member->GetEquipedWeapon2();
        if (BestAttack(*member, kind, piece.GetPoint(), w2 ? w2->GetData() : nullptr,
                       w2 ? w2->GetPoint() : 0) > CurrentAttack(*member))
            return false;
    }
    return true;
}

int Owned(GameData& game, const ItemData* kind) {
    const Item* item = game.FindItem(kind);
    return item ? item->GetCount() : 0;
}

// What one visit downtown should do, within a budget: the purchases of the shop and the
// bookstore, the one thing the forge makes, whether the hero's gear is upgraded.
struct Shopping {
    std::map<std::string, int> shop, books;
    std::string forge;
    bool upgrade = false;
    int cost = 0;
    bool valuable = false;  // something worth a day downtown: more than a few potions
    bool key = false;       // a book of the hero's or a better weapon or armour for him
    int supplies = 0;       // what the potions and food still missing cost
};

// The hero's gear to upgrade: the first weapon, then the armour.
std::vector<Item*> UpgradeTargets(GameData& game) {
    std::vector<Item*> out;
    if (Character* hero = game.GetMe()) {
        if (hero->GetEquipedWeapon()) out.push_back(hero->GetEquipedWeapon());
        if (hero->GetEquipedArmor()) out.push_back(hero->GetEquipedArmor());
    }
    return out;
}

Shopping PlanShopping(GameData& game, int gold) {
    Shopping plan;
    const int turn = game.GetAsset("TURN");
    const NationData* nation = Catalog()->GetNationData(game.GetAsset("NATION"));
    if (!nation || !game.GetMe()) return plan;
    std::map<std::string, int> stock, bookstore;
    for (const std::string& id : nation->GetItemList()) ++stock[id];
    for (const std::string& id : nation->GetBookList()) ++bookstore[id];
    int budget = gold - kReserve;
    // Takes n units of a kind off the stock when the budget allows.
    const auto buy = [&](std::map<std::string, int>& from, std::map<std::string, int>& into,
                         const std::string& id, int n) {
        const ItemData* kind = Catalog()->FindItemData(id);
        if (!kind || n <= 0 || from[id] < n || kind->GetPrice() * n > budget) return false;
        from[id] -= n;
        into[id] += n;
        budget -= kind->GetPrice() * n;
        plan.cost += kind->GetPrice() * n;
        return true;
    };
    Character* hero = game.GetMe();
    // The hero's spear skills, in order.
    for (const char* skill : kHeroSkills) {
        const std::string book = std::string("BOOK_") + skill;
        const ItemData* kind = Catalog()->FindItemData(book);
        if (hero->HasSkill(skill) || (kind && Owned(game, kind) > 0)) continue;
        if (bookstore.count(book) && buy(bookstore, plan.books, book, 1)) plan.valuable = plan.key = true;
        break;
    }
    // Then the sword's knowledge, and what makes the room for it.
    if (const ItemData* book = Catalog()->FindItemData(std::string("BOOK_") + kHeroSecond);
        book && WantsSecond(*hero) && !Owned(game, book) && bookstore.count(book->GetID())) {
        std::string forget;
        if (hero->IsSkillFull() && !ForgetItem(game))
            for (const auto& [id, count] : stock) {
                const ItemData* kind = Catalog()->FindItemData(id);
                if (kind && count > 0 && kind->GetSkill() == "FORGET" && kind->IsEnableTown()) forget = id;
            }
        const ItemData* forgetKind = forget.empty() ? nullptr : Catalog()->FindItemData(forget);
        const bool room = !hero->IsSkillFull() || ForgetItem(game) || forgetKind;
        const int price = book->GetPrice() + (forgetKind ? forgetKind->GetPrice() : 0);
        if (room && price <= budget) {
            buy(bookstore, plan.books, book->GetID(), 1);
            if (forgetKind) buy(stock, plan.shop, forget, 1);
            plan.valuable = plan.key = true;
        } else if (room && turn < kLastSaving) {
            // Beyond the purse: the gold is put by for it (a few days' work) rather than spent on
            // the elixirs, which the days after still buy.
            budget -= price;
        }
    }
    // Weapons and armour of the shop that beat what the hero carries and owns (what he leaves
    // goes to the others through the status screen).
    std::vector<Character*> fighters{hero};
    int bestArmorOwned = 0;
    for (Item* item : game.QueryArmorList()) bestArmorOwned = std::max(bestArmorOwned, item->GetPoint());
    for (Character* member : fighters) {
        int have = CurrentAttack(*member);
        for (Item* item : game.QueryWeaponList(member))
            have = std::max(have, BestAttack(*member, item->GetData(), item->GetPoint(), nullptr, 0));
        std::string pick;
        int pickValue = have + 2;
        for (const auto& [id, count] : stock) {
            const ItemData* kind = Catalog()->FindItemData(id);
            if (!kind || count <= 0 || kind->GetType() != ItemData::TYPE_WEAPON) continue;
            const int value = BestAttack(*member, kind, kind->GetPoint1(), nullptr, 0);
            if (value > pickValue) pick = id, pickValue = value;
        }
        if (!pick.empty() && buy(stock, plan.shop, pick, 1)) plan.valuable = plan.key = true;
        std::string armor;
        int armorPoint = std::max(ArmorPoint(*member), bestArmorOwned);
        for (const auto& [id, count] : stock) {
            const ItemData* kind = Catalog()->FindItemData(id);
            if (kind && count > 0 && kind->GetType() == ItemData::TYPE_ARMOR &&
                kind->GetPoint1() > armorPoint)
                armor = id, armorPoint = kind->GetPoint1();
        }
        if (!armor.empty() && buy(stock, plan.shop, armor, 1)) plan.valuable = plan.key = true;
    }
    // Potions and food: more as the days go on, enough for the last tower at the end. The target
    // counts pieces, or with `byPoints` the HP the potions heal.
    const auto stockUp = [&](ItemData::Type type, bool healing, int target, bool byPoints) {
        const auto worth = [&](const ItemData* kind) {
            return byPoints ? std::max(kind->GetPoint1(), 1) : 1;
        };
        int have = 0;
        for (const auto& item : game.GetItemList()) {
            const ItemData* kind = item->GetData();
            if (!kind || kind->GetType() != type) continue;
            if (healing && kind->GetSkill() != "HEAL_MAGIC") continue;
            have += item->GetCount() * worth(kind);
        }
        // The strongest potions first; the foods that fill most for their chance of an upset belly
        // (a full belly of dung ends the last tower, which has no way home), as many kinds as it
        // takes: a shop may hold only two of its best.
        std::vector<std::pair<int, std::string>> kinds;
        for (const auto& [id, count] : stock) {
            const ItemData* kind = Catalog()->FindItemData(id);
            if (!kind || count <= 0 || kind->GetType() != type ||
                (healing && kind->GetSkill() != "HEAL_MAGIC"))
                continue;
            const int point = healing ? kind->GetPoint1() : kind->GetPoint1() - 4 * kind->GetPoint2();
            if (point > 0) kinds.emplace_back(point, id);
        }
        std::sort(kinds.rbegin(), kinds.rend());
        int need = target - have;
        for (const auto& [point, id] : kinds) {
            if (need <= 0) break;
            const ItemData* kind = Catalog()->FindItemData(id);
            const int units = std::min((need + worth(kind) - 1) / worth(kind), stock[id]);
            plan.supplies += kind->GetPrice() * units;
            for (int n = units; n > 0; --n)
                if (buy(stock, plan.shop, id, n)) {
                    if (n >= 3) plan.valuable = true;
                    need -= n * worth(kind);
                    break;
                }
        }
    };
    // The last tower is climbed alone and has no way home: its red gargoyles cost the climber up to
    // two thirds of his HP a fight, and the fourteen potions of the plan before (most of them the
    // 150-HP kind) healed about four times his HP. In the last nation's month the potions are
    // counted by the HP they heal, and its elixirs are bought towards 10,000.
    if (turn >= kLastMonth)
        stockUp(ItemData::TYPE_ITEM, true, kLastClimbHealing, true);
    else
        stockUp(ItemData::TYPE_ITEM, true, std::min(4 + turn / 15, 14), false);
    stockUp(ItemData::TYPE_FOOD, false, std::min(4 + turn / 12, 18), false);
    // Cheap materials of the hero's kind of weapon are kept in stock: a later nation may sell the
    // weapon but not all it takes to upgrade it.
    const Item* spear = hero->GetEquipedWeapon();
    if (spear && spear->GetData())
        for (const auto& [id, kind] : Catalog()->GetItemTable()) {
            if (kind->GetType() != ItemData::TYPE_WEAPON || kind->GetSkill() != spear->GetData()->GetSkill())
                continue;
            for (const auto& [material, count] : kind->GetMaterialList()) {
                if (!material || material->GetPrice() > 60) continue;
                const int lack = 8 - Owned(game, material) - plan.shop[material->GetID()];
                for (int n = std::min(lack, stock[material->GetID()]); n > 0; --n)
                    if (buy(stock, plan.shop, material->GetID(), n)) break;
            }
        }
    // One upgrade of the hero's gear, its missing materials bought here.
    for (Item* piece : UpgradeTargets(game)) {
        const int price = piece->GetPrice();
        if (price > budget) continue;
        std::map<std::string, int> missing;
        bool possible = true;
        int extra = 0;
        for (const auto& [kind, count] : piece->GetMaterialList()) {
            if (!kind) continue;
            const int lack = count - Owned(game, kind);
            if (lack <= 0) continue;
            if (stock[kind->GetID()] < lack) possible = false;
            missing[kind->GetID()] = lack;
            extra += lack * kind->GetPrice();
        }
        if (!possible) {
            // More than one visit's stock: what this one has is put by towards the upgrade.
            if (price + extra <= budget)
                for (const auto& [id, n] : missing) buy(stock, plan.shop, id, std::min(n, stock[id]));
            continue;
        }
        if (price + extra > budget) continue;
        for (const auto& [id, n] : missing) buy(stock, plan.shop, id, n);
        budget -= price;
        plan.cost += price;
        plan.upgrade = plan.valuable = true;
        break;
    }
    // The forge: a weapon for the hero better than anything he has or buys, from bought materials.
    int heroBest = CurrentAttack(*hero);
    for (const auto& [id, n] : plan.shop) {
        const ItemData* kind = Catalog()->FindItemData(id);
        if (kind && kind->GetType() == ItemData::TYPE_WEAPON)
            heroBest = std::max(heroBest, BestAttack(*hero, kind, kind->GetPoint1(), nullptr, 0));
    }
    for (const std::string& id : nation->GetMakeList()) {
        const ItemData* kind = Catalog()->FindItemData(id);
        if (!kind || kind->GetType() != ItemData::TYPE_WEAPON) continue;
        if (BestAttack(*hero, kind, kind->GetPoint1(), nullptr, 0) <= heroBest + 2) continue;
        std::map<std::string, int> missing;
        bool possible = true;
        int extra = 0;
        for (const auto& [material, count] : kind->GetMaterialList()) {
            if (!material) continue;
            const int lack = count - Owned(game, material) - plan.shop[material->GetID()];
            if (lack <= 0) continue;
            if (stock[material->GetID()] < lack) possible = false;
            missing[material->GetID()] = lack;
            extra += lack * material->GetPrice();
        }
        if (!possible || kind->GetPrice() + extra > budget) continue;
        for (const auto& [mid, n] : missing) buy(stock, plan.shop, mid, n);
        budget -= kind->GetPrice();
        plan.cost += kind->GetPrice();
        plan.forge = id;
        plan.valuable = plan.key = true;
        break;
    }
    // What is left buys the others a weapon each, when it is cheap beside the purse.
    for (Character* member : Priority(game)) {
        if (member == hero) continue;
        int have = CurrentAttack(*member);
        for (Item* item : game.QueryWeaponList(member))
            have = std::max(have, BestAttack(*member, item->GetData(), item->GetPoint(), nullptr, 0));
        std::string pick;
        int pickValue = have + 4;
        for (const auto& [id, count] : stock) {
            const ItemData* kind = Catalog()->FindItemData(id);
            if (!kind || count <= 0 || kind->GetType() != ItemData::TYPE_WEAPON ||
                kind->GetPrice() * 4 > budget)
                continue;
            const int value = BestAttack(*member, kind, kind->GetPoint1(), nullptr, 0);
            if (value > pickValue) pick = id, pickValue = value;
        }
        if (!pick.empty()) buy(stock, plan.shop, pick, 1);
    }
    for (auto it = plan.shop.begin(); it != plan.shop.end();)
        it = it->second > 0 ? std::next(it) : plan.shop.erase(it);
    return plan;
}

bool CanUpgrade(GameData& game, const Item& piece) {
    if (game.GetAsset("GOLD") - kReserve < piece.GetPrice()) return false;
    for (const auto& [kind, count] : piece.GetMaterialList())
        if (kind && Owned(game, kind) < count) return false;
    return true;
}

}  // namespace

Bot::Act Bot::Title(const Screen& screen) {
    if (options_.challenge)
        return Pick(screen, {screen.Find("start", "menu"), screen.Find("continue", "menu")});
    // A run killed before goes on from its daily save (slot 0), as a player would load it.
    if (resume_) {
        if (screen.Shows("load_screen")) return Pick(screen, {screen.Find("slot0", "load_screen")});
        return Pick(screen, {screen.Find("load_story", "menu")});
    }
    return Pick(screen, {screen.Find("new_story", "menu")});
}

std::vector<std::string> Bot::FamilyByLevel(bool strongestFirst, int minHpPercent) const {
    std::vector<const Character*> members;
    if (GameData* game = Game())
        for (auto& member : game->GetFamily())
            if (HpPercent(*member) >= minHpPercent) members.push_back(member.get());
    std::stable_sort(
        members.begin(), members.end(), [strongestFirst](const Character* a, const Character* b) {
            return strongestFirst ? a->GetLevel() > b->GetLevel() : a->GetLevel() < b->GetLevel();
        });
    std::vector<std::string> ids;
    for (const Character* member : members) ids.push_back(IdOf(*member));
    return ids;
}

// The hero on most training days; on every fourth the weakest member he can teach.
std::string Bot::ChooseTrainee() const {
    GameData* game = Game();
    if (!game || !game->GetMe()) return std::string();
    const Character* hero = game->GetMe();
    const Character* pupil = nullptr;
    for (auto& member : game->GetFamily())
        if (member.get() != hero && member->GetHp() >= 20 && member->GetLevel() <= hero->GetLevel() &&
            (!pupil || member->GetLevel() < pupil->GetLevel()))
            pupil = member.get();
    if (pupil && (trainings_ % 4 == 3 || hero->GetHp() < 20)) return IdOf(*pupil);
    return hero->GetHp() >= 20 ? IdOf(*hero) : (pupil ? IdOf(*pupil) : std::string());
}

// The day's activity: the festival on its day, rest when the hero is tired, the tower now and
// then, downtown when the purse buys something worth a day, work when it does not, else training
// (and a study now and then).
std::string Bot::ChoosePlan(const Screen& screen) {
    GameData* game = Game();
    if (!game || !game->GetMe()) return "REST";
    const int turn = game->GetAsset("TURN");
    const int gold = game->GetAsset("GOLD");
    const Character* hero = game->GetMe();
    int tired = 0, total = 0;
    for (auto& member : game->GetFamily()) {
        ++total;
        if (HpPercent(*member) < 50) ++tired;
    }
    std::vector<std::string> plans;
    if (screen.Find("FESTIVAL", "main") && festivalTurn_ != turn) plans.push_back("FESTIVAL");
    if (hero->GetHp() < 40 || tired * 2 > total) plans.push_back("REST");
    // The tower at most every tenth day, on a day the hero is fresh (the day after a rest), so it
    // costs no rest of its own; not in the last month, whose elixirs are kept for the last tower (a
    // climb there on day 170 once drank 25 potions).
    if (turn >= 6 && turn < kLastMonth && turn - towerTurn_ >= 10 && HpPercent(*hero) >= 80)
        plans.push_back("TOWER");
    // Downtown for a book, a weapon or armour within three days; for upgrades and supplies every
    // tenth day, every fourth in the last month (its shop sells four elixirs a visit).
    const Shopping now = PlanShopping(*game, gold);
    const Shopping wish = PlanShopping(*game, 1 << 30);
    if ((now.key && turn - lastDowntown_ >= 3) ||
        (now.valuable && turn - lastDowntown_ >= (turn >= kLastMonth ? 4 : 10)))
        plans.push_back("TOWN");
    // Work for what the purse cannot pay yet: the hero's books and gear, and the last tower's
    // supplies in the last month.
    if (gold < 400 || (wish.key && !now.key && turn % 3 == 0) ||
        (turn >= kLastMonth && wish.supplies > gold && turn % 2 == 0))
        plans.push_back("ALBA");
    if (turn % 30 == 5) plans.push_back("STUDY");
    plans.push_back("TRAINING");
    plans.push_back("ALBA");
    plans.push_back("REST");
    for (const std::string& plan : plans)
        if (!failedPlans_.count(plan)) return plan;
    return "REST";
}

Bot::Act Bot::Town(const Screen& screen) {
    if (screen.Shows("downtown")) return Downtown(screen);
    const bool mainMenu = screen.Find("REST", "main") != nullptr;
    if (!mainMenu && errand_ == "equip") return StatusErrand(screen);
    if (!mainMenu && errand_ == "book") return BookErrand(screen);
    if (screen.Find("close", "item_menu") || screen.Find("cancel", "item_menu")) {
        // The hero's skills to teach (or the pocket): a row for the day's study, else closed again.
        if (plan_ == "STUDY" && !failedPlans_.count(plan_)) {
            std::vector<const Tappable*> rows = screen.FindPrefix("row", "item_menu");
            std::shuffle(rows.begin(), rows.end(), rng_);
            Act act = Pick(screen, rows);
            if (act.kind != Act::NONE) return act;
            failedPlans_.insert(plan_);
        }
        return Pick(screen, {screen.Find("cancel", "item_menu"), screen.Find("close", "item_menu")});
    }
    if (mainMenu) {
        // The main menu: the errands first (they cost no day), then the day's command.
        Act errand = MainMenuErrand(screen);
        if (errand.kind != Act::NONE) return errand;
        const int turn = Asset("TURN");
        if (planTurn_ == turn && !plan_.empty() && screen.signature == lastSignature_ &&
            lastKey_.find(plan_) != std::string::npos)
            failedPlans_.insert(plan_);
        plan_ = ChoosePlan(screen);
        planTurn_ = turn;
        if (plan_ == "FESTIVAL") festivalTurn_ = turn;
        if (plan_ == "TOWER") towerTurn_ = turn;
        if (plan_ == "TRAINING") trainee_ = ChooseTrainee();
        triedMembers_.clear();
        Act act = Tap(screen.Find(plan_, "main"));
        if (act.kind == Act::NONE) failedPlans_.insert(plan_);
        return act;
    }
    if (screen.Find("ok", "strip") || screen.Find("cancel", "strip") || screen.Find("close", "strip"))
        return TownQuestion(screen);
    return Wait(kIdleFrames);  // an activity, the calendar or a story on its way
}

// A line of the family's levels, skills and gear (and the pocket's potions and food) in the log.
void Bot::LogGear() const {
    GameData* game = Game();
    if (!game) return;
    std::string line;
    for (auto& member : game->GetFamily()) {
        line += " " + IdOf(*member) + " Lv" + std::to_string(member->GetLevel()) + " attack " +
                std::to_string(CurrentAttack(*member)) + " [";
        for (const Item* piece :
             {member->GetEquipedWeapon(), member->GetEquipedWeapon2(), member->GetEquipedArmor()})
            if (piece)
                line += piece->GetData()->GetID() +
                        (piece->GetCount() > 1 ? "+" + std::to_string(piece->GetCount() - 1) : "") + " ";
        line += "]";
    }
    int potions = 0, food = 0;
    for (const auto& item : game->GetItemList()) {
        if (!item->GetData()) continue;
        if (item->GetData()->GetSkill() == "HEAL_MAGIC" && item->GetData()->GetType() == ItemData::TYPE_ITEM)
            potions += item->GetCount();
        if (item->GetData()->GetType() == ItemData::TYPE_FOOD) food += item->GetCount();
    }
    eng::log(
        "[Autoplay] gear on day %d, %d gold, %d potions, %d food, food contest level %d, boat record %s:%s",
        game->GetAsset("TURN"), game->GetAsset("GOLD"), potions, food, game->GetAsset("FOOD_GAME_LEVEL"),
        game->GetTextAsset("BOAT_RECORD").c_str(), line.c_str());
}

// ---------------------------------------------------------------- errands on the main menu

Bot::Act Bot::MainMenuErrand(const Screen& screen) {
    GameData* game = Game();
    if (!game || !game->GetMe()) return Act{};
    const int turn = game->GetAsset("TURN");
    if (errandTurn_ != turn) {
        errandTurn_ = turn;
        errandTaps_ = 0;
        equipDone_ = bookDone_ = false;
        if (turn % 30 == 0 || turn == 179) LogGear();
    }
    // Back on the main menu: the errand that was open is over for today.
    if (errand_ == "equip") equipDone_ = true;
    if (errand_ == "book") bookDone_ = true;
    errand_.clear();
    if (errandTaps_ >= kErrandTapCap) return Act{};
    if (!equipDone_ && NextEquip(*game).member) {
        errand_ = "equip";
        errandMember_.clear();
        return Pick(screen, {screen.Find("STATUS", "main")});
    }
    if (!bookDone_ && (NextBook(*game).book || NextForget(*game))) {
        errand_ = "book";
        errandItem_.clear();
        shopPages_ = 0;
        return Pick(screen, {screen.Find("ITEM", "main")});
    }
    return Act{};
}

// The status screen: a member's card, the slot's button, the piece's row; closed when nothing
// better is left in the pocket.
Bot::Act Bot::StatusErrand(const Screen& screen) {
    GameData* game = Game();
    const Equip next = game ? NextEquip(*game) : Equip{};
    const bool over = ++errandTaps_ > kErrandTapCap;
    const Tappable* listClose = screen.Find("close", "item_menu");
    if (listClose) {
        if (!over && next.member && IdOf(*next.member) == errandMember_ && next.item) {
            const std::string want = next.item->GetItemString();
            for (const Tappable* row : screen.FindPrefix("row", "item_menu")) {
                const std::string text = RowText(row);
                if ((text == want || text.rfind(want + " (", 0) == 0) && !Tried(screen, row->path)) {
                    eng::log("[Autoplay] equips %s with %s", IdOf(*next.member).c_str(), want.c_str());
                    return Tap(row);
                }
            }
        }
        errandMember_.clear();
        return Tap(listClose);
    }
    if (over || !next.member) {
        equipDone_ = true;
        return Pick(screen, {screen.Find("close", "strip"), screen.Find("cancel", "strip")});
    }
    const std::string id = IdOf(*next.member);
    if (errandMember_ != id) {
        errandMember_ = id;
        if (const Tappable* card = screen.Find(id, "family")) return Tap(card);
    }
    Act act = Pick(screen, {screen.Find(next.slot, "detail")});
    if (act.kind != Act::NONE) return act;
    equipDone_ = true;
    return Pick(screen, {screen.Find("close", "strip"), screen.Find("cancel", "strip")});
}

// The pocket: a book's row, then the card of the member who reads it.
Bot::Act Bot::BookErrand(const Screen& screen) {
    GameData* game = Game();
    const BookUse next = game ? NextBook(*game) : BookUse{};
    // Before a book, the piece that makes the room for one: its row, the hero's card, the skill's row
    // (the question after it is answered yes with the other prompts).
    Item* forget = game ? NextForget(*game) : nullptr;
    const bool over = ++errandTaps_ > kErrandTapCap;
    const Tappable* close = screen.Find("close", "item_menu");
    const Tappable* cancel = screen.Find("cancel", "item_menu");
    const MenuLayer* menu = ShownMenu(screen.scene);
    if (menu && menu->GetMode() == MenuLayer::MODE_FORGET_SKILL) {
        if (!over && forget)
            for (const Tappable* row : screen.FindPrefix("row", "item_menu")) {
                const auto* skill = static_cast<const Skill*>(row->node->getUserData());
                if (skill && skill->GetData() && skill->GetData()->GetID() == kHeroSpare &&
                    !Tried(screen, row->path)) {
                    eng::log("[Autoplay] HERO forgets %s to read %s", kHeroSpare, kHeroSecond);
                    return Tap(row);
                }
            }
        errandItem_.clear();
        bookDone_ = true;
        return Pick(screen, {close, cancel});
    }
    if (cancel) {
        // Choosing the reader (or the one who forgets).
        if (!over && forget && game->GetMe() && forget->GetData() &&
            forget->GetData()->GetID() == errandItem_)
            if (const Tappable* card = screen.Find(IdOf(*game->GetMe()), "item_menu")) return Tap(card);
        if (!over && next.book && next.book->GetData() && next.book->GetData()->GetID() == errandItem_)
            if (const Tappable* card = screen.Find(IdOf(*next.member), "item_menu")) {
                eng::log("[Autoplay] %s reads %s", IdOf(*next.member).c_str(), next.book->GetName().c_str());
                return Tap(card);
            }
        errandItem_.clear();
        return Tap(cancel);
    }
    if (!close) return Wait(kIdleFrames);
    if (!over && forget) {
        for (const Tappable* row : screen.FindPrefix("row", "item_menu"))
            if (row->node->getUserData() == forget && !Tried(screen, row->path)) {
                errandItem_ = forget->GetData()->GetID();
                return Tap(row);
            }
        if (shopPages_ < kShopPageCap)
            if (const Tappable* page = screen.Find("next", "item_menu")) {
                ++shopPages_;
                return Tap(page);
            }
    }
    if (!over && next.book) {
        const std::string want = next.book->GetItemString();
        for (const Tappable* row : screen.FindPrefix("row", "item_menu"))
            if (RowText(row) == want && !Tried(screen, row->path)) {
                errandItem_ = next.book->GetData()->GetID();
                return Tap(row);
            }
        if (shopPages_ < kShopPageCap)
            if (const Tappable* page = screen.Find("next", "item_menu")) {
                ++shopPages_;
                return Tap(page);
            }
    }
    bookDone_ = true;
    return Tap(close);
}

// ---------------------------------------------------------------- the town's questions

Bot::Act Bot::TownQuestion(const Screen& screen) {
    const Tappable* ok = screen.Find("ok", "strip");
    const Tappable* cancel = screen.Find("cancel", "strip");
    const Tappable* close = screen.Find("close", "strip");
    const auto give_up = [&]() {
        failedPlans_.insert(plan_);
        return Pick(screen, {cancel, close});
    };
    const auto members = [&](bool strongest, int minHp) {
        std::vector<const Tappable*> found;
        for (const std::string& id : FamilyByLevel(strongest, minHp))
            if (!triedMembers_.count(id)) found.push_back(screen.Find(id, "family"));
        return found;
    };
    // A plan given up today goes all the way back to the main menu.
    if (failedPlans_.count(plan_)) return Pick(screen, {cancel, close});
    if (plan_ == "REST" || plan_ == "FESTIVAL" || plan_ == "TOWN") return ok ? Tap(ok) : give_up();
    if (plan_ == "TRAINING" || plan_ == "STUDY") {
        if (plan_ == "STUDY" && screen.Shows("skills") && !screen.Shows("family")) {
            std::vector<const Tappable*> skills = screen.FindPrefix("skill", "skills");
            if (skills.empty()) return give_up();
            std::shuffle(skills.begin(), skills.end(), rng_);
            Act act = Pick(screen, skills);
            return act.kind == Act::NONE ? give_up() : act;
        }
        if (ok) {
            ++trainings_;
            return Tap(ok);
        }
        std::vector<const Tappable*> order;
        if (plan_ == "TRAINING" && !trainee_.empty() && !triedMembers_.count(trainee_))
            order.push_back(screen.Find(trainee_, "family"));
        for (const Tappable* member : members(false, 30)) order.push_back(member);
        for (const Tappable* member : order) {
            if (!member || Tried(screen, member->path)) continue;
            triedMembers_.insert(member->name);
            return Tap(member);
        }
        return give_up();
    }
    if (plan_ == "ALBA") {
        if (ok) return Tap(ok);
        GameData* game = Game();
        const bool strong = game && game->GetMe() && game->GetMe()->GetHp() >= 80;
        Act act =
            Pick(screen, {screen.Find(strong ? "ALBA1" : "ALBA2"), screen.Find(strong ? "ALBA2" : "ALBA1")});
        return act.kind == Act::NONE ? give_up() : act;
    }
    if (plan_ == "TOWER") {
        // The three strongest who are fit, and nobody else; but none far below the strongest, who
        // would only send the party home early.
        std::vector<std::string> wanted = FamilyByLevel(true, 60);
        if (wanted.size() > 3) wanted.resize(3);
        if (GameData* run = Game(); run && !wanted.empty()) {
            const Character* top = run->FindFamily(wanted.front());
            wanted.erase(std::remove_if(wanted.begin() + 1, wanted.end(),
                                        [&](const std::string& id) {
                                            const Character* member = run->FindFamily(id);
                                            return top && member && member->GetLevel() + 10 < top->GetLevel();
                                        }),
                         wanted.end());
        }
        GameData* game = Game();
        if (game)
            for (auto& member : game->GetFamily()) {
                const std::string id = IdOf(*member);
                const bool want = std::find(wanted.begin(), wanted.end(), id) != wanted.end();
                const bool checked = screen.ShowsPath("panel_" + id + "/check");
                if (want != checked && !triedMembers_.count(id)) {
                    triedMembers_.insert(id);
                    if (const Tappable* panel = screen.Find(id, "family")) return Tap(panel);
                }
            }
        return ok ? Tap(ok) : give_up();
    }
    return Pick(screen, {cancel, close, ok});
}

// ---------------------------------------------------------------- downtown

// The visit's order: the bookstore, the shop, the forge, the upgrade, the sale; then home.
Bot::Act Bot::Downtown(const Screen& screen) {
    GameData* game = Game();
    if (!game) return Wait(kIdleFrames);
    const int turn = game->GetAsset("TURN");
    if (downtownTurn_ != turn) {
        downtownTurn_ = turn;
        lastDowntown_ = turn;
        const Shopping plan = PlanShopping(*game, game->GetAsset("GOLD"));
        wants_ = plan.shop;
        books_ = plan.books;
        forgeWant_ = plan.forge;
        tradeDone_.clear();
        if (books_.empty()) tradeDone_.insert("bookstore");
        if (wants_.empty()) tradeDone_.insert("buy");
        if (forgeWant_.empty()) tradeDone_.insert("make");
        if (!plan.upgrade) tradeDone_.insert("upgrade");
        shopPages_ = 0;
        errandItem_.clear();
        std::string list;
        for (const auto& [id, n] : wants_) list += " " + id + "x" + std::to_string(n);
        for (const auto& [id, n] : books_) list += " " + id;
        eng::log("[Autoplay] downtown with %d gold:%s%s%s", game->GetAsset("GOLD"), list.c_str(),
                 forgeWant_.empty() ? "" : (", forge " + forgeWant_).c_str(),
                 plan.upgrade ? ", upgrade" : "");
    }
    if (screen.Shows("shop_layer")) return ShopErrand(screen, errand_ == "bookstore");
    if (screen.Shows("sell_layer")) return SellErrand(screen);
    if (screen.Shows("forge_layer")) return ForgeErrand(screen);
    if (screen.Shows("upgrade_layer")) return UpgradeErrand(screen);
    bool sellable = false;
    for (const auto& item : game->GetItemList()) sellable = sellable || Useless(*game, *item);
    if (!sellable) tradeDone_.insert("sell");
    std::string next;
    for (const char* step : {"bookstore", "buy", "make", "upgrade", "sell"})
        if (!tradeDone_.count(step)) {
            next = step;
            break;
        }
    const bool inShop = screen.Find("shop_buy", "downtown") != nullptr;
    const bool inForge = screen.Find("forge_make", "downtown") != nullptr;
    const Tappable* bottom = screen.Find("main", "downtown");
    const auto enter = [&](const char* button) {
        errand_ = next;
        shopPages_ = 0;
        Act act = Pick(screen, {screen.Find(button, "downtown")});
        if (act.kind == Act::NONE) tradeDone_.insert(next);
        return act;
    };
    if (inShop && (next == "buy" || next == "sell")) return enter(next == "buy" ? "shop_buy" : "shop_sell");
    if (inForge && (next == "make" || next == "upgrade"))
        return enter(next == "make" ? "forge_make" : "forge_upgrade");
    if (bottom) return Tap(bottom);  // in a place the next step is not in: back to the main panel
    if (next == "bookstore") return enter("bookstore");
    if (next == "buy" || next == "sell") return Pick(screen, {screen.Find("shop", "downtown")});
    if (next == "make" || next == "upgrade") return Pick(screen, {screen.Find("forge", "downtown")});
    errand_.clear();
    return Pick(screen, {screen.Find("back", "downtown")});
}

// The shop or the bookstore: the wanted rows into the basket (turning pages), then buy, then close.
Bot::Act Bot::ShopErrand(const Screen& screen, bool bookstore) {
    std::map<std::string, int>& want = bookstore ? books_ : wants_;
    const char* step = bookstore ? "bookstore" : "buy";
    bool left = false;
    for (auto& [id, n] : want) {
        if (n <= 0) continue;
        left = true;
        const ItemData* kind = Catalog()->FindItemData(id);
        if (!kind) continue;
        for (const Tappable* row : screen.FindPrefix("stock", "shop_layer"))
            if (RowText(row) == kind->GetName() && !Tried(screen, row->path)) {
                --n;
                return Tap(row);
            }
    }
    if (left && shopPages_ < kShopPageCap)
        if (const Tappable* page = screen.Find("stock_next", "shop_layer")) {
            ++shopPages_;
            return Tap(page);
        }
    if (const Tappable* buy = screen.Find("buy", "shop_layer"))
        if (!Tried(screen, buy->path)) return Tap(buy);
    tradeDone_.insert(step);
    want.clear();
    return Pick(screen, {screen.Find("close", "shop_layer")});
}

// The forge: the planned row, then make; the selection clears when it is made.
Bot::Act Bot::ForgeErrand(const Screen& screen) {
    const ItemData* kind = forgeWant_.empty() ? nullptr : Catalog()->FindItemData(forgeWant_);
    if (kind) {
        if (errandItem_ == forgeWant_) {
            if (const Tappable* make = screen.Find("make", "forge_layer")) {
                eng::log("[Autoplay] forges %s", forgeWant_.c_str());
                forgeWant_.clear();
                return Tap(make);
            }
        }
        for (const Tappable* row : screen.FindPrefix("item", "forge_layer"))
            if (RowText(row) == kind->GetName() && errandItem_ != forgeWant_) {
                errandItem_ = forgeWant_;
                return Tap(row);
            }
    }
    if (screen.Shows("make_anim")) return Wait(kIdleFrames);
    forgeWant_.clear();
    errandItem_.clear();
    tradeDone_.insert("make");
    return Pick(screen, {screen.Find("close", "forge_layer")});
}

// The upgrade: the hero's weapon, then his armour, as long as the purse and the materials last
// (at most two steps a visit).
Bot::Act Bot::UpgradeErrand(const Screen& screen) {
    GameData* game = Game();
    if (game && shopPages_ < 2) {
        for (Item* piece : UpgradeTargets(*game)) {
            if (!CanUpgrade(*game, *piece)) continue;
            const std::string want = piece->GetItemString();
            if (errandItem_ == want) {
                if (const Tappable* up = screen.Find("upgrade", "upgrade_layer"))
                    if (!Tried(screen, up->path)) {
                        eng::log("[Autoplay] upgrades %s", want.c_str());
                        ++shopPages_;
                        errandItem_ = piece->GetName() + " + " + std::to_string(piece->GetCount());
                        return Tap(up);
                    }
            }
            // The first row of that text is the hero's: the list begins with the family's gear in
            // family order, and the hero comes first.
            for (const Tappable* row : screen.FindPrefix("item", "upgrade_layer"))
                if (RowText(row) == want && !Tried(screen, row->path)) {
                    errandItem_ = want;
                    return Tap(row);
                }
        }
    }
    if (screen.Shows("make_anim")) return Wait(kIdleFrames);
    tradeDone_.insert("upgrade");
    errandItem_.clear();
    return Pick(screen, {screen.Find("close", "upgrade_layer")});
}

// The sale: weapons and armour that would make nobody stronger, and books nobody should read.
Bot::Act Bot::SellErrand(const Screen& screen) {
    GameData* game = Game();
    if (const Tappable* ok = screen.Find("ok", "keypad")) {
        // A stack's keypad starts at 0: all of it (up to 9) is typed in first.
        bool zero = false;
        for (const auto& [node, at] : VisibleNodes(screen.scene, "number")) {
            (void)at;
            auto* label = dynamic_cast<eng::Label*>(node);
            for (eng::Node* up = node; label && up; up = up->getParent())
                if (up->getName() == "keypad") zero = zero || label->getString() == "0";
        }
        if (zero)
            if (const Tappable* nine = screen.Find("num9", "keypad"))
                if (!Tried(screen, nine->path)) return Tap(nine);
        if (!Tried(screen, ok->path)) return Tap(ok);
    }
    if (game && ++errandTaps_ < kErrandTapCap * 2) {
        for (const auto& item : game->GetItemList()) {
            if (!Useless(*game, *item)) continue;
            const std::string want = item->GetItemString();
            for (const Tappable* row : screen.FindPrefix("item", "sell_layer"))
                if (RowText(row) == want && !Tried(screen, row->path)) {
                    eng::log("[Autoplay] sells %s", want.c_str());
                    return Tap(row);
                }
        }
        if (shopPages_ < kShopPageCap)
            if (const Tappable* page = screen.Find("item_next", "sell_layer")) {
                ++shopPages_;
                return Tap(page);
            }
    }
    tradeDone_.insert("sell");
    return Pick(screen, {screen.Find("close", "sell_layer")});
}

}  // namespace autoplay
