#pragma once

#include "story/StoryLayer.h"

// The story layer's BATTLE lines fight on the tower's battle panel: made hidden inside the layer,
// reporting its result as an engine string, shown with the page's enemy and the named fighter.
StoryLayer::BattlePanelHooks BattlePanelHooksForStories();
