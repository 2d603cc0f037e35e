/*
 * Drives the program from a text script, for tests. loadText turns the text into command lines,
 * and tick runs them one after another until a command needs frames to pass. Before taking new
 * lines, tick settles what earlier ones left open, in this order: the finger to lift, frames to
 * count down, a screenshot that failed, a file to wait for. Commands reach nodes by path through
 * findNode, starting at the scene CurrentScene picks. A failing command ends the run through fail,
 * and runToEnd alternates tick with frames and returns an exit code.
 */
#include "engine/core/ScriptRunner.h"

#include <json/json.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <sstream>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TransitionFade.h"
#include "engine/platform/Platform.h"
#include "engine/render/Label.h"
#include "engine/render/MenuItem.h"

namespace eng {

namespace {

// The hook lives in a function-local static, so it is built on first use and can be set at any
// point of start-up.
ScriptRunner::SceneIdHook& Hook() {
    static ScriptRunner::SceneIdHook hook;
    return hook;
}

// Nodes a tap or a look-up should see: during a fade, the scene coming in.
Scene* CurrentScene() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (auto* fade = dynamic_cast<TransitionFade*>(scene)) return fade->getInScene();
    return scene;
}

// Empty parts are dropped, so "/a//b" split at '/' gives a and b, and repeated spaces between
// arguments do no harm.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        if (!part.empty()) parts.push_back(part);
    return parts;
}

// Breadth-first, front-most (last drawn) first among siblings.
Node* FindBelow(Node* root, const std::string& name) {
    std::deque<Node*> queue{root};
    while (!queue.empty()) {
        Node* node = queue.front();
        queue.pop_front();
        // The reverse walk below finds the front-most sibling just when the children are in draw
        // order, and sorting is otherwise put off until drawing. Of two siblings with the same
        // name at z 0 and z 5, the one at 5 is returned.
        node->sortAllChildren();
        const auto& children = node->getChildren().data();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if ((*it)->getName() == name) return *it;
            queue.push_back(*it);
        }
    }
    return nullptr;
}

// The whole text must be a number: "12px" stops at the p and is refused. Empty text needs its own
// test, because strtof then also ends on the terminating zero. `out` is overwritten even when the
// answer is false.
bool ParseFloat(const std::string& text, float& out) {
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    return end && *end == '\0' && !text.empty();
}

// Writes the node's own values, not the cascaded ones, with the position in the parent's space.
// Children are sorted first, so they appear in draw order, back to front; "text", "enabled" and
// "children" are present just where they apply.
Json::Value DumpNode(Node* node) {
    Json::Value value(Json::objectValue);
    value["type"] = node->getDescription();
    value["name"] = node->getName();
    value["tag"] = node->getTag();
    value["x"] = node->getPosition().x;
    value["y"] = node->getPosition().y;
    value["width"] = node->getContentSize().width;
    value["height"] = node->getContentSize().height;
    value["visible"] = node->isVisible();
    value["opacity"] = node->getOpacity();
    if (auto* label = dynamic_cast<Label*>(node)) value["text"] = label->getString();
    if (auto* item = dynamic_cast<MenuItem*>(node)) value["enabled"] = item->isEnabled();
    node->sortAllChildren();
    if (node->getChildrenCount() > 0) {
        Json::Value children(Json::arrayValue);
        for (Node* child : node->getChildren()) children.append(DumpNode(child));
        value["children"] = children;
    }
    return value;
}

}  // namespace

void ScriptRunner::setSceneIdHook(SceneIdHook hook) {
    Hook() = std::move(hook);
}

std::string ScriptRunner::sceneId(Scene* scene) {
    if (!scene) return "";
    // A hook takes precedence over the node's name, so expect-scene and the failure messages then
    // use the hook's ids.
    if (Hook()) return Hook()(scene);
    return scene->getName();
}

bool ScriptRunner::loadFile(const std::string& path) {
    std::string text = FileUtils::getInstance()->getStringFromFile(path);
    // An empty file is treated like one that cannot be read.
    if (text.empty()) {
        log("Cannot open file : %s", path.c_str());
        return false;
    }
    loadText(text);
    return true;
}

void ScriptRunner::loadText(const std::string& text) {
    lines_.clear();
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        // Blank lines and lines starting with # are skipped. Leading blanks go but trailing ones
        // stay: "  tap 10 20" with a carriage return is stored as "tap 10 20".
        if (first == std::string::npos || line[first] == '#') continue;
        lines_.push_back(line.substr(first));
    }
    next_ = 0;
    // A fresh object rather than a cleared one: a screenshot callback left from an earlier script
    // still holds the old result and cannot fail this script.
    shotResult_ = std::make_shared<ShotResult>();
    waitFile_.clear();
    waitFrames_ = pendingTouchEnd_ = 0;
    finished_ = failed_ = quit_ = false;
    error_.clear();
}

// Each name is looked up at any depth below the previous match, so "panel/ok" finds the first
// panel and then an ok somewhere under it. There is no going back to try a second panel. An empty
// path gives the scene itself.
Node* ScriptRunner::findNode(const std::string& path) {
    Node* node = CurrentScene();
    for (const std::string& name : Split(path, '/')) {
        if (!node) return nullptr;
        node = FindBelow(node, name);
    }
    return node;
}

// Takes the text of the nearest label, breadth first, counting the node itself; thus a button can
// be named in a script and its caption read. `text` is left alone when there is no label.
bool ScriptRunner::findText(Node* node, std::string& text) {
    if (!node) return false;
    std::deque<Node*> queue{node};
    while (!queue.empty()) {
        Node* current = queue.front();
        queue.pop_front();
        if (auto* label = dynamic_cast<Label*>(current)) {
            text = label->getString();
            return true;
        }
        for (Node* child : current->getChildren()) queue.push_back(child);
    }
    return false;
}

std::string ScriptRunner::dumpTree(Node* node) {
    if (!node) return "null";
    Json::StreamWriterBuilder builder;
    builder["indentation"] = " ";
    return Json::writeString(builder, DumpNode(node));
}

// Tests call this between frames, so the touch begins and ends at once.
void ScriptRunner::tapAt(float x, float y) {
    Director* director = Director::getInstance();
    // Script coordinates count from the visible area's corner, so the origin is added to get the
    // point to dispatch.
    Vec2 point = director->getVisibleOrigin() + Vec2(x, y);
    director->getEventDispatcher()->dispatchTouch(EventTouch::EventCode::BEGAN, 0, point);
    director->getEventDispatcher()->dispatchTouch(EventTouch::EventCode::ENDED, 0, point);
}

// Returns false so that a command can end with `return fail(...)`; tick passes that on, and
// finished_ makes later ticks return at once.
bool ScriptRunner::fail(const std::string& message) {
    failed_ = true;
    finished_ = true;
    error_ = message;
    std::fprintf(stderr, "script: %s\n", message.c_str());
    log("[Script] %s", message.c_str());
    return false;
}

// Called once before each frame; true means a frame should run and tick be called again, false
// that the script is over, whether done, quit or failed.
bool ScriptRunner::tick() {
    if (finished_) return false;
    Director* director = Director::getInstance();
    // Returning here gives the lifted finger a frame of its own, so a tap takes two frames before
    // the next command.
    if (pendingTouchEnd_) {
        // The finger lifts one frame after it went down, where it went down.
        pendingTouchEnd_ = 0;
        director->getEventDispatcher()->dispatchTouch(EventTouch::EventCode::ENDED, 0,
                                                      Vec2(touchX_, touchY_));
        return true;
    }
    if (waitFrames_ > 0) {
        --waitFrames_;
        return true;
    }
    // A screenshot is written after its command has returned, so the failure is picked up here on
    // a later tick.
    if (!shotResult_->failed.empty()) return fail("shot: cannot write " + shotResult_->failed);
    if (!waitFile_.empty()) {
        if (!FileUtils::getInstance()->isFileExist(waitFile_)) {
            // Looks once per tick: with waitFileFrames_ at 3, the third look without the file
            // fails the script.
            if (--waitFileFrames_ > 0) return true;
            return fail("wait-file: no " + waitFile_ + " in time");
        }
        waitFile_.clear();
    }
    // The first scene enters on the first frame; commands wait for it.
    if (!director->getRunningScene()) return true;
    while (next_ < lines_.size()) {
        const std::string& line = lines_[next_++];
        if (!execute(line)) return false;
        if (quit_) {
            finished_ = true;
            return false;
        }
        // The frame about to run counts as the first one waited. After "frames 3" the counter goes
        // to 2 here and two more ticks bring it to 0, so the next command runs after exactly three
        // frames; "frames 0" goes straight on.
        if (waitFrames_ > 0 || pendingTouchEnd_) {
            if (waitFrames_ > 0) --waitFrames_;
            return true;
        }
    }
    finished_ = true;
    return false;
}

bool ScriptRunner::execute(const std::string& line) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    std::string rest;
    std::getline(in, rest);
    size_t first = rest.find_first_not_of(' ');
    // `rest` keeps its inner spaces, so file names, node names and expected texts may contain
    // them; `args` is the same text cut at spaces.
    rest = first == std::string::npos ? "" : rest.substr(first);
    std::vector<std::string> args = Split(rest, ' ');
    Director* director = Director::getInstance();
    Scene* scene = CurrentScene();

    if (command == "tap") {
        float x = 0, y = 0;
        Vec2 point;
        // Two numbers are a point in the visible area; anything else is taken whole as a node
        // path, and the tap goes to the middle of that node's content.
        if (args.size() == 2 && ParseFloat(args[0], x) && ParseFloat(args[1], y)) {
            point = director->getVisibleOrigin() + Vec2(x, y);
        } else {
            Node* node = findNode(rest);
            if (!node) return fail("tap: no node '" + rest + "' in scene '" + sceneId(scene) + "'");
            const Size& size = node->getContentSize();
            point = node->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.5f));
        }
        // The point is kept because the node may have moved or gone by the time the finger lifts.
        touchX_ = point.x;
        touchY_ = point.y;
        director->getEventDispatcher()->dispatchTouch(EventTouch::EventCode::BEGAN, 0, point);
        pendingTouchEnd_ = 1;
        return true;
    }
    if (command == "back") {
        director->getEventDispatcher()->dispatchKey(EventKeyboard::KeyCode::KEY_BACK, true);
        director->getEventDispatcher()->dispatchKey(EventKeyboard::KeyCode::KEY_BACK, false);
        // One frame passes so that what the key set off can take effect before the next command.
        waitFrames_ = 1;
        return true;
    }
    if (command == "wait" || command == "frames") {
        float amount = 0;
        if (args.size() != 1 || !ParseFloat(args[0], amount) || amount < 0 || amount > 1e6f)
            return fail(command + ": expected one number, got '" + rest + "'");
        // Seconds become frames of the clock that runs: the fixed step headless, else the frame interval.
        Platform* platform = Application::getInstance()->getPlatform();
        double step = platform && platform->isHeadless() ? Application::getInstance()->getOptions().fixedStep
                                                         : director->getAnimationInterval();
        // Adding 0.5 rounds to the nearest frame: 0.25 s at a step of 0.05 gives 5. The limit of
        // 1e6 keeps the count inside an int at usual steps; at 1/60 s it is 6e7.
        waitFrames_ = command == "frames" ? static_cast<int>(amount) : static_cast<int>(amount / step + 0.5);
        return true;
    }
    if (command == "wait-file") {
        // Another program's answer (the windowed test's read-back of the window).
        float seconds = 0;
        if (args.size() != 2 || args[0].empty() || !ParseFloat(args[1], seconds) || seconds <= 0 ||
            seconds > 1e6f)
            return fail("wait-file: expected a file and a number of seconds, got '" + rest + "'");
        Platform* platform = Application::getInstance()->getPlatform();
        double step = platform && platform->isHeadless() ? Application::getInstance()->getOptions().fixedStep
                                                         : director->getAnimationInterval();
        waitFile_ = args[0];
        // At least one look at the file is made, even when the time is shorter than half a frame.
        waitFileFrames_ = std::max(1, static_cast<int>(seconds / step + 0.5));
        waitFrames_ = 1;
        return true;
    }
    if (command == "shot") {
        if (rest.empty()) return fail("shot: no file name");
        // The file holds the frame drawn next, exactly as it is then shown; the script goes on
        // once that frame has passed.
        auto result = shotResult_;
        director->requestScreenshot(rest, [result](bool written, const std::string& path) {
            if (!written && result->failed.empty()) result->failed = path;
        });
        waitFrames_ = 1;
        return true;
    }
    if (command == "pause" || command == "resume") {
        // Time stops (or goes on) for actions and timers; frames are still drawn and shown.
        if (command == "pause")
            director->pause();
        else
            director->resume();
        return true;
    }
    if (command == "expect-music") {
        AudioEngine* audio = AudioEngine::getInstance();
        const std::string& playing = audio->getCurrentMusic();
        // Both the name and the playing state must match; the message adds "(not playing)" when a
        // track is set but stopped.
        if (playing != rest || !audio->isMusicPlaying())
            return fail("expect-music: expected '" + rest + "' playing, the music is '" + playing + "'" +
                        (playing.empty() || audio->isMusicPlaying() ? "" : " (not playing)"));
        // On a sound device the track must really run: the mixer's position moves on.
        if (!audio->isSilent() && !(audio->getMusicPosition() > 0.0))
            return fail("expect-music: '" + rest + "' does not advance on the " + audio->getBackendName() +
                        " device");
        log("[Script] music '%s' plays on the %s backend (%.2f s in)", rest.c_str(), audio->getBackendName(),
            audio->getMusicPosition());
        return true;
    }
    if (command == "expect-scene") {
        std::string seen = sceneId(scene);
        if (seen != rest)
            return fail("expect-scene: expected '" + rest + "', the running scene is '" + seen + "'");
        return true;
    }
    if (command == "expect-text") {
        // The first space ends the path, so the path itself cannot contain one. "menu/title Hello
        // there" looks up menu/title and expects "Hello there"; with no space the expected text is
        // empty.
        size_t space = rest.find(' ');
        std::string path = rest.substr(0, space);
        std::string expected = space == std::string::npos ? "" : rest.substr(space + 1);
        Node* node = findNode(path);
        if (!node) return fail("expect-text: no node '" + path + "' in scene '" + sceneId(scene) + "'");
        std::string seen;
        if (!findText(node, seen)) return fail("expect-text: node '" + path + "' shows no text");
        if (seen != expected)
            return fail("expect-text: '" + path + "' shows '" + seen + "', expected '" + expected + "'");
        return true;
    }
    if (command == "dump") {
        if (rest.empty()) return fail("dump: no file name");
        if (!FileUtils::getInstance()->writeFileSynced(rest, dumpTree(scene) + "\n"))
            return fail("dump: cannot write " + rest);
        return true;
    }
    if (command == "quit") {
        // tick sees the flag after this command returns and ends the script without a failure,
        // leaving later lines unread.
        quit_ = true;
        return true;
    }
    return fail("unknown command '" + line + "'");
}

int ScriptRunner::runToEnd() {
    Application* app = Application::getInstance();
    Director* director = Director::getInstance();
    // tick comes before the frame, so input from a command is already dispatched when that frame
    // is stepped. Without an initialised application the Director is stepped directly, by one
    // animation interval at a time.
    while (tick()) {
        if (app->isInitialized()) {
            if (!app->runFrame()) break;
        } else {
            director->mainLoop(static_cast<float>(director->getAnimationInterval()));
        }
    }
    return failed_ ? 1 : 0;
}

}  // namespace eng
