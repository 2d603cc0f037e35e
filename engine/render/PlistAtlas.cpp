/*
 * Turns a plist atlas description into a PlistAtlas, or rejects it as a whole. ParsePlistAtlas
 * finds the root dict, then reads the metadata before the frames, because the format picks the
 * frame reader and the texture size bounds the frames. Rectangles and pairs are stored as text and
 * go through Cursor. The readers throw Failure at the first bad value; ParsePlistAtlas catches it,
 * logs the reason and clears the result, so a caller never gets a partial atlas.
 */
#include "engine/render/PlistAtlas.h"

#include <tinyxml2.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/render/AssetPath.h"

namespace eng {

namespace {

using tinyxml2::XMLElement;

// Bounds that no atlas of ours comes near; anything past them is damage, not data.
constexpr size_t kMaxPlistBytes = 64u * 1024u * 1024u;
constexpr size_t kMaxFrames = 65536;
constexpr float kMaxCoordinate = 65536.0f;
constexpr size_t kMaxNameLength = 1024;

// A parse failure carries its reason up to the one log line.
struct Failure {
    std::string reason;
};

// Reads the brace notation from left to right without copying it, so the text must outlive the
// cursor. A failed pair can leave the position partway through, so the callers give up rather than
// retry.
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}

    void skipSpaces() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    }
    bool expect(char c) {
        skipSpaces();
        if (pos_ >= text_.size() || text_[pos_] != c) return false;
        ++pos_;
        return true;
    }
    bool number(float& value) {
        skipSpaces();
        const char* begin = text_.data() + pos_;
        const char* end = text_.data() + text_.size();
        // from_chars ignores the locale, so the decimal sign is a point on every machine. It also
        // accepts "inf" and "nan", which is why the finite test is needed. The position moves past
        // the number only on success.
        auto [ptr, ec] = std::from_chars(begin, end, value);
        if (ec != std::errc() || !std::isfinite(value) || std::fabs(value) > kMaxCoordinate) return false;
        pos_ += static_cast<size_t>(ptr - begin);
        return true;
    }
    bool atEnd() {
        skipSpaces();
        return pos_ == text_.size();
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

bool ReadPair(Cursor& c, float& a, float& b) {
    return c.expect('{') && c.number(a) && c.expect(',') && c.number(b) && c.expect('}');
}

// "{x,y}"
bool ParsePair(const char* text, float& a, float& b) {
    if (text == nullptr) return false;
    Cursor c(text);
    return ReadPair(c, a, b) && c.atEnd();
}

// "{{x,y},{w,h}}"
bool ParseRectText(const char* text, Rect& out) {
    if (text == nullptr) return false;
    Cursor c(text);
    // Parsed into locals, so that out stays unchanged unless the whole text matches with nothing
    // but blanks after the last brace.
    float x = 0, y = 0, w = 0, h = 0;
    if (!(c.expect('{') && ReadPair(c, x, y) && c.expect(',') && ReadPair(c, w, h) && c.expect('}') &&
          c.atEnd())) {
        return false;
    }
    out = Rect(x, y, w, h);
    return true;
}

// The value element that follows <key>name</key> in a plist <dict>, or nullptr.
const XMLElement* DictValue(const XMLElement* dict, const char* name) {
    for (const XMLElement* key = dict->FirstChildElement("key"); key != nullptr;
         key = key->NextSiblingElement("key")) {
        const char* text = key->GetText();
        // The first match wins, and a key at the very end of the dict gives nullptr just like a
        // missing one. The type of the value is left to the callers to check.
        if (text != nullptr && std::strcmp(text, name) == 0) return key->NextSiblingElement();
    }
    return nullptr;
}

bool IsElement(const XMLElement* e, const char* name) {
    return e != nullptr && std::strcmp(e->Name(), name) == 0;
}

// An empty string element gives "", while a missing key or a value of another type gives nullptr.
const char* DictString(const XMLElement* dict, const char* name) {
    const XMLElement* v = DictValue(dict, name);
    if (!IsElement(v, "string")) return nullptr;
    return v->GetText() != nullptr ? v->GetText() : "";
}

// A missing key, a false element and a value of another type all read as false.
bool DictBool(const XMLElement* dict, const char* name) {
    const XMLElement* v = DictValue(dict, name);
    return IsElement(v, "true");
}

void RequireRect(const XMLElement* dict, const char* key, Rect& out, const std::string& frame) {
    if (!ParseRectText(DictString(dict, key), out))
        throw Failure{"frame '" + frame + "' has no valid " + key};
}

void RequirePair(const XMLElement* dict, const char* key, float& a, float& b, const std::string& frame) {
    if (!ParsePair(DictString(dict, key), a, b)) throw Failure{"frame '" + frame + "' has no valid " + key};
}

// Where the trimmed picture sits in the untrimmed one, y down, from the y-up centre offset.
Rect ColorRectFromOffset(const AtlasFrame& f) {
    // Half the trimmed-off space is where a centred picture would start; the offset then moves it,
    // with y flipped. Source 100 x 80, frame 60 x 40 and offset (5, 10) give x = 20 + 5 = 25 and y
    // = 20 - 10 = 10.
    float x = (f.sourceSize.width - f.frame.size.width) * 0.5f + f.offset.x;
    float y = (f.sourceSize.height - f.frame.size.height) * 0.5f - f.offset.y;
    return Rect(x, y, f.frame.size.width, f.frame.size.height);
}

AtlasFrame ReadFrameFormat2(const XMLElement* dict, const std::string& name, int format) {
    AtlasFrame f;
    f.name = name;
    RequireRect(dict, "frame", f.frame, name);
    RequirePair(dict, "offset", f.offset.x, f.offset.y, name);
    RequirePair(dict, "sourceSize", f.sourceSize.width, f.sourceSize.height, name);
    // Format 1 frames count as unrotated even when they carry the key.
    f.rotated = format == 2 && DictBool(dict, "rotated");
    // When the key is present it must parse; only its absence falls back to the computed
    // rectangle, which needs the frame, offset and source size read above.
    if (DictValue(dict, "sourceColorRect") != nullptr) {
        RequireRect(dict, "sourceColorRect", f.sourceColorRect, name);
    } else {
        f.sourceColorRect = ColorRectFromOffset(f);
    }
    return f;
}

AtlasFrame ReadFrameFormat3(const XMLElement* dict, const std::string& name) {
    AtlasFrame f;
    f.name = name;
    Rect textureRect;
    RequireRect(dict, "textureRect", textureRect, name);
    // The size comes from spriteSize and only the origin from textureRect, whose own size is
    // parsed but not used.
    RequirePair(dict, "spriteSize", f.frame.size.width, f.frame.size.height, name);
    f.frame.origin = textureRect.origin;
    RequirePair(dict, "spriteOffset", f.offset.x, f.offset.y, name);
    RequirePair(dict, "spriteSourceSize", f.sourceSize.width, f.sourceSize.height, name);
    f.rotated = DictBool(dict, "textureRotated");
    f.sourceColorRect = ColorRectFromOffset(f);
    return f;
}

// The texels a frame covers must lie inside the texture (when its size is known), or drawing it
// would sample outside the picture.
void CheckFrameBounds(const AtlasFrame& f, const Size& texture) {
    // Width and height swap for a rotated frame: a 60 x 40 picture covers 40 x 60 texels, so at x
    // = 100 in a texture 128 wide it ends at 140 and is rejected.
    float w = f.rotated ? f.frame.size.height : f.frame.size.width;
    float h = f.rotated ? f.frame.size.width : f.frame.size.height;
    if (f.frame.origin.x < 0 || f.frame.origin.y < 0 || w <= 0 || h <= 0 || f.sourceSize.width < 0 ||
        f.sourceSize.height < 0) {
        throw Failure{"frame '" + f.name + "' has a negative or empty rectangle"};
    }
    // A zero texture width, as when the metadata gives no size, skips this test.
    if (texture.width > 0 &&
        (f.frame.origin.x + w > texture.width || f.frame.origin.y + h > texture.height)) {
        throw Failure{"frame '" + f.name + "' lies outside the texture"};
    }
}

void ReadMetadata(const XMLElement* root, PlistAtlas& out) {
    const XMLElement* meta = DictValue(root, "metadata");
    if (!IsElement(meta, "dict")) throw Failure{"no metadata"};
    const XMLElement* format = DictValue(meta, "format");
    if (!IsElement(format, "integer") || format->QueryIntText(&out.format) != tinyxml2::XML_SUCCESS) {
        throw Failure{"no format in the metadata"};
    }
    if (out.format < 1 || out.format > 3) throw Failure{"unsupported format " + std::to_string(out.format)};
    const char* texture = DictString(meta, "textureFileName");
    if (texture == nullptr || *texture == '\0') texture = DictString(meta, "realTextureFileName");
    if (texture == nullptr || *texture == '\0') throw Failure{"no texture file name"};
    if (std::strlen(texture) > kMaxNameLength || !JoinAssetPath("", texture, out.textureFileName)) {
        throw Failure{"texture file name leaves the atlas folder"};
    }
    // The size may be left out, but one that is present has to be readable.
    if (DictValue(meta, "size") != nullptr &&
        !ParsePair(DictString(meta, "size"), out.textureSize.width, out.textureSize.height)) {
        throw Failure{"bad texture size"};
    }
    if (out.textureSize.width < 0 || out.textureSize.height < 0) throw Failure{"negative texture size"};
}

void ReadFrames(const XMLElement* root, PlistAtlas& out) {
    const XMLElement* frames = DictValue(root, "frames");
    if (!IsElement(frames, "dict")) throw Failure{"no frames"};
    for (const XMLElement* key = frames->FirstChildElement(); key != nullptr;
         key = key->NextSiblingElement()) {
        if (!IsElement(key, "key")) continue;
        const XMLElement* dict = key->NextSiblingElement();
        const char* name = key->GetText();
        if (!IsElement(dict, "dict") || name == nullptr || std::strlen(name) > kMaxNameLength) {
            throw Failure{"a frame entry without a name or a dict"};
        }
        if (out.frames.size() >= kMaxFrames) throw Failure{"too many frames"};
        AtlasFrame f =
            out.format == 3 ? ReadFrameFormat3(dict, name) : ReadFrameFormat2(dict, name, out.format);
        CheckFrameBounds(f, out.textureSize);
        // Names are not compared, so a repeated name gives a second entry.
        out.frames.push_back(std::move(f));
        key = dict;
    }
}

}  // namespace

bool ParsePlistAtlas(const unsigned char* data, size_t size, PlistAtlas& out) {
    // Drops the result of an earlier call first, since the early returns below do not touch out
    // again.
    out = PlistAtlas();
    if (data == nullptr || size == 0 || size > kMaxPlistBytes) {
        log("[ParsePlistAtlas] empty or oversized atlas (%zu bytes)", size);
        return false;
    }
    // The elements belong to doc; the readers copy names and numbers out of it, so the result can
    // outlive it.
    tinyxml2::XMLDocument doc;
    if (doc.Parse(reinterpret_cast<const char*>(data), size) != tinyxml2::XML_SUCCESS) {
        log("[ParsePlistAtlas] bad XML: %s", doc.ErrorStr());
        return false;
    }
    const XMLElement* plist = doc.FirstChildElement("plist");
    const XMLElement* root = plist != nullptr ? plist->FirstChildElement("dict") : nullptr;
    if (root == nullptr) {
        log("[ParsePlistAtlas] no <plist><dict> root");
        return false;
    }
    // Only Failure is caught; another exception, such as std::bad_alloc, passes on to the caller.
    try {
        ReadMetadata(root, out);
        ReadFrames(root, out);
    } catch (const Failure& failure) {
        log("[ParsePlistAtlas] %s", failure.reason.c_str());
        out = PlistAtlas();
        return false;
    }
    return true;
}

}  // namespace eng
