/*
 * Shows text by rendering it into a texture once and drawing that texture until something changes.
 * Setters store a value and call markDirty; the next draw or getContentSize goes through
 * updateTexture, which renders anew and sets the node's size from the result. Whether bmFont_ is
 * set decides between the bitmap font and the TrueType path. Both paths split the text into lines,
 * size a transparent canvas, place the lines on it by alignment and return a surface that
 * updateTexture frees.
 */
#include "engine/render/Label.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/render/FontCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace eng {

namespace {

// Decodes the UTF-8 sequence at text[i] and moves i past it; a broken byte reads as U+FFFD.
uint32_t NextCodepoint(const std::string& text, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = byte(i);
    // The top bits of the first byte give the length, so 0xEA starts a sequence of 3. A stray
    // continuation byte, or 0xF8 and above, gives 0.
    int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // A sequence cut off by the end of the text counts as broken too. Moving on by one byte
    // guarantees progress for the callers' loops.
    if (length == 0 || i + static_cast<size_t>(length) > text.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the payload bits of the first byte, 0x0F for a length of 3. The bytes EA B0
    // 80 build up 0xA, 0x2B0 and then 0xAC00.
    uint32_t cp = length == 1 ? c : c & (0xFF >> (length + 1));
    for (int k = 1; k < length; ++k) {
        unsigned char next = byte(i + static_cast<size_t>(k));
        // Only the first byte is skipped, so the byte that broke the sequence is decoded afresh on
        // its own.
        if ((next & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    i += static_cast<size_t>(length);
    return cp;
}

int TextWidth(TTF_Font* font, const std::string& text) {
    int w = 0, h = 0;
    // Text that cannot be measured counts as zero wide, and therefore fits any box.
    if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Breaks one paragraph into lines no wider than maxWidth: at the last space that fits, or
// between characters when a word alone is too wide (Korean often runs without spaces).
void WrapParagraph(TTF_Font* font, const std::string& paragraph, int maxWidth,
                   std::vector<std::string>& lines) {
    // A maxWidth of 0 turns wrapping off. An empty paragraph also ends here and adds an empty
    // line, which keeps blank lines in place.
    if (maxWidth <= 0 || TextWidth(font, paragraph) <= maxWidth) {
        lines.push_back(paragraph);
        return;
    }
    size_t start = 0;
    while (start < paragraph.size()) {
        size_t i = start, lastSpace = std::string::npos, fitEnd = start;
        while (i < paragraph.size()) {
            size_t next = i;
            uint32_t cp = NextCodepoint(paragraph, next);
            // The line is measured from its start for each added character, so kerning is
            // included. Requiring fitEnd > start puts at least one character on a line, without
            // which a very narrow box would loop forever.
            if (TextWidth(font, paragraph.substr(start, next - start)) > maxWidth && fitEnd > start) break;
            if (cp == ' ') lastSpace = i;
            fitEnd = next;
            i = next;
        }
        size_t end = fitEnd;
        // If "ab cd" has room for "ab c", fitEnd is 4 and lastSpace is 2: the line becomes "ab"
        // and the next starts at "cd" after the spaces are skipped. A remainder that fits whole is
        // not cut, and a space at the very start is ignored because it would give an empty line.
        if (fitEnd < paragraph.size() && lastSpace != std::string::npos && lastSpace > start) end = lastSpace;
        lines.push_back(paragraph.substr(start, end - start));
        start = end;
        while (start < paragraph.size() && paragraph[start] == ' ') ++start;
    }
}

// Empty parts are kept: "a\n\nb" gives three lines, and an empty text gives one.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

// The offset is negative when the line is wider than its box: 100 and 120 centred give -10, so
// both ends are clipped by the canvas.
int AlignX(TextHAlignment align, int boxWidth, int lineWidth) {
    switch (align) {
        case TextHAlignment::CENTER:
            return (boxWidth - lineWidth) / 2;
        case TextHAlignment::RIGHT:
            return boxWidth - lineWidth;
        default:
            return 0;
    }
}

int AlignY(TextVAlignment align, int boxHeight, int textHeight) {
    switch (align) {
        case TextVAlignment::CENTER:
            return (boxHeight - textHeight) / 2;
        case TextVAlignment::BOTTOM:
            return boxHeight - textHeight;
        default:
            return 0;
    }
}

SDL_Surface* NewCanvas(int width, int height) {
    // Text can measure zero, for instance when a bitmap font has none of its characters, so each
    // side is at least one pixel.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32,
                                                          SDL_PIXELFORMAT_ARGB8888);
    if (surface) SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 0, 0, 0, 0));
    return surface;
}

// Draws a glyph of a page over the canvas with straight alpha (both ARGB8888), tinted by the
// colour. SDL's blit would darken the glyph's soft edges on the transparent canvas.
void CompositeGlyph(SDL_Surface* page, const SDL_Rect& from, SDL_Surface* canvas, int toX, int toY,
                    const Color4B& tint) {
    for (int y = 0; y < from.h; ++y) {
        int sy = from.y + y, dy = toY + y;
        // Glyph offsets can be negative and the canvas has a size limit, so pixels off either
        // surface are skipped, here by row and below by column.
        if (sy < 0 || sy >= page->h || dy < 0 || dy >= canvas->h) continue;
        // The pitch is in bytes and a pixel takes four, so dividing by 4 gives the row step in
        // pixels.
        const auto* src = static_cast<const Uint32*>(page->pixels) + sy * (page->pitch / 4);
        auto* dst = static_cast<Uint32*>(canvas->pixels) + dy * (canvas->pitch / 4);
        for (int x = 0; x < from.w; ++x) {
            int sx = from.x + x, dx = toX + x;
            if (sx < 0 || sx >= page->w || dx < 0 || dx >= canvas->w) continue;
            Uint32 s = src[sx], d = dst[dx];
            float sa = static_cast<float>((s >> 24) & 0xFF) / 255.0f * tint.a / 255.0f;
            // Skipping invisible pixels also keeps oa above zero for the division below.
            if (sa <= 0.0f) continue;
            float da = static_cast<float>((d >> 24) & 0xFF) / 255.0f;
            // This is the combined coverage: half over half gives 0.5 + 0.5 * 0.5 = 0.75.
            float oa = sa + da * (1.0f - sa);
            auto channel = [&](int shift, uint8_t tintChannel) {
                float sc = static_cast<float>((s >> shift) & 0xFF) * tintChannel / 255.0f;
                float dc = static_cast<float>((d >> shift) & 0xFF);
                // The colours are weighted by alpha, then divided by the combined alpha to return
                // to straight alpha. On an empty pixel da is 0, so the tinted glyph colour comes
                // out unchanged.
                return static_cast<Uint32>((sc * sa + dc * da * (1.0f - sa)) / oa + 0.5f) & 0xFF;
            };
            dst[dx] = (static_cast<Uint32>(oa * 255.0f + 0.5f) << 24) | (channel(16, tint.r) << 16) |
                      (channel(8, tint.g) << 8) | channel(0, tint.b);
        }
    }
}

// Pictures of text are limited so a runaway string cannot ask for a huge surface.
constexpr int kMaxCanvasSide = 4096;

}  // namespace

Label* Label::create() {
    return CreateAutoreleased<Label>();
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment,
                                   TextVAlignment vAlignment) {
    // Any name that is not a font file of the assets means the system font.
    std::string file = !font.empty() && FileUtils::getInstance()->isFileExist(font) ? font : "";
    auto* label = new Label();
    if (label->initWithTTF(text, file, fontSize, dimensions, hAlignment, vAlignment)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    // An empty name is refused here because initWithTTF would take it to mean the system font.
    if (fontFile.empty()) {
        log("[Label] no font file given for '%s'", text.c_str());
        return nullptr;
    }
    // The font cache has logged why the font cannot be used.
    if (!FontCache::getInstance()->getTTF(fontFile, static_cast<int>(std::lround(fontSize)))) return nullptr;
    // The check above opened the font at this very size, so the first render finds it in the
    // cache.
    auto* label = new Label();
    if (label->initWithTTF(text, fontFile, fontSize, dimensions, hAlignment, vAlignment)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlignment,
                               int maxLineWidth) {
    auto* label = new Label();
    if (label->initWithBMFont(fntFile, text, hAlignment, maxLineWidth)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

bool Label::init() {
    anchorPoint_ = Vec2::ANCHOR_MIDDLE;
    return true;
}

bool Label::initWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                        const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    init();
    text_ = text;
    fontFile_ = fontFile;
    fontSize_ = fontSize;
    dimensions_ = dimensions;
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    // No font is opened here, so this cannot fail. One that proves unusable leaves the label
    // without a texture when it is first rendered.
    markDirty();
    return true;
}

bool Label::initWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlignment,
                           int maxLineWidth) {
    init();
    // The label borrows this entry from the cache, so it must not render again after
    // FontCache::clear has freed it.
    bmFont_ = FontCache::getInstance()->getBMFont(fntFile);
    if (!bmFont_) return false;
    bmFontFile_ = fntFile;
    text_ = text;
    hAlignment_ = hAlignment;
    // The wrap width is kept as the box width, where renderBMFont looks for it. A negative value
    // becomes 0, which means no wrapping.
    dimensions_ = Size(static_cast<float>(std::max(maxLineWidth, 0)), 0.0f);
    markDirty();
    return true;
}

Label::~Label() {
    if (texture_) texture_->release();
}

void Label::setString(const std::string& text) {
    // Rendering text is costly, so setting the same value again changes nothing; the setters below
    // follow the same rule.
    if (text == text_) return;
    text_ = text;
    markDirty();
}

void Label::setTextColor(const Color4B& color) {
    if (color == textColor_) return;
    textColor_ = color;
    markDirty();
}

void Label::setSystemFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    markDirty();
}

void Label::setSystemFontName(const std::string& font) {
    // Names that are not asset files all count as the system font, so going from one such name to
    // another causes no new render.
    std::string file = !font.empty() && FileUtils::getInstance()->isFileExist(font) ? font : "";
    if (file == fontFile_) return;
    fontFile_ = file;
    markDirty();
}

void Label::setDimensions(float width, float height) {
    Size size(std::max(width, 0.0f), std::max(height, 0.0f));
    if (size == dimensions_) return;
    dimensions_ = size;
    markDirty();
}

void Label::setAlignment(TextHAlignment hAlignment) {
    setAlignment(hAlignment, vAlignment_);
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (hAlignment == hAlignment_ && vAlignment == vAlignment_) return;
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    markDirty();
}

void Label::setLineSpacing(float spacing) {
    if (spacing == lineSpacing_) return;
    lineSpacing_ = spacing;
    markDirty();
}

// The text determines a label's real size, so a size given from outside is taken as the text box.
// updateTexture sets the real one by calling Node::setContentSize explicitly, which avoids coming
// back here.
void Label::setContentSize(const Size& size) {
    setDimensions(size.width, size.height);
}

// This may render the text, since the size is unknown until the lines are laid out.
const Size& Label::getContentSize() const {
    updateTexture();
    return contentSize_;
}

SDL_Surface* Label::renderTTF() const {
    std::string file = fontFile_.empty() ? FontCache::systemFontFile() : fontFile_;
    TTF_Font* font = FontCache::getInstance()->getTTF(file, static_cast<int>(std::lround(fontSize_)));
    if (!font) return nullptr;
    std::vector<std::string> lines;
    int boxWidth = static_cast<int>(std::lround(dimensions_.width));
    for (const std::string& paragraph : SplitLines(text_)) WrapParagraph(font, paragraph, boxWidth, lines);
    // The extra spacing is added to the font's own line step and may be negative to pull lines
    // together.
    int lineSkip = TTF_FontLineSkip(font) + static_cast<int>(std::lround(lineSpacing_));
    int widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, TextWidth(font, line));
    int textHeight = lineSkip * static_cast<int>(lines.size());
    int width = boxWidth > 0 ? boxWidth : widest;
    // Without a box height the text sets it: three lines with a step of 20 give 60, and the
    // vertical offset is then 0.
    int height = dimensions_.height > 0 ? static_cast<int>(std::lround(dimensions_.height)) : textHeight;
    // The limit applies after wrapping, so what lies beyond it is clipped rather than laid out
    // again.
    width = std::min(width, kMaxCanvasSide);
    height = std::min(height, kMaxCanvasSide);
    SDL_Surface* canvas = NewCanvas(width, height);
    if (!canvas) return nullptr;
    SDL_Color color{textColor_.r, textColor_.g, textColor_.b, textColor_.a};
    int y = AlignY(vAlignment_, height, textHeight);
    for (const std::string& line : lines) {
        if (!line.empty()) {
            if (SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, line.c_str(), color)) {
                // Without blending the blit copies colour and alpha as they are. Where lines
                // overlap, the later one replaces the pixels of the earlier.
                SDL_SetSurfaceBlendMode(rendered, SDL_BLENDMODE_NONE);
                SDL_Rect at{AlignX(hAlignment_, width, rendered->w), y, rendered->w, rendered->h};
                SDL_BlitSurface(rendered, nullptr, canvas, &at);
                SDL_FreeSurface(rendered);
            }
        }
        // This runs for empty lines too, so they take up a row although nothing is drawn.
        y += lineSkip;
    }
    return canvas;
}

SDL_Surface* Label::renderBMFont() const {
    const BMFontData& font = bmFont_->data;
    // A glyph with its pen position within its line. The alignment offset is added when drawing,
    // because a line's width is known only once the line is complete.
    struct Placed {
        const BMGlyph* glyph;
        int x;
    };
    // Lay out the lines first (pen positions), wrapping at maxLineWidth when given.
    std::vector<std::vector<Placed>> lines(1);
    // Runs parallel to lines, so code that adds a line must add a width as well.
    std::vector<int> widths(1, 0);
    int maxWidth = static_cast<int>(std::lround(dimensions_.width));
    int pen = 0;
    uint32_t previous = 0;
    for (size_t i = 0; i < text_.size();) {
        uint32_t cp = NextCodepoint(text_, i);
        if (cp == '\n') {
            lines.emplace_back();
            widths.push_back(0);
            pen = 0;
            // Zero means there is no character to kern with, so none is applied across a line
            // break.
            previous = 0;
            continue;
        }
        auto it = font.glyphs.find(cp);
        // A character the font lacks takes no room. `previous` is left alone, so the glyphs on
        // either side of it are kerned as neighbours.
        if (it == font.glyphs.end()) continue;
        const BMGlyph& glyph = it->second;
        if (previous) pen += font.kerning(previous, cp);
        // This breaks between any two glyphs, without looking for spaces. With maxWidth 100, pen
        // 90 and advance 12, the glyph would end at 102, so it starts the next line at 0. The
        // check for an empty line lets a glyph wider than the limit stand alone.
        if (maxWidth > 0 && pen + glyph.xadvance > maxWidth && !lines.back().empty()) {
            lines.emplace_back();
            widths.push_back(0);
            pen = 0;
        }
        lines.back().push_back({&glyph, pen});
        // A glyph's picture may reach past its advance. At pen 20 with offset 1, width 12 and
        // advance 10, the line is 33 wide rather than 30, so the edge is not cut.
        int inkEnd = pen + glyph.xoffset + glyph.width;
        pen += glyph.xadvance;
        widths.back() = std::max(widths.back(), std::max(pen, inkEnd));
        previous = cp;
    }
    int widest = *std::max_element(widths.begin(), widths.end());
    // The parser accepts a line height of 0, which would put all rows on top of each other.
    int lineHeight = std::max(font.lineHeight, 1);
    int width = std::min(maxWidth > 0 ? maxWidth : widest, kMaxCanvasSide);
    int height = std::min(lineHeight * static_cast<int>(lines.size()), kMaxCanvasSide);
    SDL_Surface* canvas = NewCanvas(width, height);
    if (!canvas) return nullptr;
    for (size_t row = 0; row < lines.size(); ++row) {
        int x0 = AlignX(hAlignment_, width, widths[row]);
        int y0 = static_cast<int>(row) * lineHeight;
        for (const Placed& placed : lines[row]) {
            const BMGlyph& g = *placed.glyph;
            if (g.page < 0 || static_cast<size_t>(g.page) >= bmFont_->pages.size()) continue;
            SDL_Surface* page = bmFont_->pages[static_cast<size_t>(g.page)];
            CompositeGlyph(page, SDL_Rect{g.x, g.y, g.width, g.height}, canvas, x0 + placed.x + g.xoffset,
                           y0 + g.yoffset, textColor_);
        }
    }
    return canvas;
}

void Label::updateTexture() const {
    if (!dirty_) return;
    // Clearing the flag before rendering means that a failed render is not repeated each frame but
    // waits for the next change.
    dirty_ = false;
    // The method is const so that getContentSize can call it, while setting the node's size needs
    // a non-const object.
    auto* self = const_cast<Label*>(this);
    if (texture_) {
        texture_->release();
        texture_ = nullptr;
    }
    SDL_Surface* surface = text_.empty() ? nullptr : (bmFont_ ? renderBMFont() : renderTTF());
    ++renderCount_;
    // Empty text and failed renders both end here: the label takes the size of its box and, having
    // no texture, draws nothing.
    if (!surface) {
        self->Node::setContentSize(dimensions_);
        return;
    }
    auto* texture = new Texture2D();
    if (texture->initWithSurface(surface)) {
        texture_ = texture;
    } else {
        delete texture;
    }
    // The size comes from the surface, so it is set even if the texture could not be made, and it
    // must be read before the surface is freed.
    self->Node::setContentSize(Size(static_cast<float>(surface->w), static_cast<float>(surface->h)));
    SDL_FreeSurface(surface);
}

void Label::draw(Renderer& renderer, const VisitState& state) {
    updateTexture();
    if (!texture_ || state.opacity == 0) return;
    const AffineTransform& m = state.toPixels;
    float w = contentSize_.width, h = contentSize_.height;
    // Node space has y up and the picture has y down, so the picture's first row belongs at height
    // h. From there u follows the top edge and v goes down the left one.
    Vec2 topLeft = m.apply(Vec2(0, h));
    Vec2 u = m.apply(Vec2(w, h)) - topLeft;
    Vec2 v = m.apply(Vec2(0, 0)) - topLeft;
    SDL_Rect source{0, 0, texture_->getPixelsWide(), texture_->getPixelsHigh()};
    // The text colour is already in the pixels. The node's colour and opacity are applied on top
    // here, so fading a label needs no new render.
    renderer.drawTexture(texture_, source, false, topLeft, u, v, Color4B(state.color, state.opacity));
}

}  // namespace eng
