/*
 * Opens fonts on first request and hands out the same object afterwards, TrueType fonts by file
 * and pixel size, bitmap fonts by file. A file that fails to load is noted in failed_, which both
 * kinds share, so it is neither read nor logged again until clear. The cache owns what it returns:
 * clear, which the destructor also runs, closes the fonts and frees the pages, and pointers handed
 * out before are then invalid.
 */
#include "engine/render/FontCache.h"

#include <SDL_image.h>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/render/AssetPath.h"

namespace eng {

namespace {
constexpr int kMaxFontSize = 512;
}  // namespace

FontCache* FontCache::getInstance() {
    static FontCache instance;
    return &instance;
}

FontCache::~FontCache() {
    clear();
}

void FontCache::clear() {
    // Fonts may be closed only while SDL_ttf is running, and the destructor runs at process exit,
    // when it may have been shut down. Closing comes before the map is cleared because an open
    // font still reads from its entry's bytes.
    for (auto& entry : ttf_)
        if (entry.second->font && TTF_WasInit()) TTF_CloseFont(entry.second->font);
    ttf_.clear();
    ttfBytes_.clear();
    for (auto& entry : bmfonts_)
        for (SDL_Surface* page : entry.second->pages) SDL_FreeSurface(page);
    bmfonts_.clear();
    failed_.clear();
}

TTF_Font* FontCache::getTTF(const std::string& file, int pixelSize) {
    if (pixelSize <= 0 || pixelSize > kMaxFontSize) {
        log("[Label] font size %d is out of range", pixelSize);
        return nullptr;
    }
    auto key = std::make_pair(file, pixelSize);
    auto it = ttf_.find(key);
    if (it != ttf_.end()) return it->second->font;
    // The mark is per file, not per size: after one size fails, no new size is tried, though sizes
    // already open were returned above.
    if (failed_.count(file)) return nullptr;
    // A failed library start is not held against the file, so the next request tries again.
    if (!TTF_WasInit() && TTF_Init() != 0) {
        log("[Label] cannot start SDL_ttf: %s", TTF_GetError());
        return nullptr;
    }
    auto entry = std::make_unique<TTFEntry>();
    entry->bytes = fontBytes(file);
    if (!entry->bytes) {
        log("Cannot open file : %s", file.c_str());
        failed_[file] = true;
        return nullptr;
    }
    // SDL reads these bytes in place, so they must live as long as the font; the entry holds both.
    // The 1 in the open call makes SDL_ttf close the stream itself.
    SDL_RWops* rw = SDL_RWFromConstMem(entry->bytes->data(), static_cast<int>(entry->bytes->size()));
    entry->font = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    if (!entry->font) {
        log("[Label] %s is not a usable font: %s", file.c_str(), TTF_GetError());
        failed_[file] = true;
        return nullptr;
    }
    TTF_Font* font = entry->font;
    ttf_[key] = std::move(entry);
    return font;
}

std::shared_ptr<const std::vector<unsigned char>> FontCache::fontBytes(const std::string& file) {
    // The map holds weak references, so a file's bytes are freed once no open size uses them. A
    // new file gets an empty entry here, whose lock yields null.
    if (auto shared = ttfBytes_[file].lock()) return shared;
    auto bytes =
        std::make_shared<const std::vector<unsigned char>>(FileUtils::getInstance()->getDataFromFile(file));
    // The stream takes its length as an int, so larger files are turned down.
    if (bytes->empty() || bytes->size() > static_cast<size_t>(INT32_MAX)) return nullptr;
    ttfBytes_[file] = bytes;
    return bytes;
}

const BMFontEntry* FontCache::getBMFont(const std::string& file) {
    auto it = bmfonts_.find(file);
    if (it != bmfonts_.end()) return it->second.get();
    if (failed_.count(file)) return nullptr;
    // Marking before the work starts means that each early return below leaves the file marked.
    failed_[file] = true;  // cleared below on success
    std::string text = FileUtils::getInstance()->getStringFromFile(file);
    if (text.empty()) {
        log("Cannot open file : %s", file.c_str());
        return nullptr;
    }
    auto entry = std::make_unique<BMFontEntry>();
    // The parser has logged what is wrong.
    if (!ParseBMFont(text.data(), text.size(), entry->data)) return nullptr;
    for (const std::string& page : entry->data.pages) {
        std::string path;
        std::vector<unsigned char> bytes;
        if (JoinAssetPath(AssetFolder(file), page, path))
            bytes = FileUtils::getInstance()->getDataFromFile(path);
        SDL_RWops* rw =
            bytes.empty() ? nullptr : SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
        // Converting all pages to one 32-bit format lets the label code read their pixels as plain
        // Uint32 values.
        SDL_Surface* surface =
            loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        if (loaded) SDL_FreeSurface(loaded);
        if (!surface) {
            log("[Label] page '%s' of %s is missing or damaged", page.c_str(), file.c_str());
            // The entry holds raw surface pointers and would not free them, so the pages loaded so
            // far are released by hand.
            for (SDL_Surface* p : entry->pages) SDL_FreeSurface(p);
            return nullptr;
        }
        // Pages are added in id order, so a glyph's page number is its index here.
        entry->pages.push_back(surface);
    }
    failed_.erase(file);
    const BMFontEntry* result = entry.get();
    bmfonts_[file] = std::move(entry);
    return result;
}

}  // namespace eng
