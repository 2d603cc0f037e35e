/*
 * Bakes a set of characters from a TrueType font into one picture page with metrics, and writes
 * those metrics as BMFont text. BakeFont first fixes the line layout, then draws each glyph with
 * its shadow, outline and gradient fill, packs the pictures onto the page and gathers the kerning
 * pairs. Characters, glyph records and pictures share one index throughout, which is how packed
 * positions find their way back to their glyphs. Padding for outline and shadow is worked out once
 * in ComputeLayout, and glyph offsets, line height and picture sizes all depend on it. FntText is
 * a separate last step that needs a finished BakedFont.
 */
#include "tools/fontbake/FontBaker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "tools/atlas/Packer.h"

namespace fontbake {

using assettool::Image;
using assettool::Rgba;

namespace {

// Coverage planes of one glyph picture, 0..1 per pixel.
struct Plane {
    int width = 0, height = 0;
    std::vector<float> v;
    Plane(int w, int h) : width(w), height(h), v(static_cast<size_t>(w) * h, 0.0f) {}
    // Reads outside the plane give 0, so Dilate and the shifted shadow can sample past the edges,
    // and a 0 x 0 plane acts as no coverage at all.
    float get(int x, int y) const {
        return x < 0 || y < 0 || x >= width || y >= height ? 0.0f : v[static_cast<size_t>(y) * width + x];
    }
    // Unlike get, this does no bounds check: the caller must keep x and y inside the plane.
    float& at(int x, int y) { return v[static_cast<size_t>(y) * width + x]; }
};

// The fill grown by `radius` pixels with a one-pixel soft edge: each pixel takes the strongest
// neighbour within the radius, faded by how far past radius - 0.5 it lies.
Plane Dilate(const Plane& fill, int radius) {
    // The result goes to a second plane, since growing in place would let already grown pixels
    // spread further.
    Plane out(fill.width, fill.height);
    for (int y = 0; y < fill.height; ++y) {
        for (int x = 0; x < fill.width; ++x) {
            float best = 0.0f;
            for (int dy = -radius; dy <= radius; ++dy) {
                for (int dx = -radius; dx <= radius; ++dx) {
                    // For radius 2, a neighbour at distance 1 counts fully, one at distance 2
                    // counts 0.5, one at (2, 1) about 0.26, and the corner (2, 2) nothing, which
                    // rounds the shape.
                    const float weight =
                        std::clamp(radius + 0.5f - std::sqrt(float(dx * dx + dy * dy)), 0.0f, 1.0f);
                    best = std::max(best, fill.get(x + dx, y + dy) * weight);
                }
            }
            out.at(x, y) = best;
        }
    }
    return out;
}

// Blends each channel, alpha included, from a at t = 0 to b at t = 1. It works downwards too: 200
// to 100 at t = 0.25 gives 175. Keep t within 0..1, or the result may not fit a byte.
Rgba Mix(Rgba a, Rgba b, float t) {
    auto lerp = [t](uint8_t p, uint8_t q) { return static_cast<uint8_t>(std::lround(p + (q - p) * t)); };
    return {lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b), lerp(a.a, b.a)};
}

// Capital height in pixels: where a gradient starts, so digits and capitals show all of it.
float CapHeight(const stbtt_fontinfo& info, float scale) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (stbtt_FindGlyphIndex(&info, 'H') && stbtt_GetCodepointBox(&info, 'H', &x0, &y0, &x1, &y1))
        return y1 * scale;
    // Without a usable H, the font's ascent stands in for the capital height.
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    return ascent * scale;
}

// Draws one glyph: shadow, then outline, then fill, each source-over the last.
Image PaintGlyph(const Plane& fill, const FontEntry& entry, int yoffset, float capTop, float capHeight) {
    Image out(fill.width, fill.height);
    // With no outline the plane is empty and reads as 0, so shape below is just the fill.
    const Plane outline = entry.outline > 0 ? Dilate(fill, entry.outline) : Plane(0, 0);
    auto shape = [&](int x, int y) { return std::max(fill.get(x, y), outline.get(x, y)); };
    for (int y = 0; y < out.height; ++y) {
        // The row is measured in line coordinates, not from the picture's top, so tall and short
        // glyphs show the same colour at the same height. With capTop 10 and capHeight 20, a pixel
        // centre at 20 gives t = 0.5. Rows above the capitals keep the top colour, rows below the
        // baseline the bottom one.
        const float t =
            capHeight > 0 ? std::clamp((yoffset + y + 0.5f - capTop) / capHeight, 0.0f, 1.0f) : 0.0f;
        const Rgba color = Mix(entry.top, entry.bottom, t);
        for (int x = 0; x < out.width; ++x) {
            uint8_t* p = out.at(x, y);
            // The shadow looks back by its offset: with shadowX 2, pixel 5 takes the coverage of
            // pixel 3. It is cast by the outlined shape, not by the fill alone.
            if (entry.shadowColor.a > 0) {
                assettool::BlendPixel(p, entry.shadowColor, shape(x - entry.shadowX, y - entry.shadowY));
            }
            if (entry.outline > 0) assettool::BlendPixel(p, entry.outlineColor, outline.get(x, y));
            assettool::BlendPixel(p, color, fill.get(x, y));
        }
    }
    return out;
}

// Takes the file name without folder and last extension: "fonts/Some.Bold.ttf" gives "Some.Bold".
std::string FaceName(const std::string& ttf) {
    const size_t slash = ttf.find_last_of('/');
    std::string base = slash == std::string::npos ? ttf : ttf.substr(slash + 1);
    const size_t dot = base.find_last_of('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

}  // namespace

Layout ComputeLayout(const stbtt_fontinfo& info, const FontEntry& entry) {
    Layout l;
    l.scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(entry.size));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // The outline needs room on all four sides, the shadow only on the side it falls. Outline 2
    // with shadowX -3 gives 5 pixels on the left and 2 on the right.
    l.padLeft = entry.outline + std::max(0, -entry.shadowX);
    l.padRight = entry.outline + std::max(0, entry.shadowX);
    l.padTop = entry.outline + std::max(0, -entry.shadowY);
    l.padBottom = entry.outline + std::max(0, entry.shadowY);
    l.base = static_cast<int>(std::ceil(ascent * l.scale)) + l.padTop;
    // The descent is negative below the baseline, so subtracting it adds to the height. Rounding
    // up keeps a fraction of a pixel from being cut off.
    l.lineHeight = static_cast<int>(std::ceil((ascent - descent + gap) * l.scale)) + l.padTop + l.padBottom;
    return l;
}

namespace {

// Everything the glyphs of one font share while they are drawn.
struct GlyphContext {
    // The font and entry are held by reference, so a context must not outlive them.
    const stbtt_fontinfo& info;
    const FontEntry& entry;
    Layout layout;
    float capTop;
    float capHeight;
};

// The metrics of one glyph and its picture (empty for a blank glyph such as the space).
void RenderGlyph(const GlyphContext& ctx, uint32_t cp, int g, BakedGlyph& glyph, Image& picture) {
    const Layout& l = ctx.layout;
    int advance = 0, lsb = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphHMetrics(&ctx.info, g, &advance, &lsb);
    stbtt_GetGlyphBitmapBox(&ctx.info, g, l.scale, l.scale, &x0, &y0, &x1, &y1);
    glyph.id = cp;
    // The outline widens the advance on both sides, so an advance of 10 with outline 2 becomes 14
    // and neighbouring outlines do not run into each other. The shadow adds nothing here.
    glyph.xadvance = static_cast<int>(std::lround(advance * l.scale)) + 2 * ctx.entry.outline;
    // A blank glyph leaves with its id and advance set but its picture untouched; PackGlyphs knows
    // it by the zero width.
    if (x1 <= x0 || y1 <= y0) return;
    const int w = x1 - x0, h = y1 - y0;
    std::vector<unsigned char> coverage(static_cast<size_t>(w) * h);
    stbtt_MakeGlyphBitmap(&ctx.info, coverage.data(), w, h, w, l.scale, l.scale, g);
    Plane fill(w + l.padLeft + l.padRight, h + l.padTop + l.padBottom);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            fill.at(x + l.padLeft, y + l.padTop) = coverage[static_cast<size_t>(y) * w + x] / 255.0f;
    }
    glyph.width = fill.width;
    glyph.height = fill.height;
    // Moves the fill right by the outline, the left half of the extra advance, then back by the
    // padding. Without a shadow to the left this is just x0; with shadowX -3 it is x0 - 3.
    glyph.xoffset = ctx.entry.outline + x0 - l.padLeft;
    // Offset from the line's top to the picture's top; y0 is negative above the baseline. With
    // base 24, padTop 2 and y0 -18 it is 4.
    glyph.yoffset = l.base + y0 - l.padTop;
    picture = PaintGlyph(fill, ctx.entry, glyph.yoffset, ctx.capTop, ctx.capHeight);
}

// Places the drawn glyphs on one page (blank ones take no room) and copies them there.
bool PackGlyphs(const FontEntry& entry, const std::vector<Image>& pictures, BakedFont& font,
                std::string& error) {
    std::vector<atlas::FrameSize> sizes;
    // Maps each packed picture to its glyph, since blank ones are left out: if glyph 1 of three is
    // blank, owners is {0, 2}.
    std::vector<size_t> owners;
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (pictures[i].width == 0) continue;
        sizes.push_back({pictures[i].width, pictures[i].height});
        owners.push_back(i);
    }
    atlas::PackResult packed;
    if (!sizes.empty() &&
        !atlas::PackFrames(sizes, {entry.padding, 0, entry.maxSize, false}, packed, error)) {
        return false;
    }
    // The font text names a single page, so a set that spills onto a second one is an error.
    if (packed.pages.size() > 1) {
        error = "the glyphs need more than one page of " + std::to_string(entry.maxSize) + " pixels";
        return false;
    }
    // When all glyphs are blank nothing was packed, and a small page keeps the font's texture from
    // having no size.
    font.page = packed.pages.empty() ? Image(16, 16) : Image(packed.pages[0].width, packed.pages[0].height);
    for (size_t k = 0; k < owners.size(); ++k) {
        BakedGlyph& glyph = font.glyphs[owners[k]];
        glyph.x = packed.placements[k].x;
        glyph.y = packed.placements[k].y;
        assettool::Blit(pictures[owners[k]], font.page, glyph.x, glyph.y);
    }
    return true;
}

}  // namespace

// On failure it returns false with the reason in error and leaves out as it was, because
// everything is built in a local font and moved over at the end. One missing character fails the
// whole font.
bool BakeFont(const assettool::TrueTypeFont& font, const FontEntry& entry, BakedFont& out,
              std::string& error) {
    const stbtt_fontinfo& info = font.info();
    const Layout layout = ComputeLayout(info, entry);
    const float capHeight = CapHeight(info, layout.scale);
    // The gradient starts one capital height above the baseline.
    const GlyphContext ctx{info, entry, layout, layout.base - capHeight, capHeight};

    BakedFont baked;
    baked.face = FaceName(entry.ttf);
    baked.size = entry.size;
    baked.lineHeight = layout.lineHeight;
    baked.base = layout.base;
    std::vector<Image> pictures(entry.chars.size());
    std::vector<int> glyphIndex;
    for (size_t i = 0; i < entry.chars.size(); ++i) {
        // Index 0 is the TrueType glyph for a missing character, so it must not be baked as if it
        // were the real one.
        const int g = stbtt_FindGlyphIndex(&info, static_cast<int>(entry.chars[i]));
        if (g == 0) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", entry.chars[i]);
            error = std::string("character ") + code + " is not in " + entry.ttf;
            return false;
        }
        glyphIndex.push_back(g);
        // Added before rendering, so that glyph i, picture i and character i stay in step. The
        // reference from back() is used only within this call, before the next addition can move
        // the records.
        baked.glyphs.emplace_back();
        RenderGlyph(ctx, entry.chars[i], g, baked.glyphs.back(), pictures[i]);
    }
    if (!PackGlyphs(entry, pictures, baked, error)) return false;
    // Kerning depends on order, so both (a, b) and (b, a) are asked for: 100 characters mean 10000
    // look-ups.
    for (size_t a = 0; a < glyphIndex.size(); ++a) {
        for (size_t b = 0; b < glyphIndex.size(); ++b) {
            const int kern = stbtt_GetGlyphKernAdvance(&info, glyphIndex[a], glyphIndex[b]);
            // Amounts are whole pixels, and those that round to 0 are not stored: at scale 0.02 a
            // kern of -40 becomes -1, while -20 is dropped.
            const int amount = static_cast<int>(std::lround(kern * layout.scale));
            if (amount != 0) baked.kernings[{entry.chars[a], entry.chars[b]}] = amount;
        }
    }
    out = std::move(baked);
    return true;
}

// Outline and padding are only written into the info line here; they should be the values the font
// was baked with, as the offsets and advances already include the outline.
std::string FntText(const BakedFont& font, const std::string& pageFile, int outline, int padding) {
    std::ostringstream out;
    out << "info face=\"" << font.face << "\" size=" << font.size
        << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing="
        << padding << "," << padding << " outline=" << outline << "\n";
    out << "common lineHeight=" << font.lineHeight << " base=" << font.base << " scaleW=" << font.page.width
        << " scaleH=" << font.page.height
        << " pages=1 packed=0 alphaChnl=0 redChnl=0 greenChnl=0 blueChnl=0\n";
    out << "page id=0 file=\"" << pageFile << "\"\n";
    // The count covers blank glyphs too: they have no picture, but their advance is still needed.
    out << "chars count=" << font.glyphs.size() << "\n";
    for (const BakedGlyph& g : font.glyphs) {
        out << "char id=" << g.id << " x=" << g.x << " y=" << g.y << " width=" << g.width
            << " height=" << g.height << " xoffset=" << g.xoffset << " yoffset=" << g.yoffset
            << " xadvance=" << g.xadvance << " page=0 chnl=15\n";
    }
    out << "kernings count=" << font.kernings.size() << "\n";
    for (const auto& [pair, amount] : font.kernings) {
        out << "kerning first=" << pair.first << " second=" << pair.second << " amount=" << amount << "\n";
    }
    return out.str();
}

}  // namespace fontbake
