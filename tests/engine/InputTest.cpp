/*
 * Sends touches and keys straight to the event dispatcher and compares what listeners and menu
 * items recorded with the expected order. Listening() builds layers that append to a vector owned
 * by the test, so one list shows both who was reached and in which sequence. Dispatch happens at
 * once, which is why these tests check results without stepping frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/core/EventListenerTouchOneByOne.h"
#include "engine/core/Layer.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"

namespace {

using Code = eng::EventTouch::EventCode;
using Input = EngineTest;

// A layer whose listener claims touches (or not) and records what it hears.
eng::Layer* Listening(std::vector<std::string>& heard, const std::string& name, bool claim, bool swallow) {
    auto* layer = eng::Layer::create();
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(swallow);
    // The name is copied because callers pass temporaries, but the vector is held by reference: it
    // must outlive the last touch dispatched to this layer.
    listener->onTouchBegan = [&heard, name, claim](eng::Touch*, eng::Event*) {
        heard.push_back(name + " began");
        // The return value is the claim. A listener that returns false gets no moved or ended for
        // that touch, and its swallow setting then has no effect.
        return claim;
    };
    listener->onTouchMoved = [&heard, name](eng::Touch*, eng::Event*) { heard.push_back(name + " moved"); };
    listener->onTouchEnded = [&heard, name](eng::Touch*, eng::Event*) { heard.push_back(name + " ended"); };
    // Tying the listener to the layer makes its turn follow the drawing order, and ties its
    // hearing to the layer being visible and on stage.
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                               layer);
    return layer;
}

TEST_F(Input, FrontMostHearsFirstAndASwallowingClaimStopsTheTouch) {
    std::vector<std::string> heard;
    scene_->addChild(Listening(heard, "back", true, false), 0);
    scene_->addChild(Listening(heard, "refuses", false, true), 5);
    eng::Layer* modal = Listening(heard, "modal", true, true);
    scene_->addChild(modal, 10);
    scene_->addChild(Listening(heard, "middle", true, false), 5);  // after "refuses": in front of it

    touch(Code::BEGAN, 10, 10);
    touch(Code::MOVED, 12, 10);
    touch(Code::ENDED, 12, 10);
    // At z 10 the modal layer is asked first; it claims and swallows, so the layers at 5 and 0 are
    // not even offered the touch.
    EXPECT_EQ(heard, (std::vector<std::string>{"modal began", "modal moved", "modal ended"}));

    // Hidden, the modal layer hears nothing; non-swallowing claimers pass the touch on.
    heard.clear();
    modal->setVisible(false);
    touch(Code::BEGAN, 10, 10);
    touch(Code::ENDED, 10, 10);
    // Both z 5 layers are asked, the later one first. "refuses" declines and so has no "ended",
    // while "middle" and "back" both claimed without swallowing and both get the end.
    EXPECT_EQ(heard, (std::vector<std::string>{"middle began", "refuses began", "back began", "middle ended",
                                               "back ended"}));
}

TEST_F(Input, RemovedLayersHearNothingMoreAndTheBackKeyArrives) {
    std::vector<std::string> heard;
    eng::Layer* layer = Listening(heard, "layer", true, true);
    scene_->addChild(layer);
    touch(Code::BEGAN, 1, 1);
    layer->removeFromParent();
    // The layer had claimed this touch, yet its end must not be delivered once the layer is off
    // the scene.
    touch(Code::ENDED, 1, 1);
    tap(1, 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"layer began"}));

    int backs = 0;
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [&](eng::EventKeyboard::KeyCode code, eng::Event*) {
        if (code == eng::EventKeyboard::KeyCode::KEY_BACK) ++backs;
    };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene_);
    // The false argument sends a release, the half that onKeyReleased listens for.
    director()->getEventDispatcher()->dispatchKey(eng::EventKeyboard::KeyCode::KEY_BACK, false);
    EXPECT_EQ(backs, 1);
}

TEST_F(Input, MenuPushesEnabledItemsOnly) {
    std::vector<std::string> pushed;
    auto item = [&](const std::string& name, float x) {
        // The callback gets the pushed item as its sender, so one lambda shape serves all items
        // and the name tells them apart.
        auto* it = eng::MenuItem::create(
            [&pushed](eng::Ref* sender) { pushed.push_back(static_cast<eng::Node*>(sender)->getName()); });
        it->setName(name);
        it->setContentSize(eng::Size(100, 50));
        it->setPosition(x, 100);
        return it;
    };
    eng::MenuItem* ok = item("ok", 100);
    eng::MenuItem* off = item("off", 300);
    off->setEnabled(false);
    auto* menu = eng::Menu::create(ok, off, nullptr);
    // With the menu's origin at the scene's, an item's position is also the point to tap.
    menu->setPosition(eng::Vec2::ZERO);
    scene_->addChild(menu);

    std::vector<std::string> behind;
    // At z -1 this layer gets only touches the menu leaves unclaimed, so its list reveals whether
    // the menu took a tap.
    scene_->addChild(Listening(behind, "behind", true, true), -1);

    tap(100, 100);
    tap(300, 100);  // the disabled item: not even claimed, the layer behind gets it
    EXPECT_EQ(pushed, (std::vector<std::string>{"ok"}));
    EXPECT_EQ(behind, (std::vector<std::string>{"behind began", "behind ended"}));

    // Lifting the finger off the item cancels the push.
    touch(Code::BEGAN, 100, 100);
    touch(Code::MOVED, 600, 600);
    touch(Code::ENDED, 600, 600);
    // Disabling the menu blocks even its enabled items: the tap on "ok" adds nothing to the list.
    menu->setEnabled(false);
    tap(100, 100);
    EXPECT_EQ(pushed, (std::vector<std::string>{"ok"}));
    menu->setEnabled(true);
    off->setEnabled(true);
    tap(300, 100);
    EXPECT_EQ(pushed, (std::vector<std::string>{"ok", "off"}));

    // A touch whose end never came (focus lost mid-press) is cancelled when the next one begins,
    // so the menu is not stuck on it.
    touch(Code::BEGAN, 100, 100);
    tap(300, 100);
    // Only one more "off" is added: the abandoned press on "ok" does not turn into a push.
    EXPECT_EQ(pushed, (std::vector<std::string>{"ok", "off", "off"}));
}

}  // namespace
