#pragma once

#include <string>

#include "tools/atlas/Image.h"

namespace atlas {

// Renders the SVG file into a width x height picture (the document scaled to fill it, keeping its
// aspect as the SVG asks). False with "FILE: reason" for a missing or damaged SVG.
bool RasteriseSvg(const std::string& path, int width, int height, assettool::Image& out, std::string& error);

// The rasterised frame: from the cache file when one at least as new as the SVG exists, otherwise
// rendered (and, when a cache path is given, stored there for the next run).
bool LoadFrame(const std::string& svgPath, int width, int height, const std::string& cachePath,
               assettool::Image& out, std::string& error);

// Cache file name of an SVG rendered at a size: "ui/box.svg" at 72 x 72 -> "ui/box@72x72.png".
std::string CacheName(const std::string& svg, int width, int height);

}  // namespace atlas
