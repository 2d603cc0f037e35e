#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace eng {

// One glyph of an AngelCode bitmap font: its rectangle on a page (pixels, y down), where to draw
// it relative to the pen and the line top, and how far the pen then moves.
struct BMGlyph {
    uint32_t id = 0;
    int x = 0, y = 0, width = 0, height = 0, xoffset = 0, yoffset = 0, xadvance = 0, page = 0;
};

struct BMFontData {
    std::string face;
    int size = 0;
    int lineHeight = 0;
    int base = 0;
    int scaleW = 0, scaleH = 0;
    std::vector<std::string> pages;  // page files by id, relative to the .fnt's folder
    std::unordered_map<uint32_t, BMGlyph> glyphs;
    std::map<std::pair<uint32_t, uint32_t>, int> kernings;  // (first, second) -> added advance

    // The kerning between two characters, 0 when the font has none.
    int kerning(uint32_t first, uint32_t second) const {
        auto it = kernings.find({first, second});
        return it == kernings.end() ? 0 : it->second;
    }
};

// Parses the text form of a .fnt file. On bad input logs one line and answers false; `out` is then
// left empty.
bool ParseBMFont(const char* data, size_t size, BMFontData& out);

}  // namespace eng
