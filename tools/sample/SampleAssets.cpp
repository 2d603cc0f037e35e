/*
 * Makes the sample's pictures and data files in code, so that no art has to be supplied. Two paint
 * functions give the colour of a single pixel and SavePicture runs them over a surface; two more
 * functions build the plist and the TMX map as text. WriteSampleAssets ties them together. The
 * texts repeat sizes and file names as literals, so a change to the side constants, kWalkFrames or
 * a picture's name must be made there too.
 */
#include "SampleAssets.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

namespace sample {

namespace {

constexpr int kFrameSide = 64;
constexpr int kTileSide = 32;

struct Rgba {
    Uint8 r, g, b, a;
};

// Calls `paint` once per pixel with coordinates from the top left, then writes the surface as a
// PNG.
bool SavePicture(const std::string& path, int w, int h, const std::function<Rgba(int, int)>& paint) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgba c = paint(x, y);
            // The pitch counts bytes and may include padding at the row's end, so the row step is
            // pitch / 4 pixels and not w.
            static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] =
                SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a);
        }
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    if (!ok) eng::log("[sample] cannot write %s: %s", path.c_str(), IMG_GetError());
    return ok;
}

// A round figure whose feet swing with the frame: body, head and two feet.
Rgba Walker(int frame, int x, int y) {
    // Measures from the pixel's centre, which keeps the circles symmetric.
    float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
    // One sine period over the eight frames: frame 0 gives 0, frame 2 gives 8, frame 6 gives -8.
    // Frame 8 would equal frame 0, so the cycle loops without a jump.
    float swing = 8.0f * std::sin(static_cast<float>(frame) * 6.2831853f / kWalkFrames);
    auto inCircle = [&](float cx, float cy, float r) { return std::hypot(fx - cx, fy - cy) <= r; };
    if (inCircle(32, 20, 11)) return {255, 224, 189, 255};                                     // head
    if (inCircle(27, 18, 2) || inCircle(37, 18, 2)) return {40, 40, 60, 255};                  // eyes
    if (inCircle(32, 40, 13)) return {70, 130, 220, 255};                                      // body
    // The feet move in opposite directions: their centres are at 25 and 39 in frame 0, and at 17
    // and 47 in frame 6. The body is tested earlier and hides the part of a foot that overlaps it.
    if (inCircle(25 + swing, 56, 5) || inCircle(39 - swing, 56, 5)) return {90, 60, 40, 255};  // feet
    return {0, 0, 0, 0};
}

// Four tiles: grass, path, water, flowers.
Rgba Tile(int x, int y) {
    // x runs over the whole strip: 70 is tile 2, column 6.
    int kind = x / kTileSide;
    int lx = x % kTileSide, ly = y % kTileSide;
    // Marks every eleventh pixel of a row, shifted from row to row: columns 0, 11, 22 in row 0 and
    // 6, 17, 28 in row 1.
    bool speck = (lx * 7 + ly * 13) % 11 == 0;
    switch (kind) {
        case 0:
            return speck ? Rgba{70, 160, 70, 255} : Rgba{96, 186, 90, 255};
        case 1:
            return speck ? Rgba{180, 150, 100, 255} : Rgba{214, 190, 140, 255};
        case 2:
            // Light lines eight rows apart that rise one row every four columns. Over 32 columns
            // that adds up to eight rows, so neighbouring water tiles join up.
            return (ly + lx / 4) % 8 == 0 ? Rgba{160, 210, 250, 255} : Rgba{70, 140, 220, 255};
        default:
            // A dot of radius about 5.5 on the plain grass colour.
            return (lx - 16) * (lx - 16) + (ly - 16) * (ly - 16) < 30 ? Rgba{250, 120, 160, 255}
                                                                      : Rgba{96, 186, 90, 255};
    }
}

std::string AtlasPlist() {
    std::string frames;
    for (int i = 0; i < kWalkFrames; ++i) {
        char entry[512];
        // Frames lie in one row, so frame 3 starts at x = 192. An entry takes roughly half of the
        // buffer.
        std::snprintf(entry, sizeof entry,
                      "<key>%s</key><dict><key>frame</key><string>{{%d,0},{64,64}}</string>"
                      "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                      "<key>sourceColorRect</key><string>{{0,0},{64,64}}</string>"
                      "<key>sourceSize</key><string>{64,64}</string></dict>",
                      WalkFrameName(i).c_str(), i * kFrameSide);
        frames += entry;
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
           "version=\"1.0\"><dict><key>frames</key><dict>" +
           frames +
           "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
           "<key>textureFileName</key><string>sample_walk.png</string>"
           "<key>size</key><string>{512,64}</string></dict></dict></plist>\n";
}

// A 12 x 5 field: grass with a path across, a pond and flowers (GIDs 1..4).
std::string MapTmx() {
    std::string csv;
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 12; ++col) {
            // The first match wins: row 2 is path, then columns 8 to 11 of rows 0 and 1 are pond,
            // then every fifth cell on a diagonal has flowers. GIDs start at 1, so GID n shows the
            // tile that Tile() paints as kind n - 1.
            int gid = row == 2 ? 2 : (col >= 8 && row < 2) ? 3 : ((col + row) % 5 == 0 ? 4 : 1);
            csv += std::to_string(gid);
            // Commas separate all cells, also across row ends; the last cell gets none.
            if (row != 4 || col != 11) csv += ",";
        }
        csv += "\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<map version=\"1.10\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"12\" "
           "height=\"5\" "
           "tilewidth=\"32\" tileheight=\"32\">\n"
           " <tileset firstgid=\"1\" name=\"field\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"4\" "
           "columns=\"4\">\n"
           "  <image source=\"sample_tiles.png\" width=\"128\" height=\"32\"/>\n </tileset>\n"
           " <layer id=\"1\" name=\"ground\" width=\"12\" height=\"5\">\n  <data encoding=\"csv\">\n" +
           csv +
           "</data>\n </layer>\n"
           " <objectgroup id=\"2\" name=\"spots\">\n  <object id=\"1\" name=\"start\" x=\"32\" y=\"64\"/>\n"
           " </objectgroup>\n</map>\n";
}

}  // namespace

// The plist keys and the scene's frame lookups both come from here, which keeps them equal.
std::string WalkFrameName(int i) {
    return "walk_" + std::to_string(i) + ".png";
}

// File names are appended directly, so `folder` must end with a separator. Writing stops at the
// first failure, and files written before it stay.
bool WriteSampleAssets(const std::string& folder) {
    auto* files = eng::FileUtils::getInstance();
    bool ok = SavePicture(folder + "sample_walk.png", kFrameSide * kWalkFrames, kFrameSide,
                          [](int x, int y) { return Walker(x / kFrameSide, x % kFrameSide, y); }) &&
              SavePicture(folder + "sample_tiles.png", kTileSide * 4, kTileSide, Tile) &&
              files->writeFileSynced(folder + "sample_walk.plist", AtlasPlist()) &&
              files->writeFileSynced(folder + "sample.tmx", MapTmx());
    if (!ok) eng::log("[sample] cannot write the sample's assets into %s", folder.c_str());
    return ok;
}

}  // namespace sample
