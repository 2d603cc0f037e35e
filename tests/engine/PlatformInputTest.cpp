#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/core/FileUtils.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"

namespace {

using PlatformInput = EngineTest;

void PushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void PushKey(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

TEST_F(PlatformInput, MouseKeysAndWindowEventsTakeTheEnginePath) {
    // A letterboxed view: window pixels must be mapped back to design units.
    director()->setFrameSize(eng::Size(1704, 852));
    director()->setDesignResolutionSize(1136, 852, eng::ResolutionPolicy::SHOW_ALL);
    int pushes = 0;
    auto* item = eng::MenuItem::create([&](eng::Ref*) { ++pushes; });
    item->setContentSize(eng::Size(40, 40));
    item->setPosition(100, 752);  // 100 from the top: window pixel (284 + 100, 100)
    auto* menu = eng::Menu::create(item, nullptr);
    menu->setPosition(eng::Vec2::ZERO);
    scene_->addChild(menu);
    std::vector<eng::EventKeyboard::KeyCode> keys;
    auto* listener = eng::EventListenerKeyboard::create();
    listener->onKeyReleased = [&](eng::EventKeyboard::KeyCode code, eng::Event*) { keys.push_back(code); };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene_);

    PushMouse(SDL_MOUSEBUTTONDOWN, 384, 100);
    PushMouse(SDL_MOUSEBUTTONUP, 384, 100);
    PushMouse(SDL_MOUSEBUTTONDOWN, 100, 100);  // in the left letterbox bar
    PushMouse(SDL_MOUSEBUTTONUP, 100, 100);
    for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_AC_BACK, SDLK_a}) {
        PushKey(SDL_KEYDOWN, key);
        PushKey(SDL_KEYUP, key);
    }
    // Two presses within a frame (and a second) write two files.
    for (int press = 0; press < 2; ++press) {
        PushKey(SDL_KEYDOWN, SDLK_F12);
        PushKey(SDL_KEYUP, SDLK_F12);
    }
    step(1);
    EXPECT_EQ(pushes, 1);
    using K = eng::EventKeyboard::KeyCode;
    EXPECT_EQ(keys, (std::vector<K>{K::KEY_BACK, K::KEY_BACK, K::KEY_BACK, K::KEY_A}));
    std::vector<std::string> shots;
    for (const std::string& name : eng::FileUtils::getInstance()->listFiles(temp_.path()))
        if (name.rfind("screenshot-", 0) == 0) shots.push_back(name);
    ASSERT_EQ(shots.size(), 2u);
    // Within one second the second press takes the first name with "-2" (which sorts first), and
    // the note names it, the file written last. (Across a second the names differ by their time.)
    const std::string stem = shots[1].substr(0, shots[1].size() - 4);
    if (shots[0] == stem + "-2.png")
        EXPECT_EQ(director()->getNoteText(), shots[0]);
    else
        EXPECT_EQ(director()->getNoteText(), shots[1]);

    // Minimise and restore reach the delegate once each; a quit request ends the loop.
    struct Delegate : eng::ApplicationProtocol {
        std::vector<std::string> calls;
        bool applicationDidFinishLaunching() override { return true; }
        void applicationDidEnterBackground() override { calls.push_back("background"); }
        void applicationWillEnterForeground() override { calls.push_back("foreground"); }
        void applicationWillTerminate() override { calls.push_back("terminate"); }
    } delegate;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    for (Uint8 what : {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}) {
        e.window.event = what;
        SDL_PushEvent(&e);
    }
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    EXPECT_EQ(eng::Application::getInstance()->run(&delegate), 0);
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"background", "foreground", "terminate"}));
}

}  // namespace
