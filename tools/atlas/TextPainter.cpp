/*
 * Lays out and draws single lines of UTF-8 text with stb_truetype. TextPainter::load must succeed
 * first, since it sets the font, scale and line metrics that measure() and draw() use. Both decode
 * the text and walk it with the same advances and kerning, and draw() also fetches glyph bitmaps
 * through a cache. That cache is filled from const methods without a lock, so one painter must not
 * draw on two threads at once.
 */
#include "tools/atlas/TextPainter.h"

#include <cmath>

#include "engine/core/FileUtils.h"

namespace assettool {

// On failure the code points decoded before the bad sequence stay in the output. Bytes C3 A9
// decode as (0x03 << 6) | 0x29 = 0xE9.
bool DecodeUtf8(const std::string& text, std::vector<uint32_t>& out) {
    out.clear();
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int extra = lead < 0x80           ? 0
                          : (lead >> 5) == 0x6  ? 1
                          : (lead >> 4) == 0xe  ? 2
                          : (lead >> 3) == 0x1e ? 3
                                                : -1;
        // Rejects a stray continuation byte as a lead, and a sequence cut off by the end of the
        // text, before the loop below reads past it.
        if (extra < 0 || text.size() - i <= static_cast<size_t>(extra)) return false;
        // The shifted mask keeps the lead's payload bits: 0x1f, 0x0f or 0x07 for one, two or three
        // further bytes.
        uint32_t cp = extra == 0 ? lead : lead & (0x3f >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (next & 0x3f);
        }
        // Smallest code point for each length. A lower value is an overlong form, such as C0 80
        // for 0; surrogates and values above 0x10ffff are refused as well.
        static constexpr uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

bool TrueTypeFont::load(const std::string& path, std::string& error) {
    // stb_truetype keeps a pointer into this buffer instead of copying it, so the bytes must stay
    // in place as long as info_ is used.
    bytes_ = eng::FileUtils::getInstance()->getDataFromFile(path);
    if (bytes_.empty()) {
        error = path + ": missing font file";
        return false;
    }
    const int offset = stbtt_GetFontOffsetForIndex(bytes_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info_, bytes_.data(), offset)) {
        error = path + ": not a TrueType font";
        return false;
    }
    return true;
}

bool TextPainter::load(const std::string& fontPath, float pixelHeight, std::string& error) {
    if (!font_.load(fontPath, error)) return false;
    scale_ = stbtt_ScaleForPixelHeight(&font_.info(), pixelHeight);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font_.info(), &ascent, &descent, &gap);
    ascent_ = static_cast<int>(std::ceil(ascent * scale_));
    // The descent is negative below the baseline, so subtracting it adds its height. With ascent
    // 810, descent -200 and scale 0.01, ascent_ is 9 (from 8.1) and lineHeight_ is 11 (from 10.1).
    lineHeight_ = static_cast<int>(std::ceil((ascent - descent) * scale_));
    return true;
}

// Sums in floating point and rounds up once at the end, so rounding errors do not add up.
// Malformed text measures 0, and draw() paints nothing for it.
int TextPainter::measure(const std::string& text) const {
    std::vector<uint32_t> cps;
    if (!DecodeUtf8(text, cps)) return 0;
    float x = 0.0f;
    for (size_t i = 0; i < cps.size(); ++i) {
        int advance = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&font_.info(), static_cast<int>(cps[i]), &advance, &lsb);
        x += advance * scale_;
        if (i + 1 < cps.size()) {
            x += stbtt_GetCodepointKernAdvance(&font_.info(), static_cast<int>(cps[i]),
                                               static_cast<int>(cps[i + 1])) *
                 scale_;
        }
    }
    return static_cast<int>(std::ceil(x));
}

const TextPainter::Glyph& TextPainter::glyph(uint32_t codepoint) const {
    auto it = glyphs_.find(codepoint);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    unsigned char* bitmap = stbtt_GetCodepointBitmap(
        &font_.info(), scale_, scale_, static_cast<int>(codepoint), &g.width, &g.height, &g.xoff, &g.yoff);
    // A blank glyph such as a space has no bitmap; its empty entry is cached too, and its advance
    // still moves the pen.
    if (bitmap) g.coverage.assign(bitmap, bitmap + static_cast<size_t>(g.width) * g.height);
    stbtt_FreeBitmap(bitmap, nullptr);
    // References into a std::map stay valid when more glyphs are added.
    return glyphs_.emplace(codepoint, std::move(g)).first->second;
}

void TextPainter::draw(Image& dst, const std::string& text, int x, int y, Rgba color) const {
    std::vector<uint32_t> cps;
    if (!DecodeUtf8(text, cps)) return;
    float pen = static_cast<float>(x);
    for (size_t i = 0; i < cps.size(); ++i) {
        const Glyph& g = glyph(cps[i]);
        // Only the glyph's position is rounded; the pen keeps its fraction for the next one.
        const int left = static_cast<int>(std::lround(pen)) + g.xoff;
        // yoff counts from the baseline, which lies at y + ascent_, and is negative above it: y
        // 10, ascent_ 12 and yoff -9 put the top row at 13.
        const int top = y + ascent_ + g.yoff;
        for (int row = 0; row < g.height; ++row) {
            for (int col = 0; col < g.width; ++col) {
                const int px = left + col, py = top + row;
                const unsigned char cover = g.coverage[static_cast<size_t>(row) * g.width + col];
                // Pixels outside the picture are skipped, so a caption may run over an edge.
                if (cover == 0 || px < 0 || py < 0 || px >= dst.width || py >= dst.height) continue;
                BlendPixel(dst.at(px, py), color, cover / 255.0f);
            }
        }
        const int cp = static_cast<int>(cps[i]);
        int advance = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&font_.info(), cp, &advance, &lsb);
        pen += advance * scale_;
        if (i + 1 < cps.size()) {
            pen += stbtt_GetCodepointKernAdvance(&font_.info(), cp, static_cast<int>(cps[i + 1])) * scale_;
        }
    }
}

}  // namespace assettool
