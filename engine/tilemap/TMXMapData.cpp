/*
 * Turns the bytes of a Tiled map into a TMXMapData and answers lookups on the result. ParseTMX
 * parses the XML and hands the root to ReadMap, which reads the map's attributes first, because
 * layers fall back on the map's size, and then its child elements in file order. Layer data goes
 * through text, base64 and zlib decoding until it is one GID per cell. Bad input raises a Failure,
 * which ParseTMX turns into a log line, an emptied result and false. The tilesets are sorted last,
 * and tilesetForGid relies on that order.
 */
#include "engine/tilemap/TMXMapData.h"

#include <tinyxml2.h>
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/render/AssetPath.h"

namespace eng {

namespace {

using tinyxml2::XMLElement;

// Bounds far past any map of ours (the tower is 10 x 10, the sea a few hundred cells wide); they
// keep damaged files from asking for gigabytes.
constexpr size_t kMaxMapBytes = 32u * 1024u * 1024u;
constexpr int kMaxCells = 1024;              // per side
// 1,048,576 cells, exactly what two sides of 1024 give; at 4 bytes a tile that is 4 MiB of decoded
// data.
constexpr size_t kMaxLayerCells = 1u << 20;  // one layer
// 4,194,304 cells, room for four layers of the largest size.
constexpr size_t kMaxTotalCells = 1u << 22;  // all layers together
constexpr int kMaxTilePixels = 4096;
constexpr size_t kMaxTilesets = 256;
// Tile layers and object groups are counted together against this.
constexpr size_t kMaxLayers = 256;
// Over all object groups of a map, not per group.
constexpr size_t kMaxObjects = 65536;
// Below 2^24, so whole pixel numbers up to this limit are exact in a float.
constexpr float kMaxCoordinate = 1.0e7f;

// Carries the reason up through the nested readers. ReadLayer catches it to put the layer's name
// in front, and ParseTMX catches it for good.
struct Failure {
    std::string reason;
};

// Being noreturn, it lets callers go on without an else: after a null check that ends in Fail, the
// pointer is known to be set.
[[noreturn]] void Fail(std::string reason) {
    throw Failure{std::move(reason)};
}

// Whole text must be an integer in [lo, hi].
bool ParseInteger(std::string_view text, long long lo, long long hi, long long& value) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    long long v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The pointer test refuses trailing characters such as "12px", and ec covers empty text and
    // numbers too big for long long. `value` is written only on success.
    if (ec != std::errc() || ptr != text.data() + text.size() || v < lo || v > hi) return false;
    value = v;
    return true;
}

// A missing attribute gives `fallback`, which is not checked against lo and hi; a present but
// malformed or out-of-range one always fails. With `required` set the fallback is never used, so
// those callers pass 0.
long long IntAttr(const XMLElement* e, const char* name, long long lo, long long hi, long long fallback,
                  bool required = false) {
    const char* text = e->Attribute(name);
    if (text == nullptr) {
        if (required) Fail(std::string("<") + e->Name() + "> has no " + name);
        return fallback;
    }
    long long v = 0;
    if (!ParseInteger(text, lo, hi, v)) Fail(std::string("<") + e->Name() + "> has a bad " + name);
    return v;
}

// Takes no surrounding blanks, unlike ParseInteger, because from_chars must consume the whole
// text.
float FloatAttr(const XMLElement* e, const char* name, float fallback) {
    const char* text = e->Attribute(name);
    if (text == nullptr) return fallback;
    float v = 0;
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, v);
    // from_chars also accepts "inf" and "nan", so the finite test is needed; a NaN would slip past
    // the comparison with kMaxCoordinate.
    if (ec != std::errc() || ptr != end || !std::isfinite(v) || std::fabs(v) > kMaxCoordinate) {
        Fail(std::string("<") + e->Name() + "> has a bad " + name);
    }
    return v;
}

// A missing attribute and an empty one look the same to the caller. Where the difference matters,
// as for a tileset's source, Attribute is asked directly.
std::string StrAttr(const XMLElement* e, const char* name) {
    const char* text = e->Attribute(name);
    return text != nullptr ? text : "";
}

// A name read from the file, joined to the folder of that file; never leaves the folder.
std::string JoinOrFail(const std::string& folder, const std::string& name, const char* what) {
    std::string path;
    if (!JoinAssetPath(folder, name, path))
        Fail(std::string(what) + " '" + name + "' leaves the map's folder");
    return path;
}

// Adds to `out` without clearing it. When a name occurs twice, the later value wins.
void ReadProperties(const XMLElement* owner, TMXProperties& out) {
    const XMLElement* props = owner->FirstChildElement("properties");
    if (props == nullptr) return;
    for (const XMLElement* p = props->FirstChildElement("property"); p != nullptr;
         p = p->NextSiblingElement("property")) {
        const char* name = p->Attribute("name");
        if (name == nullptr) Fail("a property without a name");
        const char* value = p->Attribute("value");
        if (value == nullptr) value = p->GetText();  // multi-line values are stored as text
        out[name] = value != nullptr ? value : "";
    }
}

// ---- tile data ----

std::vector<unsigned char> DecodeBase64(std::string_view text) {
    // A character's position in this string is its 6-bit value.
    static constexpr std::string_view kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<unsigned char> out;
    out.reserve(text.size() / 4 * 3);
    // `acc` collects 6 bits per character and `bits` counts those not yet written out. Older bits
    // run off the top of the unsigned value harmlessly, since only the low ones are read. "TQ=="
    // gives 19 and 16, so acc = 19 * 64 + 16 = 1232 with 12 bits; 1232 >> 4 = 77 is the one byte,
    // and the 4 bits left over are dropped.
    uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        size_t v = kAlphabet.find(c);
        // Once a '=' has been seen, only more '=' or whitespace may follow.
        if (v == std::string_view::npos || padding) Fail("layer data is not valid base64");
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<unsigned char>((acc >> bits) & 0xFFu));
        }
    }
    return out;
}

// Inflates exactly `expected` bytes; a stream that ends early or holds more is refused.
std::vector<unsigned char> Inflate(const std::vector<unsigned char>& in, size_t expected, bool gzip) {
    std::vector<unsigned char> out(expected);
    // Zeroed fields make zlib use its own allocator.
    z_stream zs{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of the zlib
    // ones.
    if (inflateInit2(&zs, gzip ? 16 + MAX_WBITS : MAX_WBITS) != Z_OK) Fail("zlib could not start");
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    // One call is enough because the output buffer already has the full expected size. Z_FINISH
    // returns Z_STREAM_END only when the stream ends within that space.
    int rc = inflate(&zs, Z_FINISH);
    size_t produced = zs.total_out;
    // Must come before the checks below: Fail throws, and zlib's internal state would leak.
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) {
        // A full buffer without the end of the stream means more data was waiting; otherwise the
        // input ran out or was corrupt.
        Fail(rc == Z_BUF_ERROR && produced == expected ? "compressed layer data holds more than the layer"
                                                       : "compressed layer data is damaged or cut short");
    }
    if (produced != expected) Fail("compressed layer data holds fewer tiles than the layer");
    return out;
}

// Tiles are stored as 4 bytes, lowest first, and are put together by shifts so the host's byte
// order does not matter. The bytes 01 00 00 80 give 0x80000001: tile 1 with the horizontal flip
// bit.
std::vector<uint32_t> GidsFromBytes(const std::vector<unsigned char>& bytes, size_t cells) {
    if (bytes.size() != cells * 4)
        Fail("layer data holds " + std::to_string(bytes.size() / 4) + " tiles, not " + std::to_string(cells));
    std::vector<uint32_t> gids(cells);
    for (size_t i = 0; i < cells; ++i) {
        const unsigned char* b = &bytes[i * 4];
        // Each byte is widened before the shift; as a plain int, a high byte of 0x80 or more
        // shifted by 24 would reach the sign bit.
        gids[i] = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                  static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    }
    return gids;
}

std::vector<uint32_t> GidsFromCsv(std::string_view text, size_t cells) {
    std::vector<uint32_t> gids;
    gids.reserve(cells);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t comma = text.find(',', pos);
        if (comma == std::string_view::npos) comma = text.size();
        std::string_view token = text.substr(pos, comma - pos);
        while (!token.empty() && std::strchr(" \t\r\n", token.front()) != nullptr) token.remove_prefix(1);
        while (!token.empty() && std::strchr(" \t\r\n", token.back()) != nullptr) token.remove_suffix(1);
        pos = comma + 1;
        // Accepts "1,2,\n", where the last token is only a line break. An empty token in the
        // middle, as in "1,,2", goes on to ParseInteger and fails.
        if (token.empty() && comma == text.size()) break;  // whitespace after the last number
        long long v = 0;
        // The range is the whole 32 bits because the flip flags sit in the top bits of the number.
        if (!ParseInteger(token, 0, 0xFFFFFFFFll, v)) Fail("layer CSV holds a bad number");
        // Checked before the push, so a long list stops at the layer's size instead of growing the
        // vector.
        if (gids.size() == cells) Fail("layer CSV holds more tiles than the layer");
        gids.push_back(static_cast<uint32_t>(v));
    }
    if (gids.size() != cells) Fail("layer CSV holds fewer tiles than the layer");
    return gids;
}

std::vector<uint32_t> GidsFromXml(const XMLElement* data, size_t cells) {
    std::vector<uint32_t> gids;
    gids.reserve(cells);
    for (const XMLElement* t = data->FirstChildElement("tile"); t != nullptr;
         t = t->NextSiblingElement("tile")) {
        if (gids.size() == cells) Fail("layer holds more tiles than the layer");
        // A tile element without a gid is an empty cell, 0.
        gids.push_back(static_cast<uint32_t>(IntAttr(t, "gid", 0, 0xFFFFFFFFll, 0)));
    }
    if (gids.size() != cells) Fail("layer holds fewer tiles than the layer");
    return gids;
}

// Picks the decoder from the encoding. Whichever is taken, the result holds exactly `cells` GIDs
// or the read fails, and TMXLayerData::gidAt needs that to index without a further check.
std::vector<uint32_t> ReadLayerData(const XMLElement* data, size_t cells) {
    if (data->FirstChildElement("chunk") != nullptr) Fail("infinite maps are not read");
    std::string encoding = StrAttr(data, "encoding");
    std::string compression = StrAttr(data, "compression");
    const char* text = data->GetText();
    std::string_view body = text != nullptr ? text : "";
    // No encoding means one child element per tile. The compression attribute counts only for
    // base64.
    if (encoding.empty()) return GidsFromXml(data, cells);
    if (encoding == "csv") return GidsFromCsv(body, cells);
    if (encoding != "base64") Fail("unknown layer encoding '" + encoding + "'");
    std::vector<unsigned char> bytes = DecodeBase64(body);
    if (compression == "zlib" || compression == "gzip")
        bytes = Inflate(bytes, cells * 4, compression == "gzip");
    else if (!compression.empty())
        Fail("unknown layer compression '" + compression + "'");
    // Bytes that were not compressed get their length checked only here.
    return GidsFromBytes(bytes, cells);
}

// ---- elements ----

void ReadTilesetBody(const XMLElement* e, const std::string& folder, TMXTilesetData& ts) {
    // Runs for tilesets written in the map and for external ones; `folder` is that of the file
    // holding the element, so the image path is resolved from there.
    ts.name = StrAttr(e, "name");
    ts.tileWidth = static_cast<int>(IntAttr(e, "tilewidth", 1, kMaxTilePixels, 0, true));
    ts.tileHeight = static_cast<int>(IntAttr(e, "tileheight", 1, kMaxTilePixels, 0, true));
    ts.spacing = static_cast<int>(IntAttr(e, "spacing", 0, kMaxTilePixels, 0));
    ts.margin = static_cast<int>(IntAttr(e, "margin", 0, kMaxTilePixels, 0));
    ts.tileCount = static_cast<int>(IntAttr(e, "tilecount", 0, kMaxLayerCells, 0));
    ts.columns = static_cast<int>(IntAttr(e, "columns", 0, kMaxLayerCells, 0));
    if (const XMLElement* image = e->FirstChildElement("image")) {
        ts.imageSource = JoinOrFail(folder, StrAttr(image, "source"), "tileset image");
        ts.imageSize.width = static_cast<float>(IntAttr(image, "width", 0, 1 << 16, 0));
        ts.imageSize.height = static_cast<float>(IntAttr(image, "height", 0, 1 << 16, 0));
    }
    // Older files give no columns; they follow from the picture's width.
    if (ts.columns == 0 && ts.imageSize.width > 0) {
        // The last column has no spacing after it, so one spacing is added back before dividing.
        // With width 272, margin 1, spacing 2 and tiles of 32: (272 - 2 + 2) / 34 = 8. A margin
        // wider than the picture gives 0, not a negative count.
        ts.columns = std::max(0, (static_cast<int>(ts.imageSize.width) - 2 * ts.margin + ts.spacing) /
                                     (ts.tileWidth + ts.spacing));
    }
    // Needs the columns worked out above. If the count still stays 0, tilesetForGid sets no upper
    // end for this tileset.
    if (ts.tileCount == 0 && ts.columns > 0 && ts.imageSize.height > 0) {
        int rows = std::max(0, (static_cast<int>(ts.imageSize.height) - 2 * ts.margin + ts.spacing) /
                                   (ts.tileHeight + ts.spacing));
        ts.tileCount = ts.columns * rows;
    }
    for (const XMLElement* t = e->FirstChildElement("tile"); t != nullptr;
         t = t->NextSiblingElement("tile")) {
        auto id = static_cast<uint32_t>(IntAttr(t, "id", 0, kMaxLayerCells, 0, true));
        // Indexing makes an entry even for a tile without properties. Ids are local, counted from
        // 0 within the tileset.
        ReadProperties(t, ts.tileProperties[id]);
    }
}

TMXTilesetData ReadTileset(const XMLElement* e, const std::string& mapFolder) {
    TMXTilesetData ts;
    // Read from the map's element even when the rest is in another file, because the first GID
    // depends on the map that uses the tileset.
    ts.firstGid = static_cast<uint32_t>(IntAttr(e, "firstgid", 1, kTMXGidMask, 0, true));
    const char* source = e->Attribute("source");
    if (source == nullptr) {
        ReadTilesetBody(e, mapFolder, ts);
        return ts;
    }
    std::string path = JoinOrFail(mapFolder, source, "tileset");
    std::vector<unsigned char> bytes = FileUtils::getInstance()->getDataFromFile(path);
    if (bytes.empty() || bytes.size() > kMaxMapBytes) Fail("cannot read tileset " + path);
    tinyxml2::XMLDocument doc;
    if (doc.Parse(reinterpret_cast<const char*>(bytes.data()), bytes.size()) != tinyxml2::XML_SUCCESS) {
        Fail("tileset " + path + " is not valid XML");
    }
    const XMLElement* root = doc.FirstChildElement("tileset");
    if (root == nullptr) Fail("tileset " + path + " has no <tileset>");
    // The folder passed on is the tileset file's own, not the map's.
    ReadTilesetBody(root, AssetFolder(path), ts);
    return ts;
}

TMXLayerData ReadLayer(const XMLElement* e, const TMXMapData& map, size_t& totalCells) {
    TMXLayerData layer;
    layer.name = StrAttr(e, "name");
    // A layer without a size takes the map's, so the map's attributes must have been read already.
    layer.width = static_cast<int>(IntAttr(e, "width", 1, kMaxCells, map.width));
    layer.height = static_cast<int>(IntAttr(e, "height", 1, kMaxCells, map.height));
    size_t cells = static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height);
    // `totalCells` runs across all layers of the map. The check comes before any tile is decoded,
    // so an oversized layer costs no memory.
    if (cells > kMaxLayerCells || totalCells + cells > kMaxTotalCells)
        Fail("layer '" + layer.name + "' is too big");
    totalCells += cells;
    layer.visible = IntAttr(e, "visible", 0, 1, 1) != 0;
    // A number outside 0 to 1 is clamped, 1.5 becoming 1, while text that is no number fails the
    // map.
    layer.opacity = std::clamp(FloatAttr(e, "opacity", 1.0f), 0.0f, 1.0f);
    layer.offset = Vec2(FloatAttr(e, "offsetx", 0), FloatAttr(e, "offsety", 0));
    ReadProperties(e, layer.properties);
    const XMLElement* data = e->FirstChildElement("data");
    if (data == nullptr) Fail("layer '" + layer.name + "' has no data");
    try {
        layer.gids = ReadLayerData(data, cells);
    } catch (const Failure& f) {
        // Thrown again with the layer's name, since the decoders know only their data.
        Fail("layer '" + layer.name + "': " + f.reason);
    }
    return layer;
}

TMXObjectGroupData ReadObjectGroup(const XMLElement* e, size_t& totalObjects) {
    TMXObjectGroupData group;
    group.name = StrAttr(e, "name");
    ReadProperties(e, group.properties);
    for (const XMLElement* o = e->FirstChildElement("object"); o != nullptr;
         o = o->NextSiblingElement("object")) {
        // The count is passed by reference, so it goes on from one group to the next.
        if (++totalObjects > kMaxObjects) Fail("too many objects");
        TMXObjectData obj;
        obj.id = static_cast<int>(IntAttr(o, "id", 0, 0x7FFFFFFF, 0));
        obj.name = StrAttr(o, "name");
        obj.type = o->Attribute("type") != nullptr ? StrAttr(o, "type") : StrAttr(o, "class");
        obj.x = FloatAttr(o, "x", 0);
        obj.y = FloatAttr(o, "y", 0);
        obj.width = FloatAttr(o, "width", 0);
        obj.height = FloatAttr(o, "height", 0);
        // Flip bits are kept, as in layer data; 0 means the object shows no tile.
        obj.gid = static_cast<uint32_t>(IntAttr(o, "gid", 0, 0xFFFFFFFFll, 0));
        ReadProperties(o, obj.properties);
        group.objects.push_back(std::move(obj));
    }
    return group;
}

void ReadMapAttributes(const XMLElement* e, TMXMapData& map) {
    std::string orientation = StrAttr(e, "orientation");
    // A missing orientation counts as orthogonal.
    if (!orientation.empty() && orientation != "orthogonal")
        Fail("only orthogonal maps are read, not " + orientation);
    if (IntAttr(e, "infinite", 0, 1, 0) != 0) Fail("infinite maps are not read");
    map.width = static_cast<int>(IntAttr(e, "width", 1, kMaxCells, 0, true));
    map.height = static_cast<int>(IntAttr(e, "height", 1, kMaxCells, 0, true));
    map.tileWidth = static_cast<int>(IntAttr(e, "tilewidth", 1, kMaxTilePixels, 0, true));
    map.tileHeight = static_cast<int>(IntAttr(e, "tileheight", 1, kMaxTilePixels, 0, true));
    ReadProperties(e, map.properties);
}

void ReadMap(const XMLElement* root, const std::string& mapPath, TMXMapData& map) {
    ReadMapAttributes(root, map);
    const std::string folder = AssetFolder(mapPath);
    size_t totalCells = 0;
    size_t totalObjects = 0;
    // Shared by tile layers and object groups: a layer, a group and a layer get 0, 1 and 2, which
    // keeps their file order although they end up in two vectors. Elements with other tags are
    // passed over and use up no number.
    int order = 0;
    for (const XMLElement* e = root->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
        std::string_view tag = e->Name();
        if (tag == "tileset") {
            if (map.tilesets.size() >= kMaxTilesets) Fail("too many tilesets");
            map.tilesets.push_back(ReadTileset(e, folder));
        } else if (tag == "layer") {
            if (map.layers.size() + map.objectGroups.size() >= kMaxLayers) Fail("too many layers");
            map.layers.push_back(ReadLayer(e, map, totalCells));
            map.layers.back().order = order++;
        } else if (tag == "objectgroup") {
            if (map.layers.size() + map.objectGroups.size() >= kMaxLayers) Fail("too many layers");
            map.objectGroups.push_back(ReadObjectGroup(e, totalObjects));
            map.objectGroups.back().order = order++;
        }
    }
    std::sort(map.tilesets.begin(), map.tilesets.end(),
              [](const TMXTilesetData& a, const TMXTilesetData& b) { return a.firstGid < b.firstGid; });
    for (size_t i = 1; i < map.tilesets.size(); ++i) {
        // Comparing neighbours finds every duplicate only because the list is sorted. With two
        // equal values, tilesetForGid could not tell whose tile a GID is.
        if (map.tilesets[i].firstGid == map.tilesets[i - 1].firstGid) Fail("two tilesets share a firstgid");
    }
}

}  // namespace

// Finds the last tileset starting at or below the id, then checks that the id lies within its
// count. With tilesets at 1 (100 tiles) and 101 (50 tiles), 0x80000069 is masked to 105 and
// belongs to the second as local tile 4; 151 - 101 = 50 is past its end and gives nullptr.
const TMXTilesetData* TMXMapData::tilesetForGid(uint32_t gid) const {
    gid &= kTMXGidMask;
    if (gid == 0) return nullptr;
    const TMXTilesetData* found = nullptr;
    for (const TMXTilesetData& ts : tilesets) {
        if (ts.firstGid > gid) break;
        found = &ts;
    }
    if (found != nullptr && found->tileCount > 0 &&
        gid - found->firstGid >= static_cast<uint32_t>(found->tileCount)) {
        return nullptr;
    }
    return found;
}

// Names need not be unique; the first match in file order is returned. The pointer goes into
// `layers`, so it is good only while that vector is unchanged.
const TMXLayerData* TMXMapData::layer(const std::string& name) const {
    for (const TMXLayerData& l : layers) {
        if (l.name == name) return &l;
    }
    return nullptr;
}

const TMXObjectGroupData* TMXMapData::objectGroup(const std::string& name) const {
    for (const TMXObjectGroupData& g : objectGroups) {
        if (g.name == name) return &g;
    }
    return nullptr;
}

bool ParseTMX(const unsigned char* data, size_t size, const std::string& mapPath, TMXMapData& out) {
    // Cleared before anything can fail, so a map from an earlier call does not survive a failed
    // one.
    out = TMXMapData();
    if (data == nullptr || size == 0 || size > kMaxMapBytes) {
        log("[ParseTMX] %s: empty or oversized map (%zu bytes)", mapPath.c_str(), size);
        return false;
    }
    tinyxml2::XMLDocument doc;
    if (doc.Parse(reinterpret_cast<const char*>(data), size) != tinyxml2::XML_SUCCESS) {
        log("[ParseTMX] %s: bad XML: %s", mapPath.c_str(), doc.ErrorStr());
        return false;
    }
    const XMLElement* root = doc.FirstChildElement("map");
    try {
        // Raised inside the try block so that a missing root is logged and cleaned up like other
        // failures.
        if (root == nullptr) Fail("no <map> element");
        ReadMap(root, mapPath, out);
    } catch (const Failure& failure) {
        log("[ParseTMX] %s: %s", mapPath.c_str(), failure.reason.c_str());
        // ReadMap fills `out` directly, so a failure halfway leaves some tilesets or layers in it
        // that must go.
        out = TMXMapData();
        return false;
    }
    return true;
}

}  // namespace eng
