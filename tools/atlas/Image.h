#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assettool {

// An RGBA picture with straight (not premultiplied) alpha, rows from the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
    uint8_t* at(int x, int y) { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
    const uint8_t* at(int x, int y) const { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// "#rrggbb" or "#rrggbbaa"; false for anything else.
bool ParseColor(const std::string& text, Rgba& out);

// Copies src into dst with its top-left corner at (x, y), replacing the pixels.
void Blit(const Image& src, Image& dst, int x, int y);
// The picture turned a quarter turn clockwise (w x h becomes h x w).
Image RotateClockwise(const Image& src);
// Repeats the outermost pixels of the w x h block at (x, y) `amount` pixels outwards on every side,
// corners included, so that filtering at the block's edge never samples a neighbour.
void Extrude(Image& page, int x, int y, int w, int h, int amount);
// Source-over compositing of one straight-alpha colour onto a pixel.
void BlendPixel(uint8_t* dst, Rgba color, float alpha);
// Draws src over dst at (x, y), blending by alpha; parts outside dst are clipped.
void Composite(const Image& src, Image& dst, int x, int y);
void FillRect(Image& dst, int x, int y, int w, int h, Rgba color);

// PNG bytes of the picture.
// Level 1..9: the zlib effort.
std::vector<uint8_t> EncodePng(const Image& image, int level = 4);
// Reads a PNG (or any format stb_image knows) into RGBA; false with a reason on failure.
bool LoadPng(const std::string& path, Image& out, std::string& error);

}  // namespace assettool
