/*
 * Starts the engine and the game for a test and drives them through their process-wide singletons,
 * so two harnesses alive at once would share one game. The engine must be initialised before the
 * delegate launches. Waits, taps and the back key all go through Frames, which steps the
 * application.
 */
#include "support/GameHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "catalog/GameSystemBase.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/ScriptRunner.h"
#include "frame/AppDelegate.h"
#include "frame/SceneManager.h"
#include "system/service/MainThread.h"

namespace test {

namespace {
// The delegate outlives the harness that made it: it stays until the next harness assigns a new
// one, which is built before the old one is destroyed.
std::unique_ptr<AppDelegate>& Delegate() {
    static std::unique_ptr<AppDelegate> delegate;
    return delegate;
}
}  // namespace

GameHarness::GameHarness() : GameHarness(Options{}) {}

// The log capture is created first, so messages from the whole boot are held for the destructor's
// scan.
GameHarness::GameHarness(const Options& options) : log_(std::make_unique<eng::LogCapture>()) {
    eng::ApplicationOptions o;
    o.backend = "headless";
    o.writablePath = dir_.path();
    o.searchPaths = {AssetDir()};
    o.logToFile = false;
    o.width = options.width;
    o.height = options.height;
    auto* app = eng::Application::getInstance();
    // On failure ok_ stays false and no delegate is made, so a test has to check ok() before
    // anything else.
    if (!app->init(o)) return;
    eng::ScriptRunner::setSceneIdHook([](eng::Scene* scene) { return SceneManager::SceneIdOf(scene); });
    AppDelegate::Options a;
    // A fixed seed keeps random choices the same from run to run.
    a.seeded = true;
    a.seed = 1;
    a.language = options.language;
    a.ads = options.houseAds ? "house" : "none";
    a.scene = options.scene;
    a.sceneParameters = options.sceneParameters;
    Delegate() = std::make_unique<AppDelegate>(a);
    ok_ = Delegate()->applicationDidFinishLaunching();
    if (ok_) Frames(1);
}

// Work still queued for the main thread runs before the scan, so its log lines count too. The
// temporary folder goes only after this body, when the members are destroyed.
GameHarness::~GameHarness() {
    eng::Application::getInstance()->shutdown();
    MainThread::Drain();
    for (const auto& line : log_->lines())
        if (line.find(kMissingKeyLog) != std::string::npos)
            ADD_FAILURE() << "the game asked for a key the data lacks: " << line;
}

void GameHarness::Frames(int count) {
    eng::Application::getInstance()->stepFrames(count);
}

void GameHarness::Seconds(float seconds) {
    const float step = eng::Application::getInstance()->getOptions().fixedStep;
    // Rounds up so at least the asked time passes: with a step of 0.25, 0.6 seconds gives 2.4 and
    // so 3 frames.
    Frames(static_cast<int>(std::ceil(seconds / step)));
}

eng::Scene* GameHarness::Running() const {
    return eng::Director::getInstance()->getRunningScene();
}

std::string GameHarness::SceneId() const {
    return SceneManager::SceneIdOf(Running());
}

bool GameHarness::WaitForScene(const std::string& id, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (SceneId() == id) return true;
        Frames(1);
    }
    // The loop checks before each step, so the result of the last frame still has to be looked at
    // here.
    return SceneId() == id;
}

eng::Node* GameHarness::Find(const std::string& path) const {
    return eng::ScriptRunner::findNode(path);
}

bool GameHarness::Tap(const std::string& path) {
    eng::Node* node = Find(path);
    // A node without a parent, such as the scene itself, cannot be tapped, since its box is
    // converted through the parent's space.
    if (!node || !node->getParent()) return false;
    const eng::Rect box = node->getBoundingBox();
    const eng::Vec2 centre(box.getMidX(), box.getMidY());
    const eng::Vec2 world = node->getParent()->convertToWorldSpace(centre);
    const eng::Vec2 origin = eng::Director::getInstance()->getVisibleOrigin();
    TapAt(world.x - origin.x, world.y - origin.y);
    // True means the tap was sent, not that something reacted to it.
    return true;
}

void GameHarness::TapAt(float x, float y) {
    eng::ScriptRunner::tapAt(x, y);
    Frames(2);
}

void GameHarness::Back() {
    auto* d = eng::Director::getInstance()->getEventDispatcher();
    d->dispatchKey(eng::EventKeyboard::KeyCode::KEY_BACK, true);
    d->dispatchKey(eng::EventKeyboard::KeyCode::KEY_BACK, false);
    Frames(1);
}

std::string GameHarness::Text(const std::string& path) const {
    std::string text;
    eng::Node* node = Find(path);
    if (node) eng::ScriptRunner::findText(node, text);
    return text;
}

bool GameHarness::Shot(const std::string& file) {
    return eng::Director::getInstance()->saveScreenshot(file);
}

}  // namespace test
