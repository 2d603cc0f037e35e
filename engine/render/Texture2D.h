#pragma once

#include <SDL.h>

#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace eng {

// A picture uploaded to the renderer. Without a renderer (plain unit tests) it keeps its size only.
class Texture2D : public Ref {
public:
    // The surface is copied; the caller keeps it.
    static Texture2D* createWithSurface(SDL_Surface* surface);
    // Decodes PNG (or any SDL_image format) bytes; nullptr with a log line when they are damaged.
    static Texture2D* createWithData(const unsigned char* data, size_t size, const std::string& nameForLog);
    // The two halves of createWithData: the decoding touches no renderer and may run on any
    // thread (nullptr with the reason in `error`); the texture is made on the renderer's thread,
    // which takes the surface (nullptr: the log line with the reason).
    static SDL_Surface* decodeSurface(const unsigned char* data, size_t size, std::string& error);
    static Texture2D* createWithDecoded(SDL_Surface* surface, const std::string& error,
                                        const std::string& nameForLog);
    bool initWithSurface(SDL_Surface* surface);
    Texture2D();
    ~Texture2D() override;

    // Before the renderer goes away: every live texture lets go of its SDL texture (the renderer
    // frees them), so a picture kept past the renderer never touches a freed one.
    static void releaseAllDeviceTextures();

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
    SDL_Texture* getSDLTexture() const { return texture_; }
    const std::string& getPath() const { return path_; }
    void setPath(const std::string& path) { path_ = path; }

    // The renderer's current colour and alpha modulation, kept here to skip redundant SDL calls.
    Color4B appliedModulation;
    // The texture's current filter, and the frame that last drew it (the renderer changes the filter
    // only between draws it has flushed).
    SDL_ScaleMode appliedScaleMode = SDL_ScaleModeNearest;
    unsigned int drawnInFrame = 0;

private:
    SDL_Texture* texture_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::string path_;
};

}  // namespace eng
