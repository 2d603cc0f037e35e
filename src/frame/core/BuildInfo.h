#pragma once

// The game's version text as shown on the title screen.
const char* GetGameVersion();
