/*
 * Turns the parsed JSON font list into FontEntry values. ParseFontList walks the array and hands
 * each element to ReadFont, which chains the smaller readers for characters, fill and effects. All
 * of them return false with `error` filled in, and the && chains stop at the first failure, so one
 * message describes one problem. Keys left out keep the defaults of FontEntry.
 */
#include "tools/fontbake/FontList.h"

#include <algorithm>
#include <set>

#include "tools/atlas/OutputSet.h"
#include "tools/atlas/TextPainter.h"

namespace fontbake {

using assettool::JsonFile;
using assettool::ReadInt;
using assettool::ReadString;

namespace {

// `what` opens the message, so callers pass it with its own quotes. A missing key arrives as a
// null value, which is not a string and fails here; that makes "color" mandatory inside "outline"
// and "shadow".
bool ReadColor(const JsonFile& file, const Json::Value& v, const char* what, assettool::Rgba& out,
               std::string& error) {
    if (!v.isString() || !assettool::ParseColor(v.asString(), out)) {
        error = file.fail(v, std::string(what) + " must be a colour \"#rrggbb\" or \"#rrggbbaa\"");
        return false;
    }
    return true;
}

// The fill is stored as two colours in every case: "gradient" sets top and bottom separately,
// "color" sets both alike, and neither key leaves the white defaults.
bool ReadFill(const JsonFile& file, const Json::Value& entry, FontEntry& font, std::string& error) {
    const Json::Value& color = entry["color"];
    const Json::Value& gradient = entry["gradient"];
    if (!color.isNull() && !gradient.isNull()) {
        error = file.fail(entry, "give either \"color\" or \"gradient\", not both");
        return false;
    }
    if (!gradient.isNull()) {
        if (!gradient.isArray() || gradient.size() != 2) {
            error = file.fail(gradient, "\"gradient\" must be [top colour, bottom colour]");
            return false;
        }
        return ReadColor(file, gradient[0], "\"gradient\"", font.top, error) &&
               ReadColor(file, gradient[1], "\"gradient\"", font.bottom, error);
    }
    if (color.isNull()) return true;
    if (!ReadColor(file, color, "\"color\"", font.top, error)) return false;
    // A flat fill is a gradient with equal ends, so the baker needs no separate flag for it.
    font.bottom = font.top;
    return true;
}

// The width starts at 1, so an outline of 0 can mean just one thing: the entry has no "outline".
bool ReadEffects(const JsonFile& file, const Json::Value& entry, FontEntry& font, std::string& error) {
    const Json::Value& outline = entry["outline"];
    if (!outline.isNull()) {
        if (!outline.isObject()) {
            error = file.fail(outline, "\"outline\" must be an object {\"width\", \"color\"}");
            return false;
        }
        if (!ReadInt(file, outline, "width", 1, 16, true, font.outline, error) ||
            !ReadColor(file, outline["color"], "outline \"color\"", font.outlineColor, error)) {
            return false;
        }
    }
    const Json::Value& shadow = entry["shadow"];
    // Without a shadow the default colour stays, whose alpha is 0.
    if (shadow.isNull()) return true;
    if (!shadow.isObject()) {
        error = file.fail(shadow, "\"shadow\" must be an object {\"x\", \"y\", \"color\"}");
        return false;
    }
    return ReadInt(file, shadow, "x", -16, 16, false, font.shadowX, error) &&
           ReadInt(file, shadow, "y", -16, 16, false, font.shadowY, error) &&
           ReadColor(file, shadow["color"], "shadow \"color\"", font.shadowColor, error);
}

bool ReadChars(const JsonFile& file, const Json::Value& entry, FontEntry& font, std::string& error) {
    std::string text;
    if (!ReadString(file, entry, "chars", true, text, error)) return false;
    if (!assettool::DecodeUtf8(text, font.chars)) {
        error = file.fail(entry["chars"], "\"chars\" is not valid UTF-8");
        return false;
    }
    // std::unique drops equal neighbours only, so the sort has to come first. "banana" becomes a,
    // b, n.
    std::sort(font.chars.begin(), font.chars.end());
    font.chars.erase(std::unique(font.chars.begin(), font.chars.end()), font.chars.end());
    return true;
}

bool ReadFont(const JsonFile& file, const Json::Value& entry, FontEntry& font, std::string& error) {
    if (!entry.isObject()) {
        error = file.fail(entry, "a font must be an object");
        return false;
    }
    // Kept with the entry because baking happens after parsing, when the JSON value is no longer
    // at hand; BakeOne puts it in front of its errors.
    font.where = file.where(entry);
    if (!ReadString(file, entry, "out", true, font.out, error)) return false;
    // The name is later joined to the asset folder with std::filesystem's `/`, where an absolute
    // right-hand side would replace the folder altogether.
    if (!assettool::IsSafeRelativePath(font.out)) {
        error = file.fail(entry["out"],
                          "\"out\" must be a relative path inside the asset folder, without extension");
        return false;
    }
    if (!ReadString(file, entry, "ttf", true, font.ttf, error)) return false;
    // A leading slash marks an absolute path and skips the relative check; FindFont uses the same
    // test to skip the folder search.
    if (font.ttf.front() != '/' && !assettool::IsSafeRelativePath(font.ttf)) {
        error =
            file.fail(entry["ttf"], "\"ttf\" must be a file name in the font folders or an absolute path");
        return false;
    }
    // The order here decides which mistake is reported when an entry has several.
    return ReadInt(file, entry, "size", 4, 256, true, font.size, error) &&
           ReadChars(file, entry, font, error) && ReadFill(file, entry, font, error) &&
           ReadEffects(file, entry, font, error) &&
           ReadInt(file, entry, "padding", 0, 16, false, font.padding, error) &&
           ReadInt(file, entry, "maxSize", 64, 4096, false, font.maxSize, error);
}

}  // namespace

bool ParseFontList(const JsonFile& file, std::vector<FontEntry>& out, std::string& error) {
    if (!file.root().isArray()) {
        error = file.fail(file.root(), "the font list must be an array");
        return false;
    }
    std::vector<FontEntry> list;
    std::set<std::string> outs;
    for (const Json::Value& entry : file.root()) {
        FontEntry font;
        if (!ReadFont(file, entry, font, error)) return false;
        // The set compares names as exact strings. This check has to stay ahead of the push_back,
        // which moves `font` away.
        if (!outs.insert(font.out).second) {
            error = file.fail(entry, "duplicate \"out\": \"" + font.out + "\"");
            return false;
        }
        list.push_back(std::move(font));
    }
    // Entries gather in a local list, so a failure halfway leaves the caller's vector untouched.
    out = std::move(list);
    return true;
}

}  // namespace fontbake
