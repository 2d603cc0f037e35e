// atlas: turns the SVG sources in art/ into the game's pictures.
//   atlas pack MANIFEST.json ART_DIR OUT_ASSET_DIR [CONTACT_DIR] [--cache DIR] [--font TTF]
//   atlas sheet MANIFEST.json ART_DIR CONTACT_DIR [--cache DIR] [--font TTF]
//   atlas images IMAGES.json ART_DIR OUT_ASSET_DIR [--only OUT]
//   atlas raster SVG WIDTH HEIGHT OUT.png
// pack writes the atlas pages (and the contact sheet when CONTACT_DIR is given); sheet only the
// contact sheet, so the build can draw it beside the packing. With --cache, rasterised frames are
// read from (and stored in) that folder when they are at least as new as their SVG.
// Errors name the file and line and end the run with status 1; nothing half-written is left.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tools/atlas/AtlasWriter.h"
#include "tools/atlas/ContactSheet.h"
#include "tools/atlas/OutputSet.h"
#include "tools/atlas/SvgRaster.h"

namespace {

using assettool::Image;

constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
constexpr float kCaptionPixels = 15.0f;

struct Options {
    std::vector<std::string> positional;
    std::string cache;
    std::string font = kDefaultFont;
    std::string only;
};

bool ParseOptions(int argc, char** argv, Options& out) {
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string* value = arg == "--cache"  ? &out.cache
                             : arg == "--font" ? &out.font
                             : arg == "--only" ? &out.only
                                               : nullptr;
        if (value) {
            if (++i >= argc) return false;
            *value = argv[i];
        } else if (arg.rfind("--", 0) == 0) {
            return false;
        } else {
            out.positional.push_back(arg);
        }
    }
    return true;
}

std::string Join(const std::string& dir, const std::string& rel) {
    return (std::filesystem::path(dir) / rel).string();
}

std::string BaseName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// Pages beyond the current count are left over from a larger earlier version of the atlas.
void RemoveStalePages(const std::string& outDir, const std::string& atlas, size_t pageCount) {
    for (size_t page = pageCount;; ++page) {
        const std::string stem = Join(outDir, atlas::PageStem(atlas, static_cast<int>(page)));
        std::error_code ec;
        const bool png = std::filesystem::remove(stem + ".png", ec);
        const bool plist = std::filesystem::remove(stem + ".plist", ec);
        if (!png && !plist) break;
    }
}

// The manifest and its rasterised frames, in the manifest's order. Frames load on several threads
// (each decodes or renders its own pictures); the first failing frame in manifest order is reported.
bool LoadAtlas(const Options& o, assettool::JsonFile& file, atlas::AtlasManifest& manifest,
               std::vector<Image>& frames, std::string& error) {
    if (!file.load(o.positional[0], error) || !atlas::ParseAtlasManifest(file, manifest, error)) return false;
    const size_t count = manifest.frames.size();
    frames.assign(count, Image());
    std::vector<std::string> errors(count);
    std::vector<char> ok(count, 0);
    const size_t workers = std::min<size_t>(count, std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    auto work = [&](size_t first) {
        for (size_t i = first; i < count; i += workers) {
            const atlas::FrameEntry& f = manifest.frames[i];
            const std::string cache =
                o.cache.empty() ? "" : Join(o.cache, atlas::CacheName(f.svg, f.width, f.height));
            ok[i] = atlas::LoadFrame(Join(o.positional[1], f.svg), f.width, f.height, cache, frames[i],
                                     errors[i]);
        }
    };
    std::vector<std::thread> threads;
    for (size_t t = 1; t < workers; ++t) threads.emplace_back(work, t);
    work(0);
    for (std::thread& t : threads) t.join();
    for (size_t i = 0; i < count; ++i) {
        if (ok[i]) continue;
        error =
            errors[i] + " (frame \"" + manifest.frames[i].name + "\" at " + manifest.frames[i].where + ")";
        return false;
    }
    return true;
}

bool StageSheet(const Options& o, const atlas::AtlasManifest& manifest, const std::vector<Image>& frames,
                const std::string& contactDir, assettool::OutputSet& outputs, std::string& error) {
    assettool::TextPainter painter;
    if (!painter.load(o.font, kCaptionPixels, error)) return false;
    const Image sheet = atlas::DrawContactSheet(manifest, frames, painter);
    return outputs.stage(Join(contactDir, BaseName(manifest.atlas) + ".png"), assettool::EncodePng(sheet, 1),
                         error);
}

bool Pack(const Options& o, std::string& error) {
    const std::string& outDir = o.positional[2];
    assettool::JsonFile file;
    atlas::AtlasManifest manifest;
    std::vector<Image> frames;
    if (!LoadAtlas(o, file, manifest, frames, error)) return false;
    std::vector<atlas::AtlasPage> pages;
    if (!atlas::BuildAtlas(manifest, frames, pages, error)) {
        error = file.path() + ": " + error;
        return false;
    }
    assettool::OutputSet outputs;
    for (const atlas::AtlasPage& page : pages) {
        const std::string stem = Join(outDir, page.stem);
        if (!outputs.stage(stem + ".png", assettool::EncodePng(page.image), error) ||
            !outputs.stage(stem + ".plist", page.plist, error)) {
            return false;
        }
    }
    if (o.positional.size() > 3 && !StageSheet(o, manifest, frames, o.positional[3], outputs, error))
        return false;
    if (!outputs.commit(error)) return false;
    RemoveStalePages(outDir, manifest.atlas, pages.size());
    // Not an error, but the game loads one plist per atlas unless told otherwise.
    if (pages.size() > 1) {
        std::fprintf(stderr, "atlas: note: %s fills %zu pages; load %s-1.plist ... too\n",
                     manifest.atlas.c_str(), pages.size(), manifest.atlas.c_str());
    }
    return true;
}

bool Sheet(const Options& o, std::string& error) {
    assettool::JsonFile file;
    atlas::AtlasManifest manifest;
    std::vector<Image> frames;
    assettool::OutputSet outputs;
    return LoadAtlas(o, file, manifest, frames, error) &&
           StageSheet(o, manifest, frames, o.positional[2], outputs, error) && outputs.commit(error);
}

bool Images(const Options& o, std::string& error) {
    assettool::JsonFile file;
    std::vector<atlas::PictureEntry> pictures;
    if (!file.load(o.positional[0], error) || !atlas::ParsePictureList(file, pictures, error)) return false;
    assettool::OutputSet outputs;
    bool found = o.only.empty();
    for (const atlas::PictureEntry& pic : pictures) {
        if (!o.only.empty() && pic.out != o.only) continue;
        found = true;
        Image image;
        if (!atlas::RasteriseSvg(Join(o.positional[1], pic.svg), pic.width, pic.height, image, error)) {
            error += " (picture \"" + pic.out + "\" at " + pic.where + ")";
            return false;
        }
        if (!outputs.stage(Join(o.positional[2], pic.out), assettool::EncodePng(image), error)) return false;
    }
    if (!found) {
        error = file.path() + ": no picture with \"out\": \"" + o.only + "\"";
        return false;
    }
    return outputs.commit(error);
}

bool Raster(const Options& o, std::string& error) {
    const int width = std::atoi(o.positional[1].c_str());
    const int height = std::atoi(o.positional[2].c_str());
    if (width < 1 || height < 1 || width > 8192 || height > 8192) {
        error = "the size must be from 1 to 8192 pixels on each side";
        return false;
    }
    Image image;
    if (!atlas::RasteriseSvg(o.positional[0], width, height, image, error)) return false;
    assettool::OutputSet outputs;
    return outputs.stage(o.positional[3], assettool::EncodePng(image, 1), error) && outputs.commit(error);
}

struct Command {
    const char* name;
    size_t minArguments;
    size_t maxArguments;
    bool (*run)(const Options&, std::string&);
};

constexpr Command kCommands[] = {
    {"pack", 3, 4, Pack},
    {"sheet", 3, 3, Sheet},
    {"images", 3, 3, Images},
    {"raster", 4, 4, Raster},
};

int Usage() {
    std::fprintf(
        stderr,
        "usage: atlas pack MANIFEST.json ART_DIR OUT_ASSET_DIR [CONTACT_DIR] [--cache DIR] [--font TTF]\n"
        "       atlas sheet MANIFEST.json ART_DIR CONTACT_DIR [--cache DIR] [--font TTF]\n"
        "       atlas images IMAGES.json ART_DIR OUT_ASSET_DIR [--only OUT]\n"
        "       atlas raster SVG WIDTH HEIGHT OUT.png\n"
        "pack writes the atlas pages (and the contact sheet with CONTACT_DIR), sheet only the contact\n"
        "sheet, images the single pictures of IMAGES.json, raster one SVG at a size.\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (argc < 2 || !ParseOptions(argc, argv, options)) return Usage();
    for (const Command& command : kCommands) {
        if (argv[1] != std::string(command.name)) continue;
        const size_t n = options.positional.size();
        if (n < command.minArguments || n > command.maxArguments) return Usage();
        std::string error;
        if (!command.run(options, error)) {
            std::fprintf(stderr, "atlas: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    return Usage();
}
