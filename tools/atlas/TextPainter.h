#pragma once

#include <stb/stb_truetype.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/atlas/Image.h"

namespace assettool {

// Code points of a UTF-8 text; false for a malformed sequence.
bool DecodeUtf8(const std::string& text, std::vector<uint32_t>& out);

// A TrueType font loaded whole.
class TrueTypeFont {
public:
    bool load(const std::string& path, std::string& error);
    const stbtt_fontinfo& info() const { return info_; }

private:
    std::vector<unsigned char> bytes_;
    stbtt_fontinfo info_{};
};

// Draws short captions (frame names on the contact sheets).
class TextPainter {
public:
    bool load(const std::string& fontPath, float pixelHeight, std::string& error);
    int measure(const std::string& text) const;
    int lineHeight() const { return lineHeight_; }
    // Draws the text with the top of its line at y.
    void draw(Image& dst, const std::string& text, int x, int y, Rgba color) const;

private:
    struct Glyph {
        int width = 0, height = 0, xoff = 0, yoff = 0;
        std::vector<unsigned char> coverage;
    };
    // Rendered once per character: a sheet repeats the same few letters hundreds of times.
    const Glyph& glyph(uint32_t codepoint) const;

    TrueTypeFont font_;
    mutable std::map<uint32_t, Glyph> glyphs_;
    float scale_ = 0.0f;
    int ascent_ = 0;
    int lineHeight_ = 0;
};

}  // namespace assettool
