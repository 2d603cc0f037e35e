// shotdiff: the screenshot comparison of the e2e checks.
//
//   shotdiff [--scale N] [--tolerance PERCENT] REFERENCE.png SHOT.png
//       Shrinks the shot by N (default 4, a box filter) and compares it with the reference, which
//       was written the same way. A pixel differs when one of its channels is off by more than 24;
//       the pictures match when at most PERCENT (default 0.5) of the pixels differ. On a mismatch
//       SHOT.diff.png shows the differing pixels in red over the dimmed reference. Exit code 0 when
//       they match, 1 when not, 2 on bad use or a picture that cannot be read.
//   shotdiff [--scale N] --write REFERENCE.png SHOT.png
//       Writes the shrunk shot as the reference (accepting a changed screen on purpose).
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kChannelSlack = 24;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;  // row by row, 4 bytes a pixel
};

bool Load(const std::string& path, Picture& out) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        std::fprintf(stderr, "shotdiff: cannot read %s: %s\n", path.c_str(), IMG_GetError());
        return false;
    }
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!surface) {
        std::fprintf(stderr, "shotdiff: cannot convert %s: %s\n", path.c_str(), SDL_GetError());
        return false;
    }
    out.width = surface->w;
    out.height = surface->h;
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    SDL_LockSurface(surface);
    for (int y = 0; y < out.height; ++y) {
        const auto* row =
            static_cast<const unsigned char*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
        std::copy(row, row + out.width * 4, out.rgba.begin() + static_cast<long>(y) * out.width * 4);
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    return true;
}

bool Save(const std::string& path, const Picture& picture) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(picture.rgba.data()), picture.width,
                                           picture.height, 32, picture.width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!surface) return false;
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!ok) std::fprintf(stderr, "shotdiff: cannot write %s: %s\n", path.c_str(), IMG_GetError());
    return ok;
}

// Each output pixel is the mean of a scale x scale block (a ragged edge block of what there is).
Picture Shrink(const Picture& in, int scale) {
    Picture out;
    out.width = (in.width + scale - 1) / scale;
    out.height = (in.height + scale - 1) / scale;
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    for (int oy = 0; oy < out.height; ++oy)
        for (int ox = 0; ox < out.width; ++ox) {
            int sum[4] = {0, 0, 0, 0}, count = 0;
            for (int y = oy * scale; y < std::min(in.height, (oy + 1) * scale); ++y)
                for (int x = ox * scale; x < std::min(in.width, (ox + 1) * scale); ++x, ++count)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += in.rgba[(static_cast<size_t>(y) * in.width + x) * 4 + c];
            for (int c = 0; c < 4; ++c)
                out.rgba[(static_cast<size_t>(oy) * out.width + ox) * 4 + c] =
                    static_cast<unsigned char>(count ? sum[c] / count : 0);
        }
    return out;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: shotdiff [--scale N] [--tolerance PERCENT] REFERENCE.png SHOT.png\n"
                 "       shotdiff [--scale N] --write REFERENCE.png SHOT.png\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int scale = 4;
    double tolerance = 0.5;
    bool write = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--scale" && i + 1 < argc) {
            scale = std::atoi(argv[++i]);
        } else if (arg == "--tolerance" && i + 1 < argc) {
            tolerance = std::atof(argv[++i]);
        } else if (arg == "--write") {
            write = true;
        } else if (!arg.empty() && arg[0] == '-') {
            return Usage();
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 2 || scale < 1 || scale > 64 || tolerance < 0.0) return Usage();
    const std::string& referencePath = files[0];
    const std::string& shotPath = files[1];

    Picture shot;
    if (!Load(shotPath, shot)) return 2;
    const Picture small = Shrink(shot, scale);
    if (write) return Save(referencePath, small) ? 0 : 2;

    Picture reference;
    if (!Load(referencePath, reference)) return 2;
    if (reference.width != small.width || reference.height != small.height) {
        std::printf("shotdiff: %s is %dx%d shrunk, the reference %s is %dx%d\n", shotPath.c_str(),
                    small.width, small.height, referencePath.c_str(), reference.width, reference.height);
        return 1;
    }
    Picture diff = reference;
    size_t differing = 0;
    const size_t pixels = static_cast<size_t>(small.width) * small.height;
    for (size_t p = 0; p < pixels; ++p) {
        int worst = 0;
        for (int c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(small.rgba[p * 4 + c] - reference.rgba[p * 4 + c]));
        unsigned char* d = &diff.rgba[p * 4];
        if (worst > kChannelSlack) {
            ++differing;
            d[0] = 255, d[1] = 0, d[2] = 0;
        } else {
            d[0] = static_cast<unsigned char>(d[0] / 3), d[1] = static_cast<unsigned char>(d[1] / 3),
            d[2] = static_cast<unsigned char>(d[2] / 3);
        }
        d[3] = 255;
    }
    const double percent =
        pixels ? 100.0 * static_cast<double>(differing) / static_cast<double>(pixels) : 0.0;
    const bool same = percent <= tolerance;
    std::printf("shotdiff: %s: %.2f%% of the pixels differ from %s (limit %.2f%%)\n", shotPath.c_str(),
                percent, referencePath.c_str(), tolerance);
    if (!same) {
        const std::string diffPath =
            shotPath.substr(0, shotPath.size() - (shotPath.size() > 4 ? 4 : 0)) + ".diff.png";
        if (Save(diffPath, diff))
            std::printf("shotdiff: the differing pixels are red in %s\n", diffPath.c_str());
    }
    return same ? 0 : 1;
}
