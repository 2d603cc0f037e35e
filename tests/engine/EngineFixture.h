/*
 * Starts the engine's shared application without a window, puts an empty scene on stage, and lets
 * a test advance it frame by frame or send it touches. The helpers reach the engine through its
 * singletons, so they are for use between SetUp and TearDown.
 */
#pragma once

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "support/TestPaths.h"

// Boots the engine headless on a fresh writable folder with the build's assets, and takes it
// down again after the test.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::ApplicationOptions options;
        options.backend = "headless";
        options.writablePath = temp_.path();
        options.searchPaths = {test::AssetDir()};
        options.logToFile = false;
        ASSERT_TRUE(eng::Application::getInstance()->init(options));
        scene_ = eng::Scene::create();
        director()->runWithScene(scene_);
        // The start-up frame is already counted when a test body begins, so frame counts are taken
        // relative to getTotalFrames().
        step(1);
    }
    void TearDown() override { eng::Application::getInstance()->shutdown(); }

    static eng::Director* director() { return eng::Director::getInstance(); }
    static void step(int frames) { eng::Application::getInstance()->stepFrames(frames); }
    static void touch(eng::EventTouch::EventCode code, float x, float y) {
        // Skips the SDL event queue: listeners have run by the time this returns, with no step()
        // needed.
        director()->getEventDispatcher()->dispatchTouch(code, 0, eng::Vec2(x, y));
    }
    static void tap(float x, float y) {
        touch(eng::EventTouch::EventCode::BEGAN, x, y);
        touch(eng::EventTouch::EventCode::ENDED, x, y);
    }

    test::TempDir temp_;
    eng::Scene* scene_ = nullptr;
};
