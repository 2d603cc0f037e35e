/*
 * Turns encoded image bytes into a surface and the surface into a renderer texture. Decoding works
 * on its arguments alone and reports errors through a string, which lets worker threads do it,
 * while creating the texture object belongs to the renderer's thread. Each live object is listed
 * in a shared set, through which the SDL textures can be dropped while the objects and their sizes
 * live on.
 */
#include "engine/render/Texture2D.h"

#include <SDL_image.h>

#include <unordered_set>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace eng {

namespace {
// Pictures beyond this are refused: no atlas or background of the game comes near it.
constexpr int kMaxTextureSide = 8192;

// The set has no lock, so textures must be created and destroyed on one thread.
std::unordered_set<Texture2D*>& LiveTextures() {
    static std::unordered_set<Texture2D*> live;
    return live;
}
}  // namespace

Texture2D::Texture2D() {
    LiveTextures().insert(this);
}

void Texture2D::releaseAllDeviceTextures() {
    for (Texture2D* texture : LiveTextures()) {
        if (texture->texture_) SDL_DestroyTexture(texture->texture_);
        // The null pointer keeps the destructor from destroying the SDL texture a second time.
        texture->texture_ = nullptr;
    }
}

Texture2D* Texture2D::createWithSurface(SDL_Surface* surface) {
    auto* texture = new Texture2D();
    if (texture->initWithSurface(surface)) {
        texture->autorelease();
        return texture;
    }
    delete texture;
    return nullptr;
}

SDL_Surface* Texture2D::decodeSurface(const unsigned char* data, size_t size, std::string& error) {
    // SDL_RWFromConstMem takes an int, hence the upper limit. The word "empty" is compared in
    // createWithDecoded, so both places must change together.
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) {
        error = "empty";
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    // The 1 makes SDL_image close the stream, on failure as well.
    SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
    // SDL keeps its error text per thread, so it is copied here, on the thread that decoded.
    if (!surface) error = IMG_GetError();
    return surface;
}

Texture2D* Texture2D::createWithDecoded(SDL_Surface* surface, const std::string& error,
                                        const std::string& nameForLog) {
    if (!surface) {
        if (error == "empty")
            log("Cannot open file : %s", nameForLog.c_str());
        else
            log("[Texture2D] cannot decode %s: %s", nameForLog.c_str(), error.c_str());
        return nullptr;
    }
    Texture2D* texture = createWithSurface(surface);
    // Freed whether or not the texture was made: the caller's surface is used up either way.
    SDL_FreeSurface(surface);
    if (texture) texture->setPath(nameForLog);
    return texture;
}

Texture2D* Texture2D::createWithData(const unsigned char* data, size_t size, const std::string& nameForLog) {
    std::string error;
    SDL_Surface* surface = decodeSurface(data, size, error);
    return createWithDecoded(surface, error, nameForLog);
}

bool Texture2D::initWithSurface(SDL_Surface* surface) {
    if (!surface || surface->w <= 0 || surface->h <= 0 || surface->w > kMaxTextureSide ||
        surface->h > kMaxTextureSide) {
        log("[Texture2D] refused a picture of %d x %d", surface ? surface->w : 0, surface ? surface->h : 0);
        return false;
    }
    // Set before the renderer is looked up, so the size is known without one.
    width_ = surface->w;
    height_ = surface->h;
    if (Renderer* renderer = Director::getInstance()->getRenderer()) {
        texture_ = renderer->createTexture(surface);
        if (!texture_) return false;
        SDL_GetTextureScaleMode(texture_, &appliedScaleMode);
    }
    return true;
}

Texture2D::~Texture2D() {
    // Leaves the set first, so releaseAllDeviceTextures cannot reach a destroyed object.
    LiveTextures().erase(this);
    if (texture_) SDL_DestroyTexture(texture_);
}

}  // namespace eng
