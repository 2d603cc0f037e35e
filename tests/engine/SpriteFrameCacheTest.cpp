/*
 * Writes blank PNG pages and small plist atlases to the temporary folder and loads them through
 * the shared frame and texture caches. Frames and textures live by different rules: unloading an
 * atlas forgets its frames at once, while a texture stays as long as something shows it or it fits
 * the budget for unused ones. The caches and the budget are shared by the whole process, so tests
 * that change the budget read it first and put it back at the end.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/core/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace {

using SpriteFrames = EngineTest;

// An atlas loads its frames (a turned one keeps its unturned size) and unloading it forgets them;
// its texture goes once no sprite shows it and it no longer fits the unused budget.
TEST_F(SpriteFrames, LoadAndUnloadAnAtlas) {
    // Only sizes matter here, so the pixels stay as SDL creates them, all zero.
    SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_EQ(IMG_SavePNG(page, (temp_.path() + "sheet.png").c_str()), 0);
    SDL_FreeSurface(page);
    // Both frames fit the 64 x 32 page: flat.png covers x 0 to 32, and turned.png, 30 x 20
    // upright, takes 20 x 30 texels from x 32 to 52 and y 0 to 30.
    std::string plist =
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
        "<key>flat.png</key><dict><key>frame</key><string>{{0,0},{32,32}}</string><key>offset</key>"
        "<string>{0,0}</string><key>rotated</key><false/><key>sourceColorRect</key><string>{{0,0},{32,32}}"
        "</string><key>sourceSize</key><string>{32,32}</string></dict>"
        "<key>turned.png</key><dict><key>frame</key><string>{{32,0},{30,20}}</string><key>offset</key>"
        "<string>{1,-1}</string><key>rotated</key><true/><key>sourceColorRect</key><string>{{1,3},{30,20}}"
        "</string><key>sourceSize</key><string>{32,24}</string></dict></dict>"
        "<key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key>"
        "<string>sheet.png</string></dict></dict></plist>";
    std::string file = temp_.path() + "sheet.plist";
    eng::FileUtils::getInstance()->writeFileSynced(file, plist);
    auto* cache = eng::SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile(file));
    EXPECT_TRUE(cache->addSpriteFramesWithFile(file));  // a second load is a no-op
    eng::SpriteFrame* turned = cache->getSpriteFrameByName("turned.png");
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(turned->isRotated());
    // The region is in texels as stored, so width and height are swapped against the frame's 30 x
    // 20.
    SDL_Rect region = turned->getTextureRegion();
    EXPECT_EQ(region.w, 20);
    EXPECT_EQ(region.h, 30);
    auto* sprite = eng::Sprite::createWithSpriteFrameName("turned.png");
    ASSERT_NE(sprite, nullptr);
    // The sprite takes the untrimmed source size, not the 30 x 20 that is left after trimming.
    EXPECT_EQ(sprite->getContentSize(), eng::Size(32, 24));
    scene_->addChild(sprite);

    std::string texture = temp_.path() + "sheet.png";
    // Unloads while the sprite is still in the scene. The names must go, but the sprite keeps the
    // texture in use.
    cache->removeSpriteFramesFromFile(file);
    EXPECT_EQ(cache->findSpriteFrame("flat.png"), nullptr);
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded(file));
    EXPECT_NE(eng::TextureCache::getInstance()->getTextureForKey(texture), nullptr);  // still shown
    // Loads again after the unload, so the second unload below can be tried with no sprite showing
    // the page.
    ASSERT_TRUE(cache->addSpriteFramesWithFile(file));
    // The sprite leaves and a frame runs before the unload; otherwise the texture would still
    // count as shown and the budget would have no say.
    sprite->removeFromParent();
    step(1);
    cache->removeSpriteFramesFromFile(file);
    auto* textures = eng::TextureCache::getInstance();
    EXPECT_NE(textures->getTextureForKey(texture), nullptr);  // unused, within the budget
    const size_t budget = textures->getUnusedBudget();
    // With a budget of 0 no unused picture fits, so the trim has to drop this one.
    textures->setUnusedBudget(0);
    textures->trimUnusedTextures();  // as after a scene switch
    EXPECT_EQ(textures->getTextureForKey(texture), nullptr);
    textures->setUnusedBudget(budget);
}

// After a scene switch the pictures nobody shows any more stay while they fit the unused budget;
// beyond it the least recently asked for go first, and the shown ones always stay.
TEST_F(SpriteFrames, UnusedPicturesStayWithinTheBudgetOldestFirstGo) {
    auto* textures = eng::TextureCache::getInstance();
    const size_t budget = textures->getUnusedBudget();
    // Each 64 x 64 picture takes 16384 bytes at four per pixel, so the budget of 32768 holds
    // exactly two.
    textures->setUnusedBudget(2 * 64 * 64 * 4);
    // Writes one blank picture and returns its path. The check is an EXPECT because a gtest ASSERT
    // cannot be used in a function that returns a value.
    auto file = [&](const char* name) {
        const std::string path = temp_.path() + name;
        SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        EXPECT_EQ(IMG_SavePNG(picture, path.c_str()), 0);
        SDL_FreeSurface(picture);
        return path;
    };
    const std::string a = file("a.png"), b = file("b.png"), c = file("c.png"), d = file("d.png");
    // Asked for first and not again, which makes it the oldest once its scene is left.
    auto* shownA = eng::Sprite::create(a);
    ASSERT_NE(shownA, nullptr);
    scene_->addChild(shownA);
    for (const std::string& path : {b, c, d}) ASSERT_NE(textures->addImage(path), nullptr);
    ASSERT_NE(textures->addImage(b), nullptr);  // asked for again: now more recent than c
    auto* next = eng::Scene::create();
    auto* shownD = eng::Sprite::create(d);
    ASSERT_NE(shownD, nullptr);
    next->addChild(shownD);
    director()->replaceScene(next);
    // Runs frames so that the new scene takes over and the old one's pictures are trimmed before
    // the checks.
    step(2);
    EXPECT_EQ(textures->getTextureForKey(a), nullptr);  // the oldest unused: the left scene's
    EXPECT_NE(textures->getTextureForKey(b), nullptr);
    EXPECT_NE(textures->getTextureForKey(c), nullptr);
    EXPECT_NE(textures->getTextureForKey(d), nullptr);  // shown
    // Unused after the switch are a, b and c, 49152 bytes in all. Dropping a leaves 32768, which
    // just fits, and the trim stops there.
    EXPECT_EQ(textures->unusedBytes(), 2u * 64 * 64 * 4);
    // The two unused pictures plus d, which is shown and so does not count against the budget.
    EXPECT_EQ(textures->bytes(), 3u * 64 * 64 * 4);
    textures->setUnusedBudget(budget);
}

// Atlases loaded together (their textures decoded side by side) give the frames and textures
// each gives alone; one already loaded is left as it is.
TEST_F(SpriteFrames, AtlasesLoadedTogetherGiveTheirFrames) {
    auto* files = eng::FileUtils::getInstance();
    std::vector<std::string> plists;
    // The loop variable is a std::string, not a pointer to a literal, so the names can be joined
    // with + below.
    for (const std::string name : {"one", "two", "three"}) {
        SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, 40, 20, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_EQ(IMG_SavePNG(page, (temp_.path() + name + ".png").c_str()), 0);
        SDL_FreeSurface(page);
        // The frame fills its page untrimmed, and the sourceColorRect entry is left out.
        files->writeFileSynced(
            temp_.path() + name + ".plist",
            "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict><key>" + name +
                "_frame.png</key><dict><key>frame</key><string>{{0,0},{40,20}}</string><key>offset</key>"
                "<string>{0,0}</string><key>rotated</key><false/><key>sourceSize</key><string>{40,20}"
                "</string></dict></dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                "<key>textureFileName</key><string>" +
                name + ".png</string></dict></dict></plist>");
        plists.push_back(temp_.path() + name + ".plist");
    }
    auto* cache = eng::SpriteFrameCache::getInstance();
    // The first atlas is loaded alone beforehand, so the joint load meets one that is already
    // there.
    ASSERT_TRUE(cache->addSpriteFramesWithFile(plists[0]));
    eng::SpriteFrame* first = cache->findSpriteFrame("one_frame.png");
    ASSERT_TRUE(cache->addSpriteFramesWithFiles(plists));
    // The same pointer as before shows that the frame was kept and not built a second time.
    EXPECT_EQ(cache->findSpriteFrame("one_frame.png"), first);
    for (const std::string name : {"one", "two", "three"}) {
        eng::SpriteFrame* frame = cache->findSpriteFrame(name + "_frame.png");
        ASSERT_NE(frame, nullptr) << name;
        // The plist gives a bare file name, so this also checks that it is resolved beside the
        // plist and cached under that full path.
        EXPECT_EQ(frame->getTexture(),
                  eng::TextureCache::getInstance()->getTextureForKey(temp_.path() + name + ".png"));
        EXPECT_EQ(frame->getTexture()->getPixelsWide(), 40);
        EXPECT_EQ(frame->getTexture()->getPixelsHigh(), 20);
    }
}

}  // namespace
