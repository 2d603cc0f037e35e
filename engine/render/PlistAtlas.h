#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Types.h"

namespace eng {

// One picture of an atlas. `frame` is the picture's rectangle in the texture in pixels, y down as
// in the image file; its size is the unrotated size even when `rotated` says the picture is stored
// turned 90 degrees clockwise (it then covers frame.size.height x frame.size.width texels).
struct AtlasFrame {
    std::string name;
    Rect frame;
    bool rotated = false;
    Vec2 offset;           // centre of the trimmed picture relative to the untrimmed one, y up
    Size sourceSize;       // the untrimmed picture
    Rect sourceColorRect;  // the trimmed picture inside the untrimmed one, y down
};

// A texture-packer atlas description (plist formats 1, 2 and 3).
struct PlistAtlas {
    int format = 0;
    std::string textureFileName;  // relative to the plist's folder; never climbs out of it
    Size textureSize;             // zero when the metadata gives none
    std::vector<AtlasFrame> frames;
};

// Parses the plist XML. On bad input logs one line and answers false; `out` is then left empty.
bool ParsePlistAtlas(const unsigned char* data, size_t size, PlistAtlas& out);

}  // namespace eng
