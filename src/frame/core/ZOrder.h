#pragma once

// The z orders of the layers a screen stacks over its own nodes, lowest first. Inside a widget the
// small orders it is drawn with (0, 5, 10, 20, 30) stay where they are written; whatever covers a
// layer, a screen or the scene takes its order from here.
inline constexpr int Z_POPUP = 100;             // a message box or sub-screen over the layer that opened it
inline constexpr int Z_POPUP_PICKER = 150;      // a list chosen from over such a sub-screen (import)
inline constexpr int Z_TOWER_BLOCK = 500;       // the tower's touch block over its map and tile buttons
inline constexpr int Z_TOWER_MENU = 501;        // the tower's own buttons over that block
inline constexpr int Z_TOWER_LAYER = 600;       // the tower's event and battle layers
inline constexpr int Z_SCREEN_LAYER = 1000;     // a full-screen layer over a scene (save/load, a wait cover)
inline constexpr int Z_SYSTEM_LAYER = 1001;     // the system menu over the save/load layer
inline constexpr int Z_WARNING = 2000;          // GameState::Warning's one-button box
inline constexpr int Z_SCENE_QUESTION = 10000;  // a scene's own question (quit, start warning)
inline constexpr int Z_SCENE_GUARD = 100000;    // the touch guard over an outgoing scene
inline constexpr int Z_AD_CARD = 200000;        // a full-screen ad card, above the guard
