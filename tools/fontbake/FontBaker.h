#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/atlas/Image.h"
#include "tools/atlas/TextPainter.h"
#include "tools/fontbake/FontList.h"

namespace fontbake {

// One glyph as the .fnt file describes it (pixels; y down from the top of the line).
struct BakedGlyph {
    uint32_t id = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int xoffset = 0, yoffset = 0, xadvance = 0;
};

struct BakedFont {
    std::string face;
    int size = 0;
    int lineHeight = 0;
    int base = 0;
    std::vector<BakedGlyph> glyphs;
    std::map<std::pair<uint32_t, uint32_t>, int> kernings;  // only the non-zero pairs
    assettool::Image page;
};

// Metrics every baked glyph follows. The outline widens each glyph by its width on both sides, so
// the advance grows by twice the width and the ink moves right by it; the shadow only pads the
// glyph picture. The baseline sits `base` pixels below the top of the line.
struct Layout {
    float scale = 0.0f;  // font units to pixels
    int padLeft = 0, padRight = 0, padTop = 0, padBottom = 0;
    int base = 0;
    int lineHeight = 0;
};
Layout ComputeLayout(const stbtt_fontinfo& info, const FontEntry& entry);

// Renders the glyphs with their fill, outline and shadow and packs them on one page. False with a
// reason when a character is not in the font or the glyphs do not fit one page of maxSize.
bool BakeFont(const assettool::TrueTypeFont& font, const FontEntry& entry, BakedFont& out,
              std::string& error);

// The AngelCode BMFont text file; the page is named `pageFile` (relative to the .fnt's folder).
std::string FntText(const BakedFont& font, const std::string& pageFile, int outline, int padding);

}  // namespace fontbake
