/*
 * Routes SDL events into the engine: pointer and key input goes to the Director's event
 * dispatcher, size changes to the Director itself, and background or foreground switches to the
 * Application. HandleSdlEvent is the entry and picks a helper by event type. Pointer positions are
 * brought to frame pixels first and converted to design coordinates just before dispatch. The
 * finger being followed is remembered in static variables between calls.
 */
#include "engine/platform/sdl/SdlInput.h"

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"

namespace eng {

namespace {

using Code = EventKeyboard::KeyCode;

Code TranslateKey(SDL_Keycode key) {
    // SDL numbers its letter keys consecutively, so the offset carries over: SDLK_c - SDLK_a is 2,
    // giving KEY_A + 2. The digit and F-key ranges work alike, so KeyCode must keep each of these
    // runs unbroken and in order.
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<Code>(static_cast<int>(Code::KEY_A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<Code>(static_cast<int>(Code::KEY_0) + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<Code>(static_cast<int>(Code::KEY_F1) + (key - SDLK_F1));
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK:
            return Code::KEY_BACK;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Code::KEY_ENTER;
        case SDLK_SPACE:
            return Code::KEY_SPACE;
        case SDLK_TAB:
            return Code::KEY_TAB;
        case SDLK_UP:
            return Code::KEY_UP_ARROW;
        case SDLK_DOWN:
            return Code::KEY_DOWN_ARROW;
        case SDLK_LEFT:
            return Code::KEY_LEFT_ARROW;
        case SDLK_RIGHT:
            return Code::KEY_RIGHT_ARROW;
        default:
            // HandleKey drops a key that maps to KEY_NONE.
            return Code::KEY_NONE;
    }
}

// Touch 0 is the one touch: the mouse and the first finger share it.
constexpr int kTouchId = 0;

void SendTouch(EventTouch::EventCode code, float pixelX, float pixelY) {
    Director* director = Director::getInstance();
    director->getEventDispatcher()->dispatchTouch(code, kTouchId,
                                                  director->convertFrameToDesign(Vec2(pixelX, pixelY)));
}

// The first finger down is the one touch until it lifts; other fingers and touchpads (which also
// move the mouse) are ignored.
void HandleFinger(const SDL_TouchFingerEvent& finger) {
    // Static because one touch spans several events, from finger down to finger up.
    static bool active = false;
    static SDL_FingerID activeFinger = 0;
    if (SDL_GetTouchDeviceType(finger.touchId) != SDL_TOUCH_DEVICE_DIRECT) return;
    if (finger.type == SDL_FINGERDOWN) {
        if (active) return;
        active = true;
        activeFinger = finger.fingerId;
    } else if (!active || finger.fingerId != activeFinger) {
        // A finger whose press was not taken stops here, so MOVED and ENDED are sent only for the
        // finger that sent BEGAN.
        return;
    }
    // Cleared on lift so that the next finger down can start a touch. A finger already resting on
    // the screen cannot take over, since only a finger down sets the flag.
    if (finger.type == SDL_FINGERUP) active = false;
    // Finger positions are 0..1 of the window.
    const Size& frame = Director::getInstance()->getFrameSize();
    auto code = finger.type == SDL_FINGERDOWN ? EventTouch::EventCode::BEGAN
                : finger.type == SDL_FINGERUP ? EventTouch::EventCode::ENDED
                                              : EventTouch::EventCode::MOVED;
    // In a frame 800 wide, x = 0.25 becomes pixel 200.
    SendTouch(code, finger.x * frame.width, finger.y * frame.height);
}

// Each path answers true, because HandleSdlEvent returns this value and false would count as a
// quit request.
bool HandleKey(const SDL_KeyboardEvent& key) {
    bool pressed = key.type == SDL_KEYDOWN;
    // The window's own keys never reach the game, neither pressed nor released.
    const bool altEnter = key.keysym.sym == SDLK_RETURN && (key.keysym.mod & KMOD_ALT);
    if (key.keysym.sym == SDLK_F11 || key.keysym.sym == SDLK_F12 || altEnter) {
        // Only the first press acts; a held key would otherwise toggle fullscreen or write a
        // screenshot on each repeat.
        if (!pressed || key.repeat) return true;
        if (key.keysym.sym == SDLK_F12)
            Application::getInstance()->saveScreenshotToWritableFolder();
        else
            Application::getInstance()->toggleFullscreen();
        return true;
    }
    // A held key reaches the dispatcher as one press and one release.
    if (key.repeat) return true;
    Code code = TranslateKey(key.keysym.sym);
    if (code != Code::KEY_NONE) Director::getInstance()->getEventDispatcher()->dispatchKey(code, pressed);
    return true;
}

}  // namespace

bool HandleSdlEvent(const SDL_Event& event) {
    Director* director = Director::getInstance();
    switch (event.type) {
        case SDL_QUIT:
            return false;
        case SDL_MOUSEBUTTONDOWN:
            // SDL_TOUCH_MOUSEID marks mouse events that SDL made from a touch. They are skipped
            // because the finger events already carry that touch, and touch 0 would begin twice.
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID)
                SendTouch(EventTouch::EventCode::BEGAN, static_cast<float>(event.button.x),
                          static_cast<float>(event.button.y));
            break;
        case SDL_MOUSEMOTION:
            // The state mask holds the buttons down during the motion: with the left one it is a
            // drag, otherwise a hover, even if another button is held.
            if ((event.motion.state & SDL_BUTTON_LMASK) && event.motion.which != SDL_TOUCH_MOUSEID)
                SendTouch(EventTouch::EventCode::MOVED, static_cast<float>(event.motion.x),
                          static_cast<float>(event.motion.y));
            else if (event.motion.which != SDL_TOUCH_MOUSEID)  // a mouse over the screen: hover looks
                director->getEventDispatcher()->dispatchHover(director->convertFrameToDesign(
                    Vec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y))));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID)
                SendTouch(EventTouch::EventCode::ENDED, static_cast<float>(event.button.x),
                          static_cast<float>(event.button.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            HandleFinger(event.tfinger);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return HandleKey(event.key);
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    director->setFrameSize(
                        Size(static_cast<float>(event.window.data1), static_cast<float>(event.window.data2)));
                    break;
                case SDL_WINDOWEVENT_LEAVE:
                    // Motion events normally stop once the pointer is outside, so nothing else
                    // would end the hover.
                    director->getEventDispatcher()->clearHover();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    Application::getInstance()->notifyEnterBackground();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    Application::getInstance()->notifyEnterForeground();
                    break;
                default:
                    break;
            }
            break;
        // Mobile systems report the switch with these events; they lead to the same calls as
        // minimise and restore.
        case SDL_APP_WILLENTERBACKGROUND:
            Application::getInstance()->notifyEnterBackground();
            break;
        case SDL_APP_WILLENTERFOREGROUND:
            Application::getInstance()->notifyEnterForeground();
            break;
        default:
            break;
    }
    return true;
}

}  // namespace eng
