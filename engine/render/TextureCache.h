#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class Texture2D;

// Image files by name (through the search path), loaded once and kept until removed. Pictures
// nobody else holds any more (the last scene's backgrounds and atlases) stay while they fit the
// unused budget, so going back to a recent scene decodes nothing; beyond it the least recently
// asked for go first. The Director trims after every scene switch.
class TextureCache {
public:
    static TextureCache* getInstance();

    // About two full-screen backgrounds and a scene atlas.
    static constexpr size_t kDefaultUnusedBudget = 24u << 20;

    // The texture of the file, or nullptr with a log line when it is missing or damaged.
    Texture2D* addImage(const std::string& path);
    // Loads the files not loaded yet, decoding them side by side on threads (the start's atlases);
    // a missing or damaged one gets its log line as addImage gives it.
    void addImages(const std::vector<std::string>& paths);
    Texture2D* getTextureForKey(const std::string& path) const;
    void addTexture(Texture2D* texture, const std::string& key);
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& path);
    // Drops the textures nobody else holds.
    void removeUnusedTextures();
    // Drops the least recently asked for of the textures nobody else holds until those left fit
    // the unused budget.
    void trimUnusedTextures();
    void setUnusedBudget(size_t bytes) { unusedBudget_ = bytes; }
    size_t getUnusedBudget() const { return unusedBudget_; }
    void removeAllTextures();
    size_t size() const { return textures_.size(); }
    // The pixels held, in bytes (four a pixel), all of them and those nobody else holds.
    size_t bytes() const;
    size_t unusedBytes() const;

private:
    TextureCache() = default;
    struct Entry {
        Texture2D* texture = nullptr;
        uint64_t used = 0;  // the cache's clock when last asked for
    };
    std::unordered_map<std::string, Entry> textures_;
    uint64_t clock_ = 0;
    size_t unusedBudget_ = kDefaultUnusedBudget;
};

}  // namespace eng
