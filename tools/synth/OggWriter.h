#pragma once

#include <string>

#include "Render.h"

namespace synth {

// Encodes the audio as Ogg Vorbis at the given quality (-0.1 to 1) into `path`. The file is written
// beside the target under a temporary name and renamed over it only when complete, so a failed run
// leaves no half-written file behind. Answers false with a reason on failure.
bool WriteOgg(const Audio& audio, double quality, const std::string& title, const std::string& path,
              std::string& error);

}  // namespace synth
