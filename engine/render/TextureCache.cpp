/*
 * Loads image files once and shares the textures by path. Each entry owns one reference, so a
 * count of one means that nobody outside the cache holds the texture. A counter that rises with
 * each addImage hit and each added texture orders the entries by last use. Trimming follows that
 * order and drops unheld textures until the rest fit the budget; textures in use are left alone
 * and do not count towards it.
 */
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <functional>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"

namespace eng {

namespace {
// Computed from the size at four bytes a pixel, whatever the file's format: 1024 x 512 counts as
// 2,097,152 bytes.
size_t PixelBytes(const Texture2D* texture) {
    return static_cast<size_t>(texture->getPixelsWide()) * static_cast<size_t>(texture->getPixelsHigh()) * 4;
}
// The one reference is the cache's own. A sprite frame that refers to the texture, even one merely
// kept by name in SpriteFrameCache, makes it count as used.
bool Unused(const Texture2D* texture) {
    return texture->getReferenceCount() == 1;
}
}  // namespace

TextureCache* TextureCache::getInstance() {
    static TextureCache* instance = new TextureCache();
    return instance;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (Texture2D* cached = getTextureForKey(path)) {
        // Only addImage renews the age of a cached texture; getTextureForKey leaves it as it was.
        textures_[path].used = ++clock_;
        return cached;
    }
    std::vector<unsigned char> data = FileUtils::getInstance()->getDataFromFile(path);
    // A failure is not remembered, so the next call tries the file again.
    if (data.empty()) {
        log("Cannot open file : %s", path.c_str());
        return nullptr;
    }
    Texture2D* texture = Texture2D::createWithData(data.data(), data.size(), path);
    if (!texture) return nullptr;
    addTexture(texture, path);
    return texture;
}

// Reads files and creates textures on the calling thread; only the decoding is spread out, with
// one thread per file after the first.
void TextureCache::addImages(const std::vector<std::string>& paths) {
    struct Load {
        std::string path;
        std::vector<unsigned char> bytes;
        SDL_Surface* surface = nullptr;
        std::string error;
    };
    std::vector<Load> loads;
    for (const std::string& path : paths) {
        // A path listed twice would otherwise be decoded twice.
        const bool queued =
            std::any_of(loads.begin(), loads.end(), [&](const Load& load) { return load.path == path; });
        if (queued || getTextureForKey(path)) continue;
        // The files are read here: the file service belongs to this thread.
        loads.push_back({path, FileUtils::getInstance()->getDataFromFile(path), nullptr, {}});
    }
    auto decode = [](Load& load) {
        load.surface = Texture2D::decodeSurface(load.bytes.data(), load.bytes.size(), load.error);
    };
    // The workers hold references into `loads`, so it must not grow or shrink until they are
    // joined.
    std::vector<std::thread> workers;
    for (size_t i = 1; i < loads.size(); ++i) {
        try {
            workers.emplace_back(decode, std::ref(loads[i]));
        } catch (const std::system_error&) {
            decode(loads[i]);  // no thread to be had: in turn, as addImage would
        }
    }
    // The calling thread takes the first picture itself: four files need three workers, and a
    // single file needs none.
    if (!loads.empty()) decode(loads[0]);
    // All workers must be done before the surfaces and error texts are read below.
    for (std::thread& worker : workers) worker.join();
    for (Load& load : loads) {
        if (Texture2D* texture = Texture2D::createWithDecoded(load.surface, load.error, load.path))
            addTexture(texture, load.path);
    }
}

Texture2D* TextureCache::getTextureForKey(const std::string& path) const {
    auto it = textures_.find(path);
    return it == textures_.end() ? nullptr : it->second.texture;
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key) {
    if (!texture) return;
    // Retained first, in case the same texture is put under its own key again and the release
    // below would free it.
    texture->retain();
    auto [it, inserted] = textures_.emplace(key, Entry{texture, 0});
    if (!inserted) {
        it->second.texture->release();
        it->second.texture = texture;
    }
    it->second.used = ++clock_;
}

// Goes through all entries, since one texture may be stored under several keys, each with its own
// reference.
void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.texture == texture) {
            it->second.texture->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& path) {
    auto it = textures_.find(path);
    if (it == textures_.end()) return;
    it->second.texture->release();
    textures_.erase(it);
}

// Ignores the budget and the age, unlike trimUnusedTextures.
void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (Unused(it->second.texture)) {
            it->second.texture->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// With a budget of 24 MiB and unheld textures of 10, 12 and 8 MiB, oldest first, 30 MiB are held;
// dropping the 10 leaves 20 and the loop stops. A single texture larger than the budget is dropped
// as well.
void TextureCache::trimUnusedTextures() {
    std::vector<std::pair<uint64_t, std::string>> unused;
    size_t held = 0;
    for (const auto& [key, entry] : textures_) {
        if (!Unused(entry.texture)) continue;
        unused.emplace_back(entry.used, key);
        held += PixelBytes(entry.texture);
    }
    if (held <= unusedBudget_) return;
    // Pairs compare by clock value first, so the longest unasked for comes first.
    std::sort(unused.begin(), unused.end());
    for (const auto& [used, key] : unused) {
        if (held <= unusedBudget_) break;
        auto it = textures_.find(key);
        held -= PixelBytes(it->second.texture);
        it->second.texture->release();
        textures_.erase(it);
    }
}

// Gives up only the cache's references; textures held elsewhere live on but are no longer found by
// path.
void TextureCache::removeAllTextures() {
    for (auto& entry : textures_) entry.second.texture->release();
    textures_.clear();
}

size_t TextureCache::bytes() const {
    size_t total = 0;
    for (const auto& entry : textures_) total += PixelBytes(entry.second.texture);
    return total;
}

size_t TextureCache::unusedBytes() const {
    size_t total = 0;
    for (const auto& entry : textures_)
        if (Unused(entry.second.texture)) total += PixelBytes(entry.second.texture);
    return total;
}

}  // namespace eng
