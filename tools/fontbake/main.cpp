// fontbake: renders the game's bitmap fonts from TrueType fonts.
//   fontbake FONTS.json OUT_ASSET_DIR [--font-dir DIR]... [--only OUT]
// Each entry of FONTS.json becomes OUT.fnt (AngelCode BMFont text) and OUT.png under the asset
// folder. Errors name the file and line and end the run with status 1; nothing half-written is left.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/atlas/OutputSet.h"
#include "tools/fontbake/FontBaker.h"

namespace {

// After a successful ParseOptions, `positional` holds exactly two items: [0] the font list and [1]
// the asset folder. Run and BakeOne index it without checking again. An empty `only` selects every
// font.
struct Options {
    std::vector<std::string> positional;
    std::vector<std::string> fontDirs;
    std::string only;
};

// Options and positional arguments may come in any order.
bool ParseOptions(int argc, char** argv, Options& out) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--font-dir" || arg == "--only") {
            // Steps on to the option's value, which is taken as it is, even if it starts with
            // "--". An option at the very end has no value and fails.
            if (++i >= argc) return false;
            if (arg == "--only") {
                out.only = argv[i];
            } else {
                out.fontDirs.push_back(argv[i]);
            }
        } else if (arg.rfind("--", 0) == 0) {
            return false;
        } else {
            out.positional.push_back(arg);
        }
    }
    // The default folder applies when no --font-dir was given; a given one replaces it instead of
    // adding to it.
    if (out.fontDirs.empty()) out.fontDirs.push_back("/usr/share/fonts/truetype/nanum");
    return out.positional.size() == 2;
}

// Folders are tried in command-line order and the first match wins. An absolute path comes back
// without a check that the file exists; an empty result means not found.
std::string FindFont(const std::string& ttf, const std::vector<std::string>& dirs) {
    if (!ttf.empty() && ttf.front() == '/') return ttf;
    for (const std::string& dir : dirs) {
        const std::filesystem::path candidate = std::filesystem::path(dir) / ttf;
        if (std::filesystem::is_regular_file(candidate)) return candidate.string();
    }
    return "";
}

bool BakeOne(const fontbake::FontEntry& entry, const Options& o, assettool::OutputSet& outputs,
             std::string& error) {
    const std::string ttfPath = FindFont(entry.ttf, o.fontDirs);
    assettool::TrueTypeFont font;
    if (ttfPath.empty()) {
        error = entry.where + ": font \"" + entry.ttf +
                "\" not found in the font folders (Debian package fonts-nanum)";
        return false;
    }
    fontbake::BakedFont baked;
    if (!font.load(ttfPath, error) || !fontbake::BakeFont(font, entry, baked, error)) {
        error = entry.where + ": " + error;
        return false;
    }
    const std::filesystem::path out = std::filesystem::path(o.positional[1]) / entry.out;
    // The .fnt and its page sit side by side, so the page is named without its folder: "font/exp"
    // gives "exp.png".
    const std::string pageFile = out.filename().string() + ".png";
    // Both files are just staged here; Run commits them once all selected fonts have succeeded.
    return outputs.stage(out.string() + ".png", assettool::EncodePng(baked.page), error) &&
           outputs.stage(out.string() + ".fnt",
                         fontbake::FntText(baked, pageFile, entry.outline, entry.padding), error);
}

// The whole list is parsed before --only is applied, so a bad entry stops the run even if another
// font was asked for.
bool Run(const Options& o, std::string& error) {
    assettool::JsonFile file;
    std::vector<fontbake::FontEntry> fonts;
    if (!file.load(o.positional[0], error) || !fontbake::ParseFontList(file, fonts, error)) return false;
    assettool::OutputSet outputs;
    // Starts true without --only, so an empty list is not reported as a missing font.
    bool found = o.only.empty();
    for (const fontbake::FontEntry& entry : fonts) {
        if (!o.only.empty() && entry.out != o.only) continue;
        found = true;
        if (!BakeOne(entry, o, outputs, error)) return false;
    }
    if (!found) {
        error = file.path() + ": no font with \"out\": \"" + o.only + "\"";
        return false;
    }
    return outputs.commit(error);
}

}  // namespace

// Status 2 means a wrong command line, 1 a failed run.
int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: fontbake FONTS.json OUT_ASSET_DIR [--font-dir DIR]... [--only OUT]\n");
        return 2;
    }
    std::string error;
    if (!Run(options, error)) {
        std::fprintf(stderr, "fontbake: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
