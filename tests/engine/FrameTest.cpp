#include <SDL_image.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/core/FileUtils.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace {

using Frame = EngineTest;

// Passes every call on to the real renderer and notes the frame's steps: B(egin), R(ead), S(how).
// At each show it keeps the pixels about to be shown.
class RecordingRenderer : public eng::Renderer {
public:
    explicit RecordingRenderer(eng::Renderer* inner) : inner_(inner) {}
    std::string steps;
    std::vector<uint8_t> shown;

    const char* getName() const override { return inner_->getName(); }
    SDL_Renderer* getSDLRenderer() const override { return inner_->getSDLRenderer(); }
    eng::Size getOutputSize() const override { return inner_->getOutputSize(); }
    void beginFrame(const eng::Color4B& clear) override {
        steps += 'B';
        inner_->beginFrame(clear);
    }
    void endFrame() override {
        steps += 'S';
        int w = 0, h = 0;
        inner_->readPixels(shown, w, h);
        inner_->endFrame();
    }
    void drawTexture(eng::Texture2D* texture, const SDL_Rect& source, bool rotated, const eng::Vec2& origin,
                     const eng::Vec2& u, const eng::Vec2& v, const eng::Color4B& modulate) override {
        inner_->drawTexture(texture, source, rotated, origin, u, v, modulate);
    }
    void fillQuad(const eng::Vec2& origin, const eng::Vec2& u, const eng::Vec2& v,
                  const eng::Color4B& color) override {
        inner_->fillQuad(origin, u, v, color);
    }
    void drawLines(const eng::Vec2* points, int count, const eng::Color4B& color) override {
        inner_->drawLines(points, count, color);
    }
    void fillPolygon(const eng::Vec2* points, int count, const eng::Color4B& color) override {
        inner_->fillPolygon(points, count, color);
    }
    void setClipRect(const SDL_Rect* rect) override { inner_->setClipRect(rect); }
    SDL_Texture* createTexture(SDL_Surface* surface) override { return inner_->createTexture(surface); }
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override {
        steps += 'R';
        return inner_->readPixels(rgba, width, height);
    }

private:
    eng::Renderer* inner_;
};

std::vector<uint8_t> ReadPng(const std::string& path) {
    std::vector<uint8_t> rgba;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    SDL_Surface* s = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    SDL_FreeSurface(loaded);
    if (!s) return rgba;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        rgba.insert(rgba.end(), row, row + s->w * 4);
    }
    SDL_FreeSurface(s);
    return rgba;
}

// The red channel at window pixel (x, y) of RGBA rows 1136 wide.
int RedAt(const std::vector<uint8_t>& rgba, int x, int y) {
    return rgba.at((static_cast<size_t>(y) * 1136 + x) * 4);
}

eng::Texture2D* Painted(int w, int h, const std::function<uint8_t(int, int)>& grey) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t g = grey(x, y);
            static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, g, g, g, 255);
        }
    eng::Texture2D* texture = eng::Texture2D::createWithSurface(s);
    SDL_FreeSurface(s);
    return texture;
}

TEST_F(Frame, EachFrameIsShownOnceAndItsScreenshotIsWhatIsShown) {
    scene_->addChild(eng::LayerColor::create(eng::Color4B::RED));
    eng::Renderer* real = director()->getRenderer();
    RecordingRenderer recorder(real);
    director()->setRenderer(&recorder);

    step(2);
    EXPECT_EQ(recorder.steps, "BSBS");

    // A screenshot asked for during a frame is read from that frame, just before it is shown; the
    // engine's note is drawn over the frame after the reading, so it shows but is not in the file.
    recorder.steps.clear();
    director()->showNote("a note", 5.0f);
    const std::string path = temp_.path() + "frame.png";
    bool written = false;
    director()->requestScreenshot(path,
                                  [&](bool ok, const std::string& file) { written = ok && file == path; });
    step(1);
    EXPECT_EQ(recorder.steps, "BRS");
    EXPECT_TRUE(written);
    EXPECT_EQ(director()->getPendingScreenshots(), 0u);
    const std::vector<uint8_t> file = ReadPng(path);
    ASSERT_EQ(file.size(), recorder.shown.size());
    // The note sits at the bottom centre: dark in the window, red in the file; elsewhere equal.
    const int noteY = 852 - 34;
    EXPECT_EQ(RedAt(file, 568, noteY), 255);
    EXPECT_LT(RedAt(recorder.shown, 568, noteY), 160);
    EXPECT_EQ(RedAt(file, 100, 100), RedAt(recorder.shown, 100, 100));

    // Outside the loop a screenshot draws and reads, and shows nothing.
    recorder.steps.clear();
    ASSERT_TRUE(director()->saveScreenshot(temp_.path() + "outside.png"));
    EXPECT_EQ(recorder.steps, "BR");
    director()->setRenderer(real);
}

TEST_F(Frame, ScaledDrawsAreSmoothAndOneToOneDrawsPixelExact) {
    scene_->addChild(eng::LayerColor::create(eng::Color4B::BLACK));
    // Black on the left half, white on the right.
    eng::Texture2D* halves = Painted(4, 4, [](int x, int) { return x < 2 ? 0 : 255; });
    auto add = [&](float x, float scale) {
        auto* sprite = eng::Sprite::createWithTexture(halves);
        sprite->setAnchorPoint(eng::Vec2::ZERO);
        sprite->setPosition(x, 400);
        sprite->setScale(scale);
        scene_->addChild(sprite);
    };
    // The same texture drawn scaled, at its size, and scaled again in one frame.
    add(100, 25.0f);
    add(300, 1.0f);
    add(500, 25.0f);
    step(1);
    const std::string path = temp_.path() + "filter.png";
    ASSERT_TRUE(director()->saveScreenshot(path));
    const std::vector<uint8_t> rgba = ReadPng(path);
    ASSERT_EQ(rgba.size(), 1136u * 852u * 4u);
    auto at = [&](int x, int designY) { return RedAt(rgba, x, 852 - 1 - designY); };
    // 1:1: the two halves exactly.
    EXPECT_EQ(at(301, 401), 0);
    EXPECT_EQ(at(302, 401), 255);
    // Scaled 25 x: a ramp across the middle instead of a hard step, in both scaled copies.
    for (int x0 : {100, 500}) {
        const int middle = at(x0 + 50, 450);
        EXPECT_GT(middle, 40) << x0;
        EXPECT_LT(middle, 215) << x0;
        EXPECT_EQ(at(x0 + 5, 450), 0) << x0;
        EXPECT_EQ(at(x0 + 95, 450), 255) << x0;
    }
    EXPECT_EQ(halves->appliedScaleMode, SDL_ScaleModeLinear);
}

}  // namespace
