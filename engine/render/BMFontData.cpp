/*
 * Parses the text form of a .fnt file line by line: a line is split into a tag and key=value
 * views, wrapped in a LineReader that range-checks numbers, and handed to the reader for its tag.
 * The common line must precede page, char and kerning lines, because its scale and page count
 * bound what they may hold. The first failure ends the parse, and ParseBMFont logs it and empties
 * the result. Tags and attributes are views into the caller's buffer, so only what is copied into
 * BMFontData outlives the call.
 */
#include "engine/render/BMFontData.h"

#include <charconv>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/render/AssetPath.h"

namespace eng {

namespace {

// Bounds far beyond any font we bake; values past them mean a damaged file.
constexpr size_t kMaxFontBytes = 16u * 1024u * 1024u;
constexpr size_t kMaxGlyphs = 70000;  // all Hangul syllables and Latin with room to spare
constexpr size_t kMaxKernings = 500000;
constexpr size_t kMaxPages = 64;
constexpr int kMaxPixels = 16384;
constexpr uint32_t kMaxCodePoint = 0x10FFFF;

// Both views point into the file text and are valid only while that buffer lives. A key without
// '=' gets an empty value.
struct Attribute {
    std::string_view key;
    std::string_view value;
};

bool IsSpace(char c) {
    // Counting '\r' as space makes files with CRLF line ends parse like those with LF.
    return c == ' ' || c == '\t' || c == '\r';
}

// Splits "tag key=value key="quoted value" ..." into its tag and attributes. False on an
// unterminated quote.
bool SplitLine(std::string_view line, std::string_view& tag, std::vector<Attribute>& attrs) {
    // The caller reuses one vector for all lines, so the previous line's attributes have to go
    // first.
    attrs.clear();
    size_t i = 0;
    auto skip = [&] {
        while (i < line.size() && IsSpace(line[i])) ++i;
    };
    skip();
    size_t start = i;
    while (i < line.size() && !IsSpace(line[i])) ++i;
    tag = line.substr(start, i - start);
    while (true) {
        skip();
        if (i >= line.size()) return true;
        start = i;
        while (i < line.size() && line[i] != '=' && !IsSpace(line[i])) ++i;
        Attribute a{line.substr(start, i - start), {}};
        if (i < line.size() && line[i] == '=') {
            ++i;
            if (i < line.size() && line[i] == '"') {
                // A quoted value may hold spaces and '='. It ends at the next quote; there are no
                // escape sequences.
                size_t close = line.find('"', i + 1);
                if (close == std::string_view::npos) return false;
                a.value = line.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                start = i;
                while (i < line.size() && !IsSpace(line[i])) ++i;
                a.value = line.substr(start, i - start);
            }
        }
        attrs.push_back(a);
    }
}

// Reads typed values from one line's attributes and keeps the first error, worded with the line
// number and tag. It refers to the attribute vector without copying it, so it must be done before
// SplitLine refills that vector.
class LineReader {
public:
    LineReader(std::string_view tag, const std::vector<Attribute>& attrs, int lineNo)
        : tag_(tag), attrs_(attrs), lineNo_(lineNo) {}

    const Attribute* find(std::string_view key) const {
        for (const Attribute& a : attrs_) {
            if (a.key == key) return &a;
        }
        return nullptr;
    }
    // Reads an integer within [lo, hi]; a missing key keeps `value` when not required.
    bool integer(std::string_view key, long long lo, long long hi, long long& value, bool required) {
        const Attribute* a = find(key);
        if (a == nullptr) {
            if (required) fail("has no " + std::string(key));
            // A missing optional key counts as success and leaves `value` alone, so the target
            // keeps its default.
            return !required;
        }
        long long v = 0;
        const char* begin = a->value.data();
        const char* end = begin + a->value.size();
        auto [ptr, ec] = std::from_chars(begin, end, v);
        // The number must fill the whole value: "12px", an empty value and "+5" are all refused,
        // as is one too large for long long.
        if (ec != std::errc() || ptr != end || v < lo || v > hi) {
            fail("has a bad " + std::string(key));
            return false;
        }
        value = v;
        return true;
    }
    // Going through long long lets one range check serve targets of different types. The cast back
    // loses nothing as long as lo and hi fit in T.
    template <typename T>
    bool field(std::string_view key, long long lo, long long hi, T& target, bool required = false) {
        long long v = static_cast<long long>(target);
        if (!integer(key, lo, hi, v, required)) return false;
        target = static_cast<T>(v);
        return true;
    }
    void fail(const std::string& why) {
        if (error.empty()) error = "line " + std::to_string(lineNo_) + " (" + std::string(tag_) + ") " + why;
    }
    std::string error;

private:
    std::string_view tag_;
    const std::vector<Attribute>& attrs_;
    int lineNo_;
};

bool ReadInfo(LineReader& r, BMFontData& out) {
    if (const Attribute* face = r.find("face")) out.face = std::string(face->value);
    // A negative size means "match character height" in the generator; keep its magnitude.
    if (!r.field("size", -kMaxPixels, kMaxPixels, out.size)) return false;
    if (out.size < 0) out.size = -out.size;
    return true;
}

bool ReadCommon(LineReader& r, BMFontData& out, long long& pageCount) {
    // Scales and page count start at 1, so the ranges derived from them later, such as 0 to
    // pageCount - 1, are never empty.
    return r.field("lineHeight", 0, kMaxPixels, out.lineHeight, true) &&
           r.field("base", 0, kMaxPixels, out.base) && r.field("scaleW", 1, kMaxPixels, out.scaleW, true) &&
           r.field("scaleH", 1, kMaxPixels, out.scaleH, true) &&
           r.field("pages", 1, static_cast<long long>(kMaxPages), pageCount, true);
}

bool ReadPage(LineReader& r, BMFontData& out, long long pageCount) {
    long long id = 0;
    if (!r.field("id", 0, pageCount - 1, id, true)) return false;
    const Attribute* file = r.find("file");
    std::string path;
    // With an empty folder the join only checks and normalises the name. The stored path stays
    // relative until the font cache joins it to the folder of the .fnt file.
    if (file == nullptr || !JoinAssetPath("", std::string(file->value), path)) {
        r.fail("has no file, or one that leaves the font's folder");
        return false;
    }
    // Pages may come in any order: id 2 arriving first grows the list to three and leaves 0 and 1
    // empty. ParseLines refuses the file if they are still empty at the end.
    if (out.pages.size() <= static_cast<size_t>(id)) out.pages.resize(static_cast<size_t>(id) + 1);
    out.pages[static_cast<size_t>(id)] = path;
    return true;
}

bool ReadChar(LineReader& r, BMFontData& out, long long pageCount) {
    BMGlyph g;
    if (!(r.field("id", 0, kMaxCodePoint, g.id, true) && r.field("x", 0, out.scaleW, g.x, true) &&
          r.field("y", 0, out.scaleH, g.y, true) && r.field("width", 0, out.scaleW, g.width, true) &&
          r.field("height", 0, out.scaleH, g.height, true) &&
          r.field("xoffset", -kMaxPixels, kMaxPixels, g.xoffset) &&
          r.field("yoffset", -kMaxPixels, kMaxPixels, g.yoffset) &&
          r.field("xadvance", -kMaxPixels, kMaxPixels, g.xadvance) &&
          r.field("page", 0, pageCount - 1, g.page))) {
        return false;
    }
    // Each term was limited to the scale above, so a sum is at most 16384 + 16384 and cannot
    // overflow.
    if (g.x + g.width > out.scaleW || g.y + g.height > out.scaleH) {
        r.fail("lies outside its page");
        return false;
    }
    // A repeated id replaces the earlier glyph without growing the map, so it is accepted even at
    // the limit.
    if (out.glyphs.size() >= kMaxGlyphs && out.glyphs.count(g.id) == 0) {
        r.fail("is one glyph too many");
        return false;
    }
    out.glyphs[g.id] = g;
    return true;
}

bool ReadKerning(LineReader& r, BMFontData& out) {
    uint32_t first = 0, second = 0;
    int amount = 0;
    if (!(r.field("first", 0, kMaxCodePoint, first, true) &&
          r.field("second", 0, kMaxCodePoint, second, true) &&
          r.field("amount", -kMaxPixels, kMaxPixels, amount, true))) {
        return false;
    }
    // As with glyphs, a pair that is already present may be replaced at the limit.
    if (out.kernings.size() >= kMaxKernings && out.kernings.count({first, second}) == 0) {
        r.fail("is one kerning pair too many");
        return false;
    }
    out.kernings[{first, second}] = amount;
    return true;
}

// The whole file once the header checks passed; answers the reason for a refusal, or "".
std::string ParseLines(std::string_view text, BMFontData& out) {
    std::vector<Attribute> attrs;
    long long pageCount = 0;
    bool haveCommon = false;
    int lineNo = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // On a last line without '\n' this moves pos past the end of the text, which stops the
        // loop.
        pos = end + 1;
        ++lineNo;
        std::string_view tag;
        if (!SplitLine(line, tag, attrs))
            return "line " + std::to_string(lineNo) + " has an unterminated quote";
        LineReader r(tag, attrs, lineNo);
        // A blank line or an unknown tag matches no branch below and is skipped with ok still
        // true.
        bool ok = true;
        if (tag == "common") {
            // A second common line could change the scale and page count that earlier glyphs and
            // pages were checked against.
            if (haveCommon) return "line " + std::to_string(lineNo) + " repeats the common line";
            ok = ReadCommon(r, out, pageCount);
            haveCommon = true;
        } else if (tag == "info") {
            ok = ReadInfo(r, out);
        } else if (tag == "page" || tag == "char" || tag == "kerning") {
            if (!haveCommon) return "line " + std::to_string(lineNo) + " comes before the common line";
            if (tag == "page") {
                ok = ReadPage(r, out, pageCount);
            } else if (tag == "char") {
                ok = ReadChar(r, out, pageCount);
            } else {
                ok = ReadKerning(r, out);
            }
        }
        // "chars" and "kernings" only announce counts; the lines themselves are what counts.
        if (!ok) return r.error;
    }
    if (!haveCommon) return "no common line";
    // Page ids are below pageCount, so the list can be too short but not too long. The loop that
    // follows catches gaps below the highest id.
    if (out.pages.size() != static_cast<size_t>(pageCount))
        return "a page named in the common line is missing";
    for (const std::string& page : out.pages) {
        if (page.empty()) return "a page named in the common line is missing";
    }
    return "";
}

}  // namespace

bool ParseBMFont(const char* data, size_t size, BMFontData& out) {
    // Resetting first means that an early refusal also leaves nothing behind from a previous use
    // of `out`.
    out = BMFontData();
    if (data == nullptr || size == 0 || size > kMaxFontBytes) {
        log("[ParseBMFont] empty or oversized font (%zu bytes)", size);
        return false;
    }
    std::string_view text(data, size);
    // Binary .fnt files open with "BMF" and XML ones with '<'. Catching them here gives a clearer
    // message than a failed line would.
    if (text.substr(0, 3) == "BMF" || text.substr(0, 1) == "<") {
        log("[ParseBMFont] only the text form of .fnt files is read");
        return false;
    }
    std::string error = ParseLines(text, out);
    if (!error.empty()) {
        log("[ParseBMFont] %s", error.c_str());
        // Lines ahead of the bad one have already filled parts of the result, so it is wiped to
        // keep the promise of an empty `out`.
        out = BMFontData();
        return false;
    }
    return true;
}

}  // namespace eng
