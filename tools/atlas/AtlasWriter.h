#pragma once

#include <string>
#include <vector>

#include "tools/atlas/Image.h"
#include "tools/atlas/Manifest.h"
#include "tools/atlas/Packer.h"

namespace atlas {

// One page of an atlas: its picture and the plist describing its frames.
struct AtlasPage {
    std::string stem;  // "images/ui" for the first page, "images/ui-1", "images/ui-2" ... after it
    assettool::Image image;
    std::string plist;
};

// Packs the rasterised frames (in the manifest's order) and draws every page: frames at full size,
// rotated ones a quarter turn clockwise, each ringed by its extruded edge.
bool BuildAtlas(const AtlasManifest& manifest, const std::vector<assettool::Image>& frames,
                std::vector<AtlasPage>& pages, std::string& error);

// "images/ui", 0 -> "images/ui"; "images/ui", 2 -> "images/ui-2".
std::string PageStem(const std::string& atlas, int page);

}  // namespace atlas
