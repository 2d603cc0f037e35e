#pragma once

#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class SpriteFrame;
struct PlistAtlas;

// Named sprite frames, filled from and emptied of plist atlases.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Loads the atlas and its texture (the plist's texture name, next to the plist). Answers false
    // with a log line when either is missing or damaged. Loading a loaded atlas again does nothing.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    // Several atlases at once, their textures decoded side by side. False when any failed (each
    // with its log line); the others are loaded.
    bool addSpriteFramesWithFiles(const std::vector<std::string>& plists);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    // Forgets the frames the atlas added; its texture, once no sprite shows it, is kept while it
    // fits the texture cache's unused budget.
    void removeSpriteFramesFromFile(const std::string& plist);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    // The frame, or nullptr with a log line when no loaded atlas has it.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    // Like getSpriteFrameByName without the log line (to probe).
    SpriteFrame* findSpriteFrame(const std::string& name) const;
    size_t size() const { return frames_.size(); }

private:
    SpriteFrameCache() = default;
    bool readAtlas(const std::string& plist, const std::string& textureFile, PlistAtlas& atlas,
                   std::string& texturePath) const;
    bool addFrames(const std::string& plist, const PlistAtlas& atlas, const std::string& texturePath);
    std::unordered_map<std::string, SpriteFrame*> frames_;
    struct Sheet {
        std::vector<std::string> frames;
        std::string texture;
    };
    std::map<std::string, Sheet> sheets_;
};

}  // namespace eng
