/*
 * Turns a parsed manifest and its rasterised frames into finished atlas pages, each a picture with
 * matching plist text. BuildAtlas drives the work: it packs the frame sizes, opens a blank canvas
 * per page, draws the frames, then has PlistText describe each page. One index ties the data
 * together, since manifest.frames[i], frames[i] and packed.placements[i] must be the same frame.
 * The caller's pages are replaced only once everything has succeeded.
 */
#include "tools/atlas/AtlasWriter.h"

#include <sstream>

namespace atlas {

using assettool::Image;

namespace {

// Builds a new string character by character, so the ampersand of an entity just written is never
// escaped again: "a&b<" becomes "a&amp;b&lt;".
std::string XmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The value goes out unescaped, which suits the brace-and-number strings passed here; free text
// would have to go through XmlEscape first.
void KeyString(std::ostringstream& out, const char* key, const std::string& value) {
    out << "                <key>" << key << "</key>\n                <string>" << value << "</string>\n";
}

// The texture packers' format 2: "frame" holds the frame's own (unrotated) size even when the
// frame lies rotated in the texture; nothing is trimmed, so offset is zero and the source
// rectangle is the whole frame.
std::string PlistText(const AtlasManifest& manifest, const PackResult& packed, int page,
                      const std::string& texture) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n    <dict>\n        <key>frames</key>\n        <dict>\n";
    // Scans the whole manifest for each page and skips frames placed elsewhere, so a page's
    // entries keep manifest order.
    for (size_t i = 0; i < manifest.frames.size(); ++i) {
        const Placement& p = packed.placements[i];
        if (p.page != page) continue;
        const FrameEntry& f = manifest.frames[i];
        const std::string w = std::to_string(f.width), h = std::to_string(f.height);
        out << "            <key>" << XmlEscape(f.name) << "</key>\n            <dict>\n";
        // The position is where the drawn block starts, without its extruded ring. A 30 x 10 frame
        // at (2,2) gives "{{2,2},{30,10}}", whether rotated or not.
        KeyString(out, "frame",
                  "{{" + std::to_string(p.x) + "," + std::to_string(p.y) + "},{" + w + "," + h + "}}");
        KeyString(out, "offset", "{0,0}");
        out << "                <key>rotated</key>\n                " << (p.rotated ? "<true/>" : "<false/>")
            << "\n";
        KeyString(out, "sourceColorRect", "{{0,0},{" + w + "," + h + "}}");
        KeyString(out, "sourceSize", "{" + w + "," + h + "}");
        out << "            </dict>\n";
    }
    const PageSize& size = packed.pages[static_cast<size_t>(page)];
    out << "        </dict>\n        <key>metadata</key>\n        <dict>\n"
           "            <key>format</key>\n            <integer>"
        << manifest.format << "</integer>\n"
        << "            <key>realTextureFileName</key>\n            <string>" << XmlEscape(texture)
        << "</string>\n"
        << "            <key>size</key>\n            <string>{" << size.width << "," << size.height
        << "}</string>\n"
        << "            <key>textureFileName</key>\n            <string>" << XmlEscape(texture)
        << "</string>\n"
        << "        </dict>\n    </dict>\n</plist>\n";
    return out.str();
}

}  // namespace

std::string PageStem(const std::string& atlas, int page) {
    return page == 0 ? atlas : atlas + "-" + std::to_string(page);
}

bool BuildAtlas(const AtlasManifest& manifest, const std::vector<Image>& frames,
                std::vector<AtlasPage>& pages, std::string& error) {
    std::vector<FrameSize> sizes;
    for (const FrameEntry& f : manifest.frames) sizes.push_back({f.width, f.height});
    PackResult packed;
    const PackOptions options{manifest.padding, manifest.extrude, manifest.maxSize, manifest.allowRotation};
    if (!PackFrames(sizes, options, packed, error)) return false;

    std::vector<AtlasPage> out(packed.pages.size());
    // The canvases must exist before drawing starts, because the frame loop jumps between pages as
    // the placements dictate. They begin fully transparent, so gaps between frames stay clear.
    for (size_t page = 0; page < out.size(); ++page) {
        out[page].stem = PageStem(manifest.atlas, static_cast<int>(page));
        out[page].image = Image(packed.pages[page].width, packed.pages[page].height);
    }
    for (size_t i = 0; i < frames.size(); ++i) {
        const Placement& p = packed.placements[i];
        Image& canvas = out[static_cast<size_t>(p.page)].image;
        // From here on the size is taken from the turned picture: a rotated 30 x 10 frame covers
        // 10 x 30 pixels, and the manifest's size would extrude the wrong block. The reference
        // keeps the temporary alive for the whole iteration.
        const Image& picture = p.rotated ? RotateClockwise(frames[i]) : frames[i];
        // Blit and Extrude do not clip, so a placement must leave room for the ring on each side.
        // Extrude copies edge pixels from the canvas and therefore has to follow Blit.
        Blit(picture, canvas, p.x, p.y);
        Extrude(canvas, p.x, p.y, picture.width, picture.height, manifest.extrude);
    }
    for (size_t page = 0; page < out.size(); ++page) {
        out[page].plist =
            PlistText(manifest, packed, static_cast<int>(page), BaseName(out[page].stem) + ".png");
    }
    pages = std::move(out);
    return true;
}

}  // namespace atlas
