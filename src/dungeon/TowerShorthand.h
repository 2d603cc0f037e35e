#pragma once

// The shorthands the tower's scene files share: the tower floor, its battles and progress, and
// the challenge floor built on it.

#include <string>

#include "catalog/GameSound.h"
#include "frame/core/GameState.h"

namespace tower {
inline GameState* State() {
    return GameState::getInstance();
}
inline std::string Text(const std::string& key) {
    return State()->GetSystemString(key);
}
inline void Effect(const std::string& key) {
    GameSound::getInstance()->PlayEffect(key);
}
}  // namespace tower
