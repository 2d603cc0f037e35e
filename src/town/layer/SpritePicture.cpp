/*
 * Checks for a picture first and loads it second, taking atlas frames from the frame cache and
 * whole images from the texture cache.
 */
#include "town/layer/SpritePicture.h"

#include "engine/core/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

bool HasPicture(const ResourceData& picture) {
    // An empty name means there is no picture, so neither the cache nor the file system is asked.
    if (picture.name.empty()) return false;
    if (picture.isFrame)
        return eng::SpriteFrameCache::getInstance()->findSpriteFrame(picture.name) != nullptr;
    return eng::FileUtils::getInstance()->isFileExist(picture.name);
}

bool SetSpritePicture(eng::Sprite* sprite, const ResourceData& picture) {
    if (!sprite || !HasPicture(picture)) return false;
    if (picture.isFrame) {
        eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(picture.name);
        if (!frame) return false;
        sprite->setSpriteFrame(frame);
        return true;
    }
    eng::Texture2D* texture = eng::TextureCache::getInstance()->addImage(picture.name);
    // A file that exists may still fail to load, so the sprite is touched only after this test.
    if (!texture) return false;
    sprite->setTexture(texture);
    return true;
}
