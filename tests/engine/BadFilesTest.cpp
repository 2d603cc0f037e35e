/*
 * Hands missing and damaged files to the loaders for sprites, buttons, atlases and fonts, and
 * checks that each refuses in the same way. The test first writes its damaged files into the
 * fixture's temporary folder, then goes through a table of calls, each wrapped in a function so
 * that it runs under a log capture of its own. At the end it checks that the refused atlases left
 * nothing in the shared frame cache.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "EngineFixture.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/render/Label.h"
#include "engine/render/MenuItemImage.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace {

using BadFiles = EngineTest;

std::string Plist(const std::string& texture) {
    // A well-formed atlas with one 4x4 frame, a.png, so the texture name is the only thing that
    // can make it fail.
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict><key>a.png</key><dict>"
           "<key>frame</key><string>{{0,0},{4,4}}</string><key>offset</key><string>{0,0}</string>"
           "<key>rotated</key><false/><key>sourceColorRect</key><string>{{0,0},{4,4}}</string>"
           "<key>sourceSize</key><string>{4,4}</string></dict></dict><key>metadata</key><dict>"
           "<key>format</key><integer>2</integer><key>textureFileName</key><string>" +
           texture + "</string></dict></dict></plist>";
}

// Every missing or damaged file answers nothing and logs exactly one line.
TEST_F(BadFiles, AnswerNothingWithOneLogLine) {
    auto* files = eng::FileUtils::getInstance();
    const std::string dir = temp_.path();
    // Starts like the PNG signature, but what follows is no picture, so a check of the first four
    // bytes alone would let it through.
    files->writeFileSynced(dir + "broken.png", std::string("\x89PNG not really"));
    files->writeFileSynced(dir + "broken.plist", std::string("<plist><dict><key>frames"));
    // The atlas itself can be read; its texture gone.png is never written.
    files->writeFileSynced(dir + "lost.plist", Plist("gone.png"));
    files->writeFileSynced(dir + "escape.plist", Plist("../../../etc/passwd"));
    files->writeFileSynced(dir + "broken.ttf", std::string("OTTO and nothing else"));
    files->writeFileSynced(dir + "broken.fnt",
                           std::string("info face=\"x\" size=-5\nchars count=99999999\n"));
    auto cache = eng::SpriteFrameCache::getInstance();
    struct Case {
        const char* what;
        // True means the call gave nothing back, which is the expected outcome; false means that
        // something was made or loaded after all.
        std::function<bool()> answersNothing;
    } cases[] = {
        {"missing picture", [] { return eng::Sprite::create("images/none.png") == nullptr; }},
        {"damaged picture", [&] { return eng::Sprite::create(dir + "broken.png") == nullptr; }},
        {"unknown frame", [] { return eng::Sprite::createWithSpriteFrameName("none.png") == nullptr; }},
        {"unknown 9-slice frame",
         [] { return eng::Scale9Sprite::createWithSpriteFrameName("none.png") == nullptr; }},
        {"button of a missing picture",
         [] { return eng::MenuItemImage::create("none.png", "", [](eng::Ref*) {}) == nullptr; }},
        {"missing atlas", [&] { return !cache->addSpriteFramesWithFile("images/none.plist"); }},
        {"damaged atlas", [&] { return !cache->addSpriteFramesWithFile(dir + "broken.plist"); }},
        {"atlas of a missing texture", [&] { return !cache->addSpriteFramesWithFile(dir + "lost.plist"); }},
        {"atlas naming a file outside its folder",
         [&] { return !cache->addSpriteFramesWithFile(dir + "escape.plist"); }},
        {"atlases loaded together, of a missing texture",
         [&] { return !cache->addSpriteFramesWithFiles({dir + "lost.plist"}); }},
        {"damaged picture decoded beside others",
         [&] {
             // addImages gives no result to test here, so the texture is looked up by its key
             // afterwards. The same picture has already failed in an earlier case and must log its
             // line again, so a failure may not be remembered silently.
             eng::TextureCache::getInstance()->addImages({dir + "broken.png"});
             return eng::TextureCache::getInstance()->getTextureForKey(dir + "broken.png") == nullptr;
         }},
        {"missing bitmap font", [] { return eng::Label::createWithBMFont("font/none.fnt", "1") == nullptr; }},
        {"damaged bitmap font",
         [&] { return eng::Label::createWithBMFont(dir + "broken.fnt", "1") == nullptr; }},
        {"damaged TrueType font",
         [&] { return eng::Label::createWithTTF("x", dir + "broken.ttf", 20) == nullptr; }},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps the line of one refusal out of the count of the
        // next.
        eng::LogCapture capture;
        EXPECT_TRUE(c.answersNothing()) << c.what;
        EXPECT_EQ(capture.lines().size(), 1u) << c.what;
    }
    // lost.plist was tried twice, alone and in a list, and neither try may mark it as loaded. Its
    // frame a.png must not stay behind either, as it would have no texture to draw from.
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded(dir + "lost.plist"));
    EXPECT_EQ(cache->findSpriteFrame("a.png"), nullptr);
}

}  // namespace
