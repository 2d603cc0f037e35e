#pragma once

#include <SDL.h>

namespace eng {

// Turns one SDL event into the engine's input: mouse and fingers become touch 0 (one-touch input),
// Escape, Backspace and AC Back become the back key; F11 and Alt+Enter toggle fullscreen; F12
// writes a screenshot; minimise and restore reach the application delegate; resizes re-apply the
// design policy. Answers false for a quit request.
bool HandleSdlEvent(const SDL_Event& event);

}  // namespace eng
