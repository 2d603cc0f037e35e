/*
 * Checks the two kinds of input list, atlas manifests and lists of single pictures, and converts
 * them from JSON into plain structs. Both parsers stop at the first error and fill a local result
 * that is moved to the caller only at the end, so a failed parse leaves the output as it was.
 * Fields share the readers from JsonFile, while ReadSvgPath applies the same path rule to both
 * kinds of entry. Positions are saved as text in each entry, so an entry can be located without
 * its JSON value.
 */
#include "tools/atlas/Manifest.h"

#include <set>

#include "tools/atlas/OutputSet.h"

namespace atlas {

using assettool::JsonFile;
using assettool::ReadInt;
using assettool::ReadString;

namespace {

// Upper limit in pixels for a side of a frame or picture, and also for an atlas page's maxSize.
constexpr int kMaxPicture = 8192;

// The length test comes first because the subtraction would wrap around for a text shorter than
// the tail. Case matters, so ".SVG" does not match ".svg".
bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool ReadSvgPath(const JsonFile& file, const Json::Value& entry, std::string& svg, std::string& error) {
    if (!ReadString(file, entry, "svg", true, svg, error)) return false;
    if (!assettool::IsSafeRelativePath(svg) || !EndsWith(svg, ".svg")) {
        error =
            file.fail(entry["svg"], "\"svg\" must be a relative path inside the art folder ending in .svg");
        return false;
    }
    return true;
}

// maxSide is the longest side that still fits a page once the extruded ring is added. The frame
// may be partly filled when this returns false, so the caller must discard it.
bool ReadFrame(const JsonFile& file, const Json::Value& entry, int maxSide, FrameEntry& frame,
               std::string& error) {
    if (!entry.isObject()) {
        error = file.fail(entry, "a frame must be an object");
        return false;
    }
    frame.where = file.where(entry);
    if (!ReadSvgPath(file, entry, frame.svg, error)) return false;
    if (!ReadInt(file, entry, "width", 1, kMaxPicture, true, frame.width, error)) return false;
    if (!ReadInt(file, entry, "height", 1, kMaxPicture, true, frame.height, error)) return false;
    // The default goes in first because ReadString leaves the name alone when the key is absent.
    // It is derived from the svg path, so that must have been read already.
    frame.name = DefaultFrameName(frame.svg);
    if (!ReadString(file, entry, "name", false, frame.name, error)) return false;
    // Checked after the default is in place, so it covers given and derived names alike.
    if (frame.name.find('/') != std::string::npos || frame.name.find('\\') != std::string::npos) {
        error = file.fail(entry["name"], "a frame name cannot contain a folder separator");
        return false;
    }
    if (frame.width > maxSide || frame.height > maxSide) {
        error = file.fail(entry, "frame \"" + frame.name + "\" (" + std::to_string(frame.width) + " x " +
                                     std::to_string(frame.height) + ") is larger than the page: at most " +
                                     std::to_string(maxSide) + " pixels a side (maxSize less the extrusion)");
        return false;
    }
    return true;
}

}  // namespace

// Drops the folders and swaps the extension: "icons/star.svg" becomes "star.png".
std::string DefaultFrameName(const std::string& svg) {
    const size_t slash = svg.find_last_of('/');
    std::string base = slash == std::string::npos ? svg : svg.substr(slash + 1);
    if (EndsWith(base, ".svg")) base.resize(base.size() - 4);
    return base + ".png";
}

bool ParseAtlasManifest(const JsonFile& file, AtlasManifest& out, std::string& error) {
    const Json::Value& root = file.root();
    if (!root.isObject()) {
        error = file.fail(root, "an atlas manifest must be an object");
        return false;
    }
    AtlasManifest manifest;
    if (!ReadString(file, root, "atlas", true, manifest.atlas, error)) return false;
    if (!assettool::IsSafeRelativePath(manifest.atlas)) {
        error = file.fail(root["atlas"], "\"atlas\" must be a relative path inside the asset folder");
        return false;
    }
    // With both bounds at 2, any other format is rejected, and leaving the field out keeps the
    // struct's default.
    if (!ReadInt(file, root, "format", 2, 2, false, manifest.format, error)) return false;
    if (!ReadInt(file, root, "padding", 0, 64, false, manifest.padding, error)) return false;
    if (!ReadInt(file, root, "extrude", 0, 16, false, manifest.extrude, error)) return false;
    if (!ReadInt(file, root, "maxSize", 64, kMaxPicture, false, manifest.maxSize, error)) return false;
    if (!assettool::ReadBool(file, root, "allowRotation", manifest.allowRotation, error)) return false;
    const Json::Value& frames = root["frames"];
    if (!frames.isArray() || frames.empty()) {
        // A missing "frames" is a null without a position, so the error points at the root object
        // instead.
        error = file.fail(frames.isNull() ? root : frames, "\"frames\" must be a non-empty array");
        return false;
    }
    // The ring takes the extrusion on both sides, so this has to wait until maxSize and extrude
    // are read. The smallest maxSize of 64 with the largest extrusion of 16 still leaves 32
    // pixels.
    const int maxSide = manifest.maxSize - 2 * manifest.extrude;
    std::set<std::string> names;
    for (const Json::Value& entry : frames) {
        FrameEntry frame;
        if (!ReadFrame(file, entry, maxSide, frame, error)) return false;
        // Names must be unique because they are the keys of the frames dictionary in the plist.
        // Defaults can collide across folders: "a/star.svg" and "b/star.svg" both become
        // "star.png" unless one is given a name.
        if (!names.insert(frame.name).second) {
            error = file.fail(entry, "duplicate frame name \"" + frame.name + "\"");
            return false;
        }
        manifest.frames.push_back(std::move(frame));
    }
    out = std::move(manifest);
    return true;
}

// Unlike the frames of an atlas, an empty array is accepted here and gives an empty list.
bool ParsePictureList(const JsonFile& file, std::vector<PictureEntry>& out, std::string& error) {
    const Json::Value& root = file.root();
    if (!root.isArray()) {
        error = file.fail(root, "the picture list must be an array");
        return false;
    }
    std::vector<PictureEntry> list;
    std::set<std::string> outputs;
    for (const Json::Value& entry : root) {
        if (!entry.isObject()) {
            error = file.fail(entry, "a picture must be an object");
            return false;
        }
        PictureEntry pic;
        pic.where = file.where(entry);
        if (!ReadSvgPath(file, entry, pic.svg, error)) return false;
        if (!ReadString(file, entry, "out", true, pic.out, error)) return false;
        if (!assettool::IsSafeRelativePath(pic.out) || !EndsWith(pic.out, ".png")) {
            error = file.fail(entry["out"],
                              "\"out\" must be a relative path inside the asset folder ending in .png");
            return false;
        }
        if (!ReadInt(file, entry, "width", 1, kMaxPicture, true, pic.width, error)) return false;
        if (!ReadInt(file, entry, "height", 1, kMaxPicture, true, pic.height, error)) return false;
        // Two entries writing the same file would overwrite each other. The paths are compared as
        // exact text, and the second entry is the one reported.
        if (!outputs.insert(pic.out).second) {
            error = file.fail(entry, "duplicate output \"" + pic.out + "\"");
            return false;
        }
        list.push_back(std::move(pic));
    }
    out = std::move(list);
    return true;
}

}  // namespace atlas
