#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/BMFontData.h"

namespace eng {

// A parsed bitmap font with its page pictures.
struct BMFontEntry {
    BMFontData data;
    std::vector<SDL_Surface*> pages;
};

// Opened TrueType fonts by file and size, and parsed bitmap fonts by file; kept for the process.
class FontCache {
public:
    static FontCache* getInstance();
    ~FontCache();

    // The system font's file (NanumGothic in the asset folder's fonts/).
    static const char* systemFontFile() { return "fonts/NanumGothic.ttf"; }
    // nullptr with a log line when the file is missing or not a font.
    TTF_Font* getTTF(const std::string& file, int pixelSize);
    // nullptr with a log line when the .fnt file or one of its pages is missing or damaged.
    const BMFontEntry* getBMFont(const std::string& file);
    void clear();

private:
    FontCache() = default;
    struct TTFEntry {
        // SDL_ttf reads from memory while the font is open; every size of a file shares one copy
        // (the Korean font is 4.7 MB, and a run opens a dozen sizes of it).
        std::shared_ptr<const std::vector<unsigned char>> bytes;
        TTF_Font* font = nullptr;
    };
    std::shared_ptr<const std::vector<unsigned char>> fontBytes(const std::string& file);
    std::map<std::pair<std::string, int>, std::unique_ptr<TTFEntry>> ttf_;
    std::map<std::string, std::weak_ptr<const std::vector<unsigned char>>> ttfBytes_;
    std::map<std::string, std::unique_ptr<BMFontEntry>> bmfonts_;
    std::map<std::string, bool> failed_;
};

}  // namespace eng
