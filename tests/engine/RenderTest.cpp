/*
 * Builds small scenes, runs frames with step and judges the result from pixels, draw call counts
 * or label render counts. For pixels, Painted makes textures with known colours, the director
 * saves a screenshot as PNG, Shot loads it back and Is compares single colours. A frame has to be
 * stepped after the scene is built and before the screenshot or counters are read. Sample points
 * sit a few pixels either side of an edge, so a shifted, unturned or wrongly stretched picture
 * changes at least one of them.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/core/FileUtils.h"
#include "engine/render/Label.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Renderer.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"

namespace {

using Render = EngineTest;

// A texture painted pixel by pixel.
eng::Texture2D* Painted(int w, int h, const std::function<SDL_Color(int, int)>& paint) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            SDL_Color c = paint(x, y);
            // The pitch counts bytes and a pixel takes four, so pitch / 4 is the row length in
            // pixels, which can be more than w. SDL_MapRGBA packs the channels in the surface's
            // own order.
            static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] =
                SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a);
        }
    // The surface is freed at once and only the texture goes back. Callers get no reference of
    // their own; a test that needs the texture for longer retains it.
    eng::Texture2D* texture = eng::Texture2D::createWithSurface(s);
    SDL_FreeSurface(s);
    return texture;
}

constexpr SDL_Color kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255};

// A screenshot read back from its PNG file; pixels addressed in design coordinates (y up).
class Shot {
public:
    // When loading fails surface_ stays null, so ok() must be asserted before any other call.
    // Converting to a four byte format is what lets at() read each pixel as one Uint32.
    // SDL_FreeSurface accepts null, so the failed path needs no branch.
    explicit Shot(const std::string& path) {
        SDL_Surface* loaded = IMG_Load(path.c_str());
        if (loaded) surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
    }
    ~Shot() { SDL_FreeSurface(surface_); }
    bool ok() const { return surface_ != nullptr; }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    SDL_Color at(int x, int y) const {
        // Picture rows run from the top down, so y is turned over: in a picture 852 high, y 10
        // reads row 841. There is no range check; x and y must lie inside the picture.
        Uint32 p = static_cast<Uint32*>(surface_->pixels)[(surface_->h - 1 - y) * (surface_->pitch / 4) + x];
        SDL_Color c;
        SDL_GetRGBA(p, surface_->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }

private:
    SDL_Surface* surface_ = nullptr;
};

::testing::AssertionResult Is(SDL_Color seen, SDL_Color expected) {
    // Alpha is left out of the comparison, so two colours that differ only there count as equal.
    if (seen.r == expected.r && seen.g == expected.g && seen.b == expected.b)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel is " << int(seen.r) << "," << int(seen.g) << "," << int(seen.b) << " expected "
           << int(expected.r) << "," << int(expected.g) << "," << int(expected.b);
}

TEST_F(Render, HeadlessScreenshotShowsLayersSpritesAndText) {
    // Children with equal order are drawn as added, so the full size red layer goes first and
    // forms the background.
    scene_->addChild(eng::LayerColor::create(eng::Color4B::RED));
    auto* box = eng::LayerColor::create(eng::Color4B::BLUE, 100, 100);
    // Covers x and y from 100 up to 200, which makes 150 blue and 99, one pixel to the left, still
    // red.
    box->setPosition(100, 100);
    scene_->addChild(box);
    auto* sprite = eng::Sprite::createWithTexture(Painted(64, 64, [](int, int) { return kGreen; }));
    // The middle of the 1136 x 852 picture. The 64 wide sprite ends at x 600, so the sample at 568
    // + 33 = 601 is just outside it.
    sprite->setPosition(568, 426);
    scene_->addChild(sprite);
    auto* label = eng::Label::createWithSystemFont("Hearthtower 탑", "", 40);
    ASSERT_NE(label, nullptr);
    label->setPosition(568, 700);
    scene_->addChild(label);
    step(1);

    std::string path = temp_.path() + "shot.png";
    ASSERT_TRUE(director()->saveScreenshot(path));
    Shot shot(path);
    ASSERT_TRUE(shot.ok());
    EXPECT_EQ(shot.width(), 1136);
    EXPECT_EQ(shot.height(), 852);
    EXPECT_TRUE(Is(shot.at(10, 10), kRed));
    EXPECT_TRUE(Is(shot.at(150, 150), kBlue));
    EXPECT_TRUE(Is(shot.at(99, 150), kRed));
    EXPECT_TRUE(Is(shot.at(568, 426), kGreen));
    EXPECT_TRUE(Is(shot.at(568 + 33, 426), kRed));
    // The label drew something white-ish inside its box and nothing outside.
    eng::Rect text = label->getBoundingBox();
    EXPECT_GT(text.size.width, 100);
    // The red background has no green at all, so a high green value can only come from the text.
    // Soft glyph edges may fall below 200, and the limit of 100 pixels is loose enough not to
    // depend on the exact font.
    int light = 0;
    for (int y = static_cast<int>(text.getMinY()); y < static_cast<int>(text.getMaxY()); ++y)
        for (int x = static_cast<int>(text.getMinX()); x < static_cast<int>(text.getMaxX()); ++x)
            if (shot.at(x, y).g > 200) ++light;
    EXPECT_GT(light, 100);
    EXPECT_TRUE(Is(shot.at(static_cast<int>(text.getMinX()) - 2, 700), kRed));
}

TEST_F(Render, RotatedAtlasFramesAndNineSlicesDrawUpright) {
    scene_->addChild(eng::LayerColor::create(eng::Color4B::BLACK));
    // A 40 x 20 picture (left red, right green) stored turned clockwise: 20 x 40, red on top.
    eng::Texture2D* packed = Painted(20, 40, [](int, int y) { return y < 20 ? kRed : kGreen; });
    // The rectangle is given in upright size, 40 x 20; with the rotated flag set it covers 20 x 40
    // texels, the whole texture.
    auto* frame = eng::SpriteFrame::createWithTexture(packed, eng::Rect(0, 0, 40, 20), true, eng::Vec2::ZERO,
                                                      eng::Size(40, 20));
    auto* sprite = eng::Sprite::createWithSpriteFrame(frame);
    sprite->setPosition(300, 300);
    scene_->addChild(sprite);
    EXPECT_EQ(sprite->getContentSize(), eng::Size(40, 20));

    // A 30 x 30 box with a 10 pixel blue ring, stretched to 200 x 100: the ring keeps its width.
    eng::Texture2D* ring = Painted(
        30, 30, [](int x, int y) { return (x < 10 || x >= 20 || y < 10 || y >= 20) ? kBlue : kWhite; });
    // The inner rectangle starts at (10, 10) and is 10 x 10, leaving a border of 10 on each side.
    // At 200 x 100 the middle stretches to 180 x 80 while the corners stay 10 x 10.
    auto* box = eng::Scale9Sprite::createWithSpriteFrame(
        eng::SpriteFrame::createWithTexture(ring, eng::Rect(0, 0, 30, 30)), eng::Rect(10, 10, 10, 10));
    box->setContentSize(eng::Size(200, 100));
    // With a zero anchor the position is the lower left corner, so the box spans x 600 to 800 and
    // y 200 to 300.
    box->setAnchorPoint(eng::Vec2::ZERO);
    box->setPosition(600, 200);
    scene_->addChild(box);
    step(1);

    std::string path = temp_.path() + "upright.png";
    ASSERT_TRUE(director()->saveScreenshot(path));
    Shot shot(path);
    ASSERT_TRUE(shot.ok());
    // Upright, the sprite spans x 280 to 320 and y 290 to 310, red left of 300 and green right of
    // it.
    EXPECT_TRUE(Is(shot.at(285, 300), kRed));
    EXPECT_TRUE(Is(shot.at(315, 300), kGreen));
    // Two pixels above the upright sprite. Drawn as stored, 20 wide and 40 high, it would reach y
    // 320 and colour this point.
    EXPECT_TRUE(Is(shot.at(300, 312), SDL_Color{0, 0, 0, 255}));
    // The left border ends at x 610 and the right one starts at 790. Plain stretching would make
    // the side borders about 67 wide and the upper one about 33, turning the white samples at 615,
    // 785 and y 285 blue.
    EXPECT_TRUE(Is(shot.at(605, 250), kBlue));
    EXPECT_TRUE(Is(shot.at(615, 250), kWhite));
    EXPECT_TRUE(Is(shot.at(795, 250), kBlue));
    EXPECT_TRUE(Is(shot.at(785, 250), kWhite));
    EXPECT_TRUE(Is(shot.at(700, 295), kBlue));
    EXPECT_TRUE(Is(shot.at(700, 285), kWhite));
}

TEST_F(Render, APictureKeptPastTheRendererIsSafe) {
    eng::Texture2D* kept = Painted(4, 4, [](int, int) { return kRed; });
    // Holds a reference across the shutdown, so the object is still alive to be asked about its
    // state.
    kept->retain();
    ASSERT_NE(kept->getSDLTexture(), nullptr);
    eng::Application::getInstance()->shutdown();
    // The SDL handle is gone with the renderer, while the size is still known because it does not
    // come from SDL.
    EXPECT_EQ(kept->getSDLTexture(), nullptr);
    EXPECT_EQ(kept->getPixelsWide(), 4);
    kept->release();  // no SDL call on a texture its renderer already freed
    // The test shut the application down itself, so the fixture's setup runs again and the engine
    // is up when the test ends.
    SetUp();
}

TEST_F(Render, EachQuadUsesTheCheapestCall) {
    eng::Texture2D* texture = Painted(8, 8, [](int, int) { return kWhite; });
    // The sprite is set up before it joins the scene. All of them sit on the same spot, which does
    // no harm because only the number of calls is checked, not the pixels.
    auto add = [&](const std::function<void(eng::Sprite*)>& setUp) {
        auto* s = eng::Sprite::createWithTexture(texture);
        s->setPosition(200, 200);
        setUp(s);
        scene_->addChild(s);
        return s;
    };
    add([](eng::Sprite*) {});
    add([](eng::Sprite* s) { s->setScale(2.0f); });
    add([](eng::Sprite* s) { s->setFlippedX(true); });
    add([](eng::Sprite* s) { s->setRotation(30); });
    // A rotated child of a parent stretched along one axis is skewed.
    auto* stretched = eng::Node::create();
    // Turned by 45 degrees, the child's axes are (0.71, 0.71) and (-0.71, 0.71). Doubling x gives
    // (1.41, 0.71) and (-1.41, 0.71), which are no longer at right angles, so neither SDL copy
    // call can draw the quad.
    stretched->setScale(2.0f, 1.0f);
    scene_->addChild(stretched);
    auto* skewed = eng::Sprite::createWithTexture(texture);
    skewed->setRotation(45);
    stretched->addChild(skewed);
    step(1);
    const eng::RenderStats& stats = director()->getRenderer()->getStats();
    // The plain and the scaled sprite: a scale only changes the target rectangle, which
    // SDL_RenderCopy can stretch to.
    EXPECT_EQ(stats.copies, 2u);
    // The flipped and the turned sprite, since flips and angles need SDL_RenderCopyEx. The skewed
    // child is left for the geometry call.
    EXPECT_EQ(stats.copiesEx, 2u);
    EXPECT_EQ(stats.geometry, 1u);
}

TEST_F(Render, LabelsRenderTheirTextOnlyWhenItChanges) {
    auto* label = eng::Label::createWithSystemFont("하루 1", "", 24);
    scene_->addChild(label);
    step(3);
    EXPECT_EQ(label->getRenderCount(), 1u);
    // Setting the same text again must not count as a change.
    label->setString("하루 1");
    label->setColor(eng::Color3B::GRAY);  // a tint, not a new picture
    step(3);
    EXPECT_EQ(label->getRenderCount(), 1u);
    // Taken before the text grows, to compare with the width after the new rendering.
    eng::Size before = label->getContentSize();
    // Text and text colour change together before the next frame, yet the count rises by one, from
    // 1 to 2: the changes are gathered into a single rendering.
    label->setString("하루 12");
    label->setTextColor(eng::Color4B::BLACK);
    step(3);
    EXPECT_EQ(label->getRenderCount(), 2u);
    EXPECT_GT(label->getContentSize().width, before.width);

    // In a box, lines wrap to its width and the content is the box.
    auto* boxed = eng::Label::createWithSystemFont("one two three four five six seven eight", "", 24,
                                                   eng::Size(120, 0), eng::TextHAlignment::CENTER);
    EXPECT_FLOAT_EQ(boxed->getContentSize().width, 120);
    // A height of 0 in the box leaves it open, so the text sets it. More than 72 at font size 24
    // means the words were wrapped onto several lines.
    EXPECT_GT(boxed->getContentSize().height, 3 * 24);
    // Wrapping affects the picture only; the stored string keeps its spaces and gains no line
    // breaks.
    EXPECT_EQ(boxed->getString(), "one two three four five six seven eight");
}

TEST_F(Render, BitmapFontLabelsPlaceGlyphsByTheirAdvancesAndKerning) {
    // Two 8 x 8 glyphs: 'A' solid white, 'B' white with a soft (half) alpha; 'A' then 'B' kern by -2.
    SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            static_cast<Uint32*>(page->pixels)[y * (page->pitch / 4) + x] =
                SDL_MapRGBA(page->format, 255, 255, 255, x < 8 ? 255 : 128);
    // The page must be on disk beside the descriptor before the label is created, because the
    // descriptor names it by file name alone.
    ASSERT_EQ(IMG_SavePNG(page, (temp_.path() + "tiny.png").c_str()), 0);
    SDL_FreeSurface(page);
    eng::FileUtils::getInstance()->writeFileSynced(
        temp_.path() + "tiny.fnt",
        std::string("info face=\"tiny\" size=8\ncommon lineHeight=10 base=8 scaleW=16 scaleH=8 pages=1\n"
                    "page id=0 file=\"tiny.png\"\nchars count=2\n"
                    "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=1 xadvance=10 page=0\n"
                    "char id=66 x=8 y=0 width=8 height=8 xoffset=1 yoffset=1 xadvance=9 page=0\n"
                    "kernings count=1\nkerning first=65 second=66 amount=-2\n"));
    auto* label = eng::Label::createWithBMFont(temp_.path() + "tiny.fnt", "AB\nB");
    ASSERT_NE(label, nullptr);
    // Pen: A at 0, B at 10 - 2 = 8 (drawn from 9), line ends at 17; two lines of 10.
    EXPECT_EQ(label->getContentSize(), eng::Size(17, 20));
    label->setTextColor(eng::Color4B(0, 255, 0, 255));
    label->setAnchorPoint(eng::Vec2::ZERO);
    label->setPosition(100, 100);
    scene_->addChild(eng::LayerColor::create(eng::Color4B::BLACK));
    scene_->addChild(label);
    step(1);
    std::string path = temp_.path() + "bm.png";
    ASSERT_TRUE(director()->saveScreenshot(path));
    Shot shot(path);
    ASSERT_TRUE(shot.ok());
    // Top line at design y 110..119 (y up): A solid green, B half-bright green, the gap black.
    EXPECT_TRUE(Is(shot.at(103, 115), kGreen));
    // B is drawn from x 109 to 117, so 112 falls well inside it.
    SDL_Color half = shot.at(12 + 100, 115);
    EXPECT_EQ(half.r, 0);
    // Full green at alpha 128 over black gives 128. Applying the alpha twice would give about 64.
    EXPECT_NEAR(half.g, 128, 3);  // straight alpha: no darkened fringe
    // The lower line covers y 100 to 110 and its B starts at 101 because of xoffset 1, which
    // leaves the column at 100 black.
    EXPECT_TRUE(Is(shot.at(100, 105), SDL_Color{0, 0, 0, 255}));
}

}  // namespace

TEST_F(Render, NineSlicesMeetWithoutSeamsAtAnyScale) {
    scene_->addChild(eng::LayerColor::create(eng::Color4B::BLACK));
    // One white picture in nine slices: any gap between two slices shows the black behind.
    eng::Texture2D* white = Painted(30, 30, [](int, int) { return kWhite; });
    // Uneven scales and offsets put the slice borders between pixels. The first box starts at x
    // 10.3 and its left slice ends at 10.3 + 10 * 1.2324 = 22.624, so two neighbours have to round
    // that edge alike.
    const float scales[] = {1.2324f, 1.5f, 1.6901f, 0.87f, 2.13f};
    const float offsets[] = {0.3f, 0.5f, 0.71f};
    struct Placed {
        float x, y, w, h;
    };
    std::vector<Placed> boxes;
    float x = 10.0f;
    for (float scale : scales) {
        float y = 20.0f;
        for (float offset : offsets) {
            // The scale sits on a parent node, so the slices must still meet after the whole
            // transform and not just in the box's own coordinates.
            auto* holder = eng::Node::create();
            holder->setScale(scale);
            holder->setPosition(x + offset, y + offset);
            auto* box = eng::Scale9Sprite::createWithSpriteFrame(
                eng::SpriteFrame::createWithTexture(white, eng::Rect(0, 0, 30, 30)),
                eng::Rect(10, 10, 10, 10));
            box->setContentSize(eng::Size(97.3f, 61.7f));
            box->setAnchorPoint(eng::Vec2::ZERO);
            holder->addChild(box);
            scene_->addChild(holder);
            // Records where the box should land: the first is 97.3 * 1.2324, about 119.9, wide and
            // spans x 10.3 to about 130.2.
            boxes.push_back({x + offset, y + offset, 97.3f * scale, 61.7f * scale});
            // Steps by the scaled height plus a gap of 20 so that boxes do not overlap; one
            // covering another could hide its seams. The whole grid ends near x 832 and y 474,
            // inside the screenshot.
            y += 61.7f * scale + 20.0f;
        }
        x += 97.3f * scale + 20.0f;
    }
    step(1);
    const std::string path = temp_.path() + "seams.png";
    ASSERT_TRUE(director()->saveScreenshot(path));
    Shot shot(path);
    ASSERT_TRUE(shot.ok());
    for (const auto& b : boxes) {
        // Counted per box, so a failure gives one line with the number of bad pixels and the box's
        // place, not one line per pixel.
        int dark = 0;
        // Inside the box, a pixel clear of its outer edge.
        for (int py = static_cast<int>(b.y) + 2; py < static_cast<int>(b.y + b.h) - 2; ++py)
            for (int px = static_cast<int>(b.x) + 2; px < static_cast<int>(b.x + b.w) - 2; ++px)
                dark += !Is(shot.at(px, py), kWhite);
        EXPECT_EQ(dark, 0) << "box at " << b.x << ", " << b.y << " of width " << b.w;
    }
}
