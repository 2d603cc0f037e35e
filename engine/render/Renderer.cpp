/*
 * Saves RGBA pixels as a PNG through SDL_image, writing a side file first and renaming it once it
 * is complete.
 */
#include "engine/render/Renderer.h"

#include <SDL_image.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"

namespace eng {

bool WritePNG(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    // A larger buffer is accepted and its surplus ignored; the sizes are widened before
    // multiplying so that the product does not overflow int.
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        log("[Screenshot] no pixels to write to %s", path.c_str());
        return false;
    }
    // The surface borrows the vector's memory, so rgba has to stay alive and unresized until
    // SDL_FreeSurface.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width,
                                                              height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log("[Screenshot] cannot wrap the pixels: %s", SDL_GetError());
        return false;
    }
    // Written beside and renamed over: a reader never sees half a picture.
    const std::string part = path + ".part";
    bool ok = IMG_SavePNG(surface, part.c_str()) == 0;
    if (!ok) log("[Screenshot] cannot write %s: %s", path.c_str(), IMG_GetError());
    SDL_FreeSurface(surface);
    if (ok && std::rename(part.c_str(), path.c_str()) != 0) {
        log("[Screenshot] cannot write %s: %s", path.c_str(), std::strerror(errno));
        ok = false;
    }
    // Clears away the side file after a failed save or rename.
    if (!ok) std::remove(part.c_str());
    return ok;
}

}  // namespace eng
