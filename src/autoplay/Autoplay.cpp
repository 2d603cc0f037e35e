#include "autoplay/Autoplay.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "autoplay/BotUtil.h"
#include "catalog/CharacterData.h"
#include "catalog/UnitData.h"
#include "dungeon/Dungeon.h"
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
#include "town/layer/MenuLayer.h"

namespace autoplay {

namespace {

constexpr int kIgnoredLimit = 2;                // presses a screen may ignore before the bot gives up on one
constexpr int kRepeatLimit = 3;                 // times one press is made on the very same screen
constexpr long kStuckDayFrames = 60L * 60 * 8;  // eight minutes of game time without a new day
constexpr long kFramesPerDay = 60L * 60 * 3;    // the global cap: three minutes of game time a day

double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
// The process's processor time: unlike the wall clock it leaves out what other programs on a busy
// machine take from a frame.
double CpuNow() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}
}  // namespace

// A press is handled between frames, as the platform's event poll hands it on: its buttons'
// work (often the building of a layer) belongs to the frame that follows.
template <typename Press>
void Bot::TimeInput(Press press) {
    const double wall = Now(), cpu = CpuNow();
    press();
    inputSeconds_ += Now() - wall;
    inputCpu_ += CpuNow() - cpu;
}

Bot::Bot(const Options& options) : options_(options), rng_(options.seed ^ 0x5bd1e995u) {
    if (options_.frameCap <= 0)
        options_.frameCap = kFramesPerDay * (options_.maxDays > 0 ? options_.maxDays + 2 : 190);
    startSeconds_ = Now();
    resume_ = !options_.challenge && eng::FileUtils::getInstance()->isFileExist(
                                         eng::FileUtils::getInstance()->getWritablePath() + "game0.sav");
}

int Bot::Random(int n) {
    return n <= 1 ? 0 : static_cast<int>(rng_() % static_cast<unsigned>(n));
}

void Bot::Finish(const std::string& outcome, const std::string& detail) {
    if (finished_) return;
    finished_ = true;
    result_.outcome = outcome;
    result_.detail = detail;
    result_.frames = frames_;
    result_.seconds = Now() - startSeconds_;
    if (GameData* game = Game()) {
        result_.gold = game->GetAsset("GOLD");
        result_.levels.clear();
        for (auto& member : game->GetFamily()) result_.levels.push_back(member->GetLevel());
    }
    if (lastTurn_ >= 0 && !report_.Members().empty()) RecordDay(lastTurn_);
    eng::log("[Autoplay] %s: %s", outcome.c_str(), detail.c_str());
}

void Bot::RecordDay(int turn) {
    GameData* game = Game();
    if (!game) return;
    DayRow row;
    row.turn = turn;
    row.nation = game->GetAsset("NATION");
    row.gold = game->GetAsset("GOLD");
    for (auto& member : game->GetFamily()) {
        row.levels.push_back(member->GetLevel());
        row.hp.push_back(member->GetHp());
        row.love.push_back(member->GetLove());
    }
    row.activity = plan_.empty() ? "story" : plan_;
    row.floor = floorToday_;
    if (!report_.Rows().empty() && report_.Rows().back().turn == turn) return;
    report_.Add(row);
}

// Follows the run through what the screens and the run's counters show.
void Bot::Track(const Screen& screen) {
    GameData* game = Game();
    const bool inRun = game && game->GetMe();
    if (screen.sceneId != lastScene_) {
        if (!lastScene_.empty())
            eng::log("[Autoplay] scene %s -> %s", lastScene_.c_str(), screen.sceneId.c_str());
        lastScene_ = screen.sceneId;
        homeAsked_ = false;  // a question to leave is only ever answered in the scene that asked it
    }
    if (!started_ && inRun && (IsScene(screen, "6") || IsScene(screen, "7")) && !options_.challenge) {
        started_ = true;
        std::vector<std::string> ids;
        for (auto& member : game->GetFamily()) ids.push_back(IdOf(*member));
        report_.SetMembers(ids);
        lastTurn_ = game->GetAsset("TURN");
        result_.days = lastTurn_;
        turnSince_ = frames_;
        if (resume_) {
            result_.resumedDay = lastTurn_;
            eng::log("[Autoplay] resumed the run saved on day %d", lastTurn_);
        }
    }
    if (options_.challenge) {
        TrackChallenge(screen);
        return;
    }
    if (!started_) return;
    if (inRun) {
        const int turn = game->GetAsset("TURN");
        if (IsScene(screen, "3")) {
            floorToday_ = std::max(floorToday_, game->GetAsset("LAST_FLOOR"));
            result_.bestFloor = std::max(result_.bestFloor, floorToday_);
        }
        if (turn != lastTurn_) {
            RecordDay(lastTurn_);
            if (floorToday_ > 0) ++result_.floorsClimbed;
            lastTurn_ = turn;
            turnSince_ = frames_;
            floorToday_ = 0;
            result_.days = turn;
            plan_.clear();
            failedPlans_.clear();
            ignored_.clear();
            taken_.clear();
            triedMembers_.clear();
            buys_ = 0;
            fleeHome_ = false;
        }
        if (options_.maxDays > 0 && turn >= options_.maxDays) {
            Finish("day cap", "played " + std::to_string(turn) + " days");
            return;
        }
    }
    if (IsScene(screen, "12")) sawNewFame_ = true;
    if (IsScene(screen, "11") || (sawNewFame_ && IsScene(screen, "0"))) {
        // The ending belongs to the member who climbed the last tower.
        if (game)
            for (auto& member : game->GetFamily())
                if (member->GetEnding() != 0)
                    result_.ending = IdOf(*member) + ":" + std::to_string(member->GetEnding());
        Finish("ending", "the hall of fame after day " + std::to_string(result_.days));
        return;
    }
    if (IsScene(screen, "0")) Finish("game over", "back at the title on day " + std::to_string(result_.days));
}

bool Bot::Tried(const Screen& screen, const std::string& key) const {
    auto it = ignored_.find({screen.signature, key});
    if (it != ignored_.end() && it->second >= kIgnoredLimit) return true;
    // The same press on the very same screen again and again goes round in a circle.
    auto taken = taken_.find({screen.signature, key});
    return taken != taken_.end() && taken->second >= kRepeatLimit;
}

Bot::Act Bot::Tap(const Tappable* item) const {
    Act act;
    if (!item) return act;
    // A box's answer: what the box said goes into the log with the press.
    for (eng::Node* box = item->node->getParent(); box; box = box->getParent()) {
        auto* message = dynamic_cast<eng::Label*>(box->getChildByName("message"));
        if (!message) message = dynamic_cast<eng::Label*>(box->getChildByName("detail"));
        std::string line;
        // A story page's line: the first words of its dialog box.
        if (!message && box->getChildByName("dialog") && box->getChildByName("dialog")->isVisible())
            eng::ScriptRunner::findText(box->getChildByName("dialog"), line);
        if (message || !line.empty()) {
            std::string text = (message ? message->getString() : line).substr(0, 160);
            for (char& c : text)
                if (c == '\n') c = ' ';
            act.said = text;
            break;
        }
        if (box->getParent() == nullptr || dynamic_cast<eng::Scene*>(box)) break;
    }
    act.kind = Act::TAP;
    act.key = item->path;
    act.at = item->at;
    return act;
}

Bot::Act Bot::Wait(int frames) const {
    Act act;
    act.kind = Act::WAIT;
    act.frames = frames;
    return act;
}

// The first candidate this screen has not ignored.
Bot::Act Bot::Pick(const Screen& screen, const std::vector<const Tappable*>& candidates) {
    for (const Tappable* item : candidates)
        if (item && !Tried(screen, item->path)) return Tap(item);
    return Act{};
}

Bot::Act Bot::Monkey(const Screen& screen, bool allowBack) {
    if (allowBack && Random(8) == 0) {
        Act act;
        act.kind = Act::BACK;
        act.key = "back";
        return act;
    }
    if (screen.items.empty()) return Wait(kIdleFrames);
    return Tap(&screen.items[static_cast<size_t>(Random(static_cast<int>(screen.items.size())))]);
}

Bot::Act Bot::Anything(const Screen& screen, const std::set<std::string>& avoid) {
    std::vector<const Tappable*> choices;
    for (const Tappable& item : screen.items)
        if (!avoid.count(item.name) && !Tried(screen, item.path)) choices.push_back(&item);
    if (choices.empty()) return Act{};
    return Tap(choices[static_cast<size_t>(Random(static_cast<int>(choices.size())))]);
}

void Bot::Apply(const Act& act) {
    auto* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    lastKey_ = act.kind == Act::WAIT || act.kind == Act::NONE ? std::string() : act.key;
    switch (act.kind) {
        case Act::TAP:
            eng::log("[Autoplay] day %d scene %s: tap %s%s%s", lastTurn_, lastScene_.c_str(), act.key.c_str(),
                     act.said.empty() ? "" : " after: ", act.said.c_str());
            TimeInput([&] { dispatcher->dispatchTouch(eng::EventTouch::EventCode::BEGAN, 0, act.at); });
            touchDown_ = true;
            touchAt_ = act.at;
            waitFrames_ = kSettleFrames;
            break;
        case Act::BACK:
            eng::log("[Autoplay] day %d scene %s: back", lastTurn_, lastScene_.c_str());
            TimeInput([&] {
                dispatcher->dispatchKey(eng::EventKeyboard::KeyCode::KEY_BACK, true);
                dispatcher->dispatchKey(eng::EventKeyboard::KeyCode::KEY_BACK, false);
            });
            waitFrames_ = kSettleFrames;
            break;
        case Act::WAIT:
            waitFrames_ = std::max(1, act.frames);
            break;
        case Act::NONE:
            waitFrames_ = kIdleFrames;
            break;
    }
}

bool Bot::Tick() {
    const bool more = TickWork();
    frameCpuMark_ = CpuNow();
    return more;
}

bool Bot::TickWork() {
    if (finished_) return false;
    ++frames_;
    if (touchDown_) {
        // The finger lifts one frame after it went down, where it went down.
        touchDown_ = false;
        TimeInput([&] {
            eng::Director::getInstance()->getEventDispatcher()->dispatchTouch(
                eng::EventTouch::EventCode::ENDED, 0, touchAt_);
        });
        return true;
    }
    if (waitFrames_ > 0) {
        --waitFrames_;
        return true;
    }
    if (frames_ > options_.frameCap) {
        Finish("frame cap", "no end after " + std::to_string(frames_) + " frames");
        return false;
    }
    const Screen screen = Screen::Read();
    Track(screen);
    if (finished_) return false;
    if (!screen.scene || screen.sceneId == "fade") {
        waitFrames_ = kIdleFrames;
        return true;
    }
    if (screen.signature != lastSignature_) {
        sameSince_ = frames_;
        fallbacks_ = 0;
    } else if (!lastKey_.empty()) {
        // The last press changed nothing on this screen.
        ++ignored_[{screen.signature, lastKey_}];
    }
    lastSignature_ = screen.signature;
    // The last tower's twenty floors, its ending and the hall of fame all come on the last day.
    const long dayLimit = Asset("STAGE") == 6 ? kStuckDayFrames * 4 : kStuckDayFrames;
    if (started_ && frames_ - turnSince_ > dayLimit) {
        std::string seen;
        for (const Tappable& item : screen.items) seen += " [" + item.path + "]";
        for (const std::string& text : screen.texts) seen += " '" + text.substr(0, 40) + "'";
        eng::log("[Autoplay] the stuck screen:%s", seen.c_str());
        if (screen.scene)
            for (eng::Node* child : screen.scene->getChildren())
                if (auto* dungeon = dynamic_cast<Dungeon*>(child))
                    eng::log(
                        "[Autoplay] the stuck floor: mode %d, moving %d, box %d, page %d, battle %d, menu %d",
                        dungeon->GetMode(), dungeon->IsMoving(), dungeon->IsEventShown(),
                        dungeon->IsStoryShown(), dungeon->IsBattleShown(),
                        dungeon->GetMenuLayer() ? dungeon->GetMenuLayer()->GetMode() : -1);
        Finish("stuck", "day " + std::to_string(lastTurn_) + " did not end; scene " + screen.sceneId);
        return false;
    }

    if (ignored_.size() + taken_.size() > 200000) {
        ignored_.clear();
        taken_.clear();
    }
    Act act;
    if (options_.monkey > 0.0 && std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < options_.monkey)
        act = Monkey(screen, !IsScene(screen, "0") && !IsScene(screen, "6"));
    else
        act = Decide(screen);
    if (frames_ - sameSince_ > options_.decisionFrames) {
        // The screen has not changed for the whole budget: another way, then the back key, then
        // anything visible; the stuck check above ends the run if nothing helps.
        ++fallbacks_;
        sameSince_ = frames_;
        eng::log("[Autoplay] scene %s unchanged for %d frames (fallback %d)", screen.sceneId.c_str(),
                 options_.decisionFrames, fallbacks_);
        if (fallbacks_ % 3 == 2 && !IsScene(screen, "0")) {
            act = Act{};
            act.kind = Act::BACK;
            act.key = "back";
            // Out of a tower floor or a festival that no longer answers, the back key's question is
            // answered yes: the party goes home, the festival ends, and the day goes on.
            homeAsked_ =
                IsScene(screen, "3") || IsScene(screen, "8") || IsScene(screen, "9") || IsScene(screen, "13");
        } else {
            // Anything but the ways out of the run.
            act = Anything(screen, {"QUIT", "SYSTEM", "quit", "LOAD", "load_story", "new_story"});
        }
    }
    if (act.kind == Act::TAP || act.kind == Act::BACK) ++taken_[{screen.signature, act.key}];
    Apply(act);
    return true;
}

void Bot::AfterFrame() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    std::string id = scene ? eng::ScriptRunner::sceneId(scene) : std::string("none");
    if (dynamic_cast<eng::TransitionFade*>(scene)) id = "fade";
    // A frame that builds the next scene is counted apart from the scene's own frames.
    const bool own = id == frameScene_;
    auto& table = own ? result_.slowestFrame : result_.slowestSwitch;
    double& slowest = table[id];
    slowest = std::max(slowest, eng::Director::getInstance()->getLastWorkSeconds() + inputSeconds_);
    auto& cpuTable = own ? result_.slowestFrameCpu : result_.slowestSwitchCpu;
    double& slowestCpu = cpuTable[id];
    slowestCpu = std::max(slowestCpu, CpuNow() - frameCpuMark_ + inputCpu_);
    inputSeconds_ = inputCpu_ = 0.0;
    frameScene_ = id;
}

// ---------------------------------------------------------------- decisions

Bot::Act Bot::Decide(const Screen& screen) {
    if (options_.challenge) {
        Act own = Challenge(screen);
        if (own.kind != Act::NONE) return own;
    }
    Act act = Overlays(screen);
    if (act.kind != Act::NONE) return act;
    const std::string& id = screen.sceneId;
    if (id == "0")
        act = Title(screen);
    else if (id == "6")
        act = Town(screen);
    else if (id == "3")
        act = Tower(screen);
    else if (id == "10")
        act = FinalAnswer(screen);
    else if (id == "8" || id == "9" || id == "13")
        act = Festival(screen);
    else if (id == "4" || id == "5" || id == "7")
        act = Wait(kIdleFrames);
    else if (id == "15" && !options_.challenge)
        act = Anything(screen, {"back"});
    else
        act = Anything(screen, {"back", "quit", "cancel", "CANCEL"});
    if (act.kind == Act::NONE) act = Wait(kIdleFrames);
    return act;
}

// What covers a screen, in whatever scene: questions, story pages, battles, message boxes.
Bot::Act Bot::Overlays(const Screen& screen) {
    // The question to leave (the tower, the climb, the game) is answered yes only when the bot asked
    // it (going home, or its way out of a tower floor or a festival that stopped answering); one that
    // a stray back key brought up (random presses, the way out elsewhere) is taken back.
    if (const Tappable* leave = screen.Find("OK", "quit_question")) {
        const Tappable* stay = screen.Find("CANCEL", "quit_question");
        if (homeAsked_ || !stay) {
            homeAsked_ = false;
            return Tap(leave);
        }
        return Tap(stay);
    }
    std::vector<const Tappable*> order;
    // Every page is read: the skip question is answered no.
    order.push_back(screen.Find("CANCEL", "skip_question"));
    order.push_back(screen.Find("OK", "town_out_question"));
    order.push_back(screen.Find("howto_ok"));
    // A story's choice: either, as a player would.
    std::vector<const Tappable*> selects = screen.FindPrefix("select", "story_menu");
    if (!selects.empty())
        order.push_back(selects[static_cast<size_t>(Random(static_cast<int>(selects.size())))]);
    order.push_back(Random(6) == 0 ? screen.Find("no", "story_menu") : screen.Find("yes", "story_menu"));
    order.push_back(screen.Find("yes", "story_menu"));
    order.push_back(screen.Find("no", "story_menu"));
    order.push_back(screen.Find("continue", "story_menu"));
    // A battle: who fights, or who runs.
    {
        Act act = Pick(screen, order);
        if (act.kind != Act::NONE) return act;
        order.clear();
        act = Battle(screen);
        if (act.kind != Act::NONE) return act;
    }
    // The tower's way home is taken only by a worn-out party.
    if (const Tappable* no = screen.Find("NO", "event")) {
        const std::string home = GameState::getInstance()->GetSystemString("RETURN_TO_TOWN");
        if (!home.empty() && screen.ShowsText(home) && !PartyWorn()) order.push_back(no);
    }
    // Message boxes and the event prompts. A box with one answer is the only way on: it is pressed
    // however often the same box came up on the same screen (going to and fro over a toilet brings
    // its "nobody needs it" box back each time), so a circle is broken by the presses that led to it.
    for (const char* key : {"CLOSE", "OK"})
        if (const Tappable* only = screen.Find(key))
            if (!screen.Find("NO") && !screen.Find("CANCEL")) return Tap(only);
    for (const char* key : {"CLOSE", "OK", "YES"}) order.push_back(screen.Find(key));
    return Pick(screen, order);
}

// ---------------------------------------------------------------- a whole run

std::string Bot::SummaryLine() const {
    if (options_.challenge) return ChallengeSummary();
    std::string levels;
    for (int level : result_.levels) levels += (levels.empty() ? "" : "/") + std::to_string(level);
    char line[512];
    std::snprintf(
        line, sizeof line,
        "autoplay: seed %u %s, %d days, ending %s, levels %s, gold %d, floors %d climbs best %d, "
        "%.1f s (%ld frames)%s, %s: %s",
        options_.seed, options_.challenge ? "challenge" : "story", result_.days,
        result_.ending.empty() ? "none" : result_.ending.c_str(), levels.empty() ? "-" : levels.c_str(),
        result_.gold, result_.floorsClimbed, result_.bestFloor, result_.seconds, result_.frames,
        result_.resumedDay >= 0 ? (", resumed on day " + std::to_string(result_.resumedDay)).c_str() : "",
        result_.outcome.c_str(), result_.detail.c_str());
    return line;
}

int Bot::Run(eng::ApplicationProtocol& delegate, const Options& options) {
    eng::Application* app = eng::Application::getInstance();
    Bot bot(options);
    if (!delegate.applicationDidFinishLaunching()) {
        std::fprintf(stderr, "autoplay: the game did not start\n");
        return 1;
    }
    while (true) {
        if (!bot.Tick()) break;
        if (!app->runFrame()) {
            bot.Finish("quit", "the game ended its frame loop");
            break;
        }
        bot.AfterFrame();
    }
    delegate.applicationWillTerminate();
    if (!options.reportCsv.empty() || !options.reportPng.empty())
        bot.Report().Write(options.reportCsv, options.reportPng);
    for (const std::string& note : bot.GetResult().notes) std::printf("autoplay note: %s\n", note.c_str());
    std::printf("%s\n", bot.SummaryLine().c_str());
    std::fflush(stdout);
    return bot.GetResult().ok() ? 0 : 3;
}

}  // namespace autoplay
