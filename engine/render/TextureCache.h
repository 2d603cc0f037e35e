#pragma once

#include <string>
#include <unordered_map>

namespace eng {

class Texture2D;

// Image files by name (through the search path), loaded once and kept until removed.
class TextureCache {
public:
    static TextureCache* getInstance();

    // The texture of the file, or nullptr with a log line when it is missing or damaged.
    Texture2D* addImage(const std::string& path);
    Texture2D* getTextureForKey(const std::string& path) const;
    void addTexture(Texture2D* texture, const std::string& key);
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& path);
    // Drops the textures nobody else holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t size() const { return textures_.size(); }

private:
    TextureCache() = default;
    std::unordered_map<std::string, Texture2D*> textures_;
};

}  // namespace eng
