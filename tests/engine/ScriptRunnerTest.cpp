/*
 * Runs short command scripts against a small scene and checks the exit code, the error text and
 * how often a button was pushed. SetUp builds the scene anew for each test, with a counter label
 * and a button whose callback raises pushes_ and writes it to the label, so a push shows both in
 * C++ and to the script. Taps reach the button through the engine's touch handling, so visibility
 * and layers in front decide whether they count.
 */
#include <gtest/gtest.h>

#include <string>

#include "EngineFixture.h"
#include "engine/core/EventListenerTouchOneByOne.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Layer.h"
#include "engine/core/Log.h"
#include "engine/core/ScriptRunner.h"
#include "engine/render/Label.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"

namespace {

class Script : public EngineTest {
protected:
    // A box with a counter label and an "ok" button that counts, behind a guard layer that can
    // be shown to swallow every touch.
    void SetUp() override {
        // The base setup comes first because scene_ is used right after it.
        EngineTest::SetUp();
        scene_->setName("main");
        auto* box = eng::Node::create();
        box->setName("box");
        scene_->addChild(box);
        auto* count = eng::Label::createWithSystemFont("0", "", 24);
        count->setName("count");
        count->setPosition(300, 600);
        box->addChild(count);
        // The callback writes the new count, so the label reads 1 after the first push and scripts
        // can check it with expect-text.
        auto* ok =
            eng::MenuItem::create([this, count](eng::Ref*) { count->setString(std::to_string(++pushes_)); });
        ok->setName("ok");
        ok->setContentSize(eng::Size(120, 60));
        ok->setPosition(400, 300);
        auto* label = eng::Label::createWithSystemFont("OK", "", 24);
        label->setPosition(60, 30);
        ok->addChild(label);
        auto* menu = eng::Menu::create(ok, nullptr);
        // With the menu and box at the origin, the item's position is also its place in the scene,
        // which is why tapping 400 300 hits it.
        menu->setPosition(eng::Vec2::ZERO);
        box->addChild(menu);
    }

    // Gives 0 for a script that ran through and 1 for one that failed. The runner ends with this
    // call, so its message is kept in error_.
    int run(const std::string& text) {
        eng::ScriptRunner runner;
        runner.loadText(text);
        int code = runner.runToEnd();
        error_ = runner.getError();
        return code;
    }

    int pushes_ = 0;
    std::string error_;
};

TEST_F(Script, TapsAButtonByNameAndChecksTexts) {
    std::string dump = temp_.path() + "tree.json";
    std::string shot = temp_.path() + "s.png";
    // One tap by path and one by coordinates make two pushes. The item named ok is no label
    // itself, so its text is read from the label beneath it.
    EXPECT_EQ(run("# a comment\n"
                  "expect-scene main\n"
                  "tap box/ok\n"
                  "wait 0.1\n"
                  "tap 400 300\n"
                  "frames 2\n"
                  "expect-text count 2\n"
                  "expect-text ok OK\n"
                  "shot " +
                  shot +
                  "\n"
                  "dump " +
                  dump + "\n"),
              0)
        << error_;
    EXPECT_EQ(pushes_, 2);
    EXPECT_TRUE(eng::FileUtils::getInstance()->isFileExist(shot));
    std::string tree = eng::FileUtils::getInstance()->getStringFromFile(dump);
    EXPECT_NE(tree.find("\"name\" : \"ok\""), std::string::npos) << tree;
    EXPECT_NE(tree.find("\"text\" : \"2\""), std::string::npos);
}

TEST_F(Script, FailuresSayWhatWasSeen) {
    eng::LogCapture capture;
    struct Case {
        const char* script;
        const char* seen;
    } cases[] = {
        {"expect-text count 5\n", "shows '0', expected '5'"},
        {"expect-scene town\n", "the running scene is 'main'"},
        {"tap box/missing\n", "no node 'box/missing'"},
        {"wait soon\n", "expected one number"},
        {"jump\n", "unknown command"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.script), 1) << c.script;
        EXPECT_NE(error_.find(c.seen), std::string::npos) << error_;
    }
    // The scene ID comes from the game's hook when it sets one; quit ends the run early.
    eng::ScriptRunner::setSceneIdHook([](eng::Scene*) { return std::string("6"); });
    // The last line would fail if it ran, so a result of 0 proves that quit stopped the script.
    EXPECT_EQ(run("expect-scene 6\nquit\nexpect-scene 7\n"), 0) << error_;
    // The hook is static and would outlive this test, so it is taken out again.
    eng::ScriptRunner::setSceneIdHook(nullptr);
    EXPECT_EQ(pushes_, 0);
}

TEST_F(Script, TapsGoThroughTheRealInputPath) {
    // A hidden item cannot be tapped, and a swallowing layer in front takes the tap.
    auto* ok = eng::ScriptRunner::findNode("ok");
    ASSERT_NE(ok, nullptr);
    ok->setVisible(false);
    // The script succeeds though nothing was pushed: a tap fails only when its node cannot be
    // found, not when the touch has no effect.
    EXPECT_EQ(run("tap ok\nframes 1\n"), 0);
    EXPECT_EQ(pushes_, 0);
    ok->setVisible(true);
    auto* guard = eng::Layer::create();
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch, which a swallowing listener then keeps from those behind
    // it.
    listener->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, guard);
    // The order of 100 puts the guard in front of the box, and its listener's priority follows
    // that drawing order.
    scene_->addChild(guard, 100);
    EXPECT_EQ(run("tap ok\nframes 1\n"), 0);
    EXPECT_EQ(pushes_, 0);
    // Takes the guard away with its listener, so the same script now reaches the button.
    guard->removeFromParent();
    EXPECT_EQ(run("tap ok\nframes 1\n"), 0);
    EXPECT_EQ(pushes_, 1);
}

}  // namespace
