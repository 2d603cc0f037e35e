/*
 * Keeps sprite frames by name and remembers which plist brought which names, so that an atlas can
 * be unloaded as a whole. Loading has two steps: readAtlas parses the plist and settles the
 * texture path without changing the cache, then addFrames gets the texture and registers the
 * frames. An atlas counts as loaded once it has an entry in the sheet map, which is made only when
 * its texture is there. The frame map owns one reference to each frame it holds.
 */
#include "engine/render/SpriteFrameCache.h"

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/render/AssetPath.h"
#include "engine/render/PlistAtlas.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace eng {

// The instance is never deleted, so no frame is released during static destruction at exit.
SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache* instance = new SpriteFrameCache();
    return instance;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return addSpriteFramesWithFile(plist, "");
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    // Only the plist name is compared: a loaded plist answers true even when a different texture
    // file is passed.
    if (isSpriteFramesWithFileLoaded(plist)) return true;
    PlistAtlas atlas;
    std::string texturePath;
    return readAtlas(plist, textureFile, atlas, texturePath) && addFrames(plist, atlas, texturePath);
}

// Parses all plists first, has the textures decoded together, then registers the frames. The final
// loop asks getTextureForKey before addFrames, because addFrames would otherwise read a failed
// file again and log it twice. It puts the old value of `all` last, so one failure does not stop
// the atlases after it.
bool SpriteFrameCache::addSpriteFramesWithFiles(const std::vector<std::string>& plists) {
    struct Pending {
        std::string plist;
        PlistAtlas atlas;
        std::string texture;
    };
    std::vector<Pending> pending;
    std::vector<std::string> textures;
    bool all = true;
    for (const std::string& plist : plists) {
        if (isSpriteFramesWithFileLoaded(plist)) continue;
        Pending sheet{plist, {}, {}};
        if (!readAtlas(plist, "", sheet.atlas, sheet.texture)) {
            all = false;
            continue;
        }
        textures.push_back(sheet.texture);
        pending.push_back(std::move(sheet));
    }
    auto* cache = TextureCache::getInstance();
    // Once this returns, addImage inside addFrames finds the textures in the cache and decodes
    // nothing.
    cache->addImages(textures);
    // A texture that did not load has had its log line.
    for (const Pending& sheet : pending)
        all = cache->getTextureForKey(sheet.texture) && addFrames(sheet.plist, sheet.atlas, sheet.texture) &&
              all;
    return all;
}

bool SpriteFrameCache::readAtlas(const std::string& plist, const std::string& textureFile, PlistAtlas& atlas,
                                 std::string& texturePath) const {
    std::vector<unsigned char> data = FileUtils::getInstance()->getDataFromFile(plist);
    // An empty file is treated like a missing one.
    if (data.empty()) {
        log("Cannot open file : %s", plist.c_str());
        return false;
    }
    // The parser has logged what is wrong.
    if (!ParsePlistAtlas(data.data(), data.size(), atlas)) return false;
    texturePath = textureFile;
    // A texture file given by the caller is used as it stands. Otherwise the name from the plist
    // is joined to the plist's own folder.
    if (texturePath.empty() && !JoinAssetPath(AssetFolder(plist), atlas.textureFileName, texturePath)) {
        log("[SpriteFrameCache] %s names no usable texture ('%s')", plist.c_str(),
            atlas.textureFileName.c_str());
        return false;
    }
    return true;
}

bool SpriteFrameCache::addFrames(const std::string& plist, const PlistAtlas& atlas,
                                 const std::string& texturePath) {
    Texture2D* texture = TextureCache::getInstance()->addImage(texturePath);
    if (!texture) return false;
    Rect bounds(0, 0, static_cast<float>(texture->getPixelsWide()),
                static_cast<float>(texture->getPixelsHigh()));
    // Made before the frames are checked, so an atlas counts as loaded even if every frame is
    // skipped.
    Sheet& sheet = sheets_[plist];
    sheet.texture = texturePath;
    for (const AtlasFrame& f : atlas.frames) {
        // The stored region has the frame's size turned when the packer rotated it.
        Rect stored =
            f.rotated ? Rect(f.frame.origin, Size(f.frame.size.height, f.frame.size.width)) : f.frame;
        // A rotated 60 x 30 frame at x = 950 is stored 30 wide and ends at 980, inside a texture
        // 1000 wide; its unturned width would end at 1010 and be refused.
        if (stored.getMinX() < 0 || stored.getMinY() < 0 || stored.getMaxX() > bounds.getMaxX() ||
            stored.getMaxY() > bounds.getMaxY()) {
            log("[SpriteFrameCache] frame %s of %s lies outside its texture; skipped", f.name.c_str(),
                plist.c_str());
            continue;
        }
        // Takes the unturned rectangle, because SpriteFrame swaps the sides itself in
        // getTextureRegion.
        SpriteFrame* frame =
            SpriteFrame::createWithTexture(texture, f.frame, f.rotated, f.offset, f.sourceSize);
        if (!frame) continue;
        addSpriteFrame(frame, f.name);
        sheet.frames.push_back(f.name);
    }
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return sheets_.count(plist) != 0;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = sheets_.find(plist);
    if (it == sheets_.end()) return;
    for (const std::string& name : it->second.frames) removeSpriteFrameByName(name);
    // Erased after the loop, which reads its names from this entry. From here on the plist can be
    // loaded again.
    sheets_.erase(it);
    // Sprites still on screen keep the texture alive through their frames; once none does, it
    // falls under the texture cache's budget, so a scene that comes back soon decodes nothing.
    TextureCache::getInstance()->trimUnusedTextures();
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Retained before the old frame is released: when the same frame is added again under its
    // name, the release could otherwise drop its last reference.
    frame->retain();
    auto [it, inserted] = frames_.emplace(name, frame);
    if (!inserted) {
        it->second->release();
        it->second = frame;
    }
}

// An unknown name is ignored, so unloading an atlas copes with frames that were removed singly
// before. The atlas still counts as loaded.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it == frames_.end()) return;
    it->second->release();
    frames_.erase(it);
}

// Forgets the sheets too, or a later load of the same plist would return early without any frames.
// Textures stay in the texture cache.
void SpriteFrameCache::removeSpriteFrames() {
    for (auto& entry : frames_) entry.second->release();
    frames_.clear();
    sheets_.clear();
}

// The pointer is borrowed from the cache; a caller that keeps it past a removal needs its own
// reference.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    SpriteFrame* frame = findSpriteFrame(name);
    if (!frame) log("[SpriteFrameCache] no sprite frame named '%s'", name.c_str());
    return frame;
}

SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second;
}

}  // namespace eng
