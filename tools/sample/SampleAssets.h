#pragma once

#include <string>

namespace sample {

// Writes the sample's own small assets into the folder: a walking figure's atlas
// ("sample_walk.plist" + ".png", eight frames), a tileset picture and a TMX map ("sample.tmx") that
// uses it. Answers false with a log line when a file cannot be written.
bool WriteSampleAssets(const std::string& folder);

constexpr int kWalkFrames = 8;
// The frame name of walking frame i ("walk_0.png" ...).
std::string WalkFrameName(int i);

}  // namespace sample
