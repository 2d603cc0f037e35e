#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/core/TransitionFade.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Renderer.h"

namespace {

using Director = EngineTest;

// The start-up rule the game applies: fill and crop at 1136 x 852, and when what shows is wider
// than 1.775 : 1, show all of a 1136 x 640 design.
eng::Size ChooseDesign(const eng::Size& frame) {
    auto* d = eng::Director::getInstance();
    d->setFrameSize(frame);
    d->setDesignResolutionSize(1136, 852, eng::ResolutionPolicy::NO_BORDER);
    eng::Size visible = d->getVisibleSize();
    if (visible.width / visible.height > 1.775f)
        d->setDesignResolutionSize(1136, 640, eng::ResolutionPolicy::SHOW_ALL);
    return d->getDesignResolutionSize();
}

TEST_F(Director, DesignPoliciesGiveTheVisibleArea) {
    EXPECT_EQ(ChooseDesign(eng::Size(1136, 639.9f)), eng::Size(1136, 640));
    EXPECT_TRUE(director()->getVisibleSize().equals(eng::Size(1136, 640)));
    EXPECT_TRUE(director()->getVisibleOrigin().equals(eng::Vec2::ZERO));

    EXPECT_EQ(ChooseDesign(eng::Size(1024, 768)), eng::Size(1136, 852));
    EXPECT_TRUE(director()->getVisibleSize().equals(eng::Size(1136, 852), 1e-2f));

    // 16:10 under fill-and-crop: the top and bottom are cropped and the origin moves up.
    EXPECT_EQ(ChooseDesign(eng::Size(1280, 800)), eng::Size(1136, 852));
    EXPECT_TRUE(director()->getVisibleSize().equals(eng::Size(1136, 710), 1e-2f));
    EXPECT_TRUE(director()->getVisibleOrigin().equals(eng::Vec2(0, 71), 1e-2f));
    // The window's top-left pixel is the visible area's top-left corner.
    EXPECT_TRUE(director()->convertFrameToDesign(eng::Vec2(0, 0)).equals(eng::Vec2(0, 781), 1e-2f));

    // Show all on a wide window letterboxes left and right; a resize recomputes it.
    director()->setDesignResolutionSize(1136, 640, eng::ResolutionPolicy::SHOW_ALL);
    director()->setFrameSize(eng::Size(2272, 1000));
    EXPECT_NEAR(director()->getViewScale(), 1000.0f / 640.0f, 1e-4f);
    EXPECT_NEAR(director()->getViewOffset().x, (2272 - 1136 * 1000.0f / 640.0f) / 2, 1e-2f);
    EXPECT_TRUE(director()
                    ->convertFrameToDesign(director()->convertDesignToFrame(eng::Vec2(100, 200)))
                    .equals(eng::Vec2(100, 200), 1e-3f));
}

// A scene that writes its life cycle into a shared list.
class Traced : public eng::Scene {
public:
    static Traced* create(std::vector<std::string>* trace, const std::string& name) {
        auto* s = new Traced();
        s->init();
        s->trace_ = trace;
        s->setName(name);
        s->autorelease();
        return s;
    }
    void onEnter() override {
        Scene::onEnter();
        trace_->push_back("enter " + getName());
    }
    void onExit() override {
        trace_->push_back("exit " + getName());
        Scene::onExit();
    }

private:
    std::vector<std::string>* trace_ = nullptr;
};

// The trace outlives the test body: scenes still running at tear-down write into it.
class Scenes : public EngineTest {
protected:
    std::vector<std::string> trace;
};

TEST_F(Scenes, ReplacesPushesAndPops) {
    director()->replaceScene(Traced::create(&trace, "title"));
    step(1);
    EXPECT_EQ(director()->getRunningScene()->getName(), "title");
    director()->pushScene(Traced::create(&trace, "menu"));
    step(1);
    EXPECT_EQ(director()->getSceneStackSize(), 2u);
    director()->popScene();
    step(1);
    EXPECT_EQ(director()->getRunningScene()->getName(), "title");
    EXPECT_EQ(trace, (std::vector<std::string>{"enter title", "exit title", "enter menu", "exit menu",
                                               "enter title"}));
}

TEST_F(Scenes, FadeTransitionEndsOnTheNewSceneWithInputOffMeanwhile) {
    auto* old = Traced::create(&trace, "old");
    old->addChild(eng::LayerColor::create(eng::Color4B::WHITE));
    director()->replaceScene(old);
    step(1);
    auto* next = Traced::create(&trace, "new");
    next->addChild(eng::LayerColor::create(eng::Color4B::WHITE));
    director()->replaceScene(eng::TransitionFade::create(0.5f, next));
    auto brightness = [] {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        eng::Director::getInstance()->getRenderer()->readPixels(rgba, w, h);
        return rgba.empty() ? -1 : static_cast<int>(rgba[(static_cast<size_t>(h / 2) * w + w / 2) * 4]);
    };
    step(2);
    EXPECT_FALSE(director()->getEventDispatcher()->isEnabled());
    EXPECT_TRUE(next->isRunning());
    int early = brightness();
    step(13);  // the middle: fully covered
    EXPECT_LT(brightness(), 20);
    EXPECT_GT(early, 200);
    step(27);
    EXPECT_EQ(brightness(), 255);
    EXPECT_EQ(director()->getRunningScene(), next);
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
    // The new scene is entered once, the old one left once.
    EXPECT_EQ(trace, (std::vector<std::string>{"enter old", "enter new", "exit old"}));
}

TEST_F(Director, PauseStopsTimeAndStopAnimationStopsFrames) {
    auto* node = eng::Node::create();
    scene_->addChild(node);
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, "t");
    director()->pause();
    step(5);
    EXPECT_EQ(ticks, 0);
    director()->resume();
    director()->stopAnimation();
    unsigned int frames = director()->getTotalFrames();
    step(5);
    EXPECT_EQ(director()->getTotalFrames(), frames);
    director()->startAnimation();
    step(5);
    EXPECT_EQ(ticks, 5);
    director()->end();
    EXPECT_FALSE(eng::Application::getInstance()->runFrame());
}

}  // namespace
