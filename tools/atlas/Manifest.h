#pragma once

#include <string>
#include <vector>

#include "tools/atlas/JsonFile.h"

namespace atlas {

// One SVG of an atlas, rasterised at width x height pixels under the frame name.
struct FrameEntry {
    std::string svg;   // relative to the art folder
    std::string name;  // the SVG's base name + ".png" unless the manifest names it
    int width = 0;
    int height = 0;
    std::string where;  // "FILE:LINE" of the entry, for messages
};

struct AtlasManifest {
    std::string atlas;  // output path without extension, relative to the asset folder ("images/ui")
    int format = 2;
    int padding = 2;
    int extrude = 1;
    int maxSize = 2048;
    bool allowRotation = false;
    std::vector<FrameEntry> frames;
};

// One single picture of art/images.json.
struct PictureEntry {
    std::string svg;
    std::string out;  // relative to the asset folder, ends with ".png"
    int width = 0;
    int height = 0;
    std::string where;
};

// Both answer false with "FILE:LINE: reason" on the first problem: a missing or mistyped field, an
// unsafe path, a duplicate frame name or output, a frame that cannot fit a page.
bool ParseAtlasManifest(const assettool::JsonFile& file, AtlasManifest& out, std::string& error);
bool ParsePictureList(const assettool::JsonFile& file, std::vector<PictureEntry>& out, std::string& error);

// "ui/title_button.svg" -> "title_button.png".
std::string DefaultFrameName(const std::string& svg);

}  // namespace atlas
