#pragma once

#include <string>
#include <vector>

namespace atlas {

struct PackOptions {
    int padding = 2;  // empty pixels between neighbouring frames' extrusions
    int extrude = 1;  // edge pixels repeated around every frame
    int maxSize = 2048;
    bool allowRotation = false;
};

// Where one frame went: its top-left pixel (inside the extrusion) on a page. A rotated frame is
// stored a quarter turn clockwise and covers height x width pixels there.
struct Placement {
    int page = 0;
    int x = 0;
    int y = 0;
    bool rotated = false;
};

struct PageSize {
    int width = 0;
    int height = 0;
};

struct PackResult {
    std::vector<Placement> placements;  // in the order of the input sizes
    std::vector<PageSize> pages;
};

struct FrameSize {
    int width = 0;
    int height = 0;
};

// Packs every frame onto as few pages of at most maxSize as the packer finds (tried on power-of-two
// sizes), each page cut to the frames it holds. False with a reason when a frame cannot fit even an empty
// page.
bool PackFrames(const std::vector<FrameSize>& frames, const PackOptions& options, PackResult& out,
                std::string& error);

}  // namespace atlas
