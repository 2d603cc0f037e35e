#pragma once

#include <string>
#include <vector>

#include "tools/atlas/Image.h"
#include "tools/atlas/Manifest.h"
#include "tools/atlas/TextPainter.h"

namespace atlas {

// A review sheet: every frame at its own size on a checkerboard (so transparency shows), its name
// under it, in rows of at most about 1200 pixels.
assettool::Image DrawContactSheet(const AtlasManifest& manifest, const std::vector<assettool::Image>& frames,
                                  const assettool::TextPainter& painter);

}  // namespace atlas
