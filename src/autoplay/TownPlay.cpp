// The bot in town: the title, the day's plan, the town's questions and downtown.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "autoplay/Autoplay.h"
#include "autoplay/BotUtil.h"
#include "catalog/CharacterData.h"
#include "catalog/UnitData.h"
#include "dungeon/grid/Unit.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/ScriptRunner.h"
#include "engine/core/TransitionFade.h"
#include "engine/render/Label.h"
#include "frame/core/GameState.h"
#include "state/Character.h"
#include "state/GameData.h"

namespace autoplay {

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

// The day's activity: rest when tired, the festival on its day, the tower now and then with a
// strong party, work when the purse is thin, downtown for potions and food, else train and study.
std::string Bot::ChoosePlan(const Screen& screen) {
    GameData* game = Game();
    if (!game || !game->GetMe()) return "REST";
    const int turn = game->GetAsset("TURN");
    const int gold = game->GetAsset("GOLD");
    int tired = 0, total = 0, bestLevel = 0;
    for (auto& member : game->GetFamily()) {
        ++total;
        if (HpPercent(*member) < 50) ++tired;
        bestLevel = std::max(bestLevel, member->GetLevel());
    }
    std::vector<std::string> plans;
    // The battle festival and the war are fought in the tower: without its battle screen they
    // cannot be won or left, so they wait until it opens.
    const int nation = game->GetAsset("NATION");
    const bool fought = nation == 2 || nation == 4;
    if (screen.Find("FESTIVAL", "main") && festivalTurn_ != turn && !(fought && battlesClosed_))
        plans.push_back("FESTIVAL");
    if (HpPercent(*game->GetMe()) < 40 || tired * 2 > total) plans.push_back("REST");
    if (turn >= 6 && turn % 5 == 4 && FamilyByLevel(true, 60).size() >= 3) plans.push_back("TOWER");
    if (gold < 400 || turn % 4 == 3) plans.push_back("ALBA");
    if ((turn % 9 == 7 && gold >= 600) || (turn % 3 == 1 && gold >= 2000)) plans.push_back("TOWN");
    plans.push_back(turn % 2 == 0 ? "TRAINING" : "STUDY");
    plans.push_back(turn % 2 == 0 ? "STUDY" : "TRAINING");
    plans.push_back("ALBA");
    plans.push_back("REST");
    for (const std::string& plan : plans)
        if (!failedPlans_.count(plan)) return plan;
    return "REST";
}

Bot::Act Bot::Town(const Screen& screen) {
    if (screen.Shows("downtown")) return Downtown(screen);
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
    if (const Tappable* rest = screen.Find("REST", "main")) {
        // The main menu: the day's command.
        (void)rest;
        const int turn = Asset("TURN");
        if (planTurn_ == turn && !plan_.empty() && screen.signature == lastSignature_ &&
            lastKey_.find(plan_) != std::string::npos)
            failedPlans_.insert(plan_);
        plan_ = ChoosePlan(screen);
        planTurn_ = turn;
        if (plan_ == "FESTIVAL") festivalTurn_ = turn;
        triedMembers_.clear();
        buys_ = 0;
        Act act = Tap(screen.Find(plan_, "main"));
        if (act.kind == Act::NONE) failedPlans_.insert(plan_);
        return act;
    }
    if (screen.Find("ok", "strip") || screen.Find("cancel", "strip") || screen.Find("close", "strip"))
        return TownQuestion(screen);
    return Wait(kIdleFrames);  // an activity, the calendar or a story on its way
}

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
        if (ok) return Tap(ok);
        for (const Tappable* member : members(false, 30)) {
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
        // The three strongest who are fit, and nobody else.
        std::vector<std::string> wanted = FamilyByLevel(true, 60);
        if (wanted.size() > 3) wanted.resize(3);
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

Bot::Act Bot::Downtown(const Screen& screen) {
    const int gold = Asset("GOLD");
    // Screens the bot has no business on are closed again.
    for (const char* layer : {"sell_layer", "forge_layer", "upgrade_layer"})
        if (screen.Shows(layer)) {
            Act act = Pick(screen, {screen.Find("close", layer), screen.Find("ok", "keypad")});
            if (act.kind != Act::NONE) return act;
        }
    if (screen.Shows("shop_layer")) {
        if (buys_ < 4 && gold >= 500) {
            std::vector<const Tappable*> stock = screen.FindPrefix("stock", "shop_layer");
            stock.erase(std::remove_if(stock.begin(), stock.end(),
                                       [](const Tappable* t) {
                                           return t->name == "stock_prev" || t->name == "stock_next";
                                       }),
                        stock.end());
            if (!stock.empty()) {
                ++buys_;
                return Tap(stock[static_cast<size_t>(Random(static_cast<int>(stock.size())))]);
            }
        }
        if (const Tappable* buy = screen.Find("buy", "shop_layer")) {
            buys_ = 9;
            return Tap(buy);
        }
        return Pick(screen, {screen.Find("close", "shop_layer"), screen.Find("clear", "shop_layer")});
    }
    if (buys_ == 0 && gold >= 500) {
        Act act = Pick(screen, {screen.Find("shop_buy", "downtown"), screen.Find("shop", "downtown")});
        if (act.kind != Act::NONE) return act;
    }
    return Pick(screen, {screen.Find("main", "downtown"), screen.Find("back", "downtown")});
}

}  // namespace autoplay
