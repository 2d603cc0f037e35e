#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/String.h"
#include "frame/LogoScene.h"
#include "frame/SceneManager.h"
#include "frame/core/GameProtocol.h"
#include "frame/core/GameState.h"
#include "frame/scene/SceneBase.h"
#include "support/TestPaths.h"
#include "ui/CustomMessageBox.h"
#include "ui/TouchBlockLayer.h"

namespace {
// A scene whose back destination is counted.
class CountingScene : public SceneBase {
public:
    static CountingScene* create() { return eng::CreateAutoreleased<CountingScene>(); }
    // Counts the call and stays where it is, so the test can tell how often the way back was
    // taken.
    void MoveToBackScene() override { ++backs; }
    int backs = 0;
};

class SceneSwitch : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        eng::FileUtils::getInstance()->setSearchPaths({test::AssetDir()});
        eng::Log::SetQuiet(true);
        // The search path has to be set before this call, since the catalog and atlases are found
        // through it.
        LogoScene::LoadGame();  // the catalog and the shared atlases, as at launch
        eng::Log::SetQuiet(false);
    }
    void SetUp() override {
        eng::Director::getInstance()->reset();
        eng::Log::SetQuiet(true);
        SceneManager::SetFactory(90, [](const Json::Value&) { return eng::Scene::create(); });
    }
    void TearDown() override {
        // Factories are registered statically and would outlive the test, so an empty one takes
        // the entry out again.
        SceneManager::SetFactory(90, {});
        eng::Director::getInstance()->reset();
        eng::Log::SetQuiet(false);
    }
    static void Frame() { eng::Director::getInstance()->mainLoop(1.0f / 60.0f); }
};
}  // namespace

TEST_F(SceneSwitch, UnknownScenesLogAndKeepTheRunningScene) {
    GameState* state = GameState::getInstance();
    state->NextScene(90);
    Frame();
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(SceneManager::SceneIdOf(running), "90");

    // A scene whose build fails sees the old scene's atlases released, and the scene that stays
    // gets them back.
    bool releasedBeforeBuild = false;
    // The factory captures locals by reference, so it must be removed before the test returns, as
    // the last line does.
    SceneManager::SetFactory(91, [&](const Json::Value&) -> eng::Scene* {
        releasedBeforeBuild = state->GetLoadedSpriteSheets().empty();
        return nullptr;
    });
    // The first three ids have no factory set here, while 91 has one that returns nullptr. Both
    // kinds of failure must end the same way.
    for (int id : {2, 16, -1, 91}) {
        // Loaded again in each round so that there is a sheet to release and restore; with an
        // empty set the comparison below would prove little.
        state->LoadSpriteFrame("images/none.plist");
        eng::LogCapture log;
        EXPECT_FALSE(state->NextScene(id)) << id;
        Frame();
        EXPECT_TRUE(log.contains("Scene create Failed!")) << id;
        EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), running) << id;
        EXPECT_EQ(state->GetLoadedSpriteSheets(), std::set<std::string>{"images/none.plist"})
            << "kept, scene " << id;
    }
    EXPECT_TRUE(releasedBeforeBuild);
    SceneManager::SetFactory(91, {});
}

TEST_F(SceneSwitch, TouchGuardCoversTheOutgoingSceneAndFadeWraps) {
    GameState* state = GameState::getInstance();
    state->NextScene(90);
    Frame();
    eng::Scene* first = eng::Director::getInstance()->getRunningScene();
    // Kept alive past the switch. Otherwise the scene could be freed and a new one could get the
    // same address, which would spoil the pointer comparison below.
    first->retain();
    state->NextScene(90);
    bool guarded = false;
    // Looked for before the next Frame, while the first scene is still the one on screen. Name and
    // z order must both match.
    for (auto* child : first->getChildren())
        if (child->getName() == SceneManagerBase::kGuardName &&
            child->getLocalZOrder() == SceneManagerBase::kGuardZ)
            guarded = true;
    EXPECT_TRUE(guarded);
    Frame();
    EXPECT_NE(eng::Director::getInstance()->getRunningScene(), first);
    first->release();

    eng::LogCapture log;
    // Scene 90 itself can be built, so the refusal comes from the effect number 7.
    EXPECT_FALSE(state->GetSceneManager()->NextScene(90, Json::Value(), 7, 0.5f));
    EXPECT_TRUE(log.contains("Scene Replace Effect create Failed!"));
    EXPECT_NE(state->GetSceneManager()->GetNextScene(90, Json::Value(), SceneManagerBase::EFFECT_FADE, 0.5f),
              nullptr);
}

TEST_F(SceneSwitch, PopWithoutAPushDoesNothing) {
    GameState* state = GameState::getInstance();
    state->NextScene(90);
    Frame();
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    // Nothing was pushed, so the only scene must survive; the pop further down has a push to undo.
    state->PopScene();
    Frame();
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), running);
    state->PushScene(90);
    Frame();
    EXPECT_EQ(state->GetSceneManager()->GetPushCount(), 1);
    state->PopScene();
    Frame();
    EXPECT_EQ(state->GetSceneManager()->GetPushCount(), 0);
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), running);
}

TEST_F(SceneSwitch, BackKeyShowsOneQuitQuestionUntilCancelled) {
    auto* scene = eng::Scene::create();
    auto* layer = CountingScene::create();
    ASSERT_NE(layer, nullptr);
    scene->addChild(layer);
    eng::Director::getInstance()->runWithScene(scene);
    Frame();
    auto boxes = [&] {
        int n = 0;
        for (auto* child : layer->getChildren())
            if (dynamic_cast<CustomMessageBox*>(child)) ++n;
        return n;
    };
    auto* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    auto back = [&] {
        dispatcher->dispatchKey(eng::EventKeyboard::KeyCode::KEY_BACK, true);
        dispatcher->dispatchKey(eng::EventKeyboard::KeyCode::KEY_BACK, false);
        Frame();
    };
    back();
    // The question is still open at the second press, and a second box must not be stacked on it.
    back();
    EXPECT_EQ(boxes(), 1);
    EXPECT_TRUE(layer->IsPopup());
    // The answers are sent straight to the layer instead of tapping the box. A final count of 1
    // shows that OK went back and CANCEL did not.
    layer->doNotification(eng::String::create("CANCEL"));
    EXPECT_FALSE(layer->IsPopup());
    layer->doNotification(eng::String::create("OK"));
    EXPECT_EQ(layer->backs, 1);
}

TEST(GameProtocol, ColumnAndRowCentres) {
    eng::Director::getInstance()->setFrameSize(eng::Size(1136, 852));
    eng::Director::getInstance()->setDesignResolutionSize(1136, 852, eng::ResolutionPolicy::SHOW_ALL);
    GameProtocol p;
    // The centre of part i of n is length * (2i - 1) / (2n). The vertical calls run along the 1136
    // side: 1136 / 6 = 189.333 for the first of three and 1136 * 5 / 6 = 946.667 for the third.
    // The horizontal ones run along 852.
    EXPECT_NEAR(p.GetVerticalPosition(1, 3), 189.333f, 0.01f);
    EXPECT_NEAR(p.GetVerticalPosition(3, 3), 946.667f, 0.01f);
    EXPECT_EQ(p.GetVerticalPosition(1, 0), 0.0f);
    EXPECT_NEAR(p.GetHorizontalPosition(2, 4), 852.0f * 3 / 8, 0.01f);
    auto* node = eng::Node::create();
    node->setContentSize(eng::Size(100, 40));
    node->setScale(2.0f);
    // With a node, half its scaled size is taken off: 100 * 2 / 2 = 100 here, and 40 * 2 / 2 = 40
    // from 852 / 4 = 213 below. A null node takes nothing off, and a count of zero or less gives
    // 0.
    EXPECT_NEAR(p.GetVerticalPosition(node, 1, 3), 189.333f - 100.0f, 0.01f);
    EXPECT_NEAR(p.GetHorizontalPosition(node, 1, 2), 213.0f - 40.0f, 0.01f);
    EXPECT_EQ(p.GetHorizontalPosition(node, 1, -1), 0.0f);
    EXPECT_NEAR(p.GetVerticalPosition(nullptr, 1, 3), 189.333f, 0.01f);
}

TEST(GameState, SaveSlotNames) {
    GameState* state = GameState::getInstance();
    state->SetSaveSlot(99);
    EXPECT_EQ(state->GetSaveFilename(), "game99.sav");
    // GameState is shared by the whole process, so the slot stays at 0 for whatever test runs
    // next.
    state->SetSaveSlot(0);
    EXPECT_EQ(state->GetSaveFilename(), "game0.sav");
    // A missing key is no error: the lookups give an empty string or a resource that is not a
    // frame.
    EXPECT_EQ(state->GetSystemString("NO_SUCH_KEY_ANYWHERE"), "");
    EXPECT_FALSE(state->GetResource("NO_SUCH_KEY_ANYWHERE").isFrame);
    EXPECT_EQ(state->GetResourcePath("NO_SUCH_KEY_ANYWHERE"), "");
}
