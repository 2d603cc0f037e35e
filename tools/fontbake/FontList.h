#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/atlas/Image.h"
#include "tools/atlas/JsonFile.h"

namespace fontbake {

// One bitmap font of art/fonts.json.
struct FontEntry {
    std::string out;              // "font/exp": writes font/exp.fnt and font/exp.png under the asset folder
    std::string ttf;              // a TrueType file name, looked up in the font folders unless absolute
    int size = 0;                 // em size in pixels
    std::vector<uint32_t> chars;  // sorted, without repeats
    assettool::Rgba top{255, 255, 255, 255};     // fill at the capital height...
    assettool::Rgba bottom{255, 255, 255, 255};  // ...and at the baseline (equal for a flat fill)
    int outline = 0;
    assettool::Rgba outlineColor{0, 0, 0, 255};
    int shadowX = 0, shadowY = 0;  // y down
    assettool::Rgba shadowColor{0, 0, 0, 0};
    int padding = 2;  // empty pixels between glyphs on the page
    int maxSize = 1024;
    std::string where;
};

// False with "FILE:LINE: reason" on the first bad entry or a repeated "out".
bool ParseFontList(const assettool::JsonFile& file, std::vector<FontEntry>& out, std::string& error);

}  // namespace fontbake
