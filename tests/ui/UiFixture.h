#pragma once

#include <gtest/gtest.h>

#include "catalog/GameSetting.h"
#include "engine/core/Application.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteFrameCache.h"
#include "frame/core/GameState.h"
#include "support/TestPaths.h"

namespace uitest {

// Boots the engine headless on the built assets once per test program, with the English catalog
// and the shared atlases loaded. Every test builds under its own root layer in the running scene,
// so actions, timers and touches behave as in the game.
class UiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static bool booted = false;
        if (booted) return;
        booted = true;
        static test::TempDir writable;
        eng::ApplicationOptions options;
        options.backend = "headless";
        options.searchPaths = {test::AssetDir()};
        options.writablePath = writable.path();
        options.logToFile = false;
        ASSERT_TRUE(eng::Application::getInstance()->init(options));
        GameSetting::getInstance()->ReadLanguageTable();
        GameSetting::getInstance()->SetLanguage(GameSetting::LANGUAGE_ENGLISH);
        GameState* state = GameState::getInstance();
        state->Init();
        for (const char* key : {"UI_PLIST", "CHARACTER_PLIST"}) {
            eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(state->GetResourcePath(key));
        }
        eng::Director::getInstance()->runWithScene(eng::Scene::create());
        Step(1);
    }

    void SetUp() override {
        root_ = eng::Layer::create();
        root_->retain();
        eng::Director::getInstance()->getRunningScene()->addChild(root_);
    }

    void TearDown() override {
        root_->removeFromParent();
        root_->release();
        Step(1);
    }

    static void Step(int frames = 1) { eng::Application::getInstance()->stepFrames(frames); }

    // A touch that begins and ends on the node's centre, through the real input path.
    static void Tap(const eng::Node* node) {
        const eng::Size size = node->getContentSize();
        TapAt(node->convertToWorldSpace(eng::Vec2(size.width * 0.5f, size.height * 0.5f)));
    }
    static void TapAt(const eng::Vec2& world) {
        eng::EventDispatcher* dispatcher = eng::Director::getInstance()->getEventDispatcher();
        dispatcher->dispatchTouch(eng::EventTouch::EventCode::BEGAN, 0, world);
        dispatcher->dispatchTouch(eng::EventTouch::EventCode::ENDED, 0, world);
        Step(1);
    }

    static eng::Size Visible() { return eng::Director::getInstance()->getVisibleSize(); }

    eng::Layer* root_ = nullptr;
};

}  // namespace uitest
